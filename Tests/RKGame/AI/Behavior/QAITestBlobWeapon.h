// A blob an AI throws with its throwing component, and the projectile it throws (no pickup), for
// the tests of throwing agents.
#pragma once

#include "Weapons/Components/QWeaponComponentThrowingAI.h"
#include "Weapons/QProjectile_MeleeWeapon.h"
#include "Weapons/QWeapon.h"

class AQTestBlobProjectile : public AQProjectile_MeleeWeapon
{
    DECLARE_CLASS(AQTestBlobProjectile, AQProjectile_MeleeWeapon)
public:
    explicit AQTestBlobProjectile(const FObjectInitializer& init) : Super(init) { m_canSpawnPickup = false; }
};

// A blob the AI throws with its throwing component.
class AQTestBlobWeapon : public AQWeapon
{
    DECLARE_CLASS(AQTestBlobWeapon, AQWeapon)
public:
    explicit AQTestBlobWeapon(const FObjectInitializer& init) : Super(init)
    {
        m_throwing = CreateDefaultSubobject<UQWeaponComponentThrowingAI>("Throwing");
        m_throwing->m_thrownProjectile = AQTestBlobProjectile::StaticClass();
        m_throwing->m_chanceToSpawnPickup = 0.0f;
        m_weaponType = QWT_SpecialWeapon;
    }
    UQWeaponComponentThrowingAI* m_throwing = nullptr;
};
