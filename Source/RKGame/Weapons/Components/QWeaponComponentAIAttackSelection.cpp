#include "Weapons/Components/QWeaponComponentAIAttackSelection.h"

#include "AI/Pawns/QPawnAI.h"
#include "Weapons/QWeapon.h"

IMPLEMENT_CLASS(UQWeaponComponentAIAttackSelection, "/Script/RKGame", CLASS_None)

void UQWeaponComponentAIAttackSelection::RegisterOnWeapon()
{
    Super::RegisterOnWeapon();
    AQWeapon* weapon = GetOwningWeapon();
    if (weapon && weapon->HasAuthority()) weapon->m_attackAISelectionComponent = this;
}
