// Melee attack definitions: UQMeleeAttackBase names an attack; UQAlignedMeleeAttack is a paired move
// (finisher, execution, stomp) with the rules on which victims it may be used; UQWeaponComponentMelee
// holds a melee weapon's attacks by name. What the pawn reads of them; the attacks' animation and
// damage data come with the weapons area.
#pragma once

#include "Engine/ActorComponent.h"
#include "CoreUObject/CoreUObject.h"

class UQMeleeAttackBase : public UObject
{
    DECLARE_CLASS(UQMeleeAttackBase, UObject)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    FName m_arcName;  // the attack's name, as victims list it
};

class UQAlignedMeleeAttack : public UQMeleeAttackBase
{
    DECLARE_CLASS(UQAlignedMeleeAttack, UQMeleeAttackBase)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    bool m_areDownedTargetsValid = false;
    bool m_areProneTargetsValid = false;
    // Where the attacker stands, in the victim's frame.
    FVector m_attackerOffset = FVector(100.0f, 0.0f, 0.0f);
};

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
