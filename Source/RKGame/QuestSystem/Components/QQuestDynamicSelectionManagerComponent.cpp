/*
 * Offers players quests by running a repeating cycle on the tick: collect, score, apply.
 * Collecting copies player locations, selector actors and candidate quests into a data block on
 * the game thread. A worker task scores that block and posts its results back to the game thread,
 * where the next tick proposes the chosen quests. m_state tells the tick which step is due, and
 * m_cycle ties a result to the pass that asked for it. Players take part only after they were
 * enabled, and quest-change events mark the cached in-process answer in m_playerStates as
 * outdated.
 */
#include "QuestSystem/Components/QQuestDynamicSelectionManagerComponent.h"

#include "Actor/QDynamicQuestSelectorActor.h"
#include "Core/Platform/Async.h"
#include "Core/Platform/PlatformTLS.h"
#include "Core/Stats/Stats.h"
#include "CoreGame/QGameInfo.h"
#include "Debug/OnScreenDebugMessages.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestGroup.h"
#include "QuestSystem/QQuestIdHash.h"
#include "QuestSystem/QQuestItem.h"
#include "QuestSystem/QQuestStateChanges.h"
#include "QuestSystem/QQuestStats.h"

#include <cmath>

IMPLEMENT_CLASS(UQQuestDynamicSelectionManagerComponent, "/Script/RKGame", CLASS_None)

DECLARE_CYCLE_STAT("Dynamic Quest Selection - Collect Phase", STAT_SelectionUpdateCollect, STATGROUP_QuestSystem);
DECLARE_CYCLE_STAT("Dynamic Quest Selection - Process Phase", STAT_SelectionUpdateProcess, STATGROUP_QuestSystem);
DECLARE_CYCLE_STAT("Dynamic Quest Selection - Apply Phase", STAT_SelectionUpdateApply, STATGROUP_QuestSystem);
DECLARE_CYCLE_STAT("QQuestDynamicSelectionProcessTask", STAT_QQuestDynamicSelectionProcessTask, STATGROUP_TaskGraphTasks);

namespace QQuestDynamicSelection
{
// Seconds that the on-screen error stays visible when a group member would only have been offered
// the default quest.
constexpr float DefaultQuestMessageSeconds = 30.0f;

// Accepts null, so the warnings below can name their context even when the missing context is the
// reason for the warning.
FString ContextName(const UObject* object) { return object ? object->GetName() : FString("None"); }
}  // namespace QQuestDynamicSelection

UQQuestDynamicSelectionManagerComponent::UQQuestDynamicSelectionManagerComponent(const FObjectInitializer& init) : Super(init)
{
    // Each step of the cycle is started from TickComponent, so without ticking no pass would begin
    // and finished results would never be applied.
    PrimaryComponentTick.bCanEverTick = true;
}

void UQQuestDynamicSelectionManagerComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_multiplierDistance", &UQQuestDynamicSelectionManagerComponent::m_multiplierDistance, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_multiplierAmountCompleted", &UQQuestDynamicSelectionManagerComponent::m_multiplierAmountCompleted, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_multiplierPlayersInGroup", &UQQuestDynamicSelectionManagerComponent::m_multiplierPlayersInGroup, CPF_Edit | CPF_BlueprintVisible);
    // Scripts may read the two intervals but not write them. PostInitProperties checks
    // m_updateInterval once and copies it, and a later write would pass by that check.
    c.Property("m_updateInterval", &UQQuestDynamicSelectionManagerComponent::m_updateInterval, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_updateIntervalAfterSuccess", &UQQuestDynamicSelectionManagerComponent::m_updateIntervalAfterSuccess,
               CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Function("GetDynamicQuestSelectionManager", &UQQuestDynamicSelectionManagerComponent::GetDynamicQuestSelectionManager);
    c.Function("EnableDynamicQuestSelectionManager", &UQQuestDynamicSelectionManagerComponent::EnableDynamicQuestSelectionManager);
    c.Function("IsDynamicQuestSelectionManagerEnabled", &UQQuestDynamicSelectionManagerComponent::IsDynamicQuestSelectionManagerEnabled);
    c.Function("EnableDynamicQuestSelectionForPlayer", &UQQuestDynamicSelectionManagerComponent::EnableDynamicQuestSelectionForPlayer);
    c.Function("EnforceDynamicQuestSelectionForPlayer", &UQQuestDynamicSelectionManagerComponent::EnforceDynamicQuestSelectionForPlayer);
    c.Function("IsPlayerEnabledForDynamicQuestSelection", &UQQuestDynamicSelectionManagerComponent::IsPlayerEnabledForDynamicQuestSelection);
}

