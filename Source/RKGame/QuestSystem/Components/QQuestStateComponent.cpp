// UQQuestStateComponent: the reload, the lookups, the records and their propagation, the
// auto-completion updates and the event handlers. The remote calls are in QQuestStateComponentCalls.cpp.
#include "QuestSystem/Components/QQuestStateComponent.h"

#include "Components/QPlayerCharacterPersistenceComponent.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "CoreGame/QTeamInfo.h"
#include "Engine/World.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "Pawn/QPawn.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Nodes/QQuestNodeConditionable.h"
#include "QuestSystem/Nodes/QQuestNodeItem.h"
#include "QuestSystem/QQuestAutoCompletionCondition.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestConditionCache.h"
#include "QuestSystem/QQuestDefinition.h"
#include "QuestSystem/QQuestGroup.h"
#include "QuestSystem/QQuestStateValues.h"
#include "QuestSystem/QQuestIdHash.h"
#include "QuestSystem/QQuestStateArray.h"
#include "SaveGame/QCharacterProfileSaveGame.h"
#include "SaveGame/QPlayerCharacterSaveData.h"
#include "Statistics/QStatistics.h"

// Keeps one player's quest items in step with the quest definitions, the saved profile, the
// replicated records and the other players who share quests. A reload builds the item table from
// the definition nodes, links parents, sub-quests and dependencies by id, and then lays the
// replicated records over it. Operations that change items gather their changes in an
// FQQuestStateChangesTracker and commit them once at the end. On the server, PrepareReplication
// turns an item's changes into records and writes shared ones into the other players' components,
// with m_propagationGuard stopping the echo. Inventory, team, serum point and kill events lead to
// a re-evaluation of the auto-completion conditions, which the server alone does.
IMPLEMENT_CLASS(UQQuestStateComponent, "/Script/RKGame", CLASS_Config)

FQOnQuestsReloaded UQQuestStateComponent::OnQuestsReloaded;

UQQuestStateComponent::UQQuestStateComponent(const FObjectInitializer& init) : Super(init)
{
    // The engine calls InitializeComponent only on components that ask for it, and the quest
    // reload and the profile binding happen there.
    bWantsInitializeComponent = true;
    bReplicates = true;
}

void UQQuestStateComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_maxQuestCallsPerSecond", &UQQuestStateComponent::m_maxQuestCallsPerSecond, CPF_Config);
    // These three are the handlers bound with AddUniqueDynamic. Dynamic delegates reach their
    // target through its reflected name, so a handler bound that way has to be declared here.
    c.Function("OnControllerSerumPointsChanged", &UQQuestStateComponent::OnControllerSerumPointsChanged);
    c.Function("OnPawnInventoryChanged", &UQQuestStateComponent::OnPawnInventoryChanged);
    c.Function("OnCharacterLoadProfile", &UQQuestStateComponent::OnCharacterLoadProfile);
}

// ---------------------------------------------------------------------------------------------
// lifecycle

void UQQuestStateComponent::OnRegister()
{
    Super::OnRegister();
    AQPlayerController* controller = Cast<AQPlayerController>(GetOwner());
    if (!controller || controller->HasAnyFlags(RF_ClassDefaultObject)) return;
    // Registration can happen more than once in a component's life. The handle test keeps a second
    // pass from binding twice, which would run the handler twice for one event; the dynamic
    // delegate below gets the same protection from AddUniqueDynamic.
    if (!m_possessionHandle.IsValid()) m_possessionHandle = controller->OnPossessionChanged.AddUObject(this, &UQQuestStateComponent::OnControllerPawnChanged);
    if (!m_teamHandle.IsValid()) m_teamHandle = controller->OnPawnTeamChanged.AddUObject(this, &UQQuestStateComponent::OnControllerPawnTeamChanged);
    AQPlayerReplicationInfo::OnPlayerSerumPointsChanged.AddUniqueDynamic(this, &UQQuestStateComponent::OnControllerSerumPointsChanged);
    if (!m_destroyedHandle.IsValid()) m_destroyedHandle = AQPlayerController::OnPlayerControllerDestroyed.AddUObject(this, &UQQuestStateComponent::OnPlayerDestroyed);
    if (!m_statisticsHandle.IsValid())
        m_statisticsHandle = UQStatistics::GetChangeDelegate(EQStatisticsEventType::PlayerKill).AddUObject(this, &UQQuestStateComponent::OnStatisticsChanged);
}

void UQQuestStateComponent::InitializeComponent()
{
    Super::InitializeComponent();
    AQPlayerController* controller = Cast<AQPlayerController>(GetOwner());
    if (!controller) return;
    // The items must exist before the profile is applied below: ApplyProfileQuestData finds them
    // by hash and skips a record that has no item.
    if (UQQuestCollection* collection = UQQuestCollection::GetQuestCollection(controller)) ReloadQuests(collection);
    UQPlayerCharacterPersistenceComponent* persistence =
        controller->m_characterPersistenceComp ? controller->m_characterPersistenceComp : controller->FindComponentByClass<UQPlayerCharacterPersistenceComponent>();
    checkf(persistence, "persistanceComp");
    // a profile set before the quests were built is applied now; later ones arrive through the event
    if (controller->HasAuthority() && persistence->m_profileInitialized) ApplyProfileQuestData(persistence->GetCurrentProfileData()->m_saveData.m_quests);
    persistence->OnCharacterProfileLoaded.AddUniqueDynamic(this, &UQQuestStateComponent::OnCharacterLoadProfile);
    if (!m_loadingScreenHandle.IsValid())
        m_loadingScreenHandle = controller->OnLoadingScreenClosed.AddUObject(this, &UQQuestStateComponent::OnBlockingScreenClosed);
}

