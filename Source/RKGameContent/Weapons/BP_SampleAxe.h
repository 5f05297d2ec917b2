// The sample world's throwing axe: a weapon (ABP_SampleAxe) that is thrown whole. Its projectile
// (ABP_SampleThrownAxe) sticks in what it hits and, on the server, becomes dynamic loot holding the
// axe's item, which the player picks up again as ABP_SampleAxePickup.
#pragma once

#include "Inventory/QInventoryItem_Weapon.h"
#include "Inventory/QPickup.h"
#include "Weapons/QProjectile_MeleeWeapon.h"
#include "Weapons/QWeapon.h"

class USkeletalMeshComponent;
class USphereComponent;
class UQWeaponComponentDamage;
class UQWeaponComponentThrowing;

class ABP_SampleAxePickup : public AQPickup
{
    DECLARE_CLASS(ABP_SampleAxePickup, AQPickup)

public:
    explicit ABP_SampleAxePickup(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    USphereComponent* m_collision = nullptr;
};

class UBP_SampleAxeItem : public UQInventoryItem_Weapon
{
    DECLARE_CLASS(UBP_SampleAxeItem, UQInventoryItem_Weapon)

public:
    explicit UBP_SampleAxeItem(const FObjectInitializer& init);
};

class ABP_SampleThrownAxe : public AQProjectile_MeleeWeapon
{
    DECLARE_CLASS(ABP_SampleThrownAxe, AQProjectile_MeleeWeapon)

public:
    explicit ABP_SampleThrownAxe(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    USkeletalMeshComponent* m_axeMesh = nullptr;
    UQWeaponComponentDamage* m_damageSettings = nullptr;
};

class ABP_SampleAxe : public AQWeapon
{
    DECLARE_CLASS(ABP_SampleAxe, AQWeapon)

public:
    explicit ABP_SampleAxe(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void OnWeaponActivated() override;

    UQWeaponComponentThrowing* m_throwing = nullptr;
};