// ---------------------------------------------------------------------------------------------
// script functions

UQQuestDynamicSelectionManagerComponent* UQQuestDynamicSelectionManagerComponent::GetDynamicQuestSelectionManager(const UObject* worldContextObject)
{
    // A null context and a context without a world end in the same warning and a null result, so
    // callers need just one check.
    const UWorld* world = worldContextObject ? worldContextObject->GetWorld() : nullptr;
    if (!world)
    {
        UE_LOG(LogQQuest, Warning, "UQQuestDynamicSelectionManagerComponent::GetDynamicQuestSelectionManager. Unable to retrieve world context. Context=%s",
               *QQuestDynamicSelection::ContextName(worldContextObject));
        return nullptr;
    }
    // The engine keeps the game mode on the server only, so on a client this yields null and the
    // call ends with the warning below.
    const AQGameInfo* gameMode = world->GetAuthGameMode<AQGameInfo>();
    if (!gameMode)
    {
        UE_LOG(LogQQuest, Warning, "UQQuestDynamicSelectionManagerComponent::GetDynamicQuestSelectionManager. World does not have a AQGameInfo assigned. Context=%s",
               *QQuestDynamicSelection::ContextName(worldContextObject));
        return nullptr;
    }
    // This can still be null when the game mode holds no manager, which is why the callers test
    // the result again.
    return gameMode->m_questSelectionManager;
}

bool UQQuestDynamicSelectionManagerComponent::EnableDynamicQuestSelectionManager(bool enable, const UObject* worldContextObject)
{
    UQQuestDynamicSelectionManagerComponent* manager = GetDynamicQuestSelectionManager(worldContextObject);
    if (!manager) return false;
    // Goes through Activate and Deactivate so that the event bindings follow the active state. The
    // lists of enabled and enforced players are left as they are.
    if (enable)
        manager->Activate(false);
    else
        manager->Deactivate();
    return true;
}

bool UQQuestDynamicSelectionManagerComponent::IsDynamicQuestSelectionManagerEnabled(const UObject* worldContextObject)
{
    const UQQuestDynamicSelectionManagerComponent* manager = GetDynamicQuestSelectionManager(worldContextObject);
    // A missing manager reads as not enabled, so false does not tell the two cases apart.
    return manager && manager->IsActive();
}

bool UQQuestDynamicSelectionManagerComponent::EnableDynamicQuestSelectionForPlayer(AQPlayerController* player, bool enable, const UObject* worldContextObject)
{
    if (!player)
    {
        UE_LOG(LogQQuest, Warning, "UQQuestDynamicSelectionManagerComponent::SetDynamicQuestSelectionForPlayer. Player missing. Called from Actor=%s",
               *QQuestDynamicSelection::ContextName(worldContextObject));
        return false;
    }
    UQQuestDynamicSelectionManagerComponent* manager = GetDynamicQuestSelectionManager(worldContextObject);
    if (!manager) return false;
    // The lists hold weak pointers, so an entry does not keep a controller alive. Entries whose
    // player is gone are dropped during collecting.
    const TWeakObjectPtr<AQPlayerController> key(player);
    // AddUnique keeps a player who is enabled twice from being listed twice, so one removal is
    // enough. Removal leaves a pending enforced request in place.
    if (enable)
        manager->m_enabledPlayers.AddUnique(key);
    else
        manager->m_enabledPlayers.Remove(key);
    return false;
}

