/*
 * Builds the crossbow's defaults and picks its shooter when it is drawn. The constructor creates
 * the ammunition, damage and shooting components, fills in their numbers, and then gives the first
 * two to the shooting component, which ties them together. The shooting component names
 * ABP_SampleCrossbowBolt as its projectile, so a shot leads on to that class and its own damage
 * settings. OnWeaponActivated later hands m_shooting to the weapon base.
 */
#include "Weapons/BP_SampleCrossbow.h"

#include "Content/NativeScriptClassRegistry.h"
#include "CoreTypes/QDamageType.h"
#include "Weapons/BP_SampleCrossbowBolt.h"
#include "Weapons/Components/QWeaponComponentAmmo.h"
#include "Weapons/Components/QWeaponComponentDamage.h"
#include "Weapons/Components/QWeaponComponentShootingProjectile.h"

IMPLEMENT_CLASS(ABP_SampleCrossbow, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(ABP_SampleCrossbow, "/Game/Blueprints/Weapons/BP_SampleCrossbow")

ABP_SampleCrossbow::ABP_SampleCrossbow(const FObjectInitializer& init) : Super(init)
{
    m_weaponType = QWT_Crossbow;
    m_rpgWeaponId = FName("SampleCrossbow");
    m_muzzleSocketName = FName("Muzzle");
    m_aimedFOV = 50.0f;
    m_ammo = CreateDefaultSubobject<UQWeaponComponentAmmo>("Ammo");
    // With a single bolt a magazine, the reload time of 1.5 outlasts the refire interval of 1.0
    // set below, so the reload is what limits steady fire.
    m_ammo->m_maxAmmoPerMagazine = 1;
    m_ammo->m_reloadTime = 1.5f;
    // the card's values; each bolt carries its own
    m_damageSettings = CreateDefaultSubobject<UQWeaponComponentDamage>("Damage");
    m_damageSettings->m_damageType = UQDamageType::StaticClass();
    // The same three figures (45, 60, 25) stand in the bolt's constructor. Nothing links the two
    // sets, so a balance change has to be made in both.
    m_damageSettings->m_damage = 45.0f;
    m_damageSettings->m_damagePlayerVsAI = 60.0f;
    m_damageSettings->m_damagePlayerVsPlayer = 25.0f;
    m_shooting = CreateDefaultSubobject<UQWeaponComponentShootingProjectile>("Shooting");
    m_shooting->m_refireInterval = 1.0f;
    m_shooting->m_shootingType = QST_SingleShot;
    m_shooting->m_initialNumberOfShots = 1;
    m_shooting->m_minErrorRadius = 0.25f;
    m_shooting->m_maxErrorRadius = 2.0f;
    m_shooting->m_errorDampeningWhenAimed = 0.25f;
    m_shooting->m_pickupSpawnChance = 0.75f;
    m_shooting->m_projectileBP = TAssetSubclassOf<AActor>(ABP_SampleCrossbowBolt::StaticClass());
    m_shooting->SetAmmoComponent(m_ammo);
    m_shooting->SetDamageComponent(m_damageSettings);
}

void ABP_SampleCrossbow::DeclareReflection(FClassBuilder& c)
{
    using T = ABP_SampleCrossbow;
    c.Property("m_ammo", &T::m_ammo, CPF_Edit | CPF_EditConst | CPF_InstancedReference);
    c.Property("m_damageSettings", &T::m_damageSettings, CPF_Edit | CPF_EditConst | CPF_InstancedReference);
    c.Property("m_shooting", &T::m_shooting, CPF_Edit | CPF_EditConst | CPF_InstancedReference);
    c.ImplementsScriptEvent("OnWeaponActivated");
}

void ABP_SampleCrossbow::OnWeaponActivated()
{
    // The comparison keeps a repeated call from activating a component that is already the active
    // one.
    if (GetActiveShootingComponent() != m_shooting) ActivateComponentShooting(m_shooting);
}
