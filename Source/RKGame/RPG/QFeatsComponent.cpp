/*
 * Keeps the feats of one actor: creates them from data table rows, feeds them triggers and ticks,
 * and replicates which are owned. The server builds full feats and publishes their table
 * positions; clients hold name-only feats and align them in OnRep_Feats. Ticks, triggers and
 * removals run under an FFeatCallScope, so a feat removed by its own effects is destroyed only
 * after the outermost call returns. Holds on remotely enabled feats are shared handles kept by
 * effects and range queries; the component has weak references and disables a feat once its tick
 * finds the handle expired.
 */
#include "RPG/QFeatsComponent.h"

#include "DataTable/QDataTable.h"
#include "Engine/Actor.h"
#include "Engine/SceneComponent.h"
#include "Engine/World.h"
#include "GameFramework/GameMode.h"
#include "GameFramework/PlayerController.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "Net/NetTestHooks.h"
#include "Net/PushModel.h"
#include "Net/RemoteCallRefusal.h"
#include "Net/RemoteFunction.h"
#include "Net/UnrealNetwork.h"
#include "Pawn/QPawn.h"
#include "RPG/QFeat.h"
#include "RPG/QFeatEffect.h"
#include "RPG/QFeatsDataTableRow.h"
#include "RPG/QProgressionServerCalls.h"

IMPLEMENT_CLASS(UQFeatsComponent, "/Script/RKGame", CLASS_None)
// its feats list is marked where it changes, and nothing else replicates
DECLARE_COMPONENT_REPLICATED_BY_MARKS_ONLY(UQFeatsComponent);
IMPLEMENT_STRUCT(FQReplicatedFeatData, "/Script/RKGame")
IMPLEMENT_STRUCT(FQReplicatedFeatDataArray, "/Script/RKGame")
DEFINE_LOG_CATEGORY(LogQFeat);

// Static like the two below: the trigger log filter applies to the whole process, not to one
// actor.
bool UQFeatsComponent::s_featTriggerLoggingOn = true;
bool UQFeatsComponent::s_featTriggerLogAll = false;
TArray<FName> UQFeatsComponent::s_featTriggerLogSelection;

namespace QFeatsComponentDetail
{
constexpr int32 MaxRecordedTriggers = 64;  // a diagnostic window, not a history

// The comma expression registers the hook during static initialisation and yields true for the
// constant. The hook restores the defaults above, so the filter set by one test does not leak into
// the next.
const bool GFeatTriggerLogResetRegistered = (UE::Net::AddResetForTestsHook([] {
                                                 UQFeatsComponent::s_featTriggerLoggingOn = true;
                                                 UQFeatsComponent::s_featTriggerLogAll = false;
                                                 UQFeatsComponent::s_featTriggerLogSelection.Empty();
                                             }),
                                             true);

// EFT marks a call to AddRemotelyEnabledFeat that gets no hold; EFR is the type the range passes
// give.
const FName EFS("EFS"), EFT("EFT"), EFR("EFR");
const FName TargetOwnerName("Target");
const FName DistanceName("Distance");

FString ActorNameOr(const AActor* actor, const char* fallback)
{
    return actor ? actor->GetName() : FString(fallback);
}
}  // namespace QFeatsComponentDetail

void FQReplicatedFeatData::DeclareReflection(FClassBuilder& c)
{
    // The position of the feat's name in the index table, not the name itself, so both ends must
    // have built the same table to mean the same feat.
    c.Property("m_featIndex", &FQReplicatedFeatData::m_featIndex);
}

void FQReplicatedFeatDataArray::DeclareReflection(FClassBuilder& c)
{
    c.Property("Items", &FQReplicatedFeatDataArray::Items);
}

// ---------------------------------------------------------------------------------------------
// trigger log filter
// ---------------------------------------------------------------------------------------------
bool UQFeatsComponent::ToggleFeatTriggerLogSelection(FName featOrTriggerName)
{
    // A name already selected is taken out again. False therefore has two meanings: the name was
    // removed, or the list was full and it was not added.
    if (s_featTriggerLogSelection.Remove(featOrTriggerName) > 0) return false;
    if (s_featTriggerLogSelection.Num() >= MaxFeatTriggerLogSelection) return false;
    s_featTriggerLogSelection.Add(featOrTriggerName);
    return true;
}

bool UQFeatsComponent::ShouldLogFeatTrigger(FName featName, FName triggerName)
{
    // The main switch overrides the other two settings. A selected name matches either as a feat
    // or as a trigger.
    if (!s_featTriggerLoggingOn) return false;
    return s_featTriggerLogAll || s_featTriggerLogSelection.Contains(featName) || s_featTriggerLogSelection.Contains(triggerName);
}

// ---------------------------------------------------------------------------------------------
// construction and engine hooks
// ---------------------------------------------------------------------------------------------
UQFeatsComponent::UQFeatsComponent(const FObjectInitializer& init) : Super(init)
{
    // Ticking must be possible in principle, because SleepTickWhileIdle and WakeTick only switch
    // it off and on.
    PrimaryComponentTick.bCanEverTick = true;
    bReplicates = true;
    bAutoActivate = true;
    // Without this flag the engine does not call InitializeComponent, and the index table that
    // replication needs would not be built there.
    bWantsInitializeComponent = true;
}

// Defined here, where QFeat.h is included: destroying the unique_ptr slots needs the complete
// UQFeat.
UQFeatsComponent::~UQFeatsComponent() = default;

void UQFeatsComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_featsDataTablesToLookUp", &UQFeatsComponent::m_featsDataTablesToLookUp, CPF_Edit);
    c.Property("m_replicatedFeats", &UQFeatsComponent::m_replicatedFeats, CPF_Net | CPF_Transient).RepNotify("OnRep_Feats");
    // Names whose EnableFeat came before the feat itself; OnRep_Feats works them off.
    c.Property("m_featsToEnable", &UQFeatsComponent::m_featsToEnable, CPF_Transient);
    // The reflected name differs from the member's, so a lookup by name has to use
    // m_targetAttrComponent.
    c.Property("m_targetAttrComponent", &UQFeatsComponent::m_gameplayAttributeComponent, CPF_Transient);
    c.Function("OnRep_Feats", &UQFeatsComponent::OnRep_Feats);
    c.Function("AddFeat", &UQFeatsComponent::AddFeat);
    c.Function("RemoveFeat", &UQFeatsComponent::RemoveFeat);
    c.Function("HasFeat", &UQFeatsComponent::HasFeat);
    c.Function("IsFeatEnabled", &UQFeatsComponent::IsFeatEnabled);
    c.Function("AddDataTable", &UQFeatsComponent::AddDataTable);
    c.Function("TestLoadingAllFeats", &UQFeatsComponent::TestLoadingAllFeats);
}