void UQQuestStateComponent::OnUnregister()
{
    if (AQPlayerController* controller = Cast<AQPlayerController>(GetOwner()))
    {
        // Presents the unregistration as the loss of the current pawn, so that
        // OnControllerPawnChanged drops the inventory binding. It is limited to the server because
        // the handler refuses to run elsewhere and would log a warning.
        if (controller->HasAuthority()) OnControllerPawnChanged(controller, controller->GetPawn(), nullptr);
        controller->OnPossessionChanged.Remove(m_possessionHandle);
        controller->OnPawnTeamChanged.Remove(m_teamHandle);
        controller->OnLoadingScreenClosed.Remove(m_loadingScreenHandle);
        if (UQPlayerCharacterPersistenceComponent* persistence = controller->m_characterPersistenceComp)
            persistence->OnCharacterProfileLoaded.RemoveDynamic(this, &UQQuestStateComponent::OnCharacterLoadProfile);
    }
    // OnRegister binds only where the handle is invalid, so a handle left set here would keep a
    // component that registers again from hearing these events.
    m_possessionHandle.Reset();
    m_teamHandle.Reset();
    m_loadingScreenHandle.Reset();
    AQPlayerReplicationInfo::OnPlayerSerumPointsChanged.RemoveDynamic(this, &UQQuestStateComponent::OnControllerSerumPointsChanged);
    AQPlayerController::OnPlayerControllerDestroyed.Remove(m_destroyedHandle);
    m_destroyedHandle.Reset();
    UQStatistics::GetChangeDelegate(EQStatisticsEventType::PlayerKill).Remove(m_statisticsHandle);
    m_statisticsHandle.Reset();
    Super::OnUnregister();
}

// ---------------------------------------------------------------------------------------------
// the reload

bool UQQuestStateComponent::ReloadQuests(UQQuestCollection* collection)
{
    // Without a collection the present items stay as they are; the tables are emptied only after
    // this test.
    if (!collection) return false;
    // The map's shared pointers own the items and everything else holds raw pointers. A pointer
    // taken from GetQuestItem before a reload may dangle after it, so look the item up again by
    // id.
    m_questItems.Reset();
    m_idOfHash.Reset();

    FReloadLinks links;
    TArray<UQQuestNodeItem*> mainNodes;
    TArray<UQQuestNodeItem*> subNodes;
    for (const UQQuestDefinition* definition : collection->m_QuestDefinitions)
    {
        if (!definition) continue;
        definition->GetMainQuestItemNodes(mainNodes);
        for (UQQuestNodeItem* node : mainNodes)
        {
            // a numbered copy is made, with its sub-quests, through the node it copies: every
            // player's reload gives the same hierarchy
            if (node->m_isAutogenerated) continue;
            // Receives the numbered copies of the main node, in rising order, so that the loop
            // below can give each copy its own set of sub-quests.
            TArray<UQQuestNodeItem*> copies;
            CreateQuestItem(node, nullptr, 0, copies, links);
            subNodes.Reset();
            node->GetSubQuests(subNodes);
            for (UQQuestNodeItem* sub : subNodes) CreateQuestItem(sub, node, 0, copies, links);
            for (int32 k = 0; k < copies.Num(); ++k)
            {
                // Copy k carries number k + 1, and its sub-quests take the same number. A main
                // quest Hunt with m_autogenAmount 3 and a sub-quest Track gives Hunt, Hunt1 and
                // Hunt2 with Track, Track1 and Track2, provided those ids are free.
                for (UQQuestNodeItem* sub : subNodes) CreateQuestItem(sub, copies[k], k + 1, copies, links);
            }
        }
    }

    // link: parents take their shared children's scope
    for (const TPair<FName, TSharedPtr<FQS_QuestItem>>& entry : m_questItems)
    {
        // Links were noted as ids while the items were made and are resolved only now, because a
        // quest may depend on one that comes later in the collection. Ids without an item are
        // passed over.
        FQS_QuestItem& item = *entry.Value;
        if (const TArray<FName>* children = links.m_children.Find(entry.Key))
        {
            for (const FName& childId : *children)
            {
                FQS_QuestItem* child = GetQuestItem(childId);
                if (!child) continue;
                item.m_subQuests.Add(child);
                child->m_parent = &item;
                // A child of player scope leaves the parent's scope alone. Among several shared
                // children the last in the list decides: Team followed by All makes the parent
                // All.
                if (child->GetScope() != EQQuestItemScope::QQIS_Player) item.SetScope(child->GetScope());
            }
        }
        if (const TArray<FName>* dependencies = links.m_dependencies.Find(entry.Key))
        {
            for (const FName& dependencyId : *dependencies)
            {
                if (FQS_QuestItem* dependency = GetQuestItem(dependencyId)) item.m_linkedQuests.Add(dependency);
            }
        }
    }
    // A pass of its own, so that parents, sub-quests and linked quests are in place across the
    // whole table before SetUp runs on the first item.
    for (const TPair<FName, TSharedPtr<FQS_QuestItem>>& entry : m_questItems) entry.Value->SetUp();

    // PrepareReplication takes changes of the Replication type as coming from a record and does
    // not pass them on to the players who share the quest. A reload therefore brings this player
    // up to date without disturbing the others.
    FQScopedQuestInstigation instigation(EQQuestChangeInstigationType::Replication);
    FQQuestStateChangesTracker changes(EQQuestChangeEventType::Replication);
    // Has to come before the contribution step below, which tests IsActive: a fresh item learns
    // from these records whether its quest is running.
    ApplyReplicatedRecords(changes);
    AQPlayerController* controller = Cast<AQPlayerController>(GetOwner());
    if (controller && controller->HasAuthority())
    {
        // a rejoining player's share of an active quest comes back
        for (const TPair<FName, TSharedPtr<FQS_QuestItem>>& entry : m_questItems)
        {
            FQS_QuestItem& item = *entry.Value;
            if (item.m_contribution.m_type == EQQuestContributionSystemType::None || !item.IsActive() || !item.IsRelevantForGroup(controller)) continue;
            item.m_contribution.RestoreDepartedContribution(item, changes);
        }
    }
    if (controller)
    {
        FQQuestStateValues::ClearGlobalStates(controller);
        // Listeners hear of the reload before the gathered changes are committed, but after the
        // items are linked and carry their replicated state.
        OnQuestsReloaded.Broadcast(controller);
    }
    changes.CommitChanges();
    return true;
}

