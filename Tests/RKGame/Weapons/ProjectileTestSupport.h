// What the projectile tests share: a bolt of the game's projectile class with a small box body, its
// pickup, slabs a bolt strikes (plain, glass, a surface that stops it), a crossbow whose muzzle sits
// just in front of (or inside) its holder's body, and an AI shooter that aims along its rotation.
#pragma once

#include "Components/BoxComponent.h"
#include "Components/QPhysicalMaterial.h"
#include "Inventory/QPickup.h"
#include "RKGame/Weapons/InstantShotTestSupport.h"
#include "Weapons/Components/QWeaponComponentShootingProjectile.h"
#include "Weapons/QProjectile.h"

// One impact a bolt raised on one machine.
struct FQTestBoltImpact
{
    TWeakObjectPtr<AActor> Actor;
    bool PickupSpawned = false;
    EQWeaponPhysicalReactionType Reaction = QPRT_Attach;
};

class UQTestGlassMaterial : public UQPhysicalMaterial
{
    DECLARE_CLASS(UQTestGlassMaterial, UQPhysicalMaterial)
public:
    UQTestGlassMaterial() { m_defaultReactionType = QPRT_PassThrough; }
};

class UQTestStopMaterial : public UQPhysicalMaterial
{
    DECLARE_CLASS(UQTestStopMaterial, UQPhysicalMaterial)
public:
    UQTestStopMaterial() { m_defaultReactionType = QPRT_StopMovement; }
};

// The pickup a bolt leaves: it carries an ammunition item.
class AQTestBoltPickup : public AQPickup
{
    DECLARE_CLASS(AQTestBoltPickup, AQPickup)
public:
    explicit AQTestBoltPickup(const FObjectInitializer& init);
};

// A bolt: a 10 x 2 x 2 box of the projectile object type, 30 damage, no critical hits, the pickup
// above; it keeps the impacts it raised.
class AQTestBolt : public AQProjectile
{
    DECLARE_CLASS(AQTestBolt, AQProjectile)
public:
    explicit AQTestBolt(const FObjectInitializer& init);
    void ReceiveProjectileImpacted(const FHitResult& hitResult, bool pickupSpawned, EQWeaponPhysicalReactionType reactionType) override;
    using Super::m_canSpawnPickup;
    using Super::m_pawnPassThroughCount;
    UBoxComponent* m_body = nullptr;
    UQWeaponComponentDamage* m_damage = nullptr;
    TArray<FQTestBoltImpact> m_impacts;
};

// A slab across the X axis (20 thick, 400 wide and high) that every body blocks; its material is
// the class default of the material class [opt], set on every machine.
class AQTestBoltSlab : public AActor
{
    DECLARE_CLASS(AQTestBoltSlab, AActor)
public:
    explicit AQTestBoltSlab(const FObjectInitializer& init);
    void PostInitializeComponents() override;
    UBoxComponent* m_box = nullptr;
    UClass* m_materialClass = nullptr;
};
class AQTestGlassSlab : public AQTestBoltSlab
{
    DECLARE_CLASS(AQTestGlassSlab, AQTestBoltSlab)
public:
    explicit AQTestGlassSlab(const FObjectInitializer& init) : Super(init) { m_materialClass = UQTestGlassMaterial::StaticClass(); }
};
class AQTestStopSlab : public AQTestBoltSlab
{
    DECLARE_CLASS(AQTestStopSlab, AQTestBoltSlab)
public:
    explicit AQTestStopSlab(const FObjectInitializer& init) : Super(init) { m_materialClass = UQTestStopMaterial::StaticClass(); }
};

class UQTestProjectileShooting : public UQWeaponComponentShootingProjectile
{
    DECLARE_CLASS(UQTestProjectileShooting, UQWeaponComponentShootingProjectile)
public:
    using Super::Super;
    using Super::m_hasSpeedOverride;
};

// A crossbow: one bolt a second; the muzzle m_muzzleForward in front of the holder's location and
// m_muzzleUp above it.
class AQTestCrossbow : public AQWeapon
{
    DECLARE_CLASS(AQTestCrossbow, AQWeapon)
public:
    explicit AQTestCrossbow(const FObjectInitializer& init);
    void GetMuzzleOrigin(FVector& r_location, FRotator& r_rotation) const override;
    UQTestProjectileShooting* m_shooting = nullptr;
    float m_muzzleForward = 60.0f;
    float m_muzzleUp = 50.0f;
};

// An AI shooter whose aim is 50 above its location along its rotation, on the raider team.
class AQTestBoltShooterAI : public AQPawnAI
{
    DECLARE_CLASS(AQTestBoltShooterAI, AQPawnAI)
public:
    explicit AQTestBoltShooterAI(const FObjectInitializer& init);
    void GetAimOrigin(FVector& r_location, FRotator& r_rotation) const override;
};