// Queues a request that the next idle tick takes up without waiting for the interval. Such a pass
// ignores the cool-down after an earlier selection, but a player with a quest in process is still
// passed over.
bool UQQuestDynamicSelectionManagerComponent::EnforceDynamicQuestSelectionForPlayer(AQPlayerController* player, const UObject* worldContextObject)
{
    if (!player)
    {
        UE_LOG(LogQQuest, Warning, "UQQuestDynamicSelectionManagerComponent::EnforceDynamicQuestSelectionForPlayer. Player missing. Called from Actor=%s",
               *QQuestDynamicSelection::ContextName(worldContextObject));
        return false;
    }
    UQQuestDynamicSelectionManagerComponent* manager = GetDynamicQuestSelectionManager(worldContextObject);
    if (!manager) return false;
    const TWeakObjectPtr<AQPlayerController> key(player);
    // Enforcing does not enable anybody: a player who is not in the enabled list is refused, and
    // nothing is queued.
    if (!manager->m_enabledPlayers.Contains(key)) return false;
    // Several requests before the next idle tick count as one. The request is used up by that pass
    // even if no quest comes out of it.
    manager->m_enforcedPlayers.AddUnique(key);
    return true;
}

bool UQQuestDynamicSelectionManagerComponent::IsPlayerEnabledForDynamicQuestSelection(AQPlayerController* player, const UObject* worldContextObject)
{
    // Unlike the functions that change the lists, this query answers false for a null player
    // without a warning.
    if (!player) return false;
    const UQQuestDynamicSelectionManagerComponent* manager = GetDynamicQuestSelectionManager(worldContextObject);
    return manager && manager->m_enabledPlayers.Contains(TWeakObjectPtr<AQPlayerController>(player));
}

// ---------------------------------------------------------------------------------------------
// component

void UQQuestDynamicSelectionManagerComponent::PostInitProperties()
{
    Super::PostInitProperties();
    // Runs after the base class, so the interval checked here is the value left by the base
    // initialisation.
    float interval = m_updateInterval;
    // the tick takes whole intervals off its clock: a zero or negative one would never end
    if (!(interval >= MinUpdateInterval))
    {
        UE_LOG(LogQQuest, Warning,
               "UQQuestDynamicSelectionManagerComponent::PostInitProperties. Update interval %f is less than %.1f seconds; %.1f seconds are used. Component=%s",
               interval, MinUpdateInterval, MinUpdateInterval, *GetName());
        interval = MinUpdateInterval;
    }
    // The tick compares its clock with this checked copy and not with m_updateInterval, so the
    // divisor it hands to fmod is at least MinUpdateInterval.
    m_currentUpdateInterval = interval;
    // so the first idle tick runs a full pass
    m_timeSinceUpdate = interval;
}

void UQQuestDynamicSelectionManagerComponent::Activate(bool bReset)
{
    // The base class decides whether the state changes. Comparing before and after binds the
    // events only on a real switch from inactive to active, and a repeated call does nothing more.
    const bool wasActive = IsActive();
    Super::Activate(bReset);
    if (wasActive != IsActive()) BindEvents();
}

void UQQuestDynamicSelectionManagerComponent::Deactivate()
{
    const bool wasActive = IsActive();
    Super::Deactivate();
    // The counterpart of Activate: the bindings go only when the component really stopped being
    // active.
    if (wasActive != IsActive()) UnbindEvents();
}

void UQQuestDynamicSelectionManagerComponent::OnUnregister()
{
    // Unbinds whatever the active state is, because the events are static and outlive the
    // component. Running after an earlier Deactivate does no harm, since RemoveAll then finds
    // nothing.
    Super::OnUnregister();
    UnbindEvents();
}

void UQQuestDynamicSelectionManagerComponent::BindEvents()
{
    // The valid handle marks an existing binding. Without this test a second call would bind
    // again, and each quest change would be handled twice.
    if (!m_questChangedHandle.IsValid())
        m_questChangedHandle = FQS_QuestItem::OnAnyQuestChanged.AddUObject(this, &UQQuestDynamicSelectionManagerComponent::OnChangedQuest);
    if (!m_pawnDiedHandle.IsValid())
        m_pawnDiedHandle = AQPlayerController::OnAnyPlayerPawnDied.AddUObject(this, &UQQuestDynamicSelectionManagerComponent::OnPawnDied);
}