// Works in two modes. With index 0 it makes the node's own item and its numbered copies, and
// reports the copies in r_newNodes. With a parent and an index above 0 it makes just the copy of
// that number, for a parent that is itself a copy. An index without a parent is ignored.
void UQQuestStateComponent::CreateQuestItem(UQQuestNodeItem* node, UQQuestNodeItem* parent, int32 index, TArray<UQQuestNodeItem*>& r_newNodes,
                                            FReloadLinks& r_links)
{
    if (!node) return;
    const int32 first = (parent && index != 0) ? index : 0;
    int32 count = 1;
    if (first == 0)
    {
        // Tested in the first mode alone: when a single numbered copy is asked for, the original's
        // item normally exists already and is no duplicate. The first definition of an id wins,
        // and later ones are dropped with a warning.
        if (m_questItems.Contains(node->Id))
        {
            UE_LOG(LogQQuest, Warning, "Duplicated quest item: %s.", *node->Id.ToString());
            return;
        }
        // A sub-quest whose parent is multiplied gets one item here, because ReloadQuests asks for
        // its further copies once for each copy of the parent. Otherwise the node's own amount
        // counts, and an amount of 0 still gives the one original.
        count = (parent && parent->m_autogenAmount > 0) ? 1 : FMath::Max(node->m_autogenAmount, 1);
    }
    // An amount of 3 runs passes 0 to 2, the original and copies 1 and 2. Index 2 runs pass 2
    // alone.
    const int32 last = first == 0 ? count - 1 : first;
    for (int32 pass = first; pass <= last; ++pass)
    {
        if (pass == 0)
        {
            MakeQuestItem(node, parent, r_links);
            continue;
        }
        // The id is built from the original's id and the number, so Hunt in pass 2 becomes Hunt2.
        // Records are matched to items by the hash of the quest id, so the naming has to come out
        // the same wherever the items are built.
        const FName copyId(*FString::Printf("%s%i", *node->Id.ToString(), pass));
        UQQuestDefinition* definition = node->GetQuestDefinition();
        UQQuestNodeItem* copy = definition ? definition->FindQuestItemNode(copyId) : nullptr;
        // An authored node that happens to bear the id is not taken for a copy.
        if (copy && !copy->m_isAutogenerated) copy = nullptr;
        if (m_questItems.Contains(copyId))
        {
            UE_LOG(LogQQuest, Warning, "Auto generated quest id does already exist: %s.", *copyId.ToString());
            continue;
        }
        // The definition is shared by the players' components, so a copy that an earlier reload
        // added to it is used again instead of being made anew.
        if (!copy)
        {
            // The original serves as the template, so the copy starts with its property values.
            // The id, the amount and the flag must then be changed: a kept amount would let the
            // copy be multiplied itself, and without the flag ReloadQuests would treat it as an
            // authored main quest.
            copy = NewObject<UQQuestNodeItem>(node->GetOuter(), node->GetClass(), NAME_None, RF_NoFlags, node);
            copy->Id = copyId;
            copy->m_autogenAmount = 0;
            copy->m_isAutogenerated = true;
            if (definition) definition->GraphNodes.AddUnique(copy);
        }
        if (first == 0) r_newNodes.Add(copy);
        MakeQuestItem(copy, parent, r_links);
    }
}

void UQQuestStateComponent::MakeQuestItem(UQQuestNodeItem* node, UQQuestNodeItem* parent, FReloadLinks& r_links)
{
    // The item goes into both tables at once, but its parent and dependencies are merely noted by
    // id in r_links; ReloadQuests connects them when the table is complete.
    TSharedPtr<FQS_QuestItem> item = MakeShared<FQS_QuestItem>(node, this);
    m_questItems.Add(node->Id, item);
    m_idOfHash.Add(item->GetQuestIdHash(), node->Id);
    if (parent) r_links.m_children.FindOrAdd(parent->Id).Add(node->Id);
    TArray<UQQuestNodeItem*> dependencies;
    node->GetDependencies(dependencies);
    for (const UQQuestNodeItem* dependency : dependencies) r_links.m_dependencies.FindOrAdd(node->Id).Add(dependency->Id);
    TArray<UQQuestNodeConditionable*> conditions;
    node->GetAutoCompletionConditions(conditions);
    for (const UQQuestNodeConditionable* conditionable : conditions)
    {
        if (!conditionable) continue;
        // CreateCondition may return null, in which case the item simply goes without that
        // condition.
        if (TSharedPtr<FQQuestAutoCompletionCondition> condition = CreateCondition(node->Id, conditionable)) item->AddCondition(condition);
    }
}

void UQQuestStateComponent::ApplyReplicatedRecords(FQQuestStateChangesTracker& r_changes)
{
    // Takes the game-wide records first, then the player's own state and share, then his team's.
    // Changes go into the caller's tracker and are not committed here, and records whose hash
    // matches no item are passed over.
    UWorld* world = GetWorld();
    AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    const EQQuestChangeEventType replication = EQQuestChangeEventType::Replication;
    if (gameState)
    {
        for (const FQS_QuestState& record : gameState->m_questStateShared.m_items)
        {
            if (FQS_QuestItem* item = FindQuestItemByHash(record.m_questIdHash)) item->ApplyQuestState(record, r_changes, replication);
        }
    }
    AQPlayerController* controller = Cast<AQPlayerController>(GetOwner());
    if (!controller) return;
    for (const FQS_QuestState& record : controller->m_questStateNonshared.m_items)
    {
        if (FQS_QuestItem* item = FindQuestItemByHash(record.m_questIdHash)) item->ApplyQuestState(record, r_changes, replication);
    }
    for (const FQQuestStatePlayer& record : controller->m_questState.m_items)
    {
        if (FQS_QuestItem* item = FindQuestItemByHash(record.m_questIdHash)) item->ApplyPlayerState(record, r_changes, replication);
    }
    const QE_TeamIndex team = controller->GetTeamIndex();
    // A player without a team, or whose team is not present in the game state yet, has no team
    // records to take.
    if (!gameState || team == QTI_NoTeam || !gameState->m_teams.IsValidIndex(team) || !gameState->m_teams[team]) return;
    for (const FQS_QuestState& record : gameState->m_teams[team]->m_questStateTeamShared.m_items)
    {
        if (FQS_QuestItem* item = FindQuestItemByHash(record.m_questIdHash)) item->ApplyQuestState(record, r_changes, replication);
    }
}