void UQFeatsComponent::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    // marked where its items are added and removed (AddReplicatedFeat, RemoveReplicatedFeat): a pawn's
    // feats change seldom, and an unmarked array costs its replication nothing
    FDoRepLifetimeParams marked;
    marked.bIsPushBased = true;
    DOREPLIFETIME_WITH_PARAMS(UQFeatsComponent, m_replicatedFeats, marked);
}

void UQFeatsComponent::OnRegister()
{
    Super::OnRegister();
    AActor* owner = GetOwner();
    // A component assigned earlier is kept; the search only fills an empty reference.
    if (!m_gameplayAttributeComponent && owner) m_gameplayAttributeComponent = owner->FindComponentByClass<UQGameplayAttributeComponent>();
}

void UQFeatsComponent::InitializeComponent()
{
    Super::InitializeComponent();
    BuildFeatIndexTable();
}

// Joins the row names of the tables in list order; a feat replicates as its position in this
// joined list. With tables of 3 and 5 rows, the second table's first row has position 3. Server
// and client therefore need the same tables in the same order, or one position would name
// different feats on the two sides.
void UQFeatsComponent::BuildFeatIndexTable()
{
    m_featIndexTable.Reset();
    TArray<FName> names;
    for (UQDataTable* table : m_featsDataTablesToLookUp)
    {
        if (!table) continue;
        table->GetRowNames(names);
        m_featIndexTable.Append(names);
    }
    if (m_featIndexTable.Num() > MaxFeatIndexTableSize)
    {
        // positions past the 16 bits would replicate as other feats: none replicates instead
        UE_LOG(LogQFeat, Error, "UQFeatsComponent::InitializeComponent() : the feat tables of %s hold %d names, more than the %d a replicated feat can name; no feat of it replicates",
               *GetOwnerNameText(), m_featIndexTable.Num(), MaxFeatIndexTableSize);
        // With an empty table FindFeatTablePosition finds no name. Feats can still be added and
        // run on the server, and AddReplicatedFeat reports the ones it cannot publish.
        m_featIndexTable.Reset();
    }
}

void UQFeatsComponent::BeginDestroy()
{
    // Walks a copy of the names, since each removal changes the slots and the map. The feats go
    // before the queries because their effects may still withdraw from them. Emptying the queries
    // then drops the handles held on other pawns, whose own components disable the feats when they
    // tick.
    for (const FName& name : GetFeatNames()) RemoveFeatInternal(name);
    m_retiredFeats.clear();
    m_targetQueries.Empty();
    Super::BeginDestroy();
}

void UQFeatsComponent::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    // Clients stop here: queries, holds and feat effects are run by the server.
    if (!HasOwnerAuthority()) return;
    TickTargetQueries(deltaTime);
    TickRemotelyEnabledFeats();
    const FFeatCallScope scope(*this);
    // a feat that a tick removes is kept by the scope; one added meanwhile ticks from the next frame
    const uint32 addedBefore = m_nextFeatSerial;
    const size_t slots = m_featSlots.size();
    for (size_t i = 0; i < slots && i < m_featSlots.size(); ++i)
    {
        UQFeat* feat = m_featSlots[i].get();
        // A free slot can be filled while the loop runs, and the serial tells such a feat apart:
        // with addedBefore 7, a feat added now gets serial 7, fails the test 7 < 7 and waits.
        if (feat && m_featSlotSerials[i] < addedBefore && feat->NeedsTick()) feat->TickFeat(deltaTime);
    }
    // Comes last, so that feats, queries and holds that went away during this tick are already
    // gone when idleness is judged.
    SleepTickWhileIdle();
}

// Most components (every AI's and every weapon's) never hold a feat, a query or a hold: their tick
// would only move the query clock, which the first query's forced pass resets anyway. Such a one
// stops ticking until a feat, query or hold arrives (WakeTick), which is then this frame's or the
// next frame's tick exactly as if it had ticked all along.
void UQFeatsComponent::SleepTickWhileIdle()
{
    // An expired hold still counts until TickRemotelyEnabledFeats has dealt with it, so the
    // component cannot fall asleep with that feat left enabled.
    if (!m_targetQueries.IsEmpty() || !m_remotelyEnabledFeats.IsEmpty()) return;
    // Emptied slots remain in the vector, so its size says nothing; an occupied slot is what keeps
    // the tick awake.
    for (const std::unique_ptr<UQFeat>& feat : m_featSlots)
        if (feat) return;
    m_tickSleeping = true;
    SetComponentTickEnabled(false);
}

void UQFeatsComponent::WakeTick()
{
    // Undoes only the component's own sleep. A tick that was switched off by other means leaves
    // m_tickSleeping false and stays off.
    if (!m_tickSleeping) return;
    m_tickSleeping = false;
    SetComponentTickEnabled(true);
}

void UQFeatsComponent::Deactivate()
{
    // switched off for good now: a feat that arrives later must not switch it on
    if (IsActive()) m_tickSleeping = false;
    Super::Deactivate();
}

// ---------------------------------------------------------------------------------------------
// lookups
// ---------------------------------------------------------------------------------------------
UQFeatsComponent::FFeatCallScope::FFeatCallScope(UQFeatsComponent& component) : m_component(component)
{
    // Nested scopes only count. The depth lets the destructor recognise the outermost one, which
    // does the destroying.
    ++m_component.m_featCallDepth;
}

UQFeatsComponent::FFeatCallScope::~FFeatCallScope()
{
    if (--m_component.m_featCallDepth > 0) return;
    // destroying a feat may call into the component again (its effects let go of what they held)
    while (!m_component.m_retiredFeats.empty())
    {
        // The list is moved out before it is destroyed, because a feat's destruction may retire
        // further feats, and adding to a vector that is being cleared would break it. The raised
        // depth keeps scopes opened meanwhile from starting a destruction of their own; what they
        // retire lands in m_retiredFeats, and the loop takes it up next.
        std::vector<std::unique_ptr<UQFeat>> retired = std::move(m_component.m_retiredFeats);
        // A moved-from vector is valid but its contents are unspecified, so it is emptied
        // explicitly.
        m_component.m_retiredFeats.clear();
        ++m_component.m_featCallDepth;
        retired.clear();
        --m_component.m_featCallDepth;
    }
}

