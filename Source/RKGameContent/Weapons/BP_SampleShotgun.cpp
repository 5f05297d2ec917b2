/*
 * Assembles a single-shot shotgun that fires several traces at once. The constructor creates
 * ammunition and damage settings, then a spread shooter that is given both, and OnWeaponActivated
 * makes that shooter the weapon's active one. The damage figures are low beside the rifle's
 * because one shot sends out several traces.
 */
#include "Weapons/BP_SampleShotgun.h"

#include "Content/NativeScriptClassRegistry.h"
#include "CoreTypes/QDamageType.h"
#include "Weapons/Components/QWeaponComponentAmmo.h"
#include "Weapons/Components/QWeaponComponentDamage.h"
#include "Weapons/Components/QWeaponComponentShootingSpreaded.h"

IMPLEMENT_CLASS(ABP_SampleShotgun, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(ABP_SampleShotgun, "/Game/Blueprints/Weapons/BP_SampleShotgun")

ABP_SampleShotgun::ABP_SampleShotgun(const FObjectInitializer& init) : Super(init)
{
    m_weaponType = QWT_Shotgun;
    m_rpgWeaponId = FName("SampleShotgun");
    m_muzzleSocketName = FName("Muzzle");
    m_ammo = CreateDefaultSubobject<UQWeaponComponentAmmo>("Ammo");
    m_ammo->m_maxAmmoPerMagazine = 6;
    m_ammo->m_reloadTime = 0.6f;
    m_damageSettings = CreateDefaultSubobject<UQWeaponComponentDamage>("Damage");
    m_damageSettings->m_damageType = UQDamageType::StaticClass();
    m_damageSettings->m_damage = 8.0f;
    m_damageSettings->m_damagePlayerVsAI = 10.0f;
    m_damageSettings->m_damagePlayerVsPlayer = 4.0f;
    m_damageSettings->m_criticalHitChance = 0.0f;
    m_shooting = CreateDefaultSubobject<UQWeaponComponentShootingSpreaded>("Shooting");
    m_shooting->m_refireInterval = 0.8f;
    m_shooting->m_shootingType = QST_SingleShot;
    m_shooting->m_initialNumberOfShots = 1;
    m_shooting->m_range = 2500;
    // The trace count multiplies the damage above: if all 8 land and each deals the full 8, a shot
    // does 64, or 8 x 4 = 32 between players. Change the count and the damage together to keep a
    // shot's total.
    m_shooting->m_numberOfTraces = 8;
    // The AI has its own count, equal to the player's here, so changing one leaves the other as it
    // is.
    m_shooting->m_numberOfTracesAI = 8;
    m_shooting->m_maxExitAngle = 6;
    m_shooting->m_exitAngleExponent = 1.0f;
    // Ammunition and damage are linked last, once both components exist and the shooter is
    // configured.
    m_shooting->SetAmmoComponent(m_ammo);
    m_shooting->SetDamageComponent(m_damageSettings);
}

void ABP_SampleShotgun::DeclareReflection(FClassBuilder& c)
{
    using T = ABP_SampleShotgun;
    c.Property("m_ammo", &T::m_ammo, CPF_Edit | CPF_EditConst | CPF_InstancedReference);
    c.Property("m_damageSettings", &T::m_damageSettings, CPF_Edit | CPF_EditConst | CPF_InstancedReference);
    c.Property("m_shooting", &T::m_shooting, CPF_Edit | CPF_EditConst | CPF_InstancedReference);
    c.ImplementsScriptEvent("OnWeaponActivated");
}

void ABP_SampleShotgun::OnWeaponActivated()
{
    // Calls ActivateComponentShooting only when another shooter, or none, is active.
    if (GetActiveShootingComponent() != m_shooting) ActivateComponentShooting(m_shooting);
}
