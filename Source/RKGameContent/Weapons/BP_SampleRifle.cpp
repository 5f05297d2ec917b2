/*
 * Assembles an automatic rifle from four components and makes its shooter active when drawn. The
 * constructor creates ammunition, damage, shooting and crosshair in that order, then points the
 * shooting component at the ammunition and damage it is to use. No projectile class is involved,
 * so the damage settings here are the ones the shooter works with.
 */
#include "Weapons/BP_SampleRifle.h"

#include "Content/NativeScriptClassRegistry.h"
#include "CoreTypes/QDamageType.h"
#include "Weapons/Components/QWeaponComponentAmmo.h"
#include "Weapons/Components/QWeaponComponentCrosshair.h"
#include "Weapons/Components/QWeaponComponentDamage.h"
#include "Weapons/Components/QWeaponComponentShootingInstant.h"

IMPLEMENT_CLASS(ABP_SampleRifle, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(ABP_SampleRifle, "/Game/Blueprints/Weapons/BP_SampleRifle")

ABP_SampleRifle::ABP_SampleRifle(const FObjectInitializer& init) : Super(init)
{
    m_weaponType = QWT_AssaultRifle;
    m_rpgWeaponId = FName("SampleRifle");
    m_muzzleSocketName = FName("Muzzle");
    m_aimedFOV = 60.0f;
    // registration order is the order the weapon asks its components in
    m_ammo = CreateDefaultSubobject<UQWeaponComponentAmmo>("Ammo");
    m_ammo->m_maxAmmoPerMagazine = 30;
    m_ammo->m_reloadTime = 2.5f;
    m_damageSettings = CreateDefaultSubobject<UQWeaponComponentDamage>("Damage");
    m_damageSettings->m_damageType = UQDamageType::StaticClass();
    m_damageSettings->m_damage = 20.0f;
    m_damageSettings->m_damagePlayerVsAI = 25.0f;
    m_damageSettings->m_damagePlayerVsPlayer = 10.0f;
    m_damageSettings->m_criticalHitChance = 0.1f;
    m_damageSettings->m_criticalHitMultiplier = 2.0f;
    m_shooting = CreateDefaultSubobject<UQWeaponComponentShootingInstant>("Shooting");
    // At one shot every 0.1, a full magazine of 30 has 29 gaps between its shots and lasts about
    // 2.9, a little longer than the 2.5 reload.
    m_shooting->m_refireInterval = 0.1f;
    m_shooting->m_shootingType = QST_Automatic;
    m_shooting->m_initialNumberOfShots = 1;
    m_shooting->m_range = 8000;
    m_shooting->m_minErrorRadius = 0.5f;
    m_shooting->m_maxErrorRadius = 4.0f;
    m_shooting->m_errorDampeningWhenAimed = 0.5f;
    // The shooter is linked to its partners explicitly, so both must have been created by this
    // point.
    m_shooting->SetAmmoComponent(m_ammo);
    m_shooting->SetDamageComponent(m_damageSettings);
    // Created last, so it comes after the other three in the registration order; the shooting
    // component is given no pointer to it.
    m_crosshair = CreateDefaultSubobject<UQWeaponComponentCrosshair>("Crosshair");
}

void ABP_SampleRifle::DeclareReflection(FClassBuilder& c)
{
    using T = ABP_SampleRifle;
    c.Property("m_ammo", &T::m_ammo, CPF_Edit | CPF_EditConst | CPF_InstancedReference);
    c.Property("m_damageSettings", &T::m_damageSettings, CPF_Edit | CPF_EditConst | CPF_InstancedReference);
    c.Property("m_shooting", &T::m_shooting, CPF_Edit | CPF_EditConst | CPF_InstancedReference);
    c.Property("m_crosshair", &T::m_crosshair, CPF_Edit | CPF_EditConst | CPF_InstancedReference);
    c.ImplementsScriptEvent("OnWeaponActivated");
}

void ABP_SampleRifle::OnWeaponActivated()
{
    // Activation is skipped when this shooter is already the active one, so a repeated call
    // changes nothing.
    if (GetActiveShootingComponent() != m_shooting) ActivateComponentShooting(m_shooting);
}