// A feat keeps its slot index for as long as it is owned: a removal empties the slot instead of
// erasing it, so the indices of the other feats in m_featIndexByName stay right.
int32 UQFeatsComponent::FindFeatSlot(FName featName) const
{
    const int32* slot = m_featIndexByName.Find(featName);
    return slot ? *slot : INDEX_NONE;
}

// The pointer is good while the feat is owned or an FFeatCallScope is open. After a call into a
// feat the name may be gone or mean a new object, which is why callers look it up again and
// compare.
UQFeat* UQFeatsComponent::FindFeat(FName featName) const
{
    const int32 slot = FindFeatSlot(featName);
    return slot == INDEX_NONE ? nullptr : m_featSlots[slot].get();
}

// Returns a snapshot in slot order, so callers can add or remove feats while they walk it.
TArray<FName> UQFeatsComponent::GetFeatNames() const
{
    TArray<FName> names;
    for (const std::unique_ptr<UQFeat>& slot : m_featSlots)
    {
        if (slot) names.Add(slot->GetFeatName());
    }
    return names;
}

bool UQFeatsComponent::IsFeatEnabled(FName featName) const
{
    const UQFeat* feat = FindFeat(featName);
    return feat && feat->IsEnabled();
}

bool UQFeatsComponent::HasOwnerAuthority() const
{
    // a component of no actor is nobody's copy: it decides for itself
    const AActor* owner = GetOwner();
    return !owner || owner->HasAuthority();
}

FString UQFeatsComponent::GetOwnerNameText() const
{
    return QFeatsComponentDetail::ActorNameOr(GetOwner(), "None");
}

int32 UQFeatsComponent::FindFeatTablePosition(FName featName) const
{
    return m_featIndexTable.IndexOfByKey(featName);
}

// A name outside the table has position -1. AddReplicatedFeat publishes no such position, so the
// search then ends with INDEX_NONE.
int32 UQFeatsComponent::FindReplicatedFeatIndex(FName featName) const
{
    const int32 position = FindFeatTablePosition(featName);
    for (int32 i = 0; i < m_replicatedFeats.Items.Num(); ++i)
    {
        if (m_replicatedFeats.Items[i].m_featIndex == position) return i;
    }
    return INDEX_NONE;
}

// The index arrives through replication, so it is checked against this machine's table; a negative
// one or one past the end gives the none name.
FName UQFeatsComponent::GetFeatNameFromIndex(int16 index) const
{
    return index >= 0 && index < m_featIndexTable.Num() ? m_featIndexTable[index] : NAME_None;
}

// Extends only the tables that AddFeatInternal searches for rows. The index table is not rebuilt
// here, so feats from a table added after InitializeComponent can be used but do not replicate.
void UQFeatsComponent::AddDataTable(UQDataTable* newDataTable)
{
    m_featsDataTablesToLookUp.Add(newDataTable);
}

FString UQFeatsComponent::GetAllFeatsAsString() const
{
    FString text;
    for (const std::unique_ptr<UQFeat>& slot : m_featSlots)
    {
        if (!slot) continue;
        text += FString::Printf("   %s (%i)", *slot->GetFeatName().ToString(), slot->GetActiveCount());
        if (!slot->IsEnabled()) text += "(DISABLED)";
        text += "\n";
    }
    return text;
}

// ---------------------------------------------------------------------------------------------
// adding and removing
// ---------------------------------------------------------------------------------------------
bool UQFeatsComponent::ShouldAskServer() const
{
    // the server adds its own feats (its AddFeat finds its item present); a client's change is a
    // prediction the server's own rules confirm (mods, items, durability run there too) or the next
    // update takes back. Only a cheat player asks: the server refuses everyone else.
    return QProgressionServerCalls::ShouldClientAskServer(this);
}

// Changes the local copy first and asks the server only when that worked. A client's copy lasts
// until the next OnRep_Feats, which removes it unless the server's list has the feat too.
bool UQFeatsComponent::AddFeat(FName featName)
{
    if (!AddFeatInternal(featName, false, nullptr)) return false;
    if (ShouldAskServer()) ServerAddFeat(featName);
    return true;
}

bool UQFeatsComponent::AddFeatWithConfigs(FName featName, const FQS_FeatConfigSet& configs)
{
    if (!AddFeatInternal(featName, false, &configs)) return false;
    if (ShouldAskServer()) ServerAddFeatWithConfigs(featName, configs);
    return true;
}

// When there is no local feat to remove, no request is sent to the server either.
void UQFeatsComponent::RemoveFeat(FName featName)
{
    if (!RemoveFeatInternal(featName)) return;
    if (ShouldAskServer()) ServerRemoveFeat(featName);
}