// ---------------------------------------------------------------------------------------------
// lookups

FQS_QuestItem* UQQuestStateComponent::GetQuestItem(FName questId) const
{
    if (questId.IsNone()) return nullptr;
    const TSharedPtr<FQS_QuestItem>* item = m_questItems.Find(questId);
    return item ? item->Get() : nullptr;
}

// A lookup through a given player's component; a null player, an empty id or a player without the
// component gives null.
FQS_QuestItem* UQQuestStateComponent::GetQuestItem(const AQPlayerController* player, FName questId)
{
    if (!player || questId.IsNone() || !player->m_questStateComponent) return nullptr;
    return player->m_questStateComponent->GetQuestItem(questId);
}

FQS_QuestItem* UQQuestStateComponent::FindQuestItemByHash(uint32 questIdHash) const
{
    // Hash 0 stands for no quest and is never looked up.
    if (questIdHash == 0) return nullptr;
    if (const FName* id = m_idOfHash.Find(questIdHash)) return GetQuestItem(*id);
    return nullptr;
}

// Gives the existing item when there is one. A new item is made from the bare id, without node,
// links or conditions, and must be set up here because it misses the reload's passes. The next
// ReloadQuests empties the table and does not bring it back.
FQS_QuestItem* UQQuestStateComponent::AddQuestItem(FName questId)
{
    if (questId.IsNone()) return nullptr;
    if (FQS_QuestItem* existing = GetQuestItem(questId)) return existing;
    TSharedPtr<FQS_QuestItem> item = MakeShared<FQS_QuestItem>(questId, this);
    m_questItems.Add(questId, item);
    m_idOfHash.Add(item->GetQuestIdHash(), questId);
    item->SetUp();
    return item.Get();
}

// The visitor runs inside the walk over the map and must not add or remove items, since that would
// invalidate the iteration.
void UQQuestStateComponent::ForEachQuestItem(const std::function<void(FQS_QuestItem&)>& visit) const
{
    for (const TPair<FName, TSharedPtr<FQS_QuestItem>>& entry : m_questItems) visit(*entry.Value);
}

// The dynamic selection manager caches this answer for each player to tell whether he is busy, so
// a change to what counts here also changes who gets quests proposed. A hidden quest does not make
// a player busy.
bool UQQuestStateComponent::IsAnyQuestInProcess() const
{
    for (const TPair<FName, TSharedPtr<FQS_QuestItem>>& entry : m_questItems)
    {
        const FQS_QuestItem& item = *entry.Value;
        if (item.IsActive() && item.IsInProcess() && !item.IsHidden()) return true;
    }
    return false;
}

// Appends to the list without emptying it, unlike GetQuestsByFilter, so a caller that reuses an
// array has to reset it first.
void UQQuestStateComponent::GetActiveQuests(TArray<FQS_QuestItem*>& r_items, bool onlyIncomplete) const
{
    for (const TPair<FName, TSharedPtr<FQS_QuestItem>>& entry : m_questItems)
    {
        FQS_QuestItem* item = entry.Value.Get();
        if (item->IsActive() && !(onlyIncomplete && item->IsCompleted()) && !item->IsHidden()) r_items.Add(item);
    }
}

int32 UQQuestStateComponent::GetQuestsByFilter(const UQQuestStateComponent* component, TArray<FQS_QuestItem*>& r_items, const FQQuestFilter& filter)
{
    // Emptied before the early return, so a maximum of 0 or a null component leaves an empty list
    // and not the caller's old entries.
    r_items.Empty();
    if (filter.m_maximum == 0 || !component) return 0;
    // Each property has a pair of bits, and the item's value picks the one that must be set. With
    // both bits of a pair set the test passes for either value; with neither it fails for both. In
    // AllOf mode each of the four pairs therefore needs at least one bit: Activated with
    // NotCompleted and nothing else matches no item there, since the scope and in-process tests
    // fail.
    const auto accepts = [&filter](bool value, uint16 whenSet, uint16 whenClear) { return (filter.m_states & (value ? whenSet : whenClear)) != 0; };
    for (const TPair<FName, TSharedPtr<FQS_QuestItem>>& entry : component->m_questItems)
    {
        FQS_QuestItem* item = entry.Value.Get();
        if ((filter.m_mode & FQQuestFilter::SkipHidden) && item->IsHidden()) continue;
        // An item counts as a sub-item when it has a parent, however deep it sits. A filter with
        // neither hierarchy bit set finds nothing.
        const uint8 level = item->m_parent ? FQQuestFilter::SubItems : FQQuestFilter::TopLevel;
        if ((filter.m_hierarchy & level) == 0) continue;
        const bool tests[] = {
            accepts(item->IsActive(), FQQuestFilter::Activated, FQQuestFilter::NotActivated),
            accepts(item->IsCompleted(), FQQuestFilter::Completed, FQQuestFilter::NotCompleted),
            accepts(item->GetScope() == EQQuestItemScope::QQIS_Player, FQQuestFilter::PlayerScope, FQQuestFilter::Shared),
            accepts(item->IsInProcess(), FQQuestFilter::InProcess, FQQuestFilter::NotInProcess),
        };
        bool all = true;
        bool any = false;
        for (bool passed : tests)
        {
            all &= passed;
            any |= passed;
        }
        if (!((filter.m_mode & FQQuestFilter::AllOf) ? all : any)) continue;
        r_items.Add(item);
        // Items are visited in the map's order, so that order decides which ones are kept when
        // more match than the maximum allows.
        if (static_cast<uint32>(r_items.Num()) >= filter.m_maximum) break;
    }
    return r_items.Num();
}

