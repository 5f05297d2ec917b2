/*
 * Runs a weapon's melee swings as a state machine (idle, attacking, finishing) and settles their
 * hits between the owning client and the server. BeginMelee picks an attack and asks the pawn,
 * StartMeleeAttack starts it, and TickComponent advances it through UpdateAttack, which passes the
 * hits to HandleAttackHit. A client works out a hit locally and reports it; the server checks the
 * report and meets its own swings in the same shared steps (StartMeleeOnServer, TakeHitOnServer,
 * EndMeleeOnServer). Three timestamped records carry start, impact and end to the machines that do
 * not own the weapon. OnRegister must have built the attack objects before an attack can be looked
 * up, and a hit must reach the server between its start and its end of the swing.
 */
#include "Weapons/Components/QWeaponComponentMelee.h"

#include "AI/Pawns/QPawnAI.h"
#include "Animation/QAnimGraphInstance.h"
#include "Components/QDecoDamageEventComponent.h"
#include "Components/QPhysicalMaterial.h"
#include "Components/SkeletalMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "CoreTypes/QDamageType.h"
#include "CoreUObject/Function.h"
#include "CoreUObject/SoftObjectPtr.h"
#include "DataTable/QDataTable.h"
#include "Engine/Curves/CurveFloat.h"
#include "Engine/World.h"
#include "Engine/WorldSettings.h"
#include "Core/Misc/App.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Physics/OverlapResult.h"
#include "Physics/CollisionShape.h"
#include "Physics/CollisionQueryParams.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "GameplayContext/QGameplayNames.h"
#include "Inventory/QInventory.h"
#include "Kismet/QKismetFunctionLibrary.h"
#include "Net/RemoteCallRefusal.h"
#include "Net/RemoteFunction.h"
#include "Net/UnrealNetwork.h"
#include "Pawn/Component/QStaminaComponent.h"
#include "Pawn/QPawn.h"
#include "Pawn/QPawnPlayer.h"
#include "RKGameModule.h"
#include "Weapons/Components/QWeaponComponentDamage.h"
#include "Weapons/QAlignedMeleeAttack.h"
#include "Weapons/QMeleeAttack.h"
#include "Weapons/QMeleeAttackBase.h"
#include "Weapons/QPointDamageEvent.h"
#include "Weapons/QServerHit.h"
#include "Weapons/QWeapon.h"
#include "GameFramework/PlayerController.h"

DEFINE_LOG_CATEGORY(LogQMelee);

// CLASS_Config goes with the fields registered as CPF_Config and the "Weapon" config section in
// DeclareReflection.
IMPLEMENT_CLASS(UQWeaponComponentMelee, "/Script/RKGame", CLASS_Config)
IMPLEMENT_CLASS(UQWeaponComponentMeleeBlade, "/Script/RKGame", CLASS_None)
IMPLEMENT_ENUM(EQMeleeComponentState, "/Script/RKGame", QMCS_Idle, QMCS_Attacking, QMCS_Finishing)
IMPLEMENT_STRUCT(FQMeleeAttackSound, "/Script/RKGame")
IMPLEMENT_STRUCT(FQMeleeAttackDefinition, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_MeleeAttackChain, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_MeleeStartingData, "/Script/RKGame")

DECLARE_CYCLE_STAT("MeleeComponent Tick Time", QSTAT_MeleeComponent_TickComponent, STATGROUP_QWeaponSystem);
DECLARE_CYCLE_STAT("MeleeComponent GetMeleeAttack", QSTAT_MeleeComponent_GetMeleeAttack, STATGROUP_QWeaponSystem);
DECLARE_CYCLE_STAT("MeleeComponent GetMeleeAttackByName", QSTAT_MeleeComponent_GetMeleeAttackByName, STATGROUP_QWeaponSystem);
DECLARE_CYCLE_STAT("MeleeComponent AI Dodge Check", QSTAT_MeleeComponent_AIDodgeCheck, STATGROUP_QWeaponSystem);

namespace
{
// These two tables are the fallback of OnRegister; a table set on the component takes precedence.
const char* const MeleeWeaponTablePath = "/Game/Generic/DataTables/MeleeWeapons/RK_MeleeWeapons_QDT.RK_MeleeWeapons_QDT";
const char* const MeleeAttackTablePath = "/Game/Generic/DataTables/MeleeWeapons/RK_MeleeAttacks_QDT.RK_MeleeAttacks_QDT";
// The one body zone that does not count as a limb hit in ProcessHitResult.
const FName MeleeHeadZone("Head");
// Radius of the closing sweep towards a forced target in UpdateAttack.
constexpr float MeleeArcCheckRadius = 10.0f;
// Search radius around the impact point for attacks that have no positive weapon width.
constexpr float MeleeOverlapDefaultRadius = 8.0f;
// Upper bound of the traces for one sight line, which also bounds how many pawns it can pass
// through. A line that has used up its 16 traces on pawns counts as clear.
constexpr int32 MeleeSightMaxTraceSteps = 16;

// Gives null when the asset does not load or is no UQDataTable; the component then runs without
// rows.
UQDataTable* LoadMeleeTable(const char* path)
{
    return Cast<UQDataTable>(FStringAssetReference(path).TryLoad());
}

// Turns NaN and infinity into 0, so that an infinite tolerance widens nothing and a NaN cannot
// slip through the comparisons that follow.
float FiniteOrZero(float value)
{
    return FMath::IsFinite(value) ? value : 0.0f;
}
}

void FQMeleeAttackSound::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_sound", &FQMeleeAttackSound::m_sound, CPF_Edit);
    c.Property("m_soundDelay", &FQMeleeAttackSound::m_soundDelay, CPF_Edit);
}

void FQMeleeAttackDefinition::DeclareReflection(FClassBuilder& c)
{
    using T = FQMeleeAttackDefinition;
    c.Property("m_meleeAttackBlueprint", &T::m_meleeAttackBlueprint, CPF_Edit);
    // The attack object and its table row are transient because OnRegister builds the one and
    // RefreshDataTableRows copies the other; neither belongs in a saved blueprint.
    c.Property("m_meleeAttack", &T::m_meleeAttack, CPF_Transient);
    c.Property("m_meleeAttackDatatableRow", &T::m_meleeAttackDatatableRow, CPF_Transient);
    c.Property("m_meleeAttackName", &T::m_meleeAttackName, CPF_Edit);
    c.Property("m_damageCurveOverride", &T::m_damageCurveOverride, CPF_Edit);
    c.Property("m_damageTypeOverride", &T::m_damageTypeOverride, CPF_Edit);
    c.Property("m_velocityOverride", &T::m_velocityOverride, CPF_Edit);
    c.Property("m_startAttackSoundOverride", &T::m_startAttackSoundOverride, CPF_Edit);
    c.Property("m_hitEnemySoundOverride", &T::m_hitEnemySoundOverride, CPF_Edit);
    c.Property("m_voiceLineDelayOverride", &T::m_voiceLineDelayOverride, CPF_Edit);
    c.Property("m_bIgnoreWorldGeometry", &T::m_bIgnoreWorldGeometry, CPF_Edit);
}

void FQS_MeleeAttackChain::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_AttackChainName", &FQS_MeleeAttackChain::m_AttackChainName, CPF_Edit);
    c.Property("m_meleeAttackNames", &FQS_MeleeAttackChain::m_meleeAttackNames, CPF_Edit);
}

void FQS_MeleeStartingData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_meleeAttack", &FQS_MeleeStartingData::m_meleeAttack);
    c.Property("m_potentialTarget", &FQS_MeleeStartingData::m_potentialTarget);
    c.Property("m_meleePlayRate", &FQS_MeleeStartingData::m_meleePlayRate);
    c.Property("m_attackingWeapon", &FQS_MeleeStartingData::m_attackingWeapon);
}

UQWeaponComponentMelee::UQWeaponComponentMelee(const FObjectInitializer& init) : Super(init)
{
    // A change written to m_nextMeleeComponentState takes effect in TickComponent, so without the
    // tick a started swing would not advance.
    PrimaryComponentTick.bCanEverTick = true;
    // the records and the server calls of a player's weapon need it as much as an AI's
    SetIsReplicated(true);
}