// Makes the feat, files it and, on the server, starts it. A duplicate name or a name without a row
// fails before anything is changed. Slot, map, values and back pointer are set before OnAcquired,
// because effects started there may call back into this component and look the feat up. True means
// that the feat was added, even if OnAcquired has led to its removal again.
bool UQFeatsComponent::AddFeatInternal(FName featName, bool bDisplayDebug, const FQS_FeatConfigSet* configs)
{
    if (HasFeat(featName))
    {
        UE_LOG(LogQFeat, Warning, "UQFeatsComponent::AddFeatInternal() : cannot add feat %s twice", *featName.ToString());
        return false;
    }
    const FQS_FeatsDataTableRow* row = FQS_FeatsDataTableRow::GetByName(featName, m_featsDataTablesToLookUp);
    if (!row)
    {
        UE_LOG(LogQFeat, Error, "UQFeatsComponent::AddFeatInternal() : could not retrieve the feat named %s for actor %s", *featName.ToString(),
               *GetOwnerNameText());
        return false;
    }
    const bool bServer = HasOwnerAuthority();
    // A client gets a shell that knows only its name. The row's trigger and effect texts are
    // handed over on the server alone, though the client needs the row to exist as well.
    std::unique_ptr<UQFeat> created = bServer ? UQFeat::Create(featName, row->m_enabling, row->m_triggers, row->m_effects, configs)
                                              : std::make_unique<UQFeat>(featName);
    UQFeat* feat = created.get();
    int32 slot = INDEX_NONE;
    // Takes the first emptied slot, so the vector grows only when every slot is occupied: with
    // slots A, empty, C the new feat gets index 1.
    for (int32 i = 0; i < static_cast<int32>(m_featSlots.size()) && slot == INDEX_NONE; ++i)
    {
        if (!m_featSlots[i]) slot = i;
    }
    if (slot == INDEX_NONE)
    {
        slot = static_cast<int32>(m_featSlots.size());
        // The two vectors grow together; m_featSlotSerials[i] belongs to m_featSlots[i].
        m_featSlots.emplace_back();
        m_featSlotSerials.emplace_back();
    }
    m_featSlots[slot] = std::move(created);
    // Each added feat gets a higher serial than the one before, which lets the tick and trigger
    // loops tell a new feat in a reused slot from one that was there when they began.
    m_featSlotSerials[slot] = m_nextFeatSerial++;
    WakeTick();
    m_featIndexByName.Add(featName, slot);
    // Only feats added with values have an entry here; RemoveFeatInternal deletes it along with
    // the feat.
    if (configs) m_featConfigs.Add(featName, *configs);
    UE_LOG(LogQFeat, Log, "UQFeatsComponent::AddFeatInternal() : successfully added feat %s to %s", *featName.ToString(), *GetOwnerNameText());
    feat->m_featsComponent = this;
    feat->SetDebugDisplay(bDisplayDebug);
    if (!bServer) return true;
    // Keeps the object behind feat alive through OnAcquired. Without it the comparison below could
    // use a pointer to a destroyed feat, or match a new feat made at the same address.
    const FFeatCallScope scope(*this);
    feat->OnAcquired();
    // OnAcquired may have removed the feat or replaced it under the same name, so it is published
    // only if it is still the owned one and no item names it yet.
    if (FindFeat(featName) == feat && FindReplicatedFeatIndex(featName) == INDEX_NONE) AddReplicatedFeat(featName);
    return true;
}

void UQFeatsComponent::AddReplicatedFeat(FName featName)
{
    // class defaults (a weapon card configures them for a moment) never replicate
    const AActor* owner = GetOwner();
    if (HasAnyFlags(RF_ClassDefaultObject | RF_ArchetypeObject) || (owner && owner->HasAnyFlags(RF_ClassDefaultObject | RF_ArchetypeObject))) return;
    const int32 position = FindFeatTablePosition(featName);
    if (position == INDEX_NONE)
    {
        // every such feat would share the position -1, which clients read as the none name
        UE_LOG(LogQFeat, Error, "UQFeatsComponent::AddFeatInternal() : feat %s of %s is not in the index table built at start (a table added later?); it does not replicate",
               *featName.ToString(), *GetOwnerNameText());
        return;
    }
    // The cast keeps the value, because BuildFeatIndexTable leaves no table longer than
    // MaxFeatIndexTableSize.
    const int32 index = m_replicatedFeats.Items.Emplace(static_cast<int16>(position));
    // Two marks are needed: this one tells the array which item changed, the next tells push-based
    // replication to look at the property at all.
    m_replicatedFeats.MarkItemDirty(m_replicatedFeats.Items[index]);
    MARK_PROPERTY_DIRTY_FROM_NAME(UQFeatsComponent, m_replicatedFeats, this);
}

void UQFeatsComponent::RemoveReplicatedFeat(FName featName)
{
    // A name outside the table was never published, so there is no item to look for.
    if (FindFeatTablePosition(featName) == INDEX_NONE) return;
    const int32 index = FindReplicatedFeatIndex(featName);
    if (index == INDEX_NONE) return;
    m_replicatedFeats.Items.RemoveAt(index);
    // A removed item can no longer be marked itself, so the array as a whole is marked and the
    // missing item is found by comparison.
    m_replicatedFeats.MarkArrayDirty();
    MARK_PROPERTY_DIRTY_FROM_NAME(UQFeatsComponent, m_replicatedFeats, this);
}

// Disables the feat, then moves it from its slot to m_retiredFeats, where it lives until the
// outermost scope closes. False means that no such feat is owned; one that disappeared during its
// own disabling still counts as removed.
bool UQFeatsComponent::RemoveFeatInternal(FName featName)
{
    const int32 slot = FindFeatSlot(featName);
    if (slot == INDEX_NONE)
    {
        UE_LOG(LogQFeat, Log, "UQFeatsComponent::RemoveFeatInternal() : cannot find feat %s to remove from %s", *featName.ToString(), *GetOwnerNameText());
        return false;
    }
    // Opened before Enable(false), because an effect that lets go there can remove this same feat.
    // Without the scope the inner removal would destroy the object whose Enable is still running.
    const FFeatCallScope scope(*this);
    UQFeat* feat = m_featSlots[slot].get();
    feat->Enable(false);
    // disabling may have removed it already (an effect letting go of what it held)
    if (FindFeat(featName) == feat)
    {
        // Leaves a null slot for AddFeatInternal to reuse. Erasing it would shift the indices in
        // m_featIndexByName and move slots under a loop that is still running.
        m_retiredFeats.push_back(std::move(m_featSlots[slot]));
        m_featIndexByName.Remove(featName);
        m_featConfigs.Remove(featName);
        // On a client the list comes from the server, so a local removal leaves it as it is.
        if (HasOwnerAuthority()) RemoveReplicatedFeat(featName);
        UE_LOG(LogQFeat, Log, "UQFeatsComponent::RemoveFeatInternal() : successfully removed feat %s from %s", *featName.ToString(), *GetOwnerNameText());
    }
    return true;
}

void UQFeatsComponent::RemoveAllFeats()
{
    // A client's feats go through the replicated list instead: the server's removals reach it in
    // OnRep_Feats.
    if (!HasOwnerAuthority()) return;
    for (const FName& name : GetFeatNames()) RemoveFeatInternal(name);
}

// ---------------------------------------------------------------------------------------------
// server calls: a client's grants are refused, the server's own rules give feats
// ---------------------------------------------------------------------------------------------
bool UQFeatsComponent::IsRemoteCallWithoutCheats() const
{
    return QProgressionServerCalls::IsRemoteCallWithoutCheats(this);
}