// ---------------------------------------------------------------------------------------------
// records

void UQQuestStateComponent::ApplyProfileQuestData(const TArray<FQQuestPersistentData>& records)
{
    // the server's items are the truth a client mirrors: a client's own copy of its profile never
    // moves its items away from the server's records
    const AActor* owner = GetOwner();
    if (!owner || !owner->HasAuthority())
    {
        UE_LOG(LogQQuest, Warning, "Called UQQuestStateComponent::ApplyProfileQuestData on client.");
        return;
    }
    FQQuestStateChangesTracker changes(EQQuestChangeEventType::Load);
    for (const FQQuestPersistentData& record : records)
    {
        FQS_QuestItem* item = FindQuestItemByHash(record.m_questIdHash);
        // A profile may hold records of quests that are not in the table; they are ignored here
        // and the other records still apply.
        if (!item) continue;
        item->RestoreFromPersistentData(record, changes, EQQuestChangeEventType::Load);
        UE_LOG(LogQQuest, Verbose, "Restored quest %s of %s from its profile: active %d completed %d in process %d amount %d", *item->GetQuestId().ToString(),
               *owner->GetName(), item->IsActive() ? 1 : 0, item->IsCompleted() ? 1 : 0, item->IsInProcess() ? 1 : 0, static_cast<int32>(item->m_amountCompleted));
    }
    changes.CommitChanges();
}

// Unlike ApplyProfileQuestData this has no authority test, because clients use it too, for
// instance to take over a new team's records. The event type is handed both to the tracker and to
// each item.
void UQQuestStateComponent::ApplyQuestStateRecords(const TArray<FQS_QuestState>& records, EQQuestChangeEventType eventType)
{
    FQQuestStateChangesTracker changes(eventType);
    for (const FQS_QuestState& record : records)
    {
        if (FQS_QuestItem* item = FindQuestItemByHash(record.m_questIdHash)) item->ApplyQuestState(record, changes, eventType);
    }
    changes.CommitChanges();
}

void UQQuestStateComponent::ApplyPlayerStateRecords(const TArray<FQQuestStatePlayer>& records, EQQuestChangeEventType eventType)
{
    FQQuestStateChangesTracker changes(eventType);
    for (const FQQuestStatePlayer& record : records)
    {
        if (FQS_QuestItem* item = FindQuestItemByHash(record.m_questIdHash)) item->ApplyPlayerState(record, changes, eventType);
    }
    changes.CommitChanges();
}

void UQQuestStateComponent::ResetTeamQuests(const TArray<FQS_QuestState>& records)
{
    // The records serve only to name the quests; their values are not read. Each item found goes
    // back to inactive, not completed and without tier, with its combined share cleared.
    FQQuestStateChangesTracker changes(EQQuestChangeEventType::Default);
    for (const FQS_QuestState& record : records)
    {
        FQS_QuestItem* item = FindQuestItemByHash(record.m_questIdHash);
        if (!item) continue;
        FQScopedQuestInstigation instigation(EQQuestChangeInstigationType::Scripted);
        // Progress is flagged as changed only when there were numbers to clear, so an untouched
        // quest reports no progress change.
        if (item->m_contribution.m_combined != 0 || item->m_contribution.m_maximum != 0)
        {
            item->m_contribution.m_combined = 0;
            item->m_contribution.m_maximum = 0;
            changes.SetStateChanged(item, FQQuestStateChanges::CompletionProgressBit);
        }
        item->SetActive(false, nullptr, changes, EQQuestChangeEventType::Default, nullptr, true);
        item->SetCompleted(false, nullptr, changes, EQQuestChangeEventType::Default, nullptr, true);
        item->SetTier(EQRewardTier::None, changes);
        // Leaving a team drops the completion count too, whereas ResetAllQuests keeps it.
        item->m_amountCompleted = 0;
    }
    changes.CommitChanges();
}

void UQQuestStateComponent::ResetAllQuests()
{
    FQQuestStateChangesTracker changes(EQQuestChangeEventType::Default);
    for (const TPair<FName, TSharedPtr<FQS_QuestItem>>& entry : m_questItems)
    {
        FQS_QuestItem* item = entry.Value.Get();
        FQScopedQuestInstigation instigation(EQQuestChangeInstigationType::Scripted);
        // the other players' departed shares stay: only this player's progress goes
        item->m_contribution.ResetContribution(*item, false);
        item->m_contribution.m_combined = 0;
        // Taken before the setters run, so the count put back at the end of the step is the one
        // from before the reset, whatever the setters do to it. Nothing else of the record is
        // used.
        const FQS_QuestState record = item->MakeQuestState();
        item->SetActive(false, nullptr, changes, EQQuestChangeEventType::Default, nullptr, true);
        item->SetCompleted(false, nullptr, changes, EQQuestChangeEventType::Default, nullptr, true);
        item->SetTier(EQRewardTier::None, changes);
        // the completion count survives the reset
        item->m_amountCompleted = record.m_amountCompleted;
    }
    changes.CommitChanges();
}

// Adds the record or updates the known one with the same hash, and returns whether anything was
// marked for replication. An equal record is left unmarked, so repeated calls cost no traffic.
bool UQQuestStateComponent::UpdateQuestState(FQQuestStateArray& r_array, const FQS_QuestState& record)
{
    FQS_QuestState* known = r_array.m_items.FindByPredicate([&record](const FQS_QuestState& r) { return r.m_questIdHash == record.m_questIdHash; });
    if (!known)
    {
        // The element inside the array must be marked, not the caller's record, since the marking
        // belongs to the array's own entry.
        r_array.MarkItemDirty(r_array.m_items.Emplace_GetRef(record));
        return true;
    }
    // The load flag is not compared: a record that differs in nothing else is not sent again, and
    // the known one keeps its old flag. UpdatePlayerState does compare it. A field added to the
    // record needs a place both in this test and in the copy below, or its changes are not sent.
    if (known->m_amountCompleted == record.m_amountCompleted && known->m_active == record.m_active && known->m_completed == record.m_completed &&
        known->m_tier == record.m_tier && known->m_contributionState.m_progressMax == record.m_contributionState.m_progressMax &&
        known->m_contributionState.m_progressCombined == record.m_contributionState.m_progressCombined)
        return false;
    known->m_amountCompleted = record.m_amountCompleted;
    known->m_active = record.m_active;
    known->m_completed = record.m_completed;
    known->m_isInstigatedByLoad = record.m_isInstigatedByLoad;
    known->m_tier = record.m_tier;
    known->m_contributionState = record.m_contributionState;
    r_array.MarkItemDirty(*known);
    return true;
}

