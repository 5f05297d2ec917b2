// ABP_SampleCrossbow: the sample world's crossbow script. One bolt a magazine, damage settings for its
// card, and projectile shooting of the sample bolt; drawn, it makes its shooting component the
// active one.
#pragma once

#include "Weapons/QWeapon.h"

class UQWeaponComponentAmmo;
class UQWeaponComponentDamage;
class UQWeaponComponentShootingProjectile;

class ABP_SampleCrossbow : public AQWeapon
{
    DECLARE_CLASS(ABP_SampleCrossbow, AQWeapon)

public:
    explicit ABP_SampleCrossbow(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void OnWeaponActivated() override;

    UQWeaponComponentAmmo* m_ammo = nullptr;
    UQWeaponComponentDamage* m_damageSettings = nullptr;
    UQWeaponComponentShootingProjectile* m_shooting = nullptr;
};