// A false result here would cost the caller its connection. The decision is left to the
// _Implementation bodies, which turn down the single call.
bool UQFeatsComponent::ServerRemoveFeat_Validate(FName featName) { return true; }
bool UQFeatsComponent::ServerAddFeatWithConfigs_Validate(FName featName, FQS_FeatConfigSet configs) { return true; }
bool UQFeatsComponent::ServerAddFeat_Validate(FName featName) { return true; }

void UQFeatsComponent::ServerAddFeat_Implementation(FName featName)
{
    if (IsRemoteCallWithoutCheats())
    {
        return UE::Net::RefuseRemoteCall(this, "ServerAddFeat", FString::Printf("%s asked for feat %s; feats come from the server's own rules", *GetOwnerNameText(),
                                                                                *UE::Net::CutClientTextForLog(featName.ToString())), &LogQFeat);
    }
    // an owned feat has its item already (or replicates under no position at all)
    if (HasFeat(featName)) return;
    AddFeatInternal(featName, false, nullptr);
}

void UQFeatsComponent::ServerAddFeatWithConfigs_Implementation(FName featName, FQS_FeatConfigSet configs)
{
    if (IsRemoteCallWithoutCheats())
    {
        return UE::Net::RefuseRemoteCall(this, "ServerAddFeatWithConfigs",
                                         FString::Printf("%s asked for feat %s with its own values; feats come from the server's own rules", *GetOwnerNameText(),
                                                         *UE::Net::CutClientTextForLog(featName.ToString())),
                                         &LogQFeat);
    }
    // Owning the feat already is a normal case, since the server's own rules may have added it
    // before the request arrived. Returning early avoids the duplicate warning; the values sent
    // are not applied to the existing feat.
    if (HasFeat(featName)) return;
    AddFeatInternal(featName, false, &configs);
}

void UQFeatsComponent::ServerRemoveFeat_Implementation(FName featName)
{
    if (IsRemoteCallWithoutCheats())
    {
        return UE::Net::RefuseRemoteCall(this, "ServerRemoveFeat", FString::Printf("%s asked to shed feat %s; only the server takes feats", *GetOwnerNameText(),
                                                                                   *UE::Net::CutClientTextForLog(featName.ToString())), &LogQFeat);
    }
    // Without the test, a feat the server has already taken away would produce the log line of a
    // failed removal.
    if (HasFeat(featName)) RemoveFeatInternal(featName);
}

// ---------------------------------------------------------------------------------------------
// replication
// ---------------------------------------------------------------------------------------------
void UQFeatsComponent::OnRep_Feats()
{
    // Brings the local feats in line with the server's list in two passes. When A and B are owned
    // and the list has B and C, the first pass drops A and the second adds C, while B keeps its
    // object and its state.
    TArray<FName> unconfirmed;
    for (const FName& name : GetFeatNames())
    {
        if (FindReplicatedFeatIndex(name) == INDEX_NONE) unconfirmed.Add(name);
    }
    for (const FName& name : unconfirmed) RemoveFeatInternal(name);
    for (const FQReplicatedFeatData& item : m_replicatedFeats.Items)
    {
        const FName name = GetFeatNameFromIndex(item.m_featIndex);
        // a position this machine's tables do not have names no feat
        if (name.IsNone() || HasFeat(name)) continue;
        // An EnableFeat that came before the feat was remembered in m_featsToEnable and is carried
        // out now.
        if (AddFeatInternal(name, false, nullptr) && m_featsToEnable.Contains(name))
        {
            if (UQFeat* feat = FindFeat(name)) feat->Enable(true);
        }
    }
    // Names still waiting are dropped as well, so a remembered request lasts until the next update
    // of the list and no longer.
    m_featsToEnable.Empty();
}

// ---------------------------------------------------------------------------------------------
// enabling and activation
// ---------------------------------------------------------------------------------------------
void UQFeatsComponent::EnableFeat(const FName& featName)
{
    UQFeat* feat = FindFeat(featName);
    if (!feat)
    {
        // Remembered for OnRep_Feats; repeated requests leave a single entry.
        m_featsToEnable.AddUnique(featName);
        return;
    }
    const FFeatCallScope scope(*this);
    feat->Enable(true);
}

void UQFeatsComponent::DisableFeat(const FName& featName)
{
    UQFeat* feat = FindFeat(featName);
    if (!feat)
    {
        // Takes back a request that is still waiting, so that the feat does not become enabled on
        // arrival.
        m_featsToEnable.Remove(featName);
        return;
    }
    const FFeatCallScope scope(*this);
    feat->Enable(false);
}

void UQFeatsComponent::DisableFeatEffect(const FName& featName, int32 effectIndex)
{
    UQFeat* feat = FindFeat(featName);
    if (!feat) return;
    const FFeatCallScope scope(*this);
    feat->DisableEffect(effectIndex);
}

void UQFeatsComponent::ActivateFeat(FName featName, FName triggerType, AQPawn* triggerTarget)
{
    UQFeat* feat = FindFeat(featName);
    if (!feat)
    {
        UE_LOG(LogQFeat, Warning, "UQFeatsComponent::ActivateFeatClients_Implementation() : find feat %s", *featName.ToString());
        return;
    }
    // The effects may remove the very feat that is being activated; the scope keeps the object
    // until Activate has returned.
    const FFeatCallScope scope(*this);
    feat->Activate(triggerType, triggerTarget);
}

void UQFeatsComponent::DeactivateFeat(FName featName)
{
    UQFeat* feat = FindFeat(featName);
    if (!feat)
    {
        UE_LOG(LogQFeat, Warning, "UQFeatsComponent::DeactivateFeatClients_Implementation() : find feat %s", *featName.ToString());
        return;
    }
    const FFeatCallScope scope(*this);
    feat->Deactivate();
}

