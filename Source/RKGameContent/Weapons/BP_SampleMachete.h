// ABP_SampleMachete: the sample world's machete script. It swings (one slash, tuned by the melee
// tables' "BP_SampleMachete" rows), stabs a victim in the back that lets it (the backstab, an aligned
// attack), wears out and can be thrown while aimed; when it is drawn it makes its melee and throwing
// components the active ones.
#pragma once

#include "Weapons/QAlignedMeleeAttack_Backstab.h"
#include "Weapons/QMeleeAttack.h"
#include "Weapons/QProjectile_MeleeWeapon.h"
#include "Weapons/QWeapon.h"

class UCurveFloat;

// The machete's slash: a flat swing from left to right in front of the wielder.
class UBP_SampleMacheteSlash : public UQMeleeAttack
{
    DECLARE_CLASS(UBP_SampleMacheteSlash, UQMeleeAttack)

public:
    explicit UBP_SampleMacheteSlash(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    UCurveFloat* m_swingCurve = nullptr;
};

// The machete's backstab: the attacker steps behind the victim, both play the pair, and the damage
// comes at the notify "SampleBackstabDamage".
class UBP_SampleMacheteBackstab : public UQAlignedMeleeAttack_Backstab
{
    DECLARE_CLASS(UBP_SampleMacheteBackstab, UQAlignedMeleeAttack_Backstab)

public:
    explicit UBP_SampleMacheteBackstab(const FObjectInitializer& init);
    static const FName AttackName;  // "Backstab": the melee component's name and the victims' supported name
};

class USkeletalMeshComponent;
class UQWeaponComponentDamage;
class UQWeaponComponentDurability;

// The machete in flight: it sticks in what it hits and becomes the machete's loot.
class ABP_SampleThrownMachete : public AQProjectile_MeleeWeapon
{
    DECLARE_CLASS(ABP_SampleThrownMachete, AQProjectile_MeleeWeapon)

public:
    explicit ABP_SampleThrownMachete(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    USkeletalMeshComponent* m_bladeMesh = nullptr;
};
class UQWeaponComponentMelee;
class UQWeaponComponentThrowing;

class ABP_SampleMachete : public AQWeapon
{
    DECLARE_CLASS(ABP_SampleMachete, AQWeapon)

public:
    explicit ABP_SampleMachete(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void OnWeaponActivated() override;
    // The backstab when its search finds a victim that lets it (r_potentialTarget), else none (the
    // slash then).
    UClass* ChooseMeleeAttack(AQPawn*& r_potentialTarget) override;

    UQWeaponComponentMelee* m_melee = nullptr;
    UQWeaponComponentDamage* m_damageSettings = nullptr;
    UQWeaponComponentDurability* m_durability = nullptr;
    UQWeaponComponentThrowing* m_throwing = nullptr;
};