bool UQQuestStateComponent::UpdatePlayerState(FQQuestStatePlayerArray& r_array, const FQQuestStatePlayer& record)
{
    FQQuestStatePlayer* known = r_array.m_items.FindByPredicate([&record](const FQQuestStatePlayer& r) { return r.m_questIdHash == record.m_questIdHash; });
    if (!known)
    {
        r_array.MarkItemDirty(r_array.m_items.Emplace_GetRef(record));
        return true;
    }
    // The load flag counts here, so a change made in play that ends with the same values as a
    // loaded record is still sent, with the flag cleared.
    if (known->m_inProcess == record.m_inProcess && known->m_isInstigatedByLoad == record.m_isInstigatedByLoad &&
        known->m_contributionState.m_progress == record.m_contributionState.m_progress &&
        known->m_contributionState.m_isOwnerBestPerformer == record.m_contributionState.m_isOwnerBestPerformer)
        return false;
    known->m_inProcess = record.m_inProcess;
    known->m_isInstigatedByLoad = record.m_isInstigatedByLoad;
    known->m_contributionState = record.m_contributionState;
    r_array.MarkItemDirty(*known);
    return true;
}

void UQQuestStateComponent::PrepareReplication(FQS_QuestItem& item, const FQQuestStateChanges& changes)
{
    // A running timer alone does not touch the records, which spares the network an update for
    // each step of it.
    if (!changes.HasAnyChangeButTimer()) return;
    AQPlayerController* owner = Cast<AQPlayerController>(GetOwner());
    if (!owner || !owner->HasAuthority()) return;
    const bool byLoad = changes.m_instigationType == EQQuestChangeInstigationType::Load;
    // a change that took a saved or a replicated record is no news for the players who share the
    // quest: a profile restores only this player's own count, and the world's records are theirs already
    const bool fromRecord = byLoad || changes.m_instigationType == EQQuestChangeInstigationType::Replication ||
                            changes.m_instigationType == EQQuestChangeInstigationType::ReplicationLoad;
    // The player's own part, his in-process state and his share, is written whatever the quest's
    // scope. The scope decides below where the common part goes.
    FQQuestStatePlayer playerRecord = item.MakePlayerState();
    playerRecord.m_isInstigatedByLoad = byLoad;
    UpdatePlayerState(owner->m_questState, playerRecord);
    FQS_QuestState record = item.MakeQuestState();
    record.m_isInstigatedByLoad = byLoad;
    // a share written into another player's item by a contribution update carries only the numbers:
    // that item's state may be about to change within the same update
    const bool progressOnly = !changes.m_isActiveChanged && !changes.m_isCompletedChanged && !changes.m_isTierChanged;

    UWorld* world = GetWorld();
    AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    // Gathers the players into a list before any of them is written to, so that whatever a
    // propagation sets off cannot disturb the walk over the world's controllers. The owner is left
    // out because his item is where the change came from.
    const auto otherPlayers = [world, owner](const std::function<bool(AQPlayerController&)>& shares) {
        TArray<AQPlayerController*> players;
        for (APlayerController* controller : world ? world->GetPlayerControllers() : TArray<APlayerController*>())
        {
            AQPlayerController* player = Cast<AQPlayerController>(controller);
            if (player && player != owner && shares(*player)) players.Add(player);
        }
        return players;
    };
    switch (item.GetScope())
    {
    case EQQuestItemScope::QQIS_Player:
        UpdateQuestState(owner->m_questStateNonshared, record);
        break;
    case EQQuestItemScope::QQIS_Team:
    {
        // The guard is up while another player's component writes into this one. Passing the
        // change on again would send it back to its origin, and the two would answer each other
        // without end.
        if (m_propagationGuard || fromRecord) break;
        const QE_TeamIndex team = owner->GetTeamIndex();
        if (team != QTI_NoTeam && gameState && gameState->m_teams.IsValidIndex(team) && gameState->m_teams[team])
        {
            // The team's record is written before the members' items, and it is what a player who
            // joins the team later takes over in OnControllerPawnTeamChanged.
            UpdateQuestState(gameState->m_teams[team]->m_questStateTeamShared, record);
            gameState->m_teams[team]->ForceNetUpdate();
        }
        // players without a team share among themselves as well
        for (AQPlayerController* player : otherPlayers([team](AQPlayerController& p) { return p.GetTeamIndex() == team; })) PropagateToPlayer(player, record, progressOnly);
        break;
    }
    case EQQuestItemScope::QQIS_All:
    {
        if (m_propagationGuard || fromRecord) break;
        if (gameState)
        {
            UpdateQuestState(gameState->m_questStateShared, record);
            gameState->ForceNetUpdate();
        }
        for (AQPlayerController* player : otherPlayers([](AQPlayerController&) { return true; })) PropagateToPlayer(player, record, progressOnly);
        break;
    }
    case EQQuestItemScope::QQIS_Group:
    {
        // A group has no record array of its own, so each member keeps a copy among his nonshared
        // records. This one is written ahead of the guard test, so the owner's copy stays current
        // even when the change came from another member or from a profile.
        UpdateQuestState(owner->m_questStateNonshared, record);
        if (m_propagationGuard || fromRecord) break;
        const FName groupId = item.GetGroupId();
        // An item without a group, or an owner who is not in it, ends with his own record and
        // touches nobody else.
        if (groupId.IsNone() || !FQQuestGroup::IsPlayerInGroup(groupId, owner)) break;
        for (AQPlayerController* member : otherPlayers([groupId](AQPlayerController& p) { return FQQuestGroup::IsPlayerInGroup(groupId, &p); }))
        {
            PropagateToPlayer(member, record, progressOnly);
            // Written even when the member has no component or no such item, in which case
            // PropagateToPlayer does nothing. If his record already holds these values,
            // UpdateQuestState leaves it unmarked.
            UpdateQuestState(member->m_questStateNonshared, record);
        }
        break;
    }
    }
    // The breaks above leave the switch and not the method, so the owner's controller is pushed
    // out in each case, also when the guard stopped the propagation.
    owner->ForceNetUpdate();
}

