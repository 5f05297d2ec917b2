#include "Weapons/Components/QWeaponComponentModdable.h"

#include "Weapons/QWeapon.h"

IMPLEMENT_CLASS(UQWeaponComponentModdable, "/Script/RKGame", CLASS_None)

void UQWeaponComponentModdable::OnRegister()
{
    Super::OnRegister();
    if (AQWeapon* weapon = GetOwningWeapon()) weapon->m_moddableComponent = this;
}