// ---------------------------------------------------------------------------------------------
// trigger dispatch
// ---------------------------------------------------------------------------------------------
void UQFeatsComponent::HandleFeatTrigger(const FName& triggerType, const QGameplayContextInformation* context, AQPawn* target)
{
    if (!HasOwnerAuthority()) return;
    // The record is a sliding window: at 64 entries the oldest goes before the new one comes in. A
    // trigger is recorded even when no feat is owned, and the target is referenced weakly, so the
    // record does not keep it alive.
    if (m_handledTriggers.Num() >= QFeatsComponentDetail::MaxRecordedTriggers) m_handledTriggers.RemoveAt(0);
    m_handledTriggers.Add(TPair<FName, TWeakObjectPtr<AActor>>(triggerType, TWeakObjectPtr<AActor>(target)));
    // The map is asked because it holds owned feats only, while m_featSlots can have a size and
    // still be empty throughout.
    if (m_featIndexByName.IsEmpty()) return;
    const FFeatCallScope scope(*this);
    // the feats owned when the event came hear it; one an activation adds waits for the next event,
    // one it removes is skipped (and kept alive by the scope until the dispatch is over). Slots are
    // read afresh at each step: an addition may move them.
    const uint32 addedBefore = m_nextFeatSerial;
    const size_t slots = m_featSlots.size();
    for (size_t i = 0; i < slots && i < m_featSlots.size(); ++i)
    {
        UQFeat* feat = m_featSlots[i].get();
        if (feat && m_featSlotSerials[i] < addedBefore) feat->ProcessTrigger(triggerType, context, target);
    }
}

void UQFeatsComponent::TriggerOn(AActor* actor, FName trigger, const QGameplayContextInformation* context, AQPawn* otherPawn)
{
    // A missing actor or feats component is no error; the trigger is simply heard by nobody.
    UQFeatsComponent* feats = actor ? actor->FindComponentByClass<UQFeatsComponent>() : nullptr;
    if (feats) feats->HandleFeatTrigger(trigger, context, otherPawn);
}

// ---------------------------------------------------------------------------------------------
// remotely enabled feats
// ---------------------------------------------------------------------------------------------
void FindFeatLevels(const FString& featName, const TArray<FName>& names, FName& r_higherLevel, TArray<FName>& r_lowerLevels)
{
    // Feats named Prefix_N are levels of one another. For Bleed_2 among Bleed_1, Bleed_2, Bleed_3
    // and Bleed_4 the prefix is Bleed_, the lower levels are Bleed_1, and the higher level is
    // Bleed_4: the highest one present, not the next one up. The outputs are cleared first, so the
    // early returns below mean a feat without levels.
    r_higherLevel = NAME_None;
    r_lowerLevels.Reset();
    int32 underscore = INDEX_NONE;
    // The last underscore counts: Fire_Burst_2 has the prefix Fire_Burst_ and level 2.
    if (!featName.FindLastChar('_', underscore)) return;
    // the prefix length is kept in 8 signed bits: names that long have no levels
    if (underscore + 1 > 127) return;
    const FString prefix = featName.Left(underscore + 1);
    const FString ownLevelText = featName.Mid(underscore + 1);
    if (ownLevelText.IsEmpty() || !ownLevelText.IsNumeric()) return;
    const int32 ownLevel = static_cast<int8>(FCString::Atoi(*ownLevelText));
    int32 best = 0;
    for (const FName& name : names)
    {
        const FString text = name.ToString();
        if (!text.StartsWith(prefix)) continue;
        const int32 level = FCString::Atoi(*text.Mid(prefix.Len()));
        // The feat's own name has an equal level and falls into neither group.
        if (level < ownLevel) r_lowerLevels.Add(name);
        else if (level > ownLevel && level > best)
        {
            best = level;
            r_higherLevel = name;
        }
    }
}

TSharedPtr<FQRemotelyEnabledFeatHandle> UQFeatsComponent::AddRemotelyEnabledFeat(const FName& featName, const FQS_FeatConfigSet* configs, FName responsibleType)
{
    using namespace QFeatsComponentDetail;
    // Enables a feat on behalf of an effect, adding it first when it is not owned, and returns the
    // hold. Callers with EFT get no hold, so null does not by itself mean failure. The others
    // share one handle per feat name. The level rules run before the feat is added, so an EFT call
    // refused by a higher level leaves nothing behind.
    if (featName.IsNone() || !HasOwnerAuthority()) return nullptr;
    const bool bTarget = responsibleType == EFT;
    TSharedPtr<FQRemotelyEnabledFeatHandle> result;
    if (!bTarget)
    {
        TWeakPtr<FQRemotelyEnabledFeatHandle>* entry = m_remotelyEnabledFeats.Find(featName);
        if (!entry)
        {
            // result is the only strong reference at this point and the map gets a weak one. The
            // hold therefore ends when its holders let go, without a call to this component.
            result = TSharedPtr<FQRemotelyEnabledFeatHandle>(new FQRemotelyEnabledFeatHandle{featName});
            m_remotelyEnabledFeats.Add(featName, TWeakPtr<FQRemotelyEnabledFeatHandle>(result));
            WakeTick();
        }
        else if (entry->IsValid())
        {
            // A second holder joins the existing handle, and the hold lasts until both have let
            // go.
            result = entry->Pin();
        }
        else
        {
            // the hold ended before this tick noticed: the next call holds anew
            m_remotelyEnabledFeats.Remove(featName);
        }
    }
    const bool bOwned = HasFeat(featName);
    FName higher;
    TArray<FName> lower;
    // Levels are judged among the feats owned here, disabled ones included, so whether the higher
    // one is enabled has to be asked separately.
    FindFeatLevels(featName.ToString(), GetFeatNames(), higher, lower);
    bool bHigherEnabled = !higher.IsNone() && IsFeatEnabled(higher);
    // A held feat replaces its lower levels: when Bleed_3 comes in, a held Bleed_1 is disabled but
    // keeps its hold and can return later. Lower levels without a live hold stay as they are,
    // because SetRemotelyEnabledFeatActive ignores them.
    if (!bTarget && !bHigherEnabled)
    {
        for (int32 i = lower.Num() - 1; i >= 0; --i)
        {
            UE_LOG(LogQFeat, Log, "UQFeatsComponent::AddRemotelyEnabledFeat() : disable lower level feat(s) %s < %s", *lower[i].ToString(), *featName.ToString());
            SetRemotelyEnabledFeatActive(lower[i], false);
        }
    }
    else if (bTarget && bHigherEnabled)
    {
        // For a feat put on a target, only an active higher level stands in the way. One that is
        // enabled but idle does not, so the flag is cleared and the feat gets enabled below.
        const UQFeat* higherFeat = FindFeat(higher);
        const int32 activeCount = higherFeat ? higherFeat->GetActiveCount() : 0;
        if (activeCount >= 1)
        {
            UE_LOG(LogQFeat, Log, "UQFeatsComponent::AddRemotelyEnabledFeat() : could not enable lower level feat named %s for actor %s (ac: %i)", *featName.ToString(),
                   *GetOwnerNameText(), activeCount);
            return result;
        }
        bHigherEnabled = false;
    }
    if (!bOwned)
    {
        // The values count only for a feat made here; one that is already owned keeps those it was
        // made with.
        const bool bAdded = configs ? AddFeatWithConfigs(featName, *configs) : AddFeat(featName);
        if (!bAdded) return result;
    }
    if (!bTarget && bHigherEnabled)
    {
        UE_LOG(LogQFeat, Log, "UQFeatsComponent::AddRemotelyEnabledFeat() : could not enable lower level feat named %s for actor %s", *featName.ToString(),
               *GetOwnerNameText());
        // The lower level is now owned and held but switched off. When the higher level's hold
        // ends, TickRemotelyEnabledFeats finds this hold alive and enables the feat.
        SetRemotelyEnabledFeatActive(featName, false);
    }
    else
    {
        UE_LOG(LogQFeat, Log, "UQFeatsComponent::AddRemotelyEnabledFeat() : successfully enabled feat named %s for actor %s (%s)", *featName.ToString(),
               *GetOwnerNameText(), *higher.ToString());
        EnableFeat(featName);
    }
    return result;
}