void UQQuestStateComponent::PropagateToPlayer(AQPlayerController* player, const FQS_QuestState& record, bool progressOnly)
{
    UQQuestStateComponent* component = player ? player->m_questStateComponent : nullptr;
    if (!component) return;
    // The former value is kept and put back instead of clearing the flag, so a nested propagation
    // into the same component does not lower the guard of the outer one.
    const bool wasGuarded = component->m_propagationGuard;
    // Stays up until the changes are committed, so that the changes made here are not passed on to
    // further players. It is a plain flag that nothing lowers by itself: a new way out of this
    // method has to restore it as the early return does.
    component->m_propagationGuard = true;
    {
        FQScopedQuestInstigation instigation(EQQuestChangeInstigationType::Scripted);
        FQQuestStateChangesTracker changes(EQQuestChangeEventType::Shared);
        if (FQS_QuestItem* item = component->FindQuestItemByHash(record.m_questIdHash))
        {
            // Compared first so that equal numbers report no progress change. Either number
            // differing is enough: a record of 30 of 100 over an item at 20 of 100 sets both and
            // flags the item.
            if (item->m_contribution.m_combined != record.m_contributionState.m_progressCombined ||
                item->m_contribution.m_maximum != record.m_contributionState.m_progressMax)
            {
                item->m_contribution.m_combined = record.m_contributionState.m_progressCombined;
                item->m_contribution.m_maximum = record.m_contributionState.m_progressMax;
                changes.SetStateChanged(item, FQQuestStateChanges::CompletionProgressBit);
            }
            // Leaves active, completed, tier and count as they are. The record was made while its
            // sender's update was still under way, so its state fields could overwrite a newer
            // state here.
            if (progressOnly)
            {
                changes.CommitChanges();
                component->m_propagationGuard = wasGuarded;
                return;
            }
            item->SetActive(record.m_active, nullptr, changes, EQQuestChangeEventType::Shared, nullptr, true);
            item->SetCompleted(record.m_completed, nullptr, changes, EQQuestChangeEventType::Shared, nullptr, true);
            item->SetTier(record.m_tier, changes);
            // Set after SetCompleted so that the sender's count is the one that remains.
            item->m_amountCompleted = record.m_amountCompleted;
        }
        changes.CommitChanges();
    }
    component->m_propagationGuard = wasGuarded;
}

// ---------------------------------------------------------------------------------------------
// auto-completion

void UQQuestStateComponent::UpdateAllAutoCompletionStates(uint8 reasons)
{
    // The reasons are a bit set, as the handlers below use it: 1 for the inventory, 2 for kill
    // statistics, 4 for serum points, and 7 for all of them.
    AActor* owner = GetOwner();
    if (!owner || !owner->HasAuthority())
    {
        UE_LOG(LogQQuest, Warning, "Called UQQuestStateComponent::UpdateAllAutoCompletionStates on client.");
        return;
    }
    // one pass: each node's table is refreshed and each scope's figures gathered once for all players
    FQQuestConditionCache::FScopedPass pass;
    // The owner goes first, over all his items and with their conditions marked dirty, since the
    // event concerned him. The others follow with their shared items only and without marking.
    UpdateAutoCompletionState(reasons, false, true);
    UWorld* world = GetWorld();
    for (APlayerController* controller : world ? world->GetPlayerControllers() : TArray<APlayerController*>())
    {
        AQPlayerController* player = Cast<AQPlayerController>(controller);
        if (player && player != owner && player->m_questStateComponent) player->m_questStateComponent->UpdateAutoCompletionState(reasons, true, false);
    }
}

void UQQuestStateComponent::UpdateAutoCompletionState(uint8 reasons, bool onlyShared, bool markDirty)
{
    AActor* owner = GetOwner();
    if (!owner || !owner->HasAuthority())
    {
        UE_LOG(LogQQuest, Warning, "Called UQQuestStateComponent::UpdateAutoCompletionState on client.");
        return;
    }
    // The dirty kinds are numbered differently from the reason bits: reason 1 gives 1, 2 gives 3,
    // 4 gives 2, and the full set 7 gives 0. The handlers pass one of these four values.
    const uint8 dirtyKind = reasons == 7 ? 0 : (reasons & 1) ? 1 : (reasons & 2) ? 3 : (reasons & 4) ? 2 : 0;
    FQQuestStateChangesTracker changes(EQQuestChangeEventType::Default);
    for (const TPair<FName, TSharedPtr<FQS_QuestItem>>& entry : m_questItems)
    {
        FQS_QuestItem& item = *entry.Value;
        // Another player's event cannot complete a quest of player scope, and a shared item
        // without conditions has nothing to evaluate.
        if (onlyShared && (item.GetScope() == EQQuestItemScope::QQIS_Player || !item.HasConditions())) continue;
        // Marking has to precede the update of the same item, which would otherwise evaluate
        // before it is told that its input changed.
        if (markDirty) item.MarkConditionsDirty(dirtyKind);
        item.UpdateAutoCompletionState(changes, reasons, EQQuestChangeEventType::Default);
    }
    changes.CommitChanges();
}

// ---------------------------------------------------------------------------------------------
// handlers

void UQQuestStateComponent::OnCharacterLoadProfile(FQPlayerCharacterSaveData& newProfile)
{
    ApplyProfileQuestData(newProfile.m_quests);
}