void UQWeaponComponentMelee::DeclareReflection(FClassBuilder& c)
{
    using T = UQWeaponComponentMelee;
    c.Config("Weapon");
    c.Property("m_meleeAttackDefinitions", &T::m_meleeAttackDefinitions, CPF_Edit);
    c.Property("m_staminaCost", &T::m_staminaCost, CPF_Edit);
    c.Property("m_startAttackSound", &T::m_startAttackSound, CPF_Edit);
    c.Property("m_hitEnemySound", &T::m_hitEnemySound, CPF_Edit);
    c.Property("m_voiceLineDelay", &T::m_voiceLineDelay, CPF_Edit);
    c.Property("m_damageCurve", &T::m_damageCurve, CPF_Edit);
    c.Property("m_meleeWeaponDatatable", &T::m_meleeWeaponDatatable, CPF_Edit);
    c.Property("m_meleeAttackDatatable", &T::m_meleeAttackDatatable, CPF_Edit);
    c.Property("m_weaponFeats", &T::m_weaponFeats, CPF_Edit);
    c.Property("m_weaponDataTableRow", &T::m_weaponDataTableRow, CPF_Transient);
    c.Property("m_currentAttackInputType", &T::m_currentAttackInputType, CPF_Transient);
    c.Property("m_meleeAttackChains", &T::m_meleeAttackChains, CPF_Edit);
    c.Property("m_headchopDistance", &T::m_headchopDistance, CPF_Edit);
    // These four settings are the server's measures for checking swings and hits. Every use passes
    // them through FiniteOrZero and a lower bound of 0, so a negative or non-finite config value
    // acts as 0.
    c.Property("m_hitReachTolerance", &T::m_hitReachTolerance, CPF_Config);
    c.Property("m_defaultHitReach", &T::m_defaultHitReach, CPF_Config);
    c.Property("m_swingStartTolerance", &T::m_swingStartTolerance, CPF_Config);
    c.Property("m_minSwingStartInterval", &T::m_minSwingStartInterval, CPF_Config);
    c.Property("m_currentAttack", &T::m_currentAttack, CPF_Transient);
    c.Property("m_isMeleeInputSaved", &T::m_isMeleeInputSaved, CPF_Edit);
    c.Property("m_potentialTarget", &T::m_potentialTarget, CPF_Transient);
    c.Property("m_requestedMeleeAttack", &T::m_requestedMeleeAttack, CPF_Transient);
    // The names given to RepNotify must match the functions registered just below, since the link
    // between them is a string and not checked by the compiler.
    c.Property("m_meleeStartedData", &T::m_meleeStartedData).RepNotify("OnRep_MeleeStarted");
    c.Property("m_meleeImpactedData", &T::m_meleeImpactedData).RepNotify("OnRep_MeleeImpacted");
    c.Property("m_meleeEndedData", &T::m_meleeEndedData).RepNotify("OnRep_MeleeEnded");
    c.Function("OnRep_MeleeStarted", &T::OnRep_MeleeStarted, FUNC_BlueprintCallable);
    c.Function("OnRep_MeleeImpacted", &T::OnRep_MeleeImpacted, FUNC_BlueprintCallable);
    c.Function("OnRep_MeleeEnded", &T::OnRep_MeleeEnded, FUNC_BlueprintCallable);
    c.Function("CancelMelee", &T::CancelMelee, FUNC_BlueprintCallable);
    c.Function("IsAttackActive", &T::IsAttackActive, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("IsChainActive", &T::IsChainActive, FUNC_BlueprintCallable);
    c.Function("GetNextAttackInChainName", &T::GetNextAttackInChainName, FUNC_BlueprintCallable);
    c.Function("GetDamageComponent", &T::GetDamageComponent, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("SetDamageComponent", &T::SetDamageComponent, FUNC_BlueprintCallable);
    c.Function("EnableDebugLines", &T::EnableDebugLines, FUNC_BlueprintCallable);
}

// ---------------------------------------------------------------------------------------------
// registration, rows and attributes

FName UQWeaponComponentMelee::GetMeleeWeaponRowName() const
{
    // The table row is named after the weapon's class without its blueprint affixes: "WP_Axe_BP_C"
    // becomes "Axe_BP_C", then "Axe_C", then "Axe". The outer is itself a class when the component
    // is a template inside a blueprint, and a weapon actor otherwise; both lead to the same row
    // name. The order matters, because "_C" is taken off as a suffix after "_BP" has gone.
    const UObject* outer = GetOuter();
    check(outer);
    const UClass* cls = Cast<UClass>(outer);
    if (!cls) cls = outer->GetClass();
    check(cls);
    FString name = cls->GetName();
    name.ReplaceInline("WP_", "", ESearchCase::IgnoreCase);
    name.ReplaceInline("_BP", "", ESearchCase::IgnoreCase);
    // only the class suffix: "_C" inside a name ("Big_Club") belongs to it
    if (name.EndsWith("_C", ESearchCase::IgnoreCase)) name = name.LeftChop(2);
    return FName(*name);
}

// Prepares everything the lookups rely on: the tables first, then the rows copied from them, then
// one attack object for each valid definition. A weapon must have been found by RegisterOnWeapon,
// or the check stops the program.
void UQWeaponComponentMelee::OnRegister()
{
    Super::OnRegister();
    RegisterOnWeapon();
    check(m_owningWeapon);
    // a saved weapon blueprint holds the default tables; take them when none is set
    if (!m_meleeWeaponDatatable) m_meleeWeaponDatatable = LoadMeleeTable(MeleeWeaponTablePath);
    if (!m_meleeAttackDatatable) m_meleeAttackDatatable = LoadMeleeTable(MeleeAttackTablePath);
    // what the editor's save takes from the weapon's construction
    if (!GetDamageComponent()) m_damageComponent = m_owningWeapon->GetDamageComponent();
    RefreshDataTableRows();

    // Attacks are named to the server by their place in this list, carried as an int8, which is
    // why the list length is limited.
    ensureMsgf(m_meleeAttackDefinitions.Num() <= MaxMeleeAttacks, "More melee attacks than supported!");
    const FName weaponRow = GetMeleeWeaponRowName();
    for (FQMeleeAttackDefinition& definition : m_meleeAttackDefinitions)
    {
        UClass* cls = definition.m_meleeAttackBlueprint.Get();
        // An invalid entry is skipped but stays in the list. Taking it out would shift the places
        // of the others, and client and server name attacks by those places.
        if (!cls || !cls->IsChildOf(UQMeleeAttackBase::StaticClass()))
        {
            ReportWarning(FString("List of Melee Attack blueprints contains a nullptr entry!"));
            continue;
        }
        UQMeleeAttackBase* attack = NewObject<UQMeleeAttackBase>(this, cls);
        // RefreshDataTableRows has already copied the rows; the second copy is made for its
        // result, which tells whether a row exists. A missing row is reported just for plain
        // UQMeleeAttack kinds, and not at all when there is no attack table.
        if (m_meleeAttackDatatable && !CopyAttackRow(definition) && attack->IsA(UQMeleeAttack::StaticClass()))
        {
            UE_LOG(LogQWeapon, Error, "UQWeaponComponentMelee::OnRegister() no data row found for melee attack: %s",
                   *FString::Printf("%s_%s", *weaponRow.ToString(), *definition.m_meleeAttackName.ToString()));
        }
        attack->m_owningComponent = this;
        // The attack keeps a pointer into m_meleeAttackDefinitions, so the array must not grow,
        // shrink or be reordered while these attacks live. Owner and definition are set before
        // InitializeAttack, the same order GetWeaponCardStats follows.
        attack->m_meleeAttackDefinition = &definition;
        attack->InitializeAttack(m_owningWeapon);
        definition.m_meleeAttack = attack;
    }
}

// Reads the rows again from the current tables. A row that is not found leaves the earlier values
// in place instead of clearing them.
void UQWeaponComponentMelee::RefreshDataTableRows()
{
    const FName weaponRow = GetMeleeWeaponRowName();
    if (m_meleeWeaponDatatable)
    {
        if (const FQMeleeWeaponDataTableRow* row = FQMeleeWeaponDataTableRow::GetByName(weaponRow, m_meleeWeaponDatatable)) m_weaponDataTableRow = *row;
    }
    for (FQMeleeAttackDefinition& definition : m_meleeAttackDefinitions) CopyAttackRow(definition);
}

// The row name joins weapon and attack: weapon class "WP_Axe_BP_C" with attack "Light" looks for
// "Axe_Light". The result is false without a table as well as without a row.
bool UQWeaponComponentMelee::CopyAttackRow(FQMeleeAttackDefinition& definition) const
{
    if (!m_meleeAttackDatatable) return false;
    const FName rowName(*FString::Printf("%s_%s", *GetMeleeWeaponRowName().ToString(), *definition.m_meleeAttackName.ToString()));
    const FQMeleeAttackDataTableRow* row = m_meleeAttackDatatable->FindRowOverride<FQMeleeAttackDataTableRow>(rowName, FString(), false);
    if (row) definition.m_meleeAttackDatatableRow = *row;
    return row != nullptr;
}

void UQWeaponComponentMelee::ApplyWear(AQWeapon* weapon)
{
    // the weapon's durability turns a hit into wear on the server
    if (weapon) weapon->ApplyDurabilityDamage();
}

void UQWeaponComponentMelee::RegisterAttributes(UQGameplayAttributeComponent* attributeComponent)
{
    check(attributeComponent);
    using namespace QGameplayNames;
    for (const FName& name : {MeleeWeaponRetriggerScale, MeleeWeaponAttackSpeedScale, MeleeWeaponFatalAttackSpeedScale})
        attributeComponent->AddAttribute(name, 0.0f);
}

// The prefix names the weapon's blueprint, else the owner, else this component, so that a log line
// leads to the asset whose setup it is about.
void UQWeaponComponentMelee::ReportWarning(const FString& text) const
{
    FString prefix;
    if (m_owningWeapon) prefix = m_owningWeapon->GetBlueprintName();
    else if (const AActor* owner = GetOwner()) prefix = owner->GetName();
    else prefix = GetName();
    const FString line = prefix + ": " + text;
    UE_LOG(LogQMelee, Warning, "%s", *line);
}

// ---------------------------------------------------------------------------------------------
// lookups

UQMeleeAttackBase* UQWeaponComponentMelee::GetMeleeAttack(TSubclassOf<UQMeleeAttackBase> attackBlueprint) const
{
    // The class must match exactly; a child of a listed blueprint is not found. When two
    // definitions share a blueprint, the first in the list is the one returned.
    SCOPE_CYCLE_COUNTER(QSTAT_MeleeComponent_GetMeleeAttack);
    const UClass* cls = attackBlueprint.Get();
    if (!cls || !cls->IsChildOf(UQMeleeAttackBase::StaticClass()))
    {
        UE_LOG(LogQWeapon, Error, "UQWeaponComponentMelee::GetMeleeAttack: no blueprint!");
        return nullptr;
    }
    for (const FQMeleeAttackDefinition& definition : m_meleeAttackDefinitions)
        if (definition.m_meleeAttackBlueprint.Get() == cls) return definition.m_meleeAttack;
    return nullptr;
}

// Looks for the name as given first, then once more without "QArc_", so "QArc_Slash" also finds a
// definition called "Slash". The exact pass comes first so that a definition which really carries
// the prefix wins. None, or a name that is nothing but the prefix, gives null.
UQMeleeAttackBase* UQWeaponComponentMelee::GetMeleeAttackByName(FName attackName) const
{
    SCOPE_CYCLE_COUNTER(QSTAT_MeleeComponent_GetMeleeAttackByName);
    if (attackName.IsNone()) return nullptr;
    for (const FQMeleeAttackDefinition& definition : m_meleeAttackDefinitions)
        if (definition.m_meleeAttackName == attackName) return definition.m_meleeAttack;
    const FString text = attackName.ToString();
    if (!text.Contains(FString("QArc_"), ESearchCase::IgnoreCase)) return nullptr;
    const FName shortName(*text.Replace("QArc_", "", ESearchCase::IgnoreCase));
    if (shortName.IsNone()) return nullptr;
    for (const FQMeleeAttackDefinition& definition : m_meleeAttackDefinitions)
        if (definition.m_meleeAttackName == shortName) return definition.m_meleeAttack;
    return nullptr;
}

// The index may come from a remote call or a replicated record, so negative values (-1 stands for
// no attack) and places past the end give null instead of reading outside the list. Null is also
// the answer for an entry that OnRegister skipped.
UQMeleeAttackBase* UQWeaponComponentMelee::GetAttackByIndex(int8 index) const
{
    if (index < 0 || index >= m_meleeAttackDefinitions.Num()) return nullptr;
    return m_meleeAttackDefinitions[index].m_meleeAttack;
}

// A place above 127 would come out negative in the int8, and GetAttackByIndex would then find
// nothing. A null or foreign attack gives InvalidAttackIndex.
int8 UQWeaponComponentMelee::GetAttackIndex(const UQMeleeAttackBase* attack) const
{
    for (int32 i = 0; i < m_meleeAttackDefinitions.Num(); ++i)
        if (attack && m_meleeAttackDefinitions[i].m_meleeAttack == attack) return static_cast<int8>(static_cast<uint8>(i));
    return static_cast<int8>(InvalidAttackIndex);
}

// The pointer leads into m_meleeAttackDefinitions and holds as long as that array is not resized.
// The null test keeps a null attack from matching an entry that has no attack object.
const FQMeleeAttackDefinition* UQWeaponComponentMelee::GetDefinitionOf(const UQMeleeAttackBase* attack) const
{
    for (const FQMeleeAttackDefinition& definition : m_meleeAttackDefinitions)
        if (attack && definition.m_meleeAttack == attack) return &definition;
    return nullptr;
}

namespace
{
const FQS_MeleeAttackChain* FindMeleeChain(const TArray<FQS_MeleeAttackChain>& chains, FName name)
{
    if (name.IsNone()) return nullptr;
    for (const FQS_MeleeAttackChain& chain : chains)
        if (chain.m_AttackChainName == name) return &chain;
    return nullptr;
}

// The follow-up span of a plain attack: from its retrigger ignore time up to its interrupt end.
bool IsInFollowUpSpan(const UQMeleeAttack* attack)
{
    if (!attack) return false;
    const float elapsed = attack->GetElapsedTime();
    // The start belongs to the span and the end does not: with an ignore time of 0.3 and an
    // interrupt end of 0.9, a swing at 0.3 is inside and one at 0.9 is outside.
    return elapsed >= attack->m_retriggerIgnoreTime && elapsed < attack->GetInterruptEndTime();
}
}

FName UQWeaponComponentMelee::GetNextAttackInChainName(FName arcChainName) const
{
    // Follows the chain by the swing that ran last: with names A, B, C and B in its follow-up span
    // the answer is C, and after C it wraps round to A, as (2 + 1) % 3 is 0. A saved input
    // continues the chain outside the span too. Without a current attack, outside the span, or
    // when the current attack is not part of this chain, the chain begins again at A. EndAttack
    // leaves m_currentAttack set, so it is the elapsed time that tells a fresh swing from an old
    // one.
    const FQS_MeleeAttackChain* chain = FindMeleeChain(m_meleeAttackChains, arcChainName);
    if (!chain || chain->m_meleeAttackNames.IsEmpty()) return NAME_None;
    const TArray<FName>& names = chain->m_meleeAttackNames;
    if (!m_currentAttack) return names[0];
    const UQMeleeAttack* attack = Cast<UQMeleeAttack>(m_currentAttack);
    if (!attack || !(IsInFollowUpSpan(attack) || m_isMeleeInputSaved)) return names[0];
    const FQMeleeAttackDefinition* definition = GetDefinitionOf(m_currentAttack);
    const int32 at = definition ? names.IndexOfByKey(definition->m_meleeAttackName) : INDEX_NONE;
    if (at == INDEX_NONE) return names[0];
    return names[(at + 1) % names.Num()];
}

TSubclassOf<UQMeleeAttackBase> UQWeaponComponentMelee::GetNextAttackInChain(FName arcChainName) const
{
    const FName name = GetNextAttackInChainName(arcChainName);
    if (name.IsNone()) return nullptr;
    const UQMeleeAttackBase* attack = GetMeleeAttackByName(name);
    // The chain holds names typed in by hand, so a name with no matching definition is reported
    // here and treated as the end of the search.
    if (!attack)
    {
        ReportWarning(FString("Attack in attack chain doesn't exist"));
        return nullptr;
    }
    return attack->GetClass();
}

bool UQWeaponComponentMelee::IsChainActive(FName arcChainName) const
{
    const FQS_MeleeAttackChain* chain = FindMeleeChain(m_meleeAttackChains, arcChainName);
    if (!chain || chain->m_meleeAttackNames.IsEmpty()) return false;
    const UQMeleeAttack* attack = Cast<UQMeleeAttack>(m_currentAttack);
    // IsInFollowUpSpan must stand first: it is false for a null attack and so guards the read of
    // m_arcName.
    return IsInFollowUpSpan(attack) && chain->m_meleeAttackNames.Contains(attack->m_arcName);
}

bool UQWeaponComponentMelee::IsAttackActive(FName attackName) const
{
    // Both states must say attacking. A swing that has just been started but not yet ticked does
    // not count, and neither does one that has already been told to finish.
    if (m_meleeComponentState != QMCS_Attacking || m_nextMeleeComponentState != QMCS_Attacking) return false;
    const FQMeleeAttackDefinition* definition = GetDefinitionOf(m_currentAttack);
    if (!definition) return false;
    // no name asks for any attack
    if (attackName.IsNone() || definition->m_meleeAttackName == attackName) return true;
    // The reverse of the prefix rule in GetMeleeAttackByName: asking for "Slash" also matches a
    // running attack whose definition is called "QArc_Slash".
    return FString("QArc_" + attackName.ToString()).Equals(definition->m_meleeAttackName.ToString(), ESearchCase::IgnoreCase);
}

// Answers from m_currentAttackInputType, so that field must be set before anything that wants to
// reach the partner weapon. The off-hand item may be this component's own weapon, which is why the
// callers that pass events on compare the components first.
AQWeapon* UQWeaponComponentMelee::GetDoubleAttackPartnerWeapon() const
{
    if (m_currentAttackInputType != QFT_DoubleAttack || !m_owningWeapon) return nullptr;
    const AQInventory* inventory = m_owningWeapon->GetInventory();
    return inventory ? Cast<AQWeapon>(inventory->GetActiveItemActor(QIST_OffHand)) : nullptr;
}

AQPawn* UQWeaponComponentMelee::GetBestMeleeTarget(float maxDistance) const
{
    check(m_owningWeapon);
    return UQKismetFunctionLibrary::GetBestTarget(m_owningWeapon->GetOwnerPawn(), maxDistance, 180.0f, false, true, true, false, NAME_None, nullptr, 1.05f, 10.0f,
                                                  5.0f, 0.65f);
}

// The pawn's time dilation and the attack speed multiply: a dilation of 0.5 and a rate of 1.2 give
// 0.6, so a frame of 0.1 s moves the swing on by 0.06 s. Without a pawn the attack speed stands
// alone.
float UQWeaponComponentMelee::GetEffectivePlayRate() const
{
    const AQPawn* pawn = m_owningWeapon ? m_owningWeapon->GetOwnerPawn() : nullptr;
    return pawn ? pawn->GetActorTimeDilation() * m_meleePlayRate : m_meleePlayRate;
}

// The window is closed at both ends: with an ignore time of 0.3 and a retrigger time of 0.6, a
// swing at 0.6 is in the window and one at 0.61 is past it. Before 0.3 both results are false, as
// they are without a plain attack. It differs from the follow-up span of the chains, which lasts
// until the interrupt end.
void UQWeaponComponentMelee::GetRetriggerWindowState(bool& r_inWindow, bool& r_pastWindow) const
{
    r_inWindow = false;
    r_pastWindow = false;
    const UQMeleeAttack* attack = Cast<UQMeleeAttack>(m_currentAttack);
    // Both states have to be idle for the swing to count as absent, so one that was started this
    // frame and waits for its first tick is still judged by its time.
    if ((m_meleeComponentState == QMCS_Idle && m_nextMeleeComponentState == QMCS_Idle) || !attack) return;
    const float t = attack->GetElapsedTime();
    const float begin = attack->m_retriggerIgnoreTime;
    const float end = attack->GetRetriggerTime();
    UE_LOG(LogQMelee, Log, "\tcurrentTime\t\t =%.2f", t);
    UE_LOG(LogQMelee, Log, "\tretriggerWindowBegin=%.2f", begin);
    UE_LOG(LogQMelee, Log, "\tretriggerWindowEnd  =%.2f", end);
    r_inWindow = begin <= t && t <= end;
    r_pastWindow = t > end;
}

// The first usable type wins: the current attack's, then the damage component's, then UQDamageType
// itself, so the result is not null. Types outside the UQDamageType family are passed over. Since
// the answer depends on m_currentAttack, the hit steps set that field before they ask.
TSubclassOf<UDamageType> UQWeaponComponentMelee::GetDamageType() const
{
    if (m_currentAttack)
    {
        UClass* type = m_currentAttack->GetDamageType().Get();
        if (type && type->IsChildOf(UQDamageType::StaticClass())) return type;
    }
    const UQWeaponComponentDamage* damage = GetDamageComponent();
    UClass* type = damage ? damage->m_damageType.Get() : nullptr;
    if (type && type->IsChildOf(UQDamageType::StaticClass())) return type;
    return UQDamageType::StaticClass();
}

UQWeaponComponentDamage* UQWeaponComponentMelee::GetDamageComponent() const
{
    return Cast<UQWeaponComponentDamage>(m_damageComponent.Get());
}

void UQWeaponComponentMelee::SetDamageComponent(UQWeaponComponentDamage* damageComponent)
{
    m_damageComponent = damageComponent;
}

void UQWeaponComponentMelee::EnableDebugLines(bool enable, bool isPersistent)
{
    UE_LOG(LogQMelee, Log, "EnableDebugLines for %s for %i arcs", m_owningWeapon ? *m_owningWeapon->GetName() : "None", m_meleeAttackDefinitions.Num());
    for (FQMeleeAttackDefinition& definition : m_meleeAttackDefinitions)
    {
        if (!definition.m_meleeAttack) continue;
        definition.m_meleeAttack->m_debugLinesEnabled = enable;
        definition.m_meleeAttack->m_debugLinesPersistent = isPersistent;
    }
}

// ---------------------------------------------------------------------------------------------
// requests, choice, begin, start, end

bool UQWeaponComponentMelee::RequestAttack(TSubclassOf<UQMeleeAttackBase> attackBlueprint, AActor* forcedTarget, bool endCurrentAttack)
{
    // The attack is looked up before anything is cancelled, so an unknown request leaves the
    // running swing alone. A found one waits in m_requestedMeleeAttack until a BeginMelee takes it
    // in place of the weapon's own choice. The forced target is kept apart from it: UpdateAttack
    // drops that when the target is hit or the swing ends.
    UQMeleeAttackBase* attack = GetMeleeAttack(attackBlueprint);
    if (!attack)
    {
        UE_LOG(LogQWeapon, Warning, "UQWeaponComponentMelee::RequestAttack: requested attack not found");
        return false;
    }
    // The swing is cancelled before the request is stored; without endCurrentAttack the request
    // just waits for the next BeginMelee.
    if (endCurrentAttack && IsBusy()) CancelMelee();
    m_requestedMeleeAttack = attack;
    m_requestedMeleeArcForcedTarget = forcedTarget;
    return true;
}

bool UQWeaponComponentMelee::RequestAttackByName(FName attackName, AActor* forcedTarget, bool endCurrentAttack)
{
    UQMeleeAttackBase* attack = GetMeleeAttackByName(attackName);
    if (!attack)
    {
        UE_LOG(LogQWeapon, Warning, "UQWeaponComponentMelee::RequestAttackByName: requested attack not found: %s on weapon %s", *attackName.ToString(),
               m_owningWeapon ? *m_owningWeapon->GetName() : "None");
        return false;
    }
    if (endCurrentAttack && IsBusy()) CancelMelee();
    m_requestedMeleeAttack = attack;
    m_requestedMeleeArcForcedTarget = forcedTarget;
    return true;
}

// Asks in a fixed order: the weapon's ChooseMeleeAttack, its ChooseMeleeArc, the next attack of
// the first chain, and at last the first definition. The two weapon choices also supply
// m_potentialTarget; the fallbacks leave it as it is. The result is null without a weapon, with an
// empty list, or when the first entry has no attack object.
UQMeleeAttackBase* UQWeaponComponentMelee::GetBestFittingAttack()
{
    if (!m_owningWeapon)
    {
        UE_LOG(LogQWeapon, Error, "UQWeaponComponentMelee::GetBestFittingAttack No Cached owning weapon on %s", *GetName());
        return nullptr;
    }
    AQPawn* target = nullptr;
    if (UClass* chosen = m_owningWeapon->ChooseMeleeAttack(target); chosen && chosen->IsChildOf(UQMeleeAttackBase::StaticClass()))
    {
        if (UQMeleeAttackBase* attack = GetMeleeAttack(chosen))
        {
            m_potentialTarget = target;
            return attack;
        }
        // A chosen class that is not in the list ends the swing in progress, and the search still
        // goes on with the chain and the first definition.
        ReportWarning(FString::Printf("Requested attack %s does not exist! (add it to the melee component's list of attacks)", *chosen->GetName()));
        CancelMelee();
    }
    else
    {
        // The first question may have filled in a target without naming an attack; that target
        // must not be paired with the arc chosen here.
        target = nullptr;
        const FName arc = m_owningWeapon->ChooseMeleeArc(target);
        if (UQMeleeAttackBase* attack = arc.IsNone() ? nullptr : GetMeleeAttackByName(arc))
        {
            m_potentialTarget = target;
            return attack;
        }
    }
    ReportWarning(FString("Blueprint function ChooseMeleeAttack didn't return an attack"));
    if (!m_meleeAttackChains.IsEmpty())
    {
        UClass* next = GetNextAttackInChain(m_meleeAttackChains[0].m_AttackChainName).Get();
        if (next && next->IsChildOf(UQMeleeAttackBase::StaticClass()))
        {
            if (UQMeleeAttackBase* attack = GetMeleeAttack(next)) return attack;
        }
    }
    return m_meleeAttackDefinitions.IsEmpty() ? nullptr : m_meleeAttackDefinitions[0].m_meleeAttack;
}

// Chooses the attack, sets its speed, takes the stamina and, on the machine that controls the
// pawn, starts the swing once the pawn agrees. Every way out clears m_isMeleeInputSaved: the idle
// state calls StartFire for as long as that flag stands, so a path that left it set would try
// again on each tick.
void UQWeaponComponentMelee::BeginMelee(EQFireInputType inputType)
{
    UE_LOG(LogQMelee, Log, "UQWeaponComponentMelee::BeginMelee");
    ++m_meleeBegins;
    if (!m_owningWeapon)
    {
        // no weapon: no pawn to attack for
        UE_LOG(LogQWeapon, Error, "UQWeaponComponentMelee::BeginMelee: no owning weapon on %s", *GetName());
        m_isMeleeInputSaved = false;
        return;
    }
    // Stored before the attack is chosen, because the partner lookup and the call to the server
    // both read it.
    m_currentAttackInputType = inputType;
    // A request made through RequestAttack goes first; the weapon is asked for its choice just
    // when there is none.
    UQMeleeAttackBase* attack = m_requestedMeleeAttack ? m_requestedMeleeAttack : GetBestFittingAttack();
    if (!attack)
    {
        CancelMelee();
        m_isMeleeInputSaved = false;
        return;
    }
    AQPawn* pawn = m_owningWeapon->GetOwnerPawn();
    m_meleePlayRate = pawn ? AQPawn::CalcMeleeAttackMultiplier(pawn, false, nullptr, m_owningWeapon) : 1.0f;
    if (m_staminaCost > 0.0f)
    {
        if (UQStaminaComponent* stamina = pawn ? pawn->FindComponentByClass<UQStaminaComponent>() : nullptr) stamina->ReduceStamina(m_staminaCost);
    }
    // Other machines stop here. The server hears of a remote player's swing through
    // ServerOnMeleeStarted, and the remaining clients through the replicated start record.
    if (!pawn || !pawn->IsLocallyControlled())
    {
        m_isMeleeInputSaved = false;
        return;
    }
    // An aligned attack is carried out by the pawn. It gets OnAttackStarted instead of
    // StartMeleeAttack, so this component's state does not change to attacking and no
    // ServerOnMeleeStarted goes out from here.
    if (Cast<UQAlignedMeleeAttack>(attack))
    {
        const FQMeleeAttackDefinition* definition = GetDefinitionOf(attack);
        if (definition && pawn->DoAlignedAttackForWeapon(definition->m_meleeAttackName, m_potentialTarget, m_owningWeapon))
        {
            attack->OnAttackStarted(m_owningWeapon);
            m_requestedMeleeAttack = nullptr;
        }
        else
        {
            CancelMelee();
        }
        m_isMeleeInputSaved = false;
        return;
    }
    FQS_MeleeStartingData data;
    data.m_meleeAttack = Cast<UQMeleeAttack>(attack);
    data.m_potentialTarget = m_potentialTarget;
    data.m_meleePlayRate = m_meleePlayRate;
    data.m_attackingWeapon = m_owningWeapon;
    // The pawn has the first word; the swing starts after it has accepted. The request is used up
    // at that point, while a refused one stays in m_requestedMeleeAttack, as CancelMelee does not
    // clear it.
    if (pawn->StartMeleeAttack(data))
    {
        StartMeleeAttack(attack, m_potentialTarget);
        m_requestedMeleeAttack = nullptr;
    }
    else
    {
        CancelMelee();
    }
    m_isMeleeInputSaved = false;
}

namespace
{
// Listeners of the off-hand weapon hear of a double attack as well. The comparison with the
// component itself keeps them from being called twice when the partner lookup leads back to the
// same weapon. m_currentAttackInputType must be up to date here, since the partner is found by it.
void BroadcastMeleeStarted(UQWeaponComponentMelee* component, FName name)
{
    component->OnMeleeStarted.Broadcast(name);
    const AQWeapon* partner = component->GetDoubleAttackPartnerWeapon();
    if (UQWeaponComponentMelee* other = partner ? partner->GetActiveMeleeComponent() : nullptr; other && other != component) other->OnMeleeStarted.Broadcast(name);
}

void BroadcastMeleeEnded(UQWeaponComponentMelee* component)
{
    component->OnMeleeEnded.Broadcast();
    const AQWeapon* partner = component->GetDoubleAttackPartnerWeapon();
    if (UQWeaponComponentMelee* other = partner ? partner->GetActiveMeleeComponent() : nullptr; other && other != component) other->OnMeleeEnded.Broadcast();
}

// A component without an owner does not count as a client's and takes the server's path.
bool IsClientRole(const UActorComponent* component)
{
    const AActor* owner = component->GetOwner();
    return owner && !owner->HasAuthority();
}
}

// Tells the server, then starts the attack object, and asks for the attacking state, which the
// next tick takes over. An inactive component, or a weapon that nobody owns, starts nothing and
// leaves the earlier attack in place.
void UQWeaponComponentMelee::StartMeleeAttack(UQMeleeAttackBase* attack, AQPawn* target)
{
    if (!IsActive() || !m_owningWeapon || !m_owningWeapon->GetOwner()) return;
    m_currentAttack = attack;
    if (!attack)
    {
        UE_LOG(LogQMelee, Error, "UQWeaponComponentMelee::StartMeleeAttack: %s: called with no attack!", *m_owningWeapon->GetName());
        return;
    }
    // the server's own swing (an AI's, the host's) is no call to check
    if (IsClientRole(this))
    {
        // The owning client broadcasts the start itself because the replicated start record skips
        // the owner; without this its listeners would hear nothing. On the server
        // StartMeleeOnServer does the broadcast.
        ServerOnMeleeStarted(GetAttackIndex(attack), m_currentAttackInputType);
        const FQMeleeAttackDefinition* definition = GetDefinitionOf(attack);
        BroadcastMeleeStarted(this, definition ? definition->m_meleeAttackName : NAME_None);
    }
    else
        StartMeleeOnServer(attack, GetAttackIndex(attack), m_currentAttackInputType);
    // Counted anew for each swing, as the damage reduction of later hits depends on it.
    m_hitCountInAttack = 0;
    attack->StartAttack(m_owningWeapon, m_currentAttackInputType);
    m_nextMeleeComponentState = QMCS_Attacking;
}

// Ends the attack object and the pawn's melee trait and reports the end, but leaves the states to
// the caller: UpdateAttack and the tick go on to finishing, CancelMelee goes straight to idle. The
// owning client broadcasts the end itself, since the end record skips it.
void UQWeaponComponentMelee::EndAttack()
{
    if (!m_owningWeapon || !m_owningWeapon->GetOwner() || !m_currentAttack || !IsBusy()) return;
    m_currentAttack->EndAttack(m_owningWeapon);
    if (AQPawn* pawn = m_owningWeapon->GetOwnerPawn()) pawn->EndMeleeTrait();
    // the server's own end (an AI's, the host's) is no call to check: its weapon may be put away already
    if (IsClientRole(this))
    {
        ServerOnMeleeEnded();
        BroadcastMeleeEnded(this);
    }
    else
        EndMeleeOnServer();
}

// Goes to idle at once, without the finishing state and without waiting for a tick. The busy
// answer is read first, because it is the return value and the lines below change the states. A
// waiting request survives the cancel; a saved input does not.
bool UQWeaponComponentMelee::CancelMelee()
{
    const bool busy = IsBusy();
    if (busy && m_currentAttack && m_owningWeapon && m_owningWeapon->GetOwner()) EndAttack();
    m_meleeComponentState = QMCS_Idle;
    m_nextMeleeComponentState = QMCS_Idle;
    m_isMeleeInputSaved = false;
    return busy;
}

// The swing has to be ended before the component goes inactive: the tick returns early from then
// on, so nothing would finish it and the server would go on holding the attack as running.
void UQWeaponComponentMelee::Deactivate()
{
    if (IsBusy()) CancelMelee();
    Super::Deactivate();
}

// ---------------------------------------------------------------------------------------------
// tick and the action queue

void UQWeaponComponentMelee::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    // Moves the swing through idle, attacking, finishing and back to idle. The wanted state is
    // taken over once, near the top, so a change made further down acts from the next tick on. The
    // attack's clock runs in scaled time, so all its windows shrink or stretch with the attack
    // speed.
    SCOPE_CYCLE_COUNTER(QSTAT_MeleeComponent_TickComponent);
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    if (!IsActive()) return;
    check(m_owningWeapon);
    // A chosen target holds for the frame of the choice; clearing it keeps a later swing from
    // being started at an old target.
    m_potentialTarget = nullptr;
    if (m_meleeComponentState != m_nextMeleeComponentState)
    {
        UE_LOG(LogQMelee, Log, "[%i] State change %i --> %i", static_cast<int32>(GFrameCounter), static_cast<int32>(m_meleeComponentState),
               static_cast<int32>(m_nextMeleeComponentState));
        m_meleeComponentState = m_nextMeleeComponentState;
    }
    if (!m_owningWeapon->GetOwner()) return;
    const float scaledDelta = GetEffectivePlayRate() * deltaTime;
    UQMeleeAttack* attack = Cast<UQMeleeAttack>(m_currentAttack);
    switch (m_meleeComponentState)
    {
    case QMCS_Attacking:
        if (!attack)
        {
            m_nextMeleeComponentState = QMCS_Finishing;
            break;
        }
        UpdateAttack(attack, scaledDelta);
        // A press saved during the swing cuts it short once the retrigger time has passed. With a
        // retrigger time of 0.6 and an interrupt end of 0.9, a press at 0.4 waits until just after
        // 0.6; that tick ends the attack, the next one goes from finishing to idle, and the one
        // after it calls StartFire.
        if (m_isMeleeInputSaved && attack->GetElapsedTime() > attack->GetRetriggerTime() && attack->GetElapsedTime() < attack->GetInterruptEndTime())
        {
            EndAttack();
            m_nextMeleeComponentState = QMCS_Finishing;
        }
        break;
    case QMCS_Finishing:
    {
        if (!attack)
        {
            m_nextMeleeComponentState = QMCS_Idle;
            break;
        }
        {
            // the rest of the swing only runs out its time: without a pawn nothing is traced
            TArray<FHitResult> scratch;
            attack->TickAttack(scaledDelta, nullptr, scratch);
        }
        const float elapsed = attack->GetElapsedTime();
        // Without a saved input the component stays in finishing until the interrupt end has
        // passed; with one it leaves as soon as the retrigger time is reached.
        if ((m_isMeleeInputSaved && elapsed >= attack->GetRetriggerTime()) || elapsed > attack->GetInterruptEndTime()) m_nextMeleeComponentState = QMCS_Idle;
        break;
    }
    case QMCS_Idle:
        // Repeated on each idle tick until BeginMelee or CancelMelee clears the flag, and made
        // with the input type of the last attack.
        if (m_isMeleeInputSaved) m_owningWeapon->StartFire(m_currentAttackInputType);
        break;
    default:
        UE_LOG(LogQWeapon, Error, "UQWeaponComponentMelee::TickComponent() m_meleeComponentState specified not implemented");
        break;
    }
}

// Decides by the swing's progress. For melee, inventory and reload the answer is 2 before the
// retrigger window and 1 inside it. Past the window an inventory or reload action cancels the
// swing and gets 0, while a melee action gets 0 with the swing left as it is. Without a running
// swing the answer is 0.
int32 UQWeaponComponentMelee::EvaluateQueuedAction(const FQQueuedAction& action)
{
    if (!IsBusy()) return 0;
    switch (action.m_type)
    {
    case QQA_Melee:
    case QQA_Inventory:
    case QQA_Reload:
    {
        bool inWindow = false;
        bool pastWindow = false;
        GetRetriggerWindowState(inWindow, pastWindow);
        const AQPawnPlayer* player = m_owningWeapon ? Cast<AQPawnPlayer>(m_owningWeapon->GetOwner()) : nullptr;
        const UQMeleeAttack* attack = Cast<UQMeleeAttack>(m_currentAttack);
        // A double attack may replace a swing that has only just begun: within the player's
        // trigger time it cancels the swing whatever the window says. This lets the second button
        // of a two-button press turn a single attack into a double one.
        const bool doubleAttackNow = action.m_param1 == QFT_DoubleAttack && player && attack && attack->GetElapsedTime() <= player->m_doubleAttackInputTriggerTime;
        if (!pastWindow && !doubleAttackNow) return inWindow ? 1 : 2;
        if (action.m_type == QQA_Melee && !doubleAttackNow) return 0;
        CancelMelee();
        return 0;
    }
    // A context attack does not wait for a window; it breaks the swing off at any point.
    case QQA_ContextAttack:
        CancelMelee();
        return 0;
    case QQA_Repair:
        return 2;
    default:
        return 0;
    }
}

int32 UQWeaponComponentMelee::ExecuteQueuedAction(const FQQueuedAction& action)
{
    // The parameter is a plain number, so its range is checked before it becomes an input type.
    if (!QIsValidFireInputType(action.m_param1)) return 0;
    BeginMelee(static_cast<EQFireInputType>(action.m_param1));
    return 1;
}

// ---------------------------------------------------------------------------------------------
// weapon card

void UQWeaponComponentMelee::GetWeaponCardStats(FQWeaponCardStats& r_stats, const UQGameplayAttributeComponent* attributeComponent,
                                                const UQInventoryItem_Weapon* weaponItem, const UObject* contextObject) const
{
    // Averages the attacks as the card's reader would wield them, using the attributes passed in.
    // It works on the attack classes' default objects, not on the built attacks, so a component
    // that was not registered can answer too.
    const UQWeaponComponentDamage* damage = GetDamageComponent();
    if (!damage && m_owningWeapon) damage = m_owningWeapon->GetDamageComponent();
    const float cardDamage = damage ? damage->GetDisplayDamage(nullptr, attributeComponent) : 0.0f;
    const float cardStability = damage ? damage->GetDisplayStabilityDamage(nullptr, attributeComponent) : 0.0f;
    UQWeaponComponentMelee* self = const_cast<UQWeaponComponentMelee*>(this);
    // The rows are read again so that the card follows the current tables. The class default
    // object is left out, because the refresh writes into the component it is called on.
    if (!HasAnyFlags(RF_ClassDefaultObject)) self->RefreshDataTableRows();
    // m_owningWeapon may still be unset on a component that was not registered; the outer is then
    // the weapon.
    AQWeapon* weapon = m_owningWeapon ? m_owningWeapon : Cast<AQWeapon>(GetOuter());
    check(weapon);

    float damageSum = 0.0f, stabilitySum = 0.0f, retriggerSum = 0.0f;
    int32 damageCount = 0, stabilityCount = 0, retriggerCount = 0;
    for (FQMeleeAttackDefinition& definition : self->m_meleeAttackDefinitions)
    {
        UClass* cls = definition.m_meleeAttackBlueprint.Get();
        if (!cls || !cls->IsChildOf(UQMeleeAttackBase::StaticClass())) continue;
        UQMeleeAttackBase* defaults = cls->GetDefaultObject<UQMeleeAttackBase>();
        // The default object is shared by everything that uses the class. It borrows this
        // component and definition for the calculation and must give them back below, or it would
        // keep pointers to a weapon that may be gone later.
        defaults->m_owningComponent = self;
        defaults->m_meleeAttackDefinition = &definition;
        const float d = defaults->GetMaxDamage(cardDamage);
        const float s = defaults->GetMaxStabilityDamage(cardStability);
        float r = defaults->GetRetriggerTime();
        // A retrigger time of exactly 0 is taken to mean that the times have not been worked out
        // yet, so the attack is initialised and asked again.
        if (r == 0.0f)
        {
            defaults->InitializeAttack(weapon);
            r = defaults->GetRetriggerTime();
        }
        defaults->m_owningComponent = nullptr;
        defaults->m_meleeAttackDefinition = nullptr;
        // Only positive values enter an average: attacks with damage 10, 0 and 20 show 15, not 10.
        // Each figure has its own count for that reason, and a count is above 0 whenever its sum
        // is, which keeps the divisions below from dividing by zero.
        if (d > 0.0f) damageSum += d, ++damageCount;
        if (s > 0.0f) stabilitySum += s, ++stabilityCount;
        if (r > 0.0f) retriggerSum += r, ++retriggerCount;
    }
    if (damageSum > 0.0f)
    {
        float average = damageSum / static_cast<float>(damageCount);
        // A damage figure already on the card stays when it is the higher one.
        if (const FText* existing = r_stats.Find(FName("DamageStat"))) average = FMath::Max(average, FCString::Atof(*existing->ToString()));
        // Rounds to the nearest whole number with halves going up: 12.5 is shown as 13.
        r_stats.Add(FName("DamageStat"), FText::FromString(FString::Printf("%d", FMath::FloorToInt(average + 0.5f))));
    }
    if (stabilitySum > 0.0f)
        r_stats.Add(FName("ForceStat"), FText::FromString(FString::Printf("%d", FMath::FloorToInt(stabilitySum / static_cast<float>(stabilityCount) + 0.5f))));
    // the speed scale's bounds are the game state's settings: a shorter retrigger is a higher speed
    const UWorld* world = contextObject ? contextObject->GetWorld() : nullptr;
    const AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    float speed = 0.0f;
    if (retriggerSum > 0.0f && gameState && gameState->m_speedStatMaxRetrigger != gameState->m_speedStatMinRetrigger)
    {
        const float average = retriggerSum / static_cast<float>(retriggerCount);
        // A straight line that runs downwards: the shortest retrigger gives the highest stat. With
        // retrigger bounds 0.5 to 1.5 and stats 1 to 10, an average of 1.0 gives 0.5 * (1 - 10) +
        // 10 = 5.5, while 2.5 would give -8 and is raised to 0. Equal bounds are excluded above
        // because they would divide by zero.
        speed = (average - gameState->m_speedStatMinRetrigger) / (gameState->m_speedStatMaxRetrigger - gameState->m_speedStatMinRetrigger) *
                    (gameState->m_speedStatMinStat - gameState->m_speedStatMaxStat) +
                gameState->m_speedStatMaxStat;
        speed = FMath::Max(0.0f, speed);
    }
    // Written in every case, so a card without a game state or without usable retrigger times
    // shows 0.00.
    r_stats.Add(FName("SpeedStat"), FText::FromString(FString::Printf("%.02f", speed)));
}

// ---------------------------------------------------------------------------------------------
// hits

void UQWeaponComponentMelee::UpdateAttack(UQMeleeAttack* attack, float scaledDeltaTime)
{
    // Advances the attack and sorts what its traces found. Each blocking hit on an actor may go to
    // HandleAttackHit, the animation is told about contact, and the swing ends when the attack
    // stops at its first hit or when the step reported by TickAttack touched no actor. Nothing
    // more happens in a tick for which TickAttack returns false.
    TArray<FHitResult> hits;
    if (!attack->TickAttack(scaledDeltaTime, m_owningWeapon->GetOwnerPawn(), hits)) return;
    AQPawn* attacker = Cast<AQPawn>(m_owningWeapon->GetOwner());
    const FQMeleeAttackDefinition* definition = GetDefinitionOf(attack);
    const FName attackName = definition ? definition->m_meleeAttackName : NAME_None;
    bool worldHit = false, stoppedByMaterial = false, anyActorHit = false;
    for (const FHitResult& hit : hits)
    {
        if (!hit.bBlockingHit) continue;
        AActor* actor = hit.GetActor();
        // The swing reached the forced target by itself, so the closing sweep below is not needed
        // any more.
        if (actor && actor == m_requestedMeleeArcForcedTarget.Get()) m_requestedMeleeArcForcedTarget.Reset();
        // A definition that ignores world geometry skips the material test as well. Otherwise
        // contact with geometry or a static mesh sets worldHit, which keeps the end of the swing
        // below from being taken in this tick. A pass-through material does the same and also
        // holds back the animation's reaction.
        if (!definition || !definition->m_bIgnoreWorldGeometry)
        {
            const UPrimitiveComponent* component = hit.GetComponent();
            if (component && (component->IsWorldGeometry() || component->IsA(UStaticMeshComponent::StaticClass()))) worldHit = true;
            const UQPhysicalMaterial* material = Cast<UQPhysicalMaterial>(hit.PhysMaterial.Get());
            if (material && material->m_defaultReactionType == QPRT_PassThrough) worldHit = stoppedByMaterial = true;
        }
        if (!actor) continue;
        anyActorHit = true;
        if (!attacker) continue;
        const AQPawn* victim = Cast<AQPawn>(actor);
        // A pawn that this attacker may not damage is left out, yet it has already counted as
        // contact above, so the animation still reacts to it. Actors that are not pawns go through
        // without this question.
        if (!victim || victim->CanBeDamagedBy(attacker->GetController())) HandleAttackHit(hit, attackName);
    }
    const bool stop = attack->GetStopOnFirstHit();
    if (anyActorHit && !stoppedByMaterial && attacker)
    {
        const USkeletalMeshComponent* mesh = attacker->GetMesh();
        if (UQAnimGraphInstance* anim = mesh ? Cast<UQAnimGraphInstance>(mesh->GetAnimInstance()) : nullptr)
        {
            // Says how far the swing had come at the contact, from 0 to 1: with a curve start of
            // 0.2, a swing end of 0.6 and an elapsed time of 0.3 it is 0.25. An empty span gives 0
            // instead of a division by zero.
            const float span = attack->GetSwingEndTime() - attack->GetCurveStartTime();
            const float alpha = span > 0.0f ? FMath::Clamp((attack->GetElapsedTime() - attack->GetCurveStartTime()) / span, 0.0f, 1.0f) : 0.0f;
            anim->OnMeleeHit(attack->m_arcName, m_owningWeapon, stop, alpha);
        }
    }
    if ((stop || !anyActorHit) && !worldHit)
    {
        // A forced target that the blade has not met gets one more chance: a sweep from the
        // attacker towards it. Whatever that sweep meets first is taken as the hit, which can be
        // something standing in between.
        if (AActor* forced = m_requestedMeleeArcForcedTarget.Get(); forced && attacker && attacker->GetRootComponent() && forced->GetRootComponent())
        {
            FCollisionQueryParams params(FName("MeleeArcCheck"), true, attacker);
            FHitResult arcHit;
            if (GetWorld()->SweepSingleByChannel(arcHit, attacker->GetRootComponent()->GetComponentLocation(), forced->GetRootComponent()->GetComponentLocation(),
                                                 FQuat::Identity, ECC_GameTraceChannel8, FCollisionShape::MakeSphere(MeleeArcCheckRadius), params))
                HandleAttackHit(arcHit, attackName);
        }
        // The forced target belongs to this swing and must not pass to the next. EndAttack comes
        // after the hits because it clears the server's running attack; a hit reported after that
        // would be refused.
        m_requestedMeleeArcForcedTarget.Reset();
        EndAttack();
        m_nextMeleeComponentState = QMCS_Finishing;
    }
}

// Decides who settles a hit. On a client the damage is worked out locally and the impact announced
// at once, then the hit is reported; on the server the swing's own hit goes straight to
// TakeHitOnServer, which does both. A hit the attack prevents causes no damage or stability loss,
// but it is still reported.
void UQWeaponComponentMelee::HandleAttackHit(const FHitResult& hit, FName attackName)
{
    AActor* actor = hit.GetActor();
    if (!actor) return;
    UQMeleeAttackBase* attack = GetMeleeAttackByName(attackName);
    UQMeleeAttack* plain = Cast<UQMeleeAttack>(attack);
    AQPawn* hitPawn = Cast<AQPawn>(actor);
    const bool prevented = plain && plain->PreventProcessHitResult(hitPawn);
    UQDecoDamageEventComponent* deco = actor->FindComponentByClass<UQDecoDamageEventComponent>();
    // Must come before the damage step: ProcessHitResult raises m_hitCountInAttack, and with the
    // order reversed the first victim would already get the reduction meant for the second.
    if (!prevented) ProcessStabilityHit(hit, attackName);
    bool report = true;
    if (GetWorld() && GetWorld()->IsNetMode(NM_Client))
    {
        if (!prevented) ProcessHitResult(hit, attackName);
        NotifyMeleeImpacted(hit);
        // an actor that exists only here is nothing the server knows of
        report = !actor->HasAuthority();
    }
    // the server's own swing (an AI's, the host's) found the hit itself: no client's report to check
    if (report && plain)
    {
        if (IsClientRole(this)) ServerProcessHitResult(hit, GetAttackIndex(plain));
        else TakeHitOnServer(hit, plain, GetAttackIndex(plain), false);
    }
    // Decoration reacts to every contact that gets here, including one whose damage was prevented.
    if (deco)
    {
        UClass* type = GetDamageType().Get();
        deco->FireDecoWeaponHitEvent(m_owningWeapon, type && type->IsChildOf(UQDamageType::StaticClass()) ? type : nullptr, hit);
    }
}

namespace
{
// 1 adjusted by the attacker's MultiHitDamageReductionModifier, in [0, 1].
float GetMultiHitModifier(const AQWeapon* weapon)
{
    // Scales the reduction for later victims: 1 applies it in full, 0 removes it. Without a pawn
    // or attributes it stays 1, and the clamp keeps an attribute from turning the reduction into a
    // bonus or making it larger than the attack's own.
    float m = 1.0f;
    const AQPawn* pawn = weapon ? weapon->GetOwnerPawn() : nullptr;
    const UQGameplayAttributeComponent* attributes = pawn ? pawn->GetGameplayAttributeComponent() : nullptr;
    if (!attributes) return m;
    QGameplayContextInformation context;
    weapon->AddGameplayConextInfo(context, NAME_None, NAME_None, true);
    attributes->AdjustValueByAttributeQuery(QGameplayNames::MultiHitDamageReductionModifier, &context, m);
    return FMath::Clamp(FiniteOrZero(m), 0.0f, 1.0f);
}
}

// Works out and deals the damage of one hit, both for the client's local result and on the server.
// The base damage is picked by who hits whom, scaled by the attack, passed through the damage
// component and then lowered for each earlier hit of the swing. A missing actor, the wielder
// itself or a missing damage component end it before the hit is counted.
void UQWeaponComponentMelee::ProcessHitResult(const FHitResult& inHit, FName attackName)
{
    APawn* instigatorPawn = m_owningWeapon ? m_owningWeapon->GetInstigator() : nullptr;
    AController* instigator = instigatorPawn ? instigatorPawn->GetController() : nullptr;
    // Set from the name because on the server the call may come from a client's report.
    // GetDamageType and the scaling below read this field, so it has to be right before they run.
    m_currentAttack = GetMeleeAttackByName(attackName);
    UQMeleeAttack* scaling = Cast<UQMeleeAttack>(m_currentAttack);
    AActor* actor = inHit.GetActor();
    if (!actor)
    {
        UE_LOG(LogQWeapon, Error, "UQWeaponComponentMelee::ProcessHitResult: No actor");
        return;
    }
    FHitResult hit = inHit;
    // The hit may name an actor but no component. The component is then looked for around the
    // impact point, within half the weapon's width (a width of 20 searches a radius of 10), and
    // just components of the same actor are accepted. If none is found the hit goes on without
    // one.
    if (!hit.GetComponent() && GetWorld())
    {
        const float width = scaling ? scaling->GetWeaponWidth() : 0.0f;
        const float radius = width > 0.0f ? width * 0.5f : MeleeOverlapDefaultRadius;
        FCollisionQueryParams params(FName("MeleeProcessHitResult"), true, m_owningWeapon);
        if (m_owningWeapon && m_owningWeapon->GetOwnerPawn()) params.AddIgnoredActor(m_owningWeapon->GetOwnerPawn());
        TArray<FOverlapResult> overlaps;
        GetWorld()->OverlapMultiByChannel(overlaps, hit.ImpactPoint, FQuat::Identity, ECC_GameTraceChannel8, FCollisionShape::MakeSphere(radius), params);
        for (const FOverlapResult& overlap : overlaps)
        {
            if (overlap.GetActor() != actor || !overlap.GetComponent()) continue;
            hit.Component = overlap.GetComponent();
            hit.Item = overlap.ItemIndex;
            break;
        }
    }
    const TSubclassOf<UDamageType> damageType = GetDamageType();
    AQPawn* wielder = m_owningWeapon ? Cast<AQPawn>(m_owningWeapon->GetInstigator()) : nullptr;
    if (actor == wielder || (m_owningWeapon && actor == m_owningWeapon->GetOwnerPawn())) return;
    UQWeaponComponentDamage* damageComponent = GetDamageComponent();
    if (!damageComponent) return;

    AQPawn* victim = Cast<AQPawn>(actor);
    bool limbHit = false;
    if (victim && !hit.BoneName.IsNone())
    {
        bool broken = false, dismembered = false, found = false;
        float health = 0.0f;
        FName zone;
        victim->GetBodyPartDetails(hit.BoneName, broken, dismembered, health, zone, found);
        // Every known zone besides the head counts as a limb here; a bone without a zone does not.
        limbHit = found && zone != MeleeHeadZone;
    }
    const int32 kind = damageComponent->GetHitKind(actor);
    float base = damageComponent->m_damage;
    if (kind == QWHK_AIvsAI || kind == QWHK_AIvsPlayer || kind == QWHK_AIvsEnvironment) base = damageComponent->GetAIDamage(kind);
    else if (kind == QWHK_PlayerVsAI) base = damageComponent->m_damagePlayerVsAI;
    else if (kind == QWHK_PlayerVsPlayer) base = damageComponent->m_damagePlayerVsPlayer;
    // Written as a negation so that NaN fails it too. A negative special value means it is not set
    // and the general damage applies: -1 falls back to m_damage, while 0 is kept and deals
    // nothing.
    if (!(base >= 0.0f)) base = damageComponent->m_damage;
    const float scaled = m_currentAttack ? m_currentAttack->GetDamage(base, limbHit) : base;
    APawn* causer = instigator ? instigator->GetPawn() : nullptr;
    FQWeaponDamageResult result = damageComponent->CalculateDamage(scaled, 1.0f, causer, actor, hit.BoneName, true, damageType);
    float damage = FiniteOrZero(result.Damage);
    if (scaling && m_hitCountInAttack > 0)
    {
        // The reduction grows with the hits already made: with 0.2 per hit, two earlier hits and a
        // modifier of 0.5 it is 0.2 * 2 * 0.5 = 0.2, so 50 damage becomes 40. It is capped at 1,
        // which brings the damage to 0 and not below.
        const float r = scaling->GetDamageReductionPerHit() * static_cast<float>(m_hitCountInAttack) * GetMultiHitModifier(m_owningWeapon);
        damage -= damage * FMath::Min(FiniteOrZero(r), 1.0f);
    }
    // Raised after its use, so the first victim takes the full damage. Actors that are not pawns
    // and hits without damage count as well.
    ++m_hitCountInAttack;
    UE_LOG(LogQMelee, Log, "Hit pawn %s damage %.02f", *actor->GetName(), damage);

    // wear is the server's: the owning client's report of the hit brings it there
    const bool wear = victim && m_owningWeapon && GetOwner() && GetOwner()->HasAuthority();
    if (damage > 0.0f)
    {
        UClass* type = damageType.Get();
        FQPointDamageEvent event(damage, hit, hit.ImpactNormal, type && type->IsChildOf(UQDamageType::StaticClass()) ? type : nullptr);
        event.m_isCritical = result.Critical;
        event.m_arcNormalOnDeath = scaling ? scaling->GetDeathImpactDirection() : FVector::ZeroVector;
        // A double attack shares the damage between both weapons, so 50 becomes 25 from each and
        // the sum stays the same. The event carries its own copy of the number and has to be
        // halved along with it.
        if (AQWeapon* partner = GetDoubleAttackPartnerWeapon())
        {
            damage *= 0.5f;
            event.Damage = damage;
            actor->TakeDamage(damage, event, instigator, partner);
        }
        actor->TakeDamage(damage, event, instigator, m_owningWeapon);
    }
    // Wear does not depend on the damage: a hit on a pawn that came to 0 still wears the weapon.
    // In a double attack both weapons wear.
    if (wear)
    {
        ApplyWear(m_owningWeapon);
        if (AQWeapon* partner = GetDoubleAttackPartnerWeapon()) ApplyWear(partner);
    }
}

// The counterpart of ProcessHitResult for stability; it affects pawns other than the wielder. It
// reads m_hitCountInAttack without raising it, so the damage step that follows sees the same
// count.
void UQWeaponComponentMelee::ProcessStabilityHit(const FHitResult& hit, FName attackName)
{
    APawn* instigatorPawn = m_owningWeapon ? m_owningWeapon->GetInstigator() : nullptr;
    AController* instigator = instigatorPawn ? instigatorPawn->GetController() : nullptr;
    m_currentAttack = GetMeleeAttackByName(attackName);
    UQMeleeAttack* scaling = Cast<UQMeleeAttack>(m_currentAttack);
    AActor* actor = hit.GetActor();
    if (!actor)
    {
        UE_LOG(LogQWeapon, Error, "UQWeaponComponentMelee::ProcessHitResult: No actor/no authority: %s", "None");
        return;
    }
    const TSubclassOf<UDamageType> damageType = GetDamageType();
    AQPawn* victim = Cast<AQPawn>(actor);
    UQWeaponComponentDamage* damageComponent = GetDamageComponent();
    if (!victim || !damageComponent || !m_owningWeapon || victim == Cast<AQPawn>(m_owningWeapon->GetInstigator()) || victim == m_owningWeapon->GetOwnerPawn()) return;
    const int32 kind = damageComponent->GetHitKind(victim);
    float base = damageComponent->m_stabilityDamage;
    if (kind == QWHK_AIvsAI) base = damageComponent->m_stabilityDamageAIVsAI;
    else if (kind == QWHK_AIvsPlayer) base = damageComponent->m_stabilityDamageAIVsPlayer;
    else if (kind == QWHK_PlayerVsAI) base = damageComponent->m_stabilityDamagePlayerVsAI;
    else if (kind == QWHK_PlayerVsPlayer) base = damageComponent->m_stabilityDamagePlayerVsPlayer;
    // The same rule as for damage: a negative or NaN special value falls back to the general one,
    // and 0 is kept.
    if (!(base >= 0.0f)) base = damageComponent->m_stabilityDamage;
    const float scaled = m_currentAttack ? m_currentAttack->GetStabilityDamage(base) : base;
    APawn* attacker = instigator ? instigator->GetPawn() : nullptr;
    float stability = FiniteOrZero(damageComponent->CalculateStabilityDamage(scaled, 1.0f, attacker, victim));
    if (scaling && m_hitCountInAttack > 0)
    {
        // Stability has its own reduction per hit but shares the hit count and the wielder's
        // modifier with the damage.
        const float r = scaling->GetStabilityDamageReductionPerHit() * static_cast<float>(m_hitCountInAttack) * GetMultiHitModifier(m_owningWeapon);
        stability -= stability * FMath::Min(FiniteOrZero(r), 1.0f);
    }
    UE_LOG(LogQMelee, Log, "Hit pawn %s stabilitydamange %.02f", *actor->GetName(), stability);
    if (stability > 0.0f)
        victim->TakeStabilityDamage(stability, instigator, m_owningWeapon, hit.Location, hit.ImpactNormal, hit.BoneName, damageType, true);
}

// Announces an impact on this machine: on the owning client right after its own hit, on the server
// once the hit is accepted, elsewhere when the impact record arrives. The attack object is told
// last, and it is the one in m_currentAttack, so the hit must have been processed first for that
// field to fit.
void UQWeaponComponentMelee::NotifyMeleeImpacted(const FHitResult& hit)
{
    OnMeleeImpacted.Broadcast(hit);
    const AQWeapon* partner = GetDoubleAttackPartnerWeapon();
    if (UQWeaponComponentMelee* other = partner ? partner->GetActiveMeleeComponent() : nullptr; other && other != this) other->OnMeleeImpacted.Broadcast(hit);
    if (m_currentAttack) m_currentAttack->OnAttackHit(hit);
}

bool UQWeaponComponentMelee::CheckAIDodge(float timeWindow) const
{
    SCOPE_CYCLE_COUNTER(QSTAT_MeleeComponent_AIDodgeCheck);
    if (m_meleeStartedData.m_attackIndex == -1) return false;
    const UQMeleeAttack* attack = Cast<UQMeleeAttack>(GetAttackByIndex(m_meleeStartedData.m_attackIndex));
    const UWorld* world = GetWorld();
    if (!attack || !world) return false;
    // a swing without a curve starts moving at once
    float minTime = 0.0f, maxTime = 0.0f;
    if (attack->m_velocityCurve) attack->m_velocityCurve->GetTimeRange(minTime, maxTime);
    // The time left until the blade starts to move: for a curve beginning at 0.4 s and a swing
    // started at 10.0, the moment 10.1 leaves 0.3 s. That is inside a time window of 0.5 but not
    // inside one of 0.2. The record keeps its index after the swing ends; an old swing drops out
    // because its remaining time is negative.
    const float remaining = minTime + m_meleeStartedData.m_eventTimestamp - world->GetTimeSeconds();
    return remaining > 0.0f && remaining < timeWindow;
}

// ---------------------------------------------------------------------------------------------
// server calls

bool UQWeaponComponentMelee::CheckMeleeCallOwner(const char* call)
{
    // a pawn gone, unpossessed or its weapon put away by the server while the call was on its way is
    // no fault of the client's: logged, not counted
    AQWeapon* weapon = m_owningWeapon;
    // The first test of the calls a client makes about its swing: the weapon has a pawn, the
    // caller may speak for it, and the weapon is drawn. An AI's weapon passes without the question
    // about the caller.
    const AQPawn* pawn = weapon ? weapon->GetOwnerPawn() : nullptr;
    if (!weapon || !pawn)
    {
        UE::Net::RefuseRemoteCallUncounted(this, call, FString("the weapon has no pawn"), &LogQMelee);
        return false;
    }
    // an AI's attack runs on the server itself: the call is made here
    const bool playerControlled = Cast<APlayerController>(pawn->GetController()) != nullptr;
    if (playerControlled && !weapon->CheckClientCallOwner(call)) return false;
    // The weapon still belongs to a connection although no player controls its pawn, as can happen
    // just after the pawn was unpossessed.
    if (!playerControlled && weapon->GetNetConnection())
    {
        UE::Net::RefuseRemoteCallUncounted(this, call, FString("no player controls the weapon's pawn"), &LogQMelee);
        return false;
    }
    if (weapon->GetCurrentItemEquipState() == IES_Deactivated)
    {
        UE::Net::RefuseRemoteCallUncounted(this, call, FString::Printf("weapon %s is not drawn", *weapon->GetName()), &LogQMelee);
        return false;
    }
    return true;
}

float UQWeaponComponentMelee::GetAttackReach(const UQMeleeAttackBase* attack) const
{
    const UQMeleeAttack* plain = Cast<UQMeleeAttack>(attack);
    // the blade's tip from the swing's pivot, and the pivot's own offset from the pawn
    const float reach = plain ? plain->m_offset.Size() + plain->GetWeaponLength() + FMath::Max(0.0f, plain->GetWeaponWidth()) : 0.0f;
    // An offset of 30, a length of 100 and a width of 10 reach 140. An attack that is not a plain
    // one, or whose sum is 0 or not finite, uses the configured default reach.
    return FMath::IsFinite(reach) && reach > 0.0f ? reach : FMath::Max(0.0f, FiniteOrZero(m_defaultHitReach));
}

bool UQWeaponComponentMelee::IsHitWithinReach(const FHitResult& hit, const UQMeleeAttackBase* attack, FString& r_reason) const
{
    const AQPawn* pawn = m_owningWeapon ? m_owningWeapon->GetOwnerPawn() : nullptr;
    const AActor* actor = hit.GetActor();
    if (!pawn || !actor)
    {
        r_reason = "the hit names no actor";
        return false;
    }
    const FVector point = hit.ImpactPoint;
    // Has to come before the distances: a NaN makes the comparison with the reach false, so such a
    // point would pass as being within it.
    if (!FMath::IsFinite(point.X) || !FMath::IsFinite(point.Y) || !FMath::IsFinite(point.Z))
    {
        r_reason = "the hit point is not finite";
        return false;
    }
    // A reach of 140 with a tolerance of 50 allows 190, which makes up for the movement of both
    // sides while the report was on its way.
    const float allowed = GetAttackReach(attack) + FMath::Max(0.0f, FiniteOrZero(m_hitReachTolerance));
    const FVector from = pawn->GetActorLocation();
    // both the reported point and the target itself, as the server sees them, must be in reach
    const float toPoint = FVector::Dist(from, point);
    FVector origin, extent;
    // Large actors are measured from their edge, not from their middle: an actor 250 away with a
    // horizontal half size of 80 counts as 170 away. The result may be negative when the wielder
    // stands within that size, and then it passes.
    actor->GetActorBounds(true, origin, extent);
    // the level's geometry is hit through its world settings actor, whose place says nothing of the wall's
    const float toActor = Cast<AWorldSettings>(actor) ? 0.0f : FVector::Dist(from, actor->GetActorLocation()) - FMath::Max(extent.X, extent.Y);
    if (toPoint > allowed || toActor > allowed)
    {
        r_reason = FString::Printf("target %s at %.0f beyond reach %.0f", *actor->GetName(), FMath::Max(toPoint, toActor), allowed);
        return false;
    }
    return true;
}

bool UQWeaponComponentMelee::IsTargetInLineOfSight(const AActor* target, FString& r_reason) const
{
    const AQPawn* pawn = m_owningWeapon ? m_owningWeapon->GetOwnerPawn() : nullptr;
    UWorld* world = GetWorld();
    if (!pawn || !target || !world)
    {
        r_reason = "the hit names no actor";
        return false;
    }
    static const FName TraceTag("MeleeHitSightCheck");
    FCollisionQueryParams params(TraceTag, true, pawn);
    // The weapon and a carried actor are close to the start of the trace and would otherwise block
    // the wielder's own view.
    params.AddIgnoredActor(m_owningWeapon);
    if (const AQPawnPlayer* player = Cast<AQPawnPlayer>(pawn))
        if (const AActor* carried = player->GetCarriedActor()) params.AddIgnoredActor(carried);
    const FVector from = pawn->GetActorLocation();
    // the target's middle, or the top of its body over a low obstacle
    FVector origin, extent;
    target->GetActorBounds(true, origin, extent);
    // Two end points are tried and one clear line is enough. The second lies at 0.8 of the half
    // height above the middle of the bounds: with a half height of 90 that is 72 above it.
    const FVector points[] = {target->GetActorLocation(), origin + FVector(0.0f, 0.0f, extent.Z * 0.8f)};
    const AActor* blocker = nullptr;
    for (const FVector& to : points)
    {
        // Each line starts with a fresh copy, so the pawns passed over on the first line are not
        // ignored on the second.
        FCollisionQueryParams query = params;
        bool clear = true;
        // other pawns in the way do not shield the target: a swing may pass through several
        for (int32 step = 0; step < MeleeSightMaxTraceSteps; ++step)
        {
            FHitResult hit;
            // Meeting nothing, or the target itself, leaves the line clear. A pawn in between is
            // put on the ignore list and the same line traced again; without that the next trace
            // would stop at the same pawn. Anything else, including a hit without an actor, blocks
            // the line.
            if (!world->LineTraceSingleByChannel(hit, from, to, ECC_GameTraceChannel8, query) || !hit.bBlockingHit) break;
            const AActor* actor = hit.GetActor();
            if (actor == target) break;
            if (!Cast<AQPawn>(actor))
            {
                clear = false;
                blocker = actor;
                break;
            }
            query.AddIgnoredActor(actor);
        }
        if (clear) return true;
    }
    r_reason = FString::Printf("target %s is out of sight behind %s", *target->GetName(), blocker ? *blocker->GetName() : "world geometry");
    return false;
}

bool UQWeaponComponentMelee::IsSwingStartAllowed(FString& r_reason) const
{
    // an AI's swings are the server's own
    const AQPawn* pawn = m_owningWeapon ? m_owningWeapon->GetOwnerPawn() : nullptr;
    // A negative start time means that no swing has been recorded yet, so the first one passes.
    if (!pawn || !Cast<APlayerController>(pawn->GetController()) || m_serverSwingStartTime < 0.0f) return true;
    const float now = GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0f;
    const float since = now - m_serverSwingStartTime;
    const float floor = FMath::Max(0.0f, FiniteOrZero(m_minSwingStartInterval));
    // With an interval of 0.8, a tolerance of 0.2 and a floor of 0.3 the next swing may start
    // after 0.6 s. With an interval of 0.4 the tolerance would leave 0.2, and the floor raises it
    // to 0.3. The tolerance takes up uneven arrival of the calls; the floor keeps it from using up
    // the whole interval.
    const float needed = FMath::Max(floor, m_serverSwingInterval - FMath::Max(0.0f, FiniteOrZero(m_swingStartTolerance)));
    if (since >= needed) return true;
    r_reason = FString::Printf("swing started %.2f s after the last one, sooner than the %.2f s it allows", since, FMath::Max(floor, m_serverSwingInterval));
    return false;
}

bool UQWeaponComponentMelee::IsServerSwingRunning(float tolerance) const
{
    // The index is 0 or above from StartMeleeOnServer until EndMeleeOnServer. After that the swing
    // still counts for the tolerance: one that ended at 12.0 with a tolerance of 0.5 is running at
    // 12.4 and no longer at 12.6. A negative end time means that none has ended yet.
    if (m_serverAttackIndex >= 0) return true;
    if (m_serverSwingEndTime < 0.0f) return false;
    const float now = GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0f;
    return now - m_serverSwingEndTime <= FMath::Max(0.0f, FiniteOrZero(tolerance));
}

// Returning false would cost the client its connection. The arguments are therefore judged in the
// implementation, where a single call can be refused and logged.
bool UQWeaponComponentMelee::ServerOnMeleeStarted_Validate(int8 attackIndex, EQFireInputType inputFireType)
{
    return true;
}

// Takes a client's word that a swing began, after checking the caller, the index, the input type
// and the time since the last swing. The server's own swings go to StartMeleeOnServer directly, so
// whatever both kinds need belongs there and not here.
void UQWeaponComponentMelee::ServerOnMeleeStarted_Implementation(int8 attackIndex, EQFireInputType inputFireType)
{
    static const char* const Call = "ServerOnMeleeStarted";
    if (!CheckMeleeCallOwner(Call)) return;
    UQMeleeAttackBase* attack = GetAttackByIndex(attackIndex);
    if (!attack)
    {
        UE::Net::RefuseRemoteCall(this, Call, FString::Printf("attack index %d out of range 0..%d", static_cast<int32>(attackIndex), m_meleeAttackDefinitions.Num() - 1),
                                  &LogQMelee);
        return;
    }
    // An enum received from the network can hold any number of its size, so the range is tested
    // before the value is stored.
    if (!QIsValidFireInputType(static_cast<uint8>(inputFireType)))
    {
        UE::Net::RefuseRemoteCall(this, Call, FString::Printf("fire input %d out of range", static_cast<int32>(inputFireType)), &LogQMelee);
        return;
    }
    // a new swing clears the actors already hit: only as often as the weapon can swing
    FString reason;
    if (!IsSwingStartAllowed(reason))
    {
        UE::Net::RefuseRemoteCall(this, Call, reason, &LogQMelee);
        return;
    }
    StartMeleeOnServer(attack, attackIndex, inputFireType);
}

// Opens a swing on the server: works out how soon the next may follow, clears the list of actors
// hit, and writes the start record. Until EndMeleeOnServer, hits are accepted for this attack
// index alone.
void UQWeaponComponentMelee::StartMeleeOnServer(UQMeleeAttackBase* attack, int8 attackIndex, EQFireInputType inputFireType)
{
    if (!attack || !m_owningWeapon) return;
    UQMeleeAttack* plain = Cast<UQMeleeAttack>(attack);
    AQPawn* pawn = m_owningWeapon->GetOwnerPawn();
    {
        // The windows are worked out for this weapon before the retrigger time is read from them
        // below.
        if (plain) plain->ComputeRetriggerWindows(m_owningWeapon);
        // the attack speed as the server reckons it for the holder (the client's own count for nothing)
        const float playRate = pawn ? pawn->GetActorTimeDilation() * AQPawn::CalcMeleeAttackMultiplier(pawn, false, nullptr, m_owningWeapon) : GetEffectivePlayRate();
        const float retrigger = FiniteOrZero(attack->GetRetriggerTime());
        const bool usableRate = playRate > 0.01f && FMath::IsFinite(playRate);
        // The time until the next swing in real seconds: a retrigger time of 0.9 at a rate of 1.5
        // gives 0.6. A rate that is not finite or not above 0.01 is left out, as dividing by it
        // would give a useless or endless interval.
        m_serverSwingInterval = usableRate ? FMath::Max(0.0f, retrigger) / playRate : FMath::Max(0.0f, retrigger);
        m_serverSwingStartTime = GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0f;
        // a looping swing's own span, as the attack's curve and the server's play rate make it
        const float span = plain && plain->m_repeatingAttack ? FiniteOrZero(plain->GetSwingEndTime() - plain->GetCurveStartTime()) : -1.0f;
        // A positive value marks a looping swing and gives the length of one loop, for example 0.6
        // / 1.5 = 0.4 s. With -1 TakeHitOnServer allows each actor once for the whole swing.
        m_serverLoopSpan = span > 0.0f ? (usableRate ? span / playRate : span) : -1.0f;
    }
    // Set before the broadcast, which finds the double attack's partner by it.
    m_currentAttackInputType = inputFireType;
    BroadcastMeleeStarted(this, attack->m_arcName);
    if (pawn && !pawn->IsLocallyControlled() && plain)
    {
        // the start sound and voice line of a remote player's swing come with the attack's audio
        m_currentAttack = attack;
    }
    m_hitCountInAttack = 0;
    // Index, actors and hit times belong together. The two lists share their positions, so they
    // are cleared and filled as a pair.
    m_serverAttackIndex = attackIndex;
    m_serverHitActors.Reset();
    m_serverHitTimes.Reset();
    m_meleeStartedData.m_attackIndex = attackIndex;
    m_meleeStartedData.m_fireInputType = inputFireType;
    // The timestamp makes two swings with the same attack differ, so the second is sent as a
    // change as well; PreReplication also uses it to judge whether the record is still current.
    m_meleeStartedData.m_eventTimestamp = GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0f;
    // The start record is registered as push based, so it must be marked after each write or the
    // other clients are not told.
    MARK_PROPERTY_DIRTY_FROM_NAME(UQWeaponComponentMelee, m_meleeStartedData, this);
}

bool UQWeaponComponentMelee::ServerOnMeleeEnded_Validate()
{
    return true;
}

void UQWeaponComponentMelee::ServerOnMeleeEnded_Implementation()
{
    if (!CheckMeleeCallOwner("ServerOnMeleeEnded")) return;
    EndMeleeOnServer();
}

void UQWeaponComponentMelee::EndMeleeOnServer()
{
    // From here on a reported hit is refused, because its index no longer matches the running
    // attack.
    m_serverAttackIndex = -1;
    m_serverHitActors.Reset();
    m_serverHitTimes.Reset();
    m_meleeEndedData.m_eventTimestamp = GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0f;
    MARK_PROPERTY_DIRTY_FROM_NAME(UQWeaponComponentMelee, m_meleeEndedData, this);
    // Kept for IsServerSwingRunning, which lets calls that arrive slightly late still count as
    // part of the swing.
    m_serverSwingEndTime = m_meleeEndedData.m_eventTimestamp;
    BroadcastMeleeEnded(this);
}

bool UQWeaponComponentMelee::ServerProcessHitResult_Validate(FHitResult hitResult, int8 attackIndex)
{
    return true;
}

// Checks a client's hit from the cheap tests to the costly ones: the caller, the attack, the
// running swing, the reach and at last the traces for sight. The reach test also rejects a hit
// without an actor and a point that is not finite, so the steps after it can rely on both.
void UQWeaponComponentMelee::ServerProcessHitResult_Implementation(FHitResult hitResult, int8 attackIndex)
{
    static const char* const Call = "ServerProcessHitResult";
    if (!CheckMeleeCallOwner(Call)) return;
    UQMeleeAttackBase* attack = GetAttackByIndex(attackIndex);
    if (!attack)
    {
        UE::Net::RefuseRemoteCall(this, Call, FString::Printf("attack index %d out of range", static_cast<int32>(attackIndex)), &LogQMelee);
        return;
    }
    // only hits of the swing the server was told of, each actor once
    if (attackIndex != m_serverAttackIndex)
    {
        UE::Net::RefuseRemoteCall(this, Call, FString::Printf("attack %d is not the running attack", static_cast<int32>(attackIndex)), &LogQMelee);
        return;
    }
    AActor* actor = hitResult.GetActor();
    FString reason;
    if (!IsHitWithinReach(hitResult, attack, reason) || !IsTargetInLineOfSight(actor, reason))
    {
        UE::Net::RefuseRemoteCall(this, Call, reason, &LogQMelee);
        return;
    }
    TakeHitOnServer(hitResult, attack, attackIndex, true);
}

// Settles a hit on the server, whether reported or found by the server's own swing: it limits
// repeated hits, rebuilds the hit from the server's view, deals the damage and writes the impact
// record. Refusals are logged for client reports; the server's own repeats are dropped silently.
void UQWeaponComponentMelee::TakeHitOnServer(const FHitResult& hitResult, UQMeleeAttackBase* attack, int8 attackIndex, bool bReportedByClient)
{
    static const char* const Call = "ServerProcessHitResult";
    AActor* actor = hitResult.GetActor();
    if (!actor || !m_owningWeapon) return;
    // each actor once a swing; a looping swing once a loop by the server's clock (its blade crosses
    // an actor in several traces, so the repeats within a loop are an honest client's too)
    const float now = GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0f;
    const int32 earlier = m_serverHitActors.IndexOfByKey(TWeakObjectPtr<AActor>(actor));
    if (earlier != INDEX_NONE)
    {
        // Not a looping swing: one hit for each actor until the next swing starts.
        if (m_serverLoopSpan < 0.0f || !m_serverHitTimes.IsValidIndex(earlier))
        {
            if (bReportedByClient) UE::Net::RefuseRemoteCall(this, Call, FString::Printf("actor %s already hit by this swing", *actor->GetName()), &LogQMelee);
            return;
        }
        const float since = now - m_serverHitTimes[earlier];
        // the reports' own jitter within the latency tolerance, but never twice in half a loop
        const float needed = FMath::Max(m_serverLoopSpan * 0.5f, m_serverLoopSpan - FMath::Max(0.0f, FiniteOrZero(m_swingStartTolerance)));
        if (since < needed)
        {
            if (bReportedByClient)
                UE::Net::RefuseRemoteCallUncounted(this, Call, FString::Printf("actor %s already hit in this loop of the swing (%.2f s ago)", *actor->GetName(), since),
                                                   &LogQMelee);
            return;
        }
        // The next loop is measured from this accepted hit, not from the first one of the swing.
        m_serverHitTimes[earlier] = now;
    }
    else
    {
        // Both lists grow together, so that a position found in the first is valid in the second.
        m_serverHitActors.Add(actor);
        m_serverHitTimes.Add(now);
    }
    const AQPawn* pawn = m_owningWeapon->GetOwnerPawn();
    if (!pawn) return;
    // the zone, the body part and the normal are the server's own, never the client's word
    FCollisionQueryParams ignored(NAME_None, true, pawn);
    // The wielder, its weapon and what it carries are near the start of the server's trace and
    // must not be taken for the target.
    ignored.AddIgnoredActor(m_owningWeapon);
    if (const AQPawnPlayer* player = Cast<AQPawnPlayer>(pawn))
        if (const AActor* carried = player->GetCarriedActor()) ignored.AddIgnoredActor(carried);
    // from the wielder's eyes, about where the blade swings, not from its feet
    FVector eyes;
    FRotator view;
    pawn->GetActorEyesViewPoint(eyes, view);
    const FHitResult serverHit = QMakeServerHit(GetWorld(), hitResult, FVector(hitResult.ImpactPoint), eyes, FMath::Max(0.0f, FiniteOrZero(m_hitReachTolerance)), ignored);
    UQMeleeAttack* plain = Cast<UQMeleeAttack>(attack);
    const FQMeleeAttackDefinition* definition = GetDefinitionOf(attack);
    // An attack that prevents the hit skips the damage, yet the impact is still recorded and
    // announced below.
    if (!(plain && plain->PreventProcessHitResult(Cast<AQPawn>(actor)))) ProcessHitResult(serverHit, definition ? definition->m_meleeAttackName : NAME_None);
    m_meleeImpactedData.m_attackIndex = attackIndex;
    // The record carries the server's version of the hit, not the reported one. It needs no dirty
    // mark, because it is registered for comparison and not as push based.
    m_meleeImpactedData.m_hitResult = serverHit;
    m_meleeImpactedData.m_eventTimestamp = GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0f;
    // Comes after ProcessHitResult, which sets the m_currentAttack that is told about the hit
    // here.
    NotifyMeleeImpacted(serverHit);
}

// ---------------------------------------------------------------------------------------------
// replication

void UQWeaponComponentMelee::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    // the start and end records are marked by the server steps that write them; the impact's hit
    // names actors and components whose identity may change after the hit, and stays compared
    FDoRepLifetimeParams marked;
    marked.bIsPushBased = true;
    // The owner has already broadcast its own start, impact and end; receiving the records as well
    // would make its listeners hear each event twice.
    marked.Condition = COND_SkipOwner;
    DOREPLIFETIME_WITH_PARAMS(UQWeaponComponentMelee, m_meleeStartedData, marked);
    DOREPLIFETIME_CONDITION(UQWeaponComponentMelee, m_meleeImpactedData, COND_SkipOwner);
    DOREPLIFETIME_WITH_PARAMS(UQWeaponComponentMelee, m_meleeEndedData, marked);
}