void UQFeatsComponent::SetRemotelyEnabledFeatActive(const FName& featName, bool bActive)
{
    const TWeakPtr<FQRemotelyEnabledFeatHandle>* entry = m_remotelyEnabledFeats.Find(featName);
    // A feat without a live hold is left alone, so the level rules do not switch one that the
    // actor owns by other means.
    if (!entry || !entry->IsValid()) return;
    if (bActive) EnableFeat(featName);
    else DisableFeat(featName);
}

void UQFeatsComponent::TickRemotelyEnabledFeats()
{
    // Expired names are collected first, because the second loop removes entries from the map that
    // this one walks.
    TArray<FName> expired;
    for (const TPair<FName, TWeakPtr<FQRemotelyEnabledFeatHandle>>& entry : m_remotelyEnabledFeats)
    {
        if (!entry.Value.IsValid()) expired.Add(entry.Key);
    }
    for (const FName& name : expired)
    {
        // The feat is disabled but stays owned, so a later hold finds it in place and only has to
        // enable it.
        DisableFeat(name);
        m_remotelyEnabledFeats.Remove(name);
        FName higher;
        TArray<FName> lower;
        FindFeatLevels(name.ToString(), GetFeatNames(), higher, lower);
        // Brings back lower levels that gave way to this one, if their holders are still there:
        // when Bleed_3 expires while Bleed_1 is held, Bleed_1 is enabled again.
        for (const FName& level : lower) SetRemotelyEnabledFeatActive(level, true);
    }
}

bool UQFeatsComponent::IsFeatRemotelyHeld(const FName& featName) const
{
    const TWeakPtr<FQRemotelyEnabledFeatHandle>* entry = m_remotelyEnabledFeats.Find(featName);
    return entry && entry->IsValid();
}

// The pointer leads into m_targetQueries and may dangle once a query is added, so it is for
// immediate use only.
FQFeatTargetQuery* UQFeatsComponent::FindTargetQuery(const FName& featName)
{
    for (FQFeatTargetQuery& query : m_targetQueries)
    {
        if (query.m_featName == featName) return &query;
    }
    return nullptr;
}

// Effects that spread the same feat share one query, so a pawn in reach of several of them holds
// the feat once. No pawn is touched here; the next pass of TickTargetQueries does that.
void UQFeatsComponent::ApplyRemotelyEnabledFeatInRange(const FName& featName, const QFeatEffect_EnableFeatInRange* responsibleEffect)
{
    if (!responsibleEffect)
    {
        UE_LOG(LogQFeat, Error, "UQFeatsComponent::ApplyRemotelyEnabledFeatInRange() : trying to apply a remote effect without naming the responsible effect (%s on %s)",
               *featName.ToString(), *GetOwnerNameText());
        return;
    }
    if (FQFeatTargetQuery* query = FindTargetQuery(featName))
    {
        // A repeated application registers the effect once, so a single removal is enough to
        // withdraw its pointer.
        query->m_responsibleEffects.AddUnique(responsibleEffect);
    }
    else
    {
        FQFeatTargetQuery& added = m_targetQueries.Emplace_GetRef();
        added.m_featName = featName;
        added.m_responsibleEffects.Add(responsibleEffect);
    }
    // Makes the next tick run a pass instead of waiting for the interval; WakeTick sees to it that
    // a sleeping component gets that tick.
    m_forceTargetQueryUpdate = true;
    WakeTick();
}

void UQFeatsComponent::RemoveRemotelyEnabledFeatInRange(const FName& featName, const QFeatEffect_EnableFeatInRange* responsibleEffect)
{
    if (!responsibleEffect)
    {
        UE_LOG(LogQFeat, Error, "UQFeatsComponent::RemoveRemotelyEnabledFeatInRange() : trying to remove a remote effect without naming the responsible effect (%s on %s)",
               *featName.ToString(), *GetOwnerNameText());
    }
    FQFeatTargetQuery* query = FindTargetQuery(featName);
    if (!query) return;
    query->m_responsibleEffects.Remove(responsibleEffect);
    // While another effect still wants the feat, the pawns are left to later passes, which judge
    // them by the remaining conditions.
    if (!query->m_responsibleEffects.IsEmpty()) return;
    // With the last effect gone, the handles are released here and not left to a pass, since
    // without a source pawn a pass releases nothing. The query itself stays in the list; without
    // effects it accepts no pawn.
    for (TPair<TWeakObjectPtr<AQPawn>, TSharedPtr<FQRemotelyEnabledFeatHandle>>& entry : query->Current())
    {
        // the entry leaves the set at the next pass, which logs it without its pawn: an entry without
        // a handle is one let go here (passes keep only entries that hold)
        entry.Value.Reset();
        m_forceTargetQueryUpdate = true;
    }
}

