// The sample world's grenade: a stackable throwable (ABP_SampleGrenade) whose projectile
// (ABP_SampleGrenadeProjectile) goes off where it lands: the pooled blast (ABP_SampleGrenadeExplosion)
// hurts what stands within its radius and sets the burnable ground there alight, and the fire-decal
// spawner marks the surface on every machine.
#pragma once

#include "Actor/QDestructionActor.h"
#include "Actor/QInterface_Explosion.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Weapons/QProjectile_Grenade.h"
#include "Weapons/QWeapon.h"

class UQWeaponComponentThrowing;

class ABP_SampleGrenadeExplosion : public AQDestructionActor, public IQInterface_Explosion
{
    DECLARE_CLASS(ABP_SampleGrenadeExplosion, AQDestructionActor)

public:
    explicit ABP_SampleGrenadeExplosion(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // On the server: the blast's damage and the ground fire; then back to the pool after a while.
    void InitExplosion(FName explosionName, AController* instigator, AActor* damageCauser) override;
    void ReturnToPool();

    float m_damage = 120.0f;
    float m_damageRadius = 400.0f;
    float m_fireDamage = 1000.0f;  // ground hit points taken within the radius
    float m_lifetime = 3.0f;
    int32 m_explosionCount = 0;    // how often it went off (any use)
    FName m_lastExplosionName;

private:
    FTimerHandle m_returnTimer;
};

class ABP_SampleGrenadeProjectile : public AQProjectile_Grenade
{
    DECLARE_CLASS(ABP_SampleGrenadeProjectile, AQProjectile_Grenade)

public:
    explicit ABP_SampleGrenadeProjectile(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Goes off on the server at its first impact that stops it.
    void ReceiveProjectileImpacted(const FHitResult& hitResult, bool pickupSpawned, EQWeaponPhysicalReactionType reactionType) override;

    static const FName ExplosionName;
    bool m_hasExploded = false;
};

class UBP_SampleGrenadeItem : public UQInventoryItem_Weapon
{
    DECLARE_CLASS(UBP_SampleGrenadeItem, UQInventoryItem_Weapon)

public:
    explicit UBP_SampleGrenadeItem(const FObjectInitializer& init);
};

class ABP_SampleGrenade : public AQWeapon
{
    DECLARE_CLASS(ABP_SampleGrenade, AQWeapon)

public:
    explicit ABP_SampleGrenade(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void OnWeaponActivated() override;

    UQWeaponComponentThrowing* m_throwing = nullptr;
};
