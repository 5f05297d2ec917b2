/*
 * Builds a melee weapon with a single swipe attack from three default subobjects and supplies the
 * AI's attack table. The claws' constructor registers the swipe class under AttackName and uses
 * the same name for the AI arc lookup, which keeps the attack definition and the arc entry
 * matched. Drawing the weapon activates its melee component, while the table is loaded by path
 * when it is asked for.
 */
#include "Weapons/BP_SampleZombieClaws.h"

#include "Content/NativeScriptClassRegistry.h"
#include "CoreUObject/SoftObjectPtr.h"
#include "CoreTypes/QDamageType.h"
#include "DataTable/QDataTable.h"
#include "Engine/Curves/CurveFloat.h"
#include "Weapons/Components/QAIMeleeAttackArcNameLookUp.h"
#include "Weapons/Components/QWeaponComponentAIAttackSelection.h"
#include "Weapons/Components/QWeaponComponentDamage.h"
#include "Weapons/Components/QWeaponComponentMelee.h"

IMPLEMENT_CLASS(ABP_SampleZombieClaws, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(ABP_SampleZombieClaws, "/Game/Blueprints/Weapons/BP_SampleZombieClaws")
IMPLEMENT_CLASS(UBP_SampleZombieSwipe, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(UBP_SampleZombieSwipe, "/Game/Blueprints/Weapons/BP_SampleZombieSwipe")

const FName UBP_SampleZombieSwipe::AttackName("Swipe");

UBP_SampleZombieSwipe::UBP_SampleZombieSwipe(const FObjectInitializer& init) : Super(init)
{
    m_arcName = FName("QArc_Swipe");
    // The angles lie evenly about zero and span 100; swapping their signs would reverse the
    // direction of the swipe.
    m_startingAngle = 50.0f;
    m_endAngle = -50.0f;
    m_numberOfSegments = 5;
    m_swingCurve = CreateDefaultSubobject<UCurveFloat>("SwingCurve");
    // The value climbs from 0 to 1 by 0.4 and is still 1 at 0.7, where the keys end.
    m_swingCurve->FloatCurve.AddKey(0.0f, 0.0f);
    m_swingCurve->FloatCurve.AddKey(0.4f, 1.0f);
    m_swingCurve->FloatCurve.AddKey(0.7f, 1.0f);
    // This is the same curve object, not a copy, so changing its keys affects both members.
    m_velocityCurve = m_swingCurve;
    m_retriggerIgnoreTime = 0.3f;
    m_retriggerWindowDuration = 0.3f;
}

void UBP_SampleZombieSwipe::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_swingCurve", &UBP_SampleZombieSwipe::m_swingCurve, CPF_Edit | CPF_InstancedReference);
}

ABP_SampleZombieClaws::ABP_SampleZombieClaws(const FObjectInitializer& init) : Super(init)
{
    m_weaponType = QWT_Melee_Fists;
    m_rpgWeaponId = FName("SampleZombieClaws");
    m_melee = CreateDefaultSubobject<UQWeaponComponentMelee>("Melee");
    FQMeleeAttackDefinition swipe;
    swipe.m_meleeAttackBlueprint = UBP_SampleZombieSwipe::StaticClass();
    swipe.m_meleeAttackName = UBP_SampleZombieSwipe::AttackName;
    // Add copies the struct, so the class and name have to be filled in before this line.
    m_melee->m_meleeAttackDefinitions.Add(swipe);
    m_damageSettings = CreateDefaultSubobject<UQWeaponComponentDamage>("Damage");
    m_damageSettings->m_damageType = UQDamageType::StaticClass();
    m_damageSettings->m_damage = 10.0f;
    m_damageSettings->m_criticalHitChance = 0.0f;
    m_melee->SetDamageComponent(m_damageSettings);
    m_aiAttacks = CreateDefaultSubobject<UQWeaponComponentAIAttackSelection>("AIAttacks");
    FQAIMeleeAttackArcNameLookUp arcs;
    arcs.m_meleeAttackName = UBP_SampleZombieSwipe::AttackName;
    arcs.m_meleeArcNames_Fallback = {UBP_SampleZombieSwipe::AttackName};
    m_aiAttacks->m_attackArcs.Add(arcs);
}

void ABP_SampleZombieClaws::DeclareReflection(FClassBuilder& c)
{
    using T = ABP_SampleZombieClaws;
    c.Property("m_melee", &T::m_melee, CPF_Edit | CPF_EditConst | CPF_InstancedReference);
    c.Property("m_damageSettings", &T::m_damageSettings, CPF_Edit | CPF_EditConst | CPF_InstancedReference);
    c.Property("m_aiAttacks", &T::m_aiAttacks, CPF_Edit | CPF_EditConst | CPF_InstancedReference);
    c.ImplementsScriptEvent("OnWeaponActivated");
    c.ImplementsScriptEvent("DetermineDataTableAIMeleeAttacks");
}

void ABP_SampleZombieClaws::OnWeaponActivated()
{
    // A melee component that is already active is left alone, so drawing the weapon again does not
    // activate it twice.
    if (GetActiveMeleeComponent() != m_melee) ActivateComponentMelee(m_melee);
}

UDataTable* ABP_SampleZombieClaws::DetermineDataTableAIMeleeAttacks(QE_EnemyType, QE_CharacterAttribute, bool)
{
    // The arguments are ignored. A failed load or an asset of another class both give null, so
    // callers must allow for a null table.
    return Cast<UQDataTable>(FStringAssetReference(AIMeleeAttacksPath).TryLoad());
}