void UQQuestStateComponent::OnBlockingScreenClosed(bool wasfirstTime)
{
    // Flushes at each closing of the screen; whether it was the first time makes no difference.
    for (const TPair<FName, TSharedPtr<FQS_QuestItem>>& entry : m_questItems) entry.Value->FlushPendingChanges();
}

void UQQuestStateComponent::OnControllerPawnChanged(AQPlayerController* pCtrl, APawn* pPawnPrev, APawn* pPawnNew)
{
    if (!pCtrl || !pCtrl->HasAuthority())
    {
        UE_LOG(LogQQuest, Warning, "Called UQQuestStateComponent::OnControllerPawnChanged on client.");
        return;
    }
    // Possession events that leave the pawn the same would otherwise unbind and bind the inventory
    // again for nothing.
    if (pPawnPrev == pPawnNew) return;
    // Gaining a pawn from none is handled as joining the team from no team: nothing is reset, the
    // team's records are applied and the conditions are evaluated.
    if (!pPawnPrev && pPawnNew) OnControllerPawnTeamChanged(pCtrl, QTI_NoTeam, pCtrl->GetTeamIndex());
    // Unbinds from the inventory that was really bound and not from whatever the previous pawn
    // holds now. The reference is weak, so an inventory destroyed in the meantime reads as null
    // and needs no unbinding.
    if (AQInventory* previous = m_boundInventory.Get()) previous->OnItemsChanged.RemoveDynamic(this, &UQQuestStateComponent::OnPawnInventoryChanged);
    m_boundInventory.Reset();
    const AQPawn* pawn = Cast<AQPawn>(pPawnNew);
    // A pawn of another class, or one without an inventory, leaves nothing bound until the next
    // change of pawn.
    if (AQInventory* inventory = pawn ? pawn->GetInventory() : nullptr)
    {
        inventory->OnItemsChanged.AddUniqueDynamic(this, &UQQuestStateComponent::OnPawnInventoryChanged);
        m_boundInventory = inventory;
    }
}

void UQQuestStateComponent::OnControllerPawnTeamChanged(AQPlayerController* pCtrl, QE_TeamIndex prevTeamIndex, QE_TeamIndex newTeamIndex)
{
    UWorld* world = GetWorld();
    AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    if (gameState)
    {
        const bool server = GetOwner() && GetOwner()->HasAuthority();
        // The old team's quests are reset before the new team's records are applied. For a player
        // going from team 0 to team 1 with a quest that both have, the other order would wipe the
        // state just taken from team 1. Equal indices skip the reset.
        if (server && prevTeamIndex != QTI_NoTeam && prevTeamIndex != newTeamIndex && gameState->m_teams.IsValidIndex(prevTeamIndex) &&
            gameState->m_teams[prevTeamIndex])
            ResetTeamQuests(gameState->m_teams[prevTeamIndex]->m_questStateTeamShared.m_items);
        // Runs on clients too, so their items follow the new team's records; the reset above and
        // the evaluation below are the server's.
        if (newTeamIndex != QTI_NoTeam && gameState->m_teams.IsValidIndex(newTeamIndex) && gameState->m_teams[newTeamIndex])
            ApplyQuestStateRecords(gameState->m_teams[newTeamIndex]->m_questStateTeamShared.m_items, EQQuestChangeEventType::Replication);
    }
    // Reason 7, since a change of team can affect conditions of each kind. The test spares clients
    // the warning that the update would log.
    if (GetOwner() && GetOwner()->HasAuthority()) UpdateAllAutoCompletionStates(7);
}

void UQQuestStateComponent::OnControllerSerumPointsChanged(AQPlayerReplicationInfo* pri, int32 serumPoints)
{
    AQPlayerController* owner = Cast<AQPlayerController>(GetOwner());
    if (!owner || !owner->HasAuthority())
    {
        // every machine hears every player's serum points: only the server's own components act
        if (owner && pri && owner->PlayerState == pri) UE_LOG(LogQQuest, Warning, "Called UQQuestStateComponent::OnControllerSerumPointsChanged on client.");
        return;
    }
    // The event is shared by all players, so each component picks out its own player's. Changes of
    // another player's points still reach the shared items here, through the pass that his
    // component starts.
    if (pri && owner->PlayerState == pri) UpdateAllAutoCompletionStates(4);
}

void UQQuestStateComponent::OnPawnInventoryChanged(AQInventory* pInv, UQInventoryItem* pItem)
{
    if (!GetOwner() || !GetOwner()->HasAuthority())
    {
        UE_LOG(LogQQuest, Warning, "Called UQQuestStateComponent::OnPawnInventoryChanged on client.");
        return;
    }
    // The binding is to the inventory of this player's own pawn, so no test of whose inventory
    // changed is needed.
    UpdateAllAutoCompletionStates(1);
}

void UQQuestStateComponent::OnPlayerDestroyed(AQPlayerController* player)
{
    if (!player || !GetOwner()) return;
    // one binding for all the player's items: each item hears of its own owner's end
    if (player == GetOwner())
    {
        // The items hear of their owner's end on clients as well as on the server, which is why
        // this comes before the authority test.
        for (const TPair<FName, TSharedPtr<FQS_QuestItem>>& entry : m_questItems) entry.Value->OnPlayerDestroyed(player);
        return;
    }
    if (!GetOwner()->HasAuthority()) return;
    // another player leaving can change a shared condition
    UpdateAutoCompletionState(7, false, false);
}

void UQQuestStateComponent::OnStatisticsChanged(UQStatistics* statistics, EQStatisticsEventType type, AQPlayerController* player)
{
    AActor* owner = GetOwner();
    if (!owner || !owner->HasAuthority())
    {
        UE_LOG(LogQQuest, Warning, "Called UQQuestStateComponent::OnStatisticsChanged on client.");
        return;
    }
    // The delegate reports the kills of all players. Those of others are left to their own
    // components, whose pass over all players includes the shared items of this one.
    if (player && player == owner) UpdateAllAutoCompletionStates(2);
}
