// The sample world's acid bottle: a stackable throwable (ABP_SampleAcidBottle) whose projectile
// (ABP_SampleAcidProjectile) breaks where it lands and leaves a pooled pool of acid
// (ABP_SampleAcidPool) with its damage area for the time the acid lasts.
#pragma once

#include "Actor/QAcidActor.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Weapons/QProjectile_Acid.h"
#include "Weapons/QWeapon.h"

class UQWeaponComponentThrowing;

class ABP_SampleAcidPool : public AQAcidActor
{
    DECLARE_CLASS(ABP_SampleAcidPool, AQAcidActor)

public:
    explicit ABP_SampleAcidPool(const FObjectInitializer& init);
    // Taken from the pool: the acid starts and, on the server, ends after its lifetime.
    void OnTakenFromPool() override;
};

class ABP_SampleAcidProjectile : public AQProjectile_Acid
{
    DECLARE_CLASS(ABP_SampleAcidProjectile, AQProjectile_Acid)

public:
    explicit ABP_SampleAcidProjectile(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Breaks on the server at its first impact that stops it.
    void ReceiveProjectileImpacted(const FHitResult& hitResult, bool pickupSpawned, EQWeaponPhysicalReactionType reactionType) override;
    bool m_hasBroken = false;
};

class UBP_SampleAcidBottleItem : public UQInventoryItem_Weapon
{
    DECLARE_CLASS(UBP_SampleAcidBottleItem, UQInventoryItem_Weapon)

public:
    explicit UBP_SampleAcidBottleItem(const FObjectInitializer& init);
};

class ABP_SampleAcidBottle : public AQWeapon
{
    DECLARE_CLASS(ABP_SampleAcidBottle, AQWeapon)

public:
    explicit ABP_SampleAcidBottle(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void OnWeaponActivated() override;

    UQWeaponComponentThrowing* m_throwing = nullptr;
};
