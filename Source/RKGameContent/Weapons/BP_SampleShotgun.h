// ABP_SampleShotgun: the sample world's shotgun script. It carries ammunition (6 shells), damage and
// spread shooting (8 pellets within 6 degrees), and when it is drawn it makes its shooting component
// the active one.
#pragma once

#include "Weapons/QWeapon.h"

class UQWeaponComponentAmmo;
class UQWeaponComponentDamage;
class UQWeaponComponentShootingSpreaded;

class ABP_SampleShotgun : public AQWeapon
{
    DECLARE_CLASS(ABP_SampleShotgun, AQWeapon)

public:
    explicit ABP_SampleShotgun(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void OnWeaponActivated() override;

    UQWeaponComponentAmmo* m_ammo = nullptr;
    UQWeaponComponentDamage* m_damageSettings = nullptr;
    UQWeaponComponentShootingSpreaded* m_shooting = nullptr;
};