int32 UQFeatsComponent::GetRemotelyEnabledInRangeCount(const FName& featName) const
{
    // Counts the effects registered for the feat, not the pawns it has reached.
    for (const FQFeatTargetQuery& query : m_targetQueries)
    {
        if (query.m_featName == featName) return query.m_responsibleEffects.Num();
    }
    return 0;
}

// Keeps two sets of pawns per query: Current() from the last pass and Other(), which this pass
// fills. An accepted pawn carries its handle over or gets a new one; afterwards the entries
// missing from the new set are released and the sets swap roles. A pawn that stays in reach thus
// keeps one unbroken hold, and one that leaves has its feat disabled by its own component's tick.
void UQFeatsComponent::TickTargetQueries(float deltaTime)
{
    using namespace QFeatsComponentDetail;
    m_targetQueryTimer += deltaTime;
    // The timer has to exceed the interval, not just reach it; a forced update skips the wait.
    if (m_targetQueries.IsEmpty() || (!m_forceTargetQueryUpdate && !(m_targetQueryTimer > m_targetQueryInterval))) return;
    AActor* owner = GetOwner();
    AQPawn* source = owner ? owner->GetQPawn() : nullptr;
    UWorld* world = source ? source->GetWorld() : nullptr;
    if (source && world)
    {
        const USceneComponent* sourceRoot = source->GetRootComponent();
        const FVector sourceLocation = sourceRoot ? sourceRoot->GetComponentLocation() : FVector::ZeroVector;
        // the pawn list may change while feats are enabled on the candidates
        const TArray<APawn*> pawns = world->GetPawns();
        for (APawn* pawn : pawns)
        {
            AQPawn* candidate = Cast<AQPawn>(pawn);
            // A pawn skipped here, for instance because it died, does not get into the new set, so
            // a handle it held from an earlier pass is released below.
            if (!candidate || candidate == source || candidate->IsPendingKillPending() || !candidate->m_featsComponent || candidate->IsDead()) continue;
            const USceneComponent* root = candidate->GetRootComponent();
            const FVector location = root ? root->GetComponentLocation() : FVector::ZeroVector;
            // Height has its own limit because the distance below is measured in the horizontal
            // plane only.
            if (FMath::Abs(location.Z - sourceLocation.Z) > m_targetQueryMaxHeightDifference) continue;
            // one context per candidate, shared by every query
            QGameplayContextInformation context;
            candidate->AddGameplayConextInfo(context, TargetOwnerName, candidate, source);
            // With dx 300 and dy 400 the distance is sqrt(250000) = 500. No radius is tested here:
            // the value goes into the context under the name Distance, where the effects'
            // conditions can use it.
            const float dx = location.X - sourceLocation.X, dy = location.Y - sourceLocation.Y;
            const float squared = dx * dx + dy * dy;
            context.AddNumberValue(squared > 0.0f ? FMath::Sqrt(squared) : 0.0f, DistanceName);
            const TWeakObjectPtr<AQPawn> key(candidate);
            // Walked by index, because enabling a feat below can append queries, which would
            // invalidate a reference or an iterator.
            for (int32 q = 0; q < m_targetQueries.Num(); ++q)
            {
                bool bAccepted = false;
                for (const QFeatEffect_EnableFeatInRange* effect : m_targetQueries[q].m_responsibleEffects)
                {
                    // The conditions of one effect must all be left to that effect's own test;
                    // across the effects of a query, the first one satisfied is enough.
                    if (QGameplayContextConditionContainer::AreConditionsSatisfied(effect->m_conditions, &context))
                    {
                        bAccepted = true;
                        break;
                    }
                }
                if (!bAccepted) continue;
                const TSharedPtr<FQRemotelyEnabledFeatHandle>* held = m_targetQueries[q].Current().Find(key);
                // A live handle is passed on without calling the candidate's component again. An
                // entry whose handle was released counts as not held and is requested anew.
                if (held && held->IsValid())
                {
                    const TSharedPtr<FQRemotelyEnabledFeatHandle> copy = *held;
                    m_targetQueries[q].Other().Add(key, copy);
                    continue;
                }
                // Copied out of the query before the call below, which may move the array.
                const FName featName = m_targetQueries[q].m_featName;
                UE_LOG(LogQFeat, Log, "UQFeatsComponent::TickTargetQueries() : add pawn to query S: %s T: %s F: %s", *owner->GetName(), *candidate->GetName(),
                       *featName.ToString());
                // No values are passed, so a feat added this way is made without configurations. A
                // request that gives no handle is not entered and is repeated at the next pass
                // while the pawn still qualifies.
                TSharedPtr<FQRemotelyEnabledFeatHandle> handle = candidate->m_featsComponent->AddRemotelyEnabledFeat(featName, nullptr, EFR);
                // the call may have added queries here (the candidate's feats are its own): look again
                if (handle.IsValid()) m_targetQueries[q].Other().Add(key, handle);
            }
        }
    }
    // without a source pawn the sets stay as they are (a weapon between holders keeps its reach)
    for (FQFeatTargetQuery& query : m_targetQueries)
    {
        if (!source || !world) break;
        FQFeatTargetQuery::FPawnSet& previous = query.Current();
        const FQFeatTargetQuery::FPawnSet& next = query.Other();
        for (TPair<TWeakObjectPtr<AQPawn>, TSharedPtr<FQRemotelyEnabledFeatHandle>>& entry : previous)
        {
            // A destroyed pawn fails the weak key's test, so its entry is released as well.
            if (entry.Key.IsValid() && next.Contains(entry.Key)) continue;
            const AQPawn* gone = entry.Value.IsValid() ? entry.Key.Get() : nullptr;
            UE_LOG(LogQFeat, Log, "UQFeatsComponent::TickTargetQueries() : remove pawn from query S: %s T: %s F: %s", *ActorNameOr(owner, "??"),
                   *ActorNameOr(gone, "??"), *query.m_featName.ToString());
            // Gives up this query's hold only; the feat stays enabled while another holder shares
            // the handle.
            entry.Value.Reset();
        }
        // After the swap Other() is the old set. Emptying it drops only the second references to
        // handles that were carried over, and leaves a blank set for the next pass to fill.
        query.m_currentSet = query.m_currentSet == 0 ? 1 : 0;
        query.Other().Empty();
    }
    // Both are reset even when there was no source pawn, so the next attempt waits for a full
    // interval or a new forced update.
    m_targetQueryTimer = 0.0f;
    m_forceTargetQueryUpdate = false;
}