// Switches each record on while its event is recent and off afterwards. A client that comes to
// know the weapon later is thus not sent a long finished swing as if it had just happened.
void UQWeaponComponentMelee::PreReplication(IRepChangedPropertyTracker& changedPropertyTracker)
{
    Super::PreReplication(changedPropertyTracker);
    const float now = GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0f;
    using QWeaponEventRecords::IsRecordActive;
    const bool bStarted = IsRecordActive(m_meleeStartedData.m_eventTimestamp, now);
    const bool bImpacted = IsRecordActive(m_meleeImpactedData.m_eventTimestamp, now);
    const bool bEnded = IsRecordActive(m_meleeEndedData.m_eventTimestamp, now);
    // The three switches are packed into one number: start 1, impact 2, end 4, so an active start
    // and end give 5. The overrides are set again just when m_recordSwitches asks for it.
    if (!m_recordSwitches.NeedsSet(changedPropertyTracker, (bStarted ? 1u : 0u) | (bImpacted ? 2u : 0u) | (bEnded ? 4u : 0u))) return;
    DOREPLIFETIME_ACTIVE_OVERRIDE(UQWeaponComponentMelee, m_meleeStartedData, bStarted);
    DOREPLIFETIME_ACTIVE_OVERRIDE(UQWeaponComponentMelee, m_meleeImpactedData, bImpacted);
    DOREPLIFETIME_ACTIVE_OVERRIDE(UQWeaponComponentMelee, m_meleeEndedData, bEnded);
}

// Passes the start on to listeners on the machines that do not own the weapon. The state machine
// is not touched there: they show the swing from its events and trace no hits. An index without an
// attack broadcasts nothing.
void UQWeaponComponentMelee::OnRep_MeleeStarted()
{
    UQMeleeAttackBase* attack = GetAttackByIndex(m_meleeStartedData.m_attackIndex);
    if (attack)
    {
        BroadcastMeleeStarted(this, attack->m_arcName);
    }
    m_hitCountInAttack = 0;
}

void UQWeaponComponentMelee::OnRep_MeleeImpacted()
{
    const FHitResult& hit = m_meleeImpactedData.m_hitResult;
    NotifyMeleeImpacted(hit);
}

void UQWeaponComponentMelee::OnRep_MeleeEnded()
{
    BroadcastMeleeEnded(this);
}
