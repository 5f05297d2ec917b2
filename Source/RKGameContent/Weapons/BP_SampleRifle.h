// ABP_SampleRifle: the sample world's rifle script. It carries ammunition, damage, instant shooting
// (hitscan) and a crosshair, and when it is drawn it makes its shooting component the active one.
#pragma once

#include "Weapons/QWeapon.h"

class UQWeaponComponentAmmo;
class UQWeaponComponentCrosshair;
class UQWeaponComponentDamage;
class UQWeaponComponentShootingInstant;

class ABP_SampleRifle : public AQWeapon
{
    DECLARE_CLASS(ABP_SampleRifle, AQWeapon)

public:
    explicit ABP_SampleRifle(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void OnWeaponActivated() override;

    UQWeaponComponentAmmo* m_ammo = nullptr;
    UQWeaponComponentDamage* m_damageSettings = nullptr;
    UQWeaponComponentShootingInstant* m_shooting = nullptr;
    UQWeaponComponentCrosshair* m_crosshair = nullptr;
};
