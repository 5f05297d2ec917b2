/*
 * Defines the machete, its two attacks and its thrown form. The weapon's constructor registers the
 * slash and the backstab as named definitions on the melee component, and ChooseMeleeAttack later
 * looks the backstab up by that name and asks it for a victim. The shared name
 * UBP_SampleMacheteBackstab::AttackName holds this together. OnWeaponActivated makes both the
 * melee and the throwing component active, so the weapon can swing and be thrown without a switch
 * between them.
 */
#include "Weapons/BP_SampleMachete.h"

#include "Components/SkeletalMeshComponent.h"
#include "Content/NativeScriptClassRegistry.h"
#include "CoreTypes/QDamageType.h"
#include "Engine/Curves/CurveFloat.h"
#include "Weapons/Components/QWeaponComponentDamage.h"
#include "Weapons/Components/QWeaponComponentDurability.h"
#include "Weapons/Components/QWeaponComponentMelee.h"
#include "Weapons/Components/QWeaponComponentThrowing.h"
#include "Weapons/QMeleeAttack.h"
#include "Weapons/QProjectile.h"

IMPLEMENT_CLASS(ABP_SampleMachete, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(ABP_SampleMachete, "/Game/Blueprints/Weapons/BP_SampleMachete")
IMPLEMENT_CLASS(ABP_SampleThrownMachete, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(ABP_SampleThrownMachete, "/Game/Blueprints/Weapons/BP_SampleThrownMachete")
IMPLEMENT_CLASS(UBP_SampleMacheteSlash, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(UBP_SampleMacheteSlash, "/Game/Blueprints/Weapons/BP_SampleMacheteSlash")
IMPLEMENT_CLASS(UBP_SampleMacheteBackstab, "/Script/RKGameContent", CLASS_Config)
REGISTER_NATIVE_SCRIPT_CLASS(UBP_SampleMacheteBackstab, "/Game/Blueprints/Weapons/BP_SampleMacheteBackstab")

const FName UBP_SampleMacheteBackstab::AttackName("Backstab");

UBP_SampleMacheteBackstab::UBP_SampleMacheteBackstab(const FObjectInitializer& init) : Super(init)
{
    // The arc name is the same constant that the weapon registers and searches for, so a rename in
    // one place reaches all three.
    m_arcName = AttackName;
    m_damageTypeOverride = UQDamageType::StaticClass();
    m_applyDamageNotificationName = FName("SampleBackstabDamage");
}

UBP_SampleMacheteSlash::UBP_SampleMacheteSlash(const FObjectInitializer& init) : Super(init)
{
    m_arcName = FName("QArc_Slash");
    // From -60 to 60 the swing covers 120 degrees; split into 6 segments, that is 20 degrees each.
    // Changing the angles alone makes the segments coarser or finer.
    m_startingAngle = -60.0f;
    m_endAngle = 60.0f;
    m_numberOfSegments = 6;
    m_swingCurve = CreateDefaultSubobject<UCurveFloat>("SwingCurve");
    // The curve climbs from 0 to 1 by time 0.3 and then holds 1 until 0.6. Keys are linear by
    // default, so at 0.15 it reads 0.5.
    m_swingCurve->FloatCurve.AddKey(0.0f, 0.0f);
    m_swingCurve->FloatCurve.AddKey(0.3f, 1.0f);
    m_swingCurve->FloatCurve.AddKey(0.6f, 1.0f);
    // The inherited pointer shares the subobject created above, so editing m_swingCurve's keys
    // also changes what the base reads.
    m_velocityCurve = m_swingCurve;
    m_retriggerIgnoreTime = 0.2f;
    m_retriggerWindowDuration = 0.2f;
}

void UBP_SampleMacheteSlash::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_swingCurve", &UBP_SampleMacheteSlash::m_swingCurve, CPF_Edit | CPF_InstancedReference);
}

ABP_SampleMachete::ABP_SampleMachete(const FObjectInitializer& init) : Super(init)
{
    m_weaponType = QWT_Melee_1Handed;
    m_rpgWeaponId = FName("SampleMachete");
    m_melee = CreateDefaultSubobject<UQWeaponComponentMelee>("Melee");
    FQMeleeAttackDefinition slash;
    slash.m_meleeAttackBlueprint = UBP_SampleMacheteSlash::StaticClass();
    slash.m_meleeAttackName = FName("Slash");
    m_melee->m_meleeAttackDefinitions.Add(slash);
    FQMeleeAttackDefinition backstab;
    backstab.m_meleeAttackBlueprint = UBP_SampleMacheteBackstab::StaticClass();
    // This name must stay the one ChooseMeleeAttack asks for. If they differed, the lookup would
    // find no backstab and each call would return null.
    backstab.m_meleeAttackName = UBP_SampleMacheteBackstab::AttackName;
    m_melee->m_meleeAttackDefinitions.Add(backstab);
    m_damageSettings = CreateDefaultSubobject<UQWeaponComponentDamage>("Damage");
    m_damageSettings->m_damageType = UQDamageType::StaticClass();
    m_damageSettings->m_damage = 30.0f;
    m_damageSettings->m_damagePlayerVsAI = 35.0f;
    m_damageSettings->m_damagePlayerVsPlayer = 15.0f;
    // Only the melee component is given these damage settings here; the throwing component below
    // gets just a projectile class.
    m_melee->SetDamageComponent(m_damageSettings);
    m_durability = CreateDefaultSubobject<UQWeaponComponentDurability>("Durability");
    m_durability->m_baseMaxDurability = 100.0f;
    m_throwing = CreateDefaultSubobject<UQWeaponComponentThrowing>("Throwing");
    m_throwing->m_thrownProjectile = ABP_SampleThrownMachete::StaticClass();
}

ABP_SampleThrownMachete::ABP_SampleThrownMachete(const FObjectInitializer& init) : Super(init)
{
    m_bladeMesh = CreateDefaultSubobject<USkeletalMeshComponent>("BladeMesh");
    m_bladeMesh->SetupAttachment(RootComponent);
}

void ABP_SampleThrownMachete::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_bladeMesh", &ABP_SampleThrownMachete::m_bladeMesh, CPF_InstancedReference);
}

void ABP_SampleMachete::DeclareReflection(FClassBuilder& c)
{
    using T = ABP_SampleMachete;
    // CPF_EditConst shows the pointer without letting it be replaced, and CPF_InstancedReference
    // marks the component as a subobject belonging to this weapon.
    c.Property("m_melee", &T::m_melee, CPF_Edit | CPF_EditConst | CPF_InstancedReference);
    c.Property("m_damageSettings", &T::m_damageSettings, CPF_Edit | CPF_EditConst | CPF_InstancedReference);
    c.Property("m_durability", &T::m_durability, CPF_Edit | CPF_EditConst | CPF_InstancedReference);
    c.Property("m_throwing", &T::m_throwing, CPF_Edit | CPF_EditConst | CPF_InstancedReference);
    c.ImplementsScriptEvent("OnWeaponActivated");
}

// Returns null, with r_potentialTarget untouched, whenever there is no holder, melee component,
// registered backstab or victim. The target is written only together with a class, so a caller can
// take a non-null result as a sign that it is set.
UClass* ABP_SampleMachete::ChooseMeleeAttack(AQPawn*& r_potentialTarget)
{
    AQPawn* holder = GetOwnerPawn();
    // The cast also yields null if the attack registered under this name is not an aligned one,
    // which ends in the same null result as a missing attack.
    UQAlignedMeleeAttack* backstab = m_melee && holder ? Cast<UQAlignedMeleeAttack>(m_melee->GetMeleeAttackByName(UBP_SampleMacheteBackstab::AttackName)) : nullptr;
    EQContextAttackInput input = PrimaryAttack;
    AQPawn* victim = backstab ? backstab->FindValidVictim(holder, input) : nullptr;
    if (!victim) return nullptr;
    r_potentialTarget = victim;
    // The class comes from the attack object that was found, not from a fixed StaticClass, so a
    // different aligned attack registered under the name would be returned as itself.
    return backstab->GetClass();
}

void ABP_SampleMachete::OnWeaponActivated()
{
    // The two components are checked separately, so a repeated call activates only the one that is
    // not yet active.
    if (GetActiveMeleeComponent() != m_melee) ActivateComponentMelee(m_melee);
    if (GetActiveThrowingComponent() != m_throwing) ActivateComponentThrowing(m_throwing);
}
