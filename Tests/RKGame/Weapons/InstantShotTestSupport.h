// What the instant and spread shot tests share: targets whose bodies answer the weapon channel (a
// pawn with a hit box, a wall, a glass pane of a pass-through material), a rifle and a shotgun of
// the game's classes, and the co-op loopback game of the weapon tests to shoot in.
#pragma once

#include "Components/BoxComponent.h"
#include "Components/QPhysicalMaterial.h"
#include "RKGame/Weapons/WeaponTestSupport.h"
#include "Weapons/Components/QWeaponComponentShootingInstant.h"
#include "Weapons/Components/QWeaponComponentShootingSpreaded.h"

// A zombie test pawn with a body box (60 x 60 x 170) the weapon channel hits; it keeps the damage
// its TakeDamage was handed.
class AQTestShotTarget : public AQTestDamagePawn
{
    DECLARE_CLASS(AQTestShotTarget, AQTestDamagePawn)

public:
    explicit AQTestShotTarget(const FObjectInitializer& init);
    float TakeDamage(float damage, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser) override;
    UBoxComponent* m_hitBox = nullptr;
    TArray<float> m_damageHandedIn;
    TArray<bool> m_critical;
};

// A slab across the X axis (20 thick, 400 wide and high) that stops shots; with a pass-through
// material it is glass.
class AQTestShotSlab : public AActor
{
    DECLARE_CLASS(AQTestShotSlab, AActor)

public:
    explicit AQTestShotSlab(const FObjectInitializer& init);
    float TakeDamage(float damage, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser) override;
    void MakeGlass();
    UBoxComponent* m_box = nullptr;
    int32 m_hitsTaken = 0;
};

// The shooting components with their random stream in reach (a sequence's seed comes from its start).
class UQTestInstantShooting : public UQWeaponComponentShootingInstant
{
    DECLARE_CLASS(UQTestInstantShooting, UQWeaponComponentShootingInstant)

public:
    using Super::Super;
    using Super::m_localAmmo;
    using Super::m_randomStream;
    using Super::m_shotsFiredInSequence;
    using Super::ApplyShotsFired;
    using Super::ApplyEmptyShotsFired;
    using Super::ApplyShotMissed;
    using Super::ApplyShootingEnded;
    using Super::ApplyChargingState;
    using Super::SetChargingState;
};
class UQTestSpreadShooting : public UQWeaponComponentShootingSpreaded
{
    DECLARE_CLASS(UQTestSpreadShooting, UQWeaponComponentShootingSpreaded)

public:
    using Super::Super;
    using Super::m_randomStream;
};

// A rifle: 20 damage (25 player on AI), no critical hits, 5000 units of range.
class AQTestInstantRifle : public AQWeapon
{
    DECLARE_CLASS(AQTestInstantRifle, AQWeapon)

public:
    explicit AQTestInstantRifle(const FObjectInitializer& init);
    UQWeaponComponentDamage* m_damage = nullptr;
    UQTestInstantShooting* m_shooting = nullptr;
};

// A shotgun: 6 pellets within 10 degrees, 5 damage each, 3000 units.
class AQTestShotgun : public AQWeapon
{
    DECLARE_CLASS(AQTestShotgun, AQWeapon)

public:
    explicit AQTestShotgun(const FObjectInitializer& init);
    UQWeaponComponentDamage* m_damage = nullptr;
    UQTestSpreadShooting* m_shooting = nullptr;
};