void UQQuestDynamicSelectionManagerComponent::UnbindEvents()
{
    // Removes by object and not by handle, so every binding of this component on the event goes at
    // once.
    FQS_QuestItem::OnAnyQuestChanged.RemoveAll(this);
    AQPlayerController::OnAnyPlayerPawnDied.RemoveAll(this);
    // The handles must be reset too, or BindEvents would take them for live bindings and never
    // bind again.
    m_questChangedHandle.Reset();
    m_pawnDiedHandle.Reset();
}

void UQQuestDynamicSelectionManagerComponent::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    // One tick does at most one step. Results that arrived since the last tick are applied now,
    // and a new pass can start on a later tick at the earliest.
    switch (GetState())
    {
    case EQQuestSelectionState::Collecting:
    case EQQuestSelectionState::Processing:
        // the timer stands still while a task runs; enforced requests wait
        return;
    case EQQuestSelectionState::ProcessingDone:
        // UpdateApply puts the state back to idle through EndCycle. The clock is not advanced in
        // this tick.
        UpdateApply();
        return;
    case EQQuestSelectionState::Idle:
        break;
    }
    // Time counts only while idle. With an interval of 5, a clock at 4.9 and a frame of 0.3
    // seconds, the clock reaches 5.2 and a full pass starts; at 4.5 it would reach 4.8 and only
    // enforced requests could run.
    m_timeSinceUpdate += deltaTime;
    if (m_timeSinceUpdate >= m_currentUpdateInterval)
    {
        // whole intervals off at once: a long frame does not run several passes
        m_timeSinceUpdate = std::fmod(m_timeSinceUpdate, m_currentUpdateInterval);
        // Passes the list itself and not a copy, so entries of players who are gone are removed
        // from it for good.
        UpdateCollectQuests(m_enabledPlayers, false);
    }
    else if (m_enforcedPlayers.Num() > 0)
    {
        // Between two full passes only the players with a request are looked at, and their
        // cool-down is not checked.
        UpdateCollectQuests(m_enforcedPlayers, true);
    }
    else
    {
        return;
    }
    // a full pass also takes the pending enforced requests
    m_enforcedPlayers.Empty();
}

// ---------------------------------------------------------------------------------------------
// collect

void UQQuestDynamicSelectionManagerComponent::UpdateCollectQuests(FPlayerList& r_players, bool isEnforced)
{
    SCOPE_CYCLE_COUNTER(STAT_SelectionUpdateCollect);
    FQQuestSelectionProcessData data;
    // Set before any work, so that a tick arriving while collecting is under way returns at once
    // instead of starting a second pass.
    m_state.store(EQQuestSelectionState::Collecting, std::memory_order_release);
    // The scoring needs at least one player and one selector. If either is missing, no task is
    // started and EndCycle returns to idle, so the manager does not stay stuck in the collecting
    // state.
    if (CollectQuests(r_players, isEnforced, data) && data.m_playerLocations.Num() > 0 && data.m_selectors.Num() > 0)
        StartProcessing(std::move(data));
    else
        EndCycle();
}

