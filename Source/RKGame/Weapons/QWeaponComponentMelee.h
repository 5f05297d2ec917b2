// UQWeaponComponentMelee: a melee weapon's attacks by name. So far the lookup the pawn's aligned
// attacks use; the attacks themselves come with the weapons area.
#pragma once

#include "Engine/ActorComponent.h"

class UQMeleeAttackBase;

class UQWeaponComponentMelee : public UActorComponent
{
    DECLARE_CLASS(UQWeaponComponentMelee, UActorComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // The attack defined under that name, or null.
    UQMeleeAttackBase* GetMeleeAttackByName(FName attackName) const;

    TArray<UQMeleeAttackBase*> m_meleeAttacks;
};