bool UQQuestDynamicSelectionManagerComponent::CollectQuests(FPlayerList& r_players, bool isEnforced, FQQuestSelectionProcessData& r_data)
{
    UWorld* world = GetWorld();
    if (!world) return false;
    const float now = world->GetTimeSeconds();
    FQQuestSelectionProcessData& data = r_data;
    // Holds the same players as the location map, as plain pointers. They are used within this
    // call only; what goes to the worker holds weak pointers.
    TArray<AQPlayerController*> collected;
    // backwards, so stale entries can go on the way
    for (int32 i = r_players.Num() - 1; i >= 0; --i)
    {
        AQPlayerController* player = r_players[i].Get();
        if (!player)
        {
            r_players.RemoveAt(i);
            continue;
        }
        // A player without a player state or pawn is left out of this pass but stays in the list,
        // so a later full pass can take him once both exist.
        if (!player->PlayerState)
        {
            UE_LOG(LogQQuest, Error, "UQQuestDynamicSelectionManager::UpdateCollectQuests. Player controller is missing a valid player state. Player=%s",
                   *player->GetName());
            continue;
        }
        const APawn* pawn = player->GetPawn();
        if (!pawn)
        {
            UE_LOG(LogQQuest, Error, "UQQuestDynamicSelectionManager::UpdateCollectQuests. Player controller is missing a valid pawn. Player=%s", *player->GetName());
            continue;
        }
        if (!isEnforced)
        {
            // The last selection time is negative for a player without a record, and then there is
            // no cool-down. With 60 seconds after a success and a selection at 100, the player is
            // passed over up to and including 160.
            const float last = GetLastSelectionTime(player);
            if (last >= 0.0f && now - last <= m_updateIntervalAfterSuccess) continue;
        }
        // Asked last, after the cheaper checks, because it may have to query the quest state
        // component.
        if (HasQuestInProcess(player)) continue;
        // The location is copied here, so the worker scores against the position at collecting
        // time and does not touch the pawn.
        data.m_playerLocations.Add(TWeakObjectPtr<AQPlayerController>(player), pawn->GetActorLocation());
        collected.Add(player);
    }
    // Leaves before the world is searched for selectors, since without a player their candidates
    // would be of no use.
    if (collected.IsEmpty()) return false;
    // The weights are copied with the data. A script that changes them during scoring therefore
    // affects the next pass and not the running one.
    data.m_multiplierDistance = m_multiplierDistance;
    data.m_multiplierAmountCompleted = m_multiplierAmountCompleted;
    data.m_multiplierPlayersInGroup = m_multiplierPlayersInGroup;

    TArray<AQDynamicQuestSelectorActor*> selectors;
    world->GetActorsOfClass<AQDynamicQuestSelectorActor>(selectors);
    TArray<FName> questIds;
    TArray<AQPlayerController*> members;
    for (const AQDynamicQuestSelectorActor* selector : selectors)
    {
        const FName groupId = selector->m_questGroupId;
        // Without a group there are neither quests nor members to look up, so the selector is
        // passed over without a message.
        if (groupId.IsNone()) continue;
        questIds.Reset();
        // A failed lookup drops the selector, default quest included. The default is considered
        // only when the lookup succeeds with an empty list.
        if (!FQQuestGroup::GetGroupQuestIds(groupId, questIds, true)) continue;
        FQQuestGroup::GetGroupMembers(groupId, &members);
        // Counts the group members who have the given quest in process. A member without an item
        // for that quest adds nothing. The count travels with the candidate, so the worker need
        // not read quest state.
        auto membersInProcess = [&members](FName questId) {
            int32 count = 0;
            for (const AQPlayerController* member : members)
            {
                const FQS_QuestItem* item = UQQuestStateComponent::GetQuestItem(member, questId);
                if (item && item->IsInProcess()) ++count;
            }
            return count;
        };

        FQQuestSelectorEntry entry;
        entry.m_location = selector->GetActorLocation();
        if (!questIds.IsEmpty())
        {
            for (const FName questId : questIds)
            {
                // a group quest whose hash no quest id was registered for: never handed to the scoring
                if (questId.IsNone())
                {
                    UE_LOG(LogQQuest, Warning,
                           "UQQuestDynamicSelectionManagerComponent::UpdateCollectQuests. An active quest of the group has no known quest id and is left out. Group=%s, Actor=%s",
                           *groupId.ToString(), *selector->GetName());
                    continue;
                }
                // The false marks a regular group quest. UpdateApply later chooses the proposal
                // event by this kind of mark.
                entry.m_candidates.Add(FQQuestSelectionCandidate{questId, membersInProcess(questId), false});
            }
        }
        else if (selector->m_defaultQuestId.IsNone())
        {
            UE_LOG(LogQQuest, Warning,
                   "UQQuestDynamicSelectionManagerComponent::UpdateCollectQuests. No quest is active within group and default quest is not defined. Selector will be ignored. Group=%s, Actor=%s",
                   *groupId.ToString(), *selector->GetName());
            continue;
        }
        else if (!UQQuestCollection::IsValidQuestId(selector->m_defaultQuestId, this))
        {
            UE_LOG(LogQQuest, Warning,
                   "UQQuestDynamicSelectionManagerComponent::UpdateCollectQuests. Default quest could not be found. Selector will be ignored. Group=%s, Quest=%s, Actor=%s",
                   *groupId.ToString(), *selector->m_defaultQuestId.ToString(), *selector->GetName());
            continue;
        }
        else
        {
            // The default quest is the single candidate here, marked true so that it is proposed
            // with its own event. Its members in process are counted like those of a group quest.
            entry.m_candidates.Add(FQQuestSelectionCandidate{selector->m_defaultQuestId, membersInProcess(selector->m_defaultQuestId), true});
        }
        // Reached with no candidates when the group did list quests but each id was none. The
        // default quest does not step in then.
        if (entry.m_candidates.IsEmpty()) continue;

        // The count alone is not enough, because a group with one active quest also has one
        // candidate. The mark tells the two apart.
        const bool onlyDefault = entry.m_candidates.Num() == 1 && entry.m_candidates[0].m_isDefaultQuest;
        for (AQPlayerController* player : collected)
        {
            // A group member is not offered the default quest. Only this player is left out of the
            // entry; the other collected players are still added.
            if (onlyDefault && FQQuestGroup::IsPlayerInGroup(groupId, player))
            {
                const FString text = FString::Printf("UQQuestDynamicSelectionManager::UpdateCollectQuests. Player is part of the quest group but no quest was active for "
                                                     "that group so the default quest got selected. Please contact Level Design. Player=%s, Group=%s, Quest=%s",
                                                     *player->GetName(), *groupId.ToString(), *selector->m_defaultQuestId.ToString());
                UE_LOG(LogQQuest, Error, "%s", *text);
                AddOnScreenDebugMessage(-1, QQuestDynamicSelection::DefaultQuestMessageSeconds, FColor::Red, text);
                continue;
            }
            // Stores the player's completion count for the group next to the candidates. It is
            // read here on the game thread, as the worker gets only copied values.
            entry.m_playerCompletions.Add(TWeakObjectPtr<AQPlayerController>(player), static_cast<int32>(FQQuestGroup::GetMaxAmountCompleted(groupId, player)));
        }
        // The entry is moved to spare a copy of its arrays. It must not be used after this line,
        // and each loop turn builds a new one.
        data.m_selectors.Add(std::move(entry));
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// process

void UQQuestDynamicSelectionManagerComponent::StartProcessing(FQQuestSelectionProcessData&& data)
{
    // Clears what an earlier cycle may have left, so the results seen in the apply step belong to
    // this cycle.
    m_results.Empty();
    m_state.store(EQQuestSelectionState::Processing, std::memory_order_release);
    // The new number is handed to the task and comes back with its results. ReceiveResults
    // compares the two and so recognises a late answer to an older cycle.
    ++m_cycle;
    // nobody waits for it: its results come back through a game-thread step
    AsyncTask(ENamedThreads::AnyThread, [task = QQuestDynamicSelectionProcessTask(this, m_cycle, std::move(data), m_recordScores)]() mutable { task.DoTask(); });
}

UQQuestDynamicSelectionManagerComponent::QQuestDynamicSelectionProcessTask::QQuestDynamicSelectionProcessTask(UQQuestDynamicSelectionManagerComponent* manager,
                                                                                                             uint32 cycle, FQQuestSelectionProcessData&& data,
                                                                                                             bool recordScores)
    : m_manager(manager), m_cycle(cycle), m_data(std::move(data)), m_recordScores(recordScores)
{
}

void UQQuestDynamicSelectionManagerComponent::QQuestDynamicSelectionProcessTask::DoTask()
{
    // Runs on a worker thread and works on m_data, which the task owns, so no lock is needed for
    // the scoring.
    SCOPE_CYCLE_COUNTER(STAT_QQuestDynamicSelectionProcessTask);
    TArray<FQQuestSelectionScore> scores;
    int32 skipped = 0;
    FQQuestSelectionResults results;
    {
        SCOPE_CYCLE_COUNTER(STAT_SelectionUpdateProcess);
        // Single scores are gathered only when recording was on at the start of the task;
        // otherwise null is passed and the score array stays empty.
        results = FQQuestSelectionScoring::Score(m_data, m_recordScores ? &scores : nullptr, &skipped);
    }
    // the manager may be gone by now: only the game thread may look for it
    AsyncTask(ENamedThreads::GameThread, [manager = m_manager, cycle = m_cycle, results = std::move(results), scores = std::move(scores), skipped,
                                          threadId = FPlatformTLS::GetCurrentThreadId()]() mutable {
        ReceiveResults(manager, cycle, std::move(results), std::move(scores), skipped, threadId);
    });
}

void UQQuestDynamicSelectionManagerComponent::ReceiveResults(const TWeakObjectPtr<UQQuestDynamicSelectionManagerComponent>& manager, uint32 cycle,
                                                             FQQuestSelectionResults&& results, TArray<FQQuestSelectionScore>&& scores, int32 skippedCandidates,
                                                             uint32 threadId)
{
    // The weak pointer is resolved on the game thread, where objects are destroyed, so the manager
    // cannot vanish between this test and its use below.
    UQQuestDynamicSelectionManagerComponent* self = manager.Get();
    if (!self)
    {
        UE_LOG(LogQQuest, Warning,
               "Internal Error. UQQuestDynamicSelectionManagerComponent::QQuestDynamicSelectionProcessTask::DoTask. Manager instance is invalid. Manager component might be GCed before task started.");
        return;
    }
    // Both tests are needed: the state shows that some result is awaited, the number that it is
    // this one. If the manager has moved on to cycle 8, the answer of cycle 7 is dropped even
    // though the state is again processing.
    if (!self->IsProcessing() || self->m_cycle != cycle)
    {
        UE_LOG(LogQQuest, Error, "Internal Error. Processing task runs on a manager that is not in the right state. Component=%s", *self->GetName());
        return;
    }
    // The worker only counts the candidates without an id, and the message is written here. The
    // remaining results are still used.
    if (skippedCandidates > 0)
        UE_LOG(LogQQuest, Error, "Internal Error. Processing request data contains empty quest id. %d candidates were passed over.", skippedCandidates);
    // The results are stored before the state changes, so whoever sees ProcessingDone also finds
    // them in place.
    self->m_results = std::move(results);
    self->m_lastScores = std::move(scores);
    self->m_lastProcessThreadId = threadId;
    ++self->m_processedCycles;
    self->m_state.store(EQQuestSelectionState::ProcessingDone, std::memory_order_release);
}

// ---------------------------------------------------------------------------------------------
// apply

void UQQuestDynamicSelectionManagerComponent::UpdateApply()
{
    SCOPE_CYCLE_COUNTER(STAT_SelectionUpdateApply);
    // Results exist only in this state. In any other state the call leaves the cycle untouched, so
    // a running task can still deliver.
    if (!IsProcessingDone())
    {
        UE_LOG(LogQQuest, Error, "Internal Error: UQQuestDynamicSelectionManager::UpdateProcess without processing being done.");
        return;
    }
    const UWorld* world = GetWorld();
    const float now = world ? world->GetTimeSeconds() : 0.0f;
    // a proposal runs the quest's change dispatch, which may call back into this manager
    const FQQuestSelectionResults results = std::move(m_results);
    // The member is emptied before the loop, so a call back into the manager cannot alter the map
    // being walked.
    m_results.Empty();
    for (const TPair<FQQuestSelectionPlayer, FQQuestSelectionResult>& result : results)
    {
        // One unusable result is skipped and the loop goes on, so the other players still get
        // their proposals.
        if (result.Value.m_questId.IsNone())
        {
            UE_LOG(LogQQuest, Warning, "UQQuestDynamicSelectionManager::UpdateApply. Processing result set contain invalid result quest id.");
            continue;
        }
        // The player was alive when collected but may have left while the task ran, so the weak
        // key has to be resolved again.
        AQPlayerController* player = result.Key.Get();
        if (!player)
        {
            UE_LOG(LogQQuest, Warning,
                   "UQQuestDynamicSelectionManager::UpdateApply. Processing result set contain invalid player controller. It got possibly GCed while processing was running.");
            continue;
        }
        UQQuestStateComponent* quests = player->m_questStateComponent;
        FQS_QuestItem* item = quests ? quests->GetQuestItem(result.Value.m_questId) : nullptr;
        // without the item nothing happens, and no cool-down: the player may be offered it again
        if (!item) continue;
        quests->ExecuteProposalEvent(*item, result.Value.m_isDefaultQuest ? EQQuestProposalSystemEvent::ProposeDefaultQuest : EQQuestProposalSystemEvent::Propose);
        // Starts this player's cool-down. It is set once the proposal event was run, whatever the
        // player makes of the offer.
        SetLastSelectionTime(player, now);
    }
    EndCycle();
}

void UQQuestDynamicSelectionManagerComponent::EndCycle()
{
    m_results.Empty();
    // The next interval counts from the end of this cycle, and a remainder kept by the tick is
    // dropped. An enforced pass ends here as well and so puts off the next full pass by up to a
    // whole interval.
    m_timeSinceUpdate = 0.0f;
    // Comes last, because from here on a tick may begin a new cycle.
    m_state.store(EQQuestSelectionState::Idle, std::memory_order_release);
}

// ---------------------------------------------------------------------------------------------
// players

bool UQQuestDynamicSelectionManagerComponent::HasQuestInProcess(AQPlayerController* player)
{
    // Creates the record on first use. It caches the answer, so the quest component is asked again
    // only after a change has set the dirty bit.
    FQQuestSelectionPlayerState& record = m_playerStates.FindOrAdd(TWeakObjectPtr<AQPlayerController>(player));
    const UQQuestStateComponent* quests = player ? player->m_questStateComponent : nullptr;
    // without a component the record stays dirty, to be asked again
    if ((record.m_flags & FQQuestSelectionPlayerState::QuestStateDirtyBit) && quests)
        record.m_flags = quests->IsAnyQuestInProcess() ? FQQuestSelectionPlayerState::HasQuestInProcessBit : 0;
    return (record.m_flags & FQQuestSelectionPlayerState::HasQuestInProcessBit) != 0;
}

float UQQuestDynamicSelectionManagerComponent::GetLastSelectionTime(const AQPlayerController* player) const
{
    const FQQuestSelectionPlayerState* record = m_playerStates.Find(TWeakObjectPtr<AQPlayerController>(const_cast<AQPlayerController*>(player)));
    // Minus one stands for never selected. CollectQuests tests for a value of zero or more before
    // it applies the cool-down.
    return record ? record->m_lastSelectionTime : -1.0f;
}

void UQQuestDynamicSelectionManagerComponent::SetLastSelectionTime(AQPlayerController* player, float time)
{
    m_playerStates.FindOrAdd(TWeakObjectPtr<AQPlayerController>(player)).m_lastSelectionTime = time;
}

void UQQuestDynamicSelectionManagerComponent::OnChangedQuest(AQPlayerController* player, FQS_QuestItem* quest, const FQQuestStateChanges& stateChanges)
{
    // Other changes, such as progress, cannot alter the cached answer about quests in process, so
    // they are ignored.
    if (!stateChanges.m_isInProcessChanged || !player) return;
    // the event is process-wide: a client world in the same process is not this server's
    if (player->GetWorld() != GetWorld()) return;
    const TWeakObjectPtr<AQPlayerController> key(player);
    // Searches by walking the map so that records of players who are gone can be removed on the
    // way. The walk stops at the player's own record, and stale ones behind it wait for a later
    // event.
    for (auto it = m_playerStates.CreateIterator(); it; ++it)
    {
        if (!it->Key.IsValid())
        {
            it.RemoveCurrent();
            continue;
        }
        if (it->Key == key)
        {
            // Only marks the record and keeps the other bits. The component is queried in
            // HasQuestInProcess, so many changes between two passes cost one query.
            it->Value.m_flags |= FQQuestSelectionPlayerState::QuestStateDirtyBit;
            return;
        }
    }
    // No record was found, so a new one starts out dirty and the first pass that looks at this
    // player asks his component.
    m_playerStates.Add(key).m_flags = FQQuestSelectionPlayerState::QuestStateDirtyBit;
}

void UQQuestDynamicSelectionManagerComponent::OnPawnDied(AQPlayerController* player)
{
    // Only the enabled list changes. The player's record stays, so his cool-down still counts if
    // he is enabled again soon.
    if (!player) return;
    // scripts enable the player again when they want him offered quests
    m_enabledPlayers.Remove(TWeakObjectPtr<AQPlayerController>(player));
}
