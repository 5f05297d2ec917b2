// UQQuestStateComponent's remote calls and script functions. The server decides every quest: a remote
// client's request is taken only where it concerns the caller's own quest and can only give up or
// follow what the server already gave it; everything else is refused through RefuseRemoteCall unless
// the server allows the player cheats.
#include "Core/Misc/DateTime.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "DataTable/QDataTable.h"
#include "Engine/World.h"
#include "Net/RemoteCallRefusal.h"
#include "Net/RemoteFunction.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/Nodes/QQuestNodeItem.h"
#include "QuestSystem/QInterface_QuestItem.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestGroup.h"
#include "QuestSystem/QQuestIdHash.h"
#include "QuestSystem/QQuestStateValues.h"
#include "QuestSystem/QQuestTimerClock.h"
#include "Statistics/Rewards/QRewardPackageDataTableRow.h"

namespace QQuestStateCalls
{
// Refusals that have no item to name print the hash itself. It is formatted as unsigned, so hashes
// above 2147483647 do not come out negative.
FString HashText(uint32 hash)
{
    return FString::Printf("%u", hash);
}
}  // namespace QQuestStateCalls

// ---------------------------------------------------------------------------------------------
// checks

bool UQQuestStateComponent::IsRemoteCallWithoutCheats() const
{
    // An owner that is no player controller, or none at all, counts as a remote call without
    // cheats. The server-only calls are then refused, and code past such a check can rely on a
    // player owner.
    const AQPlayerController* owner = Cast<AQPlayerController>(GetOwner());
    // the server's own calls (a listen server's host, scripts) and cheat players decide for themselves
    return !owner || (!owner->IsLocalController() && !owner->AreCheatsAllowed());
}

// Looks only among this component's own items, so a hash can never reach another player's quest.
// Null means the refusal has already been logged; the caller just returns.
FQS_QuestItem* UQQuestStateComponent::FindCallersItem(const char* call, uint32 questIdHash)
{
    if (FQS_QuestItem* item = FindQuestItemByHash(questIdHash)) return item;
    // a client that rebuilt its quests from another map's collection can name a quest the server no longer has
    UE::Net::RefuseRemoteCallUncounted(this, call, FString::Printf("no quest of the hash %s for this player", *QQuestStateCalls::HashText(questIdHash)), &LogQQuest);
    return nullptr;
}

// Spends one call from the refilling budget that the active, in-process and proposal calls share.
// False means the call was refused here, counted, and must not go on.
bool UQQuestStateComponent::TakeCallBudget(const char* call)
{
    // Without a world the time is taken as 0.
    const UWorld* world = GetWorld();
    // The floor keeps a configured rate of 0 or less from blocking a client for good. With the
    // default 4.0 the budget holds 8 calls and refills 4 a second; with 0.05 the rate becomes 0.1
    // and the budget holds 2, so single calls still pass.
    const float rate = FMath::Max(0.1f, m_maxQuestCallsPerSecond);
    if (m_callBudget.Take(world ? world->GetTimeSeconds() : 0.0f, 1.0f, FMath::Max(2.0f, 2.0f * rate), rate)) return true;
    UE::Net::RefuseRemoteCall(this, call, FString::Printf("beyond %.1f quest calls per second", rate), &LogQQuest);
    return false;
}

// ---------------------------------------------------------------------------------------------
// server calls: validation accepts every call, the bodies judge

bool UQQuestStateComponent::ServerSetQuestActive_Validate(uint32 questIdHash, bool active) { return true; }
// In Unreal a false from a _Validate function closes the caller's connection. Refusing in the body
// instead drops only the one call and leaves a log entry that says why.
bool UQQuestStateComponent::ServerSetQuestInProcess_Validate(uint32 questIdHash, bool process) { return true; }
bool UQQuestStateComponent::ServerSetQuestComplete_Validate(uint32 questIdHash, bool isComplete) { return true; }
bool UQQuestStateComponent::ServerResetQuest_Validate(uint32 questIdHash, bool resetSubQuests) { return true; }
bool UQQuestStateComponent::ServerSetStateQuest_Validate(uint32 questIdHash, FName stateId, int8 state) { return true; }
bool UQQuestStateComponent::ServerSetStateGlobal_Validate(FName stateId, int8 state) { return true; }
bool UQQuestStateComponent::ServerAddToQuestGroup_Validate(FName questGroup) { return true; }
bool UQQuestStateComponent::ServerExecuteProposalEvent_Validate(uint32 questIdHash, uint8 proposalEvent) { return true; }

// A remote player without cheats gets through only with active false on a quest of player scope.
// The server's own calls and cheat players skip both the budget and the scope check, but still
// need an item for the hash.
void UQQuestStateComponent::ServerSetQuestActive_Implementation(uint32 questIdHash, bool active)
{
    static const char* const call = "ServerSetQuestActive";
    // the budget comes first: the uncounted refusals below would otherwise be free to repeat
    const bool remote = IsRemoteCallWithoutCheats();
    // Tested in this order so that only remote calls spend budget; TakeCallBudget is not even run
    // for the host or for cheat players.
    if (remote && !TakeCallBudget(call)) return;
    FQS_QuestItem* item = FindCallersItem(call, questIdHash);
    if (!item) return;
    // a player may abandon its own quest; what it pursues and shares is the server's to give
    if (remote && (active || item->GetScope() != EQQuestItemScope::QQIS_Player))
        return UE::Net::RefuseRemoteCall(this, call, FString::Printf("asked to %s quest %s, which only the server does", active ? "activate" : "abandon the shared",
                                                                   *item->GetQuestId().ToString()), &LogQQuest);
    // The tracker collects whatever SetActive changes, and CommitChanges hands it on in one go
    // after the item has its new state. The other setters below follow the same pattern.
    FQQuestStateChangesTracker changes(EQQuestChangeEventType::Default);
    item->SetActive(active, nullptr, changes, EQQuestChangeEventType::Default, nullptr, true);
    changes.CommitChanges();
}

// Unlike ServerSetQuestActive this does not look at the scope: a player may also follow or
// unfollow a group's quest, as long as its own item is active and visible.
void UQQuestStateComponent::ServerSetQuestInProcess_Implementation(uint32 questIdHash, bool process)
{
    static const char* const call = "ServerSetQuestInProcess";
    const bool remote = IsRemoteCallWithoutCheats();
    // Needed before the lookup, because both refusals further down are uncounted and only the
    // budget limits how often they can be repeated.
    if (remote && !TakeCallBudget(call)) return;
    FQS_QuestItem* item = FindCallersItem(call, questIdHash);
    if (!item) return;
    // only a quest the server already activated; putting one in process would otherwise activate it
    if (remote && (!item->IsActive() || item->IsHidden()))
        return UE::Net::RefuseRemoteCallUncounted(this, call, FString::Printf("quest %s is not an active, visible quest of this player", *item->GetQuestId().ToString()),
                                                  &LogQQuest);
    FQQuestStateChangesTracker changes(EQQuestChangeEventType::Default);
    item->SetInProcess(process, nullptr, changes, EQQuestChangeEventType::Default, nullptr, true);
    changes.CommitChanges();
}

// The permission check comes before the lookup, so a remote client gets the same answer whether or
// not the hash exists. No budget is needed, as that refusal is a counted one.
void UQQuestStateComponent::ServerSetQuestComplete_Implementation(uint32 questIdHash, bool isComplete)
{
    static const char* const call = "ServerSetQuestComplete";
    if (IsRemoteCallWithoutCheats())
        return UE::Net::RefuseRemoteCall(this, call, "a quest's completion (and its rewards) is the server's to decide", &LogQQuest);
    FQS_QuestItem* item = FindCallersItem(call, questIdHash);
    if (!item) return;
    FQQuestStateChangesTracker changes(EQQuestChangeEventType::Default);
    item->SetCompleted(isComplete, nullptr, changes, EQQuestChangeEventType::Default, nullptr, true);
    changes.CommitChanges();
}

void UQQuestStateComponent::ServerResetQuest_Implementation(uint32 questIdHash, bool resetSubQuests)
{
    static const char* const call = "ServerResetQuest";
    if (IsRemoteCallWithoutCheats()) return UE::Net::RefuseRemoteCall(this, call, "a quest's reset is the server's to decide", &LogQQuest);
    FQS_QuestItem* item = FindCallersItem(call, questIdHash);
    if (!item) return;
    FQQuestStateChangesTracker changes(EQQuestChangeEventType::Default);
    // The caller's choice about the sub-quests is passed on unchanged, and their changes go into
    // the same tracker, so one commit covers the whole reset.
    item->Reset(changes, resetSubQuests);
    changes.CommitChanges();
}

void UQQuestStateComponent::ServerSetStateQuest_Implementation(uint32 questIdHash, FName stateId, int8 state)
{
    static const char* const call = "ServerSetStateQuest";
    // the graphs branch on these: they come from the server's own dialogue and quest nodes
    if (IsRemoteCallWithoutCheats()) return UE::Net::RefuseRemoteCall(this, call, "quest state values are the server's to set", &LogQQuest);
    // Writes straight into the item's state values without a tracker, so no quest change is
    // committed for it. ClientSetStateQuest applies the same function on the owner's side, which
    // keeps the meaning of the state number equal on both.
    if (FQS_QuestItem* item = FindCallersItem(call, questIdHash)) FQQuestStateValues::ApplyCallState(item->m_questStates, stateId, state);
}

void UQQuestStateComponent::ServerSetStateGlobal_Implementation(FName stateId, int8 state)
{
    static const char* const call = "ServerSetStateGlobal";
    if (IsRemoteCallWithoutCheats()) return UE::Net::RefuseRemoteCall(this, call, "the player's state values are the server's to set", &LogQQuest);
    ApplyGlobalCallState(stateId, state);
}

void UQQuestStateComponent::ServerAddToQuestGroup_Implementation(FName questGroup)
{
    static const char* const call = "ServerAddToQuestGroup";
    if (IsRemoteCallWithoutCheats()) return UE::Net::RefuseRemoteCall(this, call, "quest group membership is the server's to give", &LogQQuest);
    // The cast only supplies the typed pointer: an owner that is no player controller was already
    // turned away by the check above.
    if (AQPlayerController* owner = Cast<AQPlayerController>(GetOwner())) FQQuestGroup::AddPlayerToGroup(questGroup, owner);
}

void UQQuestStateComponent::ServerExecuteProposalEvent_Implementation(uint32 questIdHash, uint8 proposalEvent)
{
    static const char* const call = "ServerExecuteProposalEvent";
    // Checked for every caller, the host included, and before the cast, so the switch in
    // ExecuteProposalEvent only sees its four values. 3 (Ignore) passes, 4 is refused.
    if (proposalEvent > static_cast<uint8>(EQQuestProposalSystemEvent::Ignore))
        return UE::Net::RefuseRemoteCall(this, call, FString::Printf("proposal event %u is none of the proposal system's", proposalEvent), &LogQQuest);
    const EQQuestProposalSystemEvent event = static_cast<EQQuestProposalSystemEvent>(proposalEvent);
    // Accept and Ignore are the player's answers; the two Propose events are the server's side of
    // the exchange.
    const bool answer = event == EQQuestProposalSystemEvent::Accept || event == EQQuestProposalSystemEvent::Ignore;
    if (IsRemoteCallWithoutCheats())
    {
        // A proposal from a client is refused before the budget is touched, so it costs no budget;
        // only real answers do.
        if (!answer) return UE::Net::RefuseRemoteCall(this, call, "quests are proposed by the server", &LogQQuest);
        if (!TakeCallBudget(call)) return;
        // an answer that crossed the server's own withdrawal of the proposal is a fair client's
        if (!IsProposalPending(questIdHash))
            return UE::Net::RefuseRemoteCallUncounted(this, call, FString::Printf("no proposal of the hash %s is pending for this player",
                                                                                *QQuestStateCalls::HashText(questIdHash)), &LogQQuest);
    }
    // A remote caller gets here only with an answer to a pending proposal. ExecuteProposalEvent
    // then removes the pending entry, so a second answer to the same proposal is refused.
    if (FQS_QuestItem* item = FindCallersItem(call, questIdHash)) ExecuteProposalEvent(*item, event);
}

// ---------------------------------------------------------------------------------------------
// proposals and quest-system events

void UQQuestStateComponent::ExecuteProposalEvent(FQS_QuestItem& item, EQQuestProposalSystemEvent proposalEvent)
{
    // Stays in force until the function returns, so the changes made in the switch, including
    // those of the recursive calls for sub-quests, carry the proposal system as their instigation.
    FQScopedQuestInstigation instigation(EQQuestChangeInstigationType::ProposalSystem);
    AQPlayerController* owner = item.GetOwner();
    const uint32 hash = item.GetQuestIdHash();
    switch (proposalEvent)
    {
    case EQQuestProposalSystemEvent::Propose:
    {
        // Entered before the quest opens, so code that runs during the activation already finds
        // the proposal pending. The set holds a hash once, so proposing twice still needs one
        // answer.
        m_pendingProposals.Add(hash);
        // Only a group-scope quest with a group id, for a player owner, goes through the group:
        // joining then takes the place of the direct SetActive. A group quest without an id is
        // activated like a player's own.
        const FName groupId = item.GetScope() == EQQuestItemScope::QQIS_Group ? item.GetGroupId() : NAME_None;
        if (!groupId.IsNone() && owner)
            FQQuestGroup::AddPlayerToGroup(groupId, owner);
        else
            item.SetActive(true);
        break;
    }
    // Differs from Propose in that it activates the item directly whatever its scope, and never
    // joins a group.
    case EQQuestProposalSystemEvent::ProposeDefaultQuest:
        m_pendingProposals.Add(hash);
        item.SetActive(true);
        break;
    case EQQuestProposalSystemEvent::Accept:
        // Removed even when the quest is no longer active, so the proposal counts as answered
        // either way.
        m_pendingProposals.Remove(hash);
        // Accepting a quest that was closed in the meantime must not reopen it, and SetInProcess
        // would activate an inactive one.
        if (item.IsActive()) item.SetInProcess(true);
        break;
    case EQQuestProposalSystemEvent::Ignore:
    {
        // Done ahead of the owner and node checks, so the answer is recorded even when there is
        // nothing to refresh. This branch calls neither SetActive nor SetInProcess; it settles the
        // proposal and refreshes the feedback.
        m_pendingProposals.Remove(hash);
        UQQuestNodeItem* node = item.GetAssetNode();
        if (!owner || !node) break;
        node->TriggerFeedbackRefresh(owner, &item);
        // Ignoring a quest also answers for its active sub-quests, and through the recursion for
        // theirs. An inactive sub-quest is passed over together with everything below it, and
        // keeps its pending entry if it has one.
        for (FQS_QuestItem* sub : item.m_subQuests)
        {
            if (sub->IsActive()) ExecuteProposalEvent(*sub, EQQuestProposalSystemEvent::Ignore);
        }
        break;
    }
    }
}

// Runs on both sides. The server forwards the event to a remote owner, whose machine calls this
// same function again through ClientExecuteQuestSystemEvent; each side then informs the actors of
// its own world.
void UQQuestStateComponent::ExecuteQuestSystemEvent(FName questId, const FString& eventId, bool triggerOnActors)
{
    AQPlayerController* owner = Cast<AQPlayerController>(GetOwner());
    if (questId.IsNone() || eventId.IsEmpty() || !owner) return;
    const ENetMode mode = owner->GetNetMode();
    // The net mode check ends the chain: on the client the mode is neither of the two server
    // modes, so a received event is not sent again. The role check limits the call to a player on
    // another machine.
    if ((mode == NM_ListenServer || mode == NM_DedicatedServer) && owner->GetRemoteRole() == ROLE_AutonomousProxy)
        ClientExecuteQuestSystemEvent(QGetQuestIdHash(questId), eventId, triggerOnActors);
    if (!triggerOnActors) return;
    UWorld* world = GetWorld();
    if (!world) return;
    // The actors are collected into a local array first, so a listener that spawns actors does not
    // change the list being walked, and the new ones do not get this event.
    TArray<AActor*> actors;
    world->GetAllActors(actors);
    for (AActor* actor : actors)
    {
        if (IQInterface_QuestItem* listener = Cast<IQInterface_QuestItem>(actor)) listener->OnQuestSystemEvent(questId, owner, eventId);
    }
}

// ---------------------------------------------------------------------------------------------
// client calls

void UQQuestStateComponent::ClientSetActiveTimeEndTime_Implementation(uint32 questIdHash, int64 timerEndTime, int64 timerExpectedTimeframe)
{
    FQS_QuestItem* item = FindQuestItemByHash(questIdHash);
    if (!item) return;
    // 0 stands for no timer. A running one is kept, so to replace it the server has to send
    // ClientClearActiveTimeEndTime first.
    if (item->m_timerEnd != 0)
    {
        UE_LOG(LogQQuest, Warning, "FQS_QuestItem::StartTimer. A timer is already started. Quest=%s", *item->GetQuestId().ToString());
        return;
    }
    const int64 now = QQuestTimerClock::NowTicks();
    // Example with a 60 second time frame: for a server end 62 seconds from now the gap is 2
    // seconds, within the allowed 3, and the server's end is kept. For an end 70 seconds from now
    // the gap is 10, and the timer ends 60 seconds from now.
    const int64 localEnd = now + timerExpectedTimeframe;
    // clocks that disagree by more than the skew: the time frame from now is the better estimate
    const int64 end = FMath::Abs(localEnd - timerEndTime) > MaxTimerClockSkewTicks ? localEnd : timerEndTime;
    // Possible even within the allowed skew: with a time frame of 2 seconds and a server end half
    // a second ago, the gap is 2.5 seconds, so the server's end is kept and has already passed.
    if (now >= end)
    {
        item->m_timerEnd = 0;
        UE_LOG(LogQQuest, Warning, "FQS_QuestItem::StartTimer. Unable to start timer. Endtime have already passed. Quest=%s", *item->GetQuestId().ToString());
        return;
    }
    // Start and end are both stored before OnTimerStarted, which is given no times and can only
    // read them from the item.
    item->m_timerStart = now;
    item->m_timerEnd = end;
    FQQuestStateChangesTracker changes(EQQuestChangeEventType::Default);
    item->OnTimerStarted(changes);
    changes.CommitChanges();
}

void UQQuestStateComponent::ClientClearActiveTimeEndTime_Implementation(uint32 questIdHash)
{
    FQS_QuestItem* item = FindQuestItemByHash(questIdHash);
    // Clearing twice, or clearing a quest this client does not hold, does nothing and commits no
    // change.
    if (!item || item->m_timerEnd == 0) return;
    FQQuestStateChangesTracker changes(EQQuestChangeEventType::Default);
    item->ClearActiveTimer(changes, FQS_QuestItem::TimerOwnOnly);
    changes.CommitChanges();
}

void UQQuestStateComponent::ClientSetStateQuest_Implementation(uint32 questIdHash, FName stateId, int8 state)
{
    // A hash without an item is dropped silently here. The refusals of FindCallersItem are for the
    // server judging a client, not for the server's own message.
    if (FQS_QuestItem* item = FindQuestItemByHash(questIdHash)) FQQuestStateValues::ApplyCallState(item->m_questStates, stateId, state);
}

void UQQuestStateComponent::ClientSetStateGlobal_Implementation(FName stateId, int8 state)
{
    ApplyGlobalCallState(stateId, state);
}

// Shared by the server call and the client call, so both sides read the state number alike.
void UQQuestStateComponent::ApplyGlobalCallState(FName stateId, int8 state)
{
    AQPlayerController* owner = Cast<AQPlayerController>(GetOwner());
    if (!owner || stateId.IsNone()) return;
    // written here only: the call came from the other side
    if (state == FQQuestStateValues::NoState)
        FQQuestStateValues::ResetGlobalState(owner, stateId, false);
    else
        FQQuestStateValues::SetGlobalState(owner, stateId, FQQuestStateValues::Normalize(static_cast<uint8>(state)), false);
}

void UQQuestStateComponent::ClientExecuteQuestSystemEvent_Implementation(uint32 questId, FString id, bool triggerOnActors)
{
    FName quest;
    // A hash that cannot be resolved leaves the name unset, and ExecuteQuestSystemEvent returns at
    // once for an unset quest id.
    QFindQuestIdOfHash(questId, quest);
    ExecuteQuestSystemEvent(quest, id, triggerOnActors);
}

// ---------------------------------------------------------------------------------------------
// script functions

namespace QQuestStateCalls
{
FString CallerName(const UObject* caller)
{
    return caller ? caller->GetName() : FString("None");
}
}  // namespace QQuestStateCalls

bool UQQuestStateComponent::GetQuestTier(AQPlayerController* target, FName questItemId, EQRewardTier& r_tier, const UObject* caller)
{
    if (!target)
    {
        UE_LOG(LogQQuest, Warning, "UQQuestStateComponent::GetQuestTier. Call failed. Player controller missing. QuestId: %s. Called from Actor: %s",
               *questItemId.ToString(), *QQuestStateCalls::CallerName(caller));
        return false;
    }
    // An unknown quest returns false without a warning, and r_tier keeps the caller's value. Only
    // a missing controller is logged.
    const FQS_QuestItem* item = GetQuestItem(target, questItemId);
    if (!item) return false;
    r_tier = item->GetTier();
    return true;
}

bool UQQuestStateComponent::SetQuestTier(AQPlayerController* target, FName questItemId, EQRewardTier tier, const UObject* caller)
{
    if (!target)
    {
        UE_LOG(LogQQuest, Warning, "UQQuestStateComponent::SetQuestTier. Call failed. Player controller missing. QuestId: %s. Called from Actor: %s",
               *questItemId.ToString(), *QQuestStateCalls::CallerName(caller));
        return false;
    }
    // A tier set on a client would not reach the server, so the call is turned down with a warning
    // that names the calling object.
    if (!target->HasAuthority())
    {
        UE_LOG(LogQQuest, Warning, "UQQuestStateComponent::SetQuestTier. Called on client. QuestId: %s. Called from Actor: %s", *questItemId.ToString(),
               *QQuestStateCalls::CallerName(caller));
        return false;
    }
    FQS_QuestItem* item = GetQuestItem(target, questItemId);
    if (!item) return false;
    item->SetTier(tier);
    return true;
}

bool UQQuestStateComponent::GetQuestGroupTier(FName groupId, FName questId, EQRewardTier& r_outTier, const UObject* caller)
{
    // Reads the tier from the group's shared record of the quest, not from a member's item.
    // r_outTier is untouched when the group or its quest is not found.
    FQQuestGroup* group = FQQuestGroup::FindGroup(groupId, false);
    const FQQuestGroupState* state = group ? group->FindGroupQuest(questId) : nullptr;
    if (!state) return false;
    r_outTier = state->m_tier;
    return true;
}

bool UQQuestStateComponent::SetQuestGroupTier(FName groupId, FName questItemId, EQRewardTier tier, const UObject* caller)
{
    return FQQuestGroup::SetQuestGroupTier(groupId, questItemId, tier, caller);
}

bool UQQuestStateComponent::GetStaticQuestDetails(FName questItemId, FString& r_name, FString& r_task, EQQuestItemScope& r_scope,
                                                  EQQuestItemCategory& r_category, EQQuestItemDifficultyLevel& r_difficulty, bool& r_isHidden, int32& r_xp,
                                                  int32& r_asp, int32& r_sp, EQRewardItemCategory& r_itemCategory, TArray<FName>& r_subQuestIds,
                                                  bool getSubQuests, const UObject* callee)
{
    // Emptied up front, so on failure the texts and the id list are empty, while scope, category,
    // difficulty, the hidden flag and the points keep whatever the caller passed in. It also means
    // the list never mixes ids of two calls.
    r_subQuestIds.Empty();
    r_name.Empty();
    r_task.Empty();
    UQQuestCollection* collection = callee ? UQQuestCollection::GetQuestCollection(callee) : nullptr;
    const UQQuestNodeItem* node = collection ? collection->FindQuestItemNode(questItemId) : nullptr;
    if (!node)
    {
        UE_LOG(LogQQuest, Warning,
               "UQQuestStateComponent::GetStaticQuestDetails. Quest was not found within current world quest collection. QuestId: %s. Called from Actor: %s",
               *questItemId.ToString(), *QQuestStateCalls::CallerName(callee));
        return false;
    }
    r_name = node->ShortDescription.ToString();
    r_task = node->Details.ToString();
    r_scope = node->scope;
    r_difficulty = node->m_difficultyLevel;
    r_category = node->m_category;
    r_isHidden = node->m_type == EQQuestType::Hidden;
    // These defaults are what a quest without a reward package reports. The function still returns
    // true then, so a caller cannot tell a missing package from one worth nothing by the result.
    r_xp = 0;
    r_asp = 0;
    r_sp = 0;
    r_itemCategory = EQRewardItemCategory::Unknown;
    // The calling object needs no null check here: without it there would be no collection and no
    // node, and the function would have returned above.
    const UWorld* world = callee->GetWorld();
    const AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    // Each missing link, be it the world, the game state or the table, only leads to the default
    // rewards, not to a failure.
    UQDataTable* table = gameState ? gameState->m_rewardsSystemData.m_rewardPackageDataTable : nullptr;
    const FQRewardPackageDataTableRow* package =
        (table && !node->m_rewardPackageId.IsNone())
            ? table->FindRowOverride<FQRewardPackageDataTableRow>(node->m_rewardPackageId, "UQQuestStateComponent::GetStaticQuestDetails", false)
            : nullptr;
    if (package)
    {
        r_xp = package->m_xp;
        r_asp = package->m_asp;
        r_sp = package->m_serumPoints;
        r_itemCategory = package->GetItemCategory();
    }
    if (!getSubQuests) return true;
    TArray<UQQuestNodeItem*> subQuests;
    node->GetSubQuests(subQuests);
    for (const UQQuestNodeItem* sub : subQuests) r_subQuestIds.Add(sub->Id);
    return true;
}

bool UQQuestStateComponent::GetQuestRange(FName questItemId, float& r_range, const UObject* caller)
{
    UQQuestCollection* collection = caller ? UQQuestCollection::GetQuestCollection(caller) : nullptr;
    const UQQuestNodeItem* node = collection ? collection->FindQuestItemNode(questItemId) : nullptr;
    if (!node)
    {
        UE_LOG(LogQQuest, Warning, "UQQuestStateComponent::GetQuestRange. Quest was not found within current world quest collection. QuestId: %s. Called from Actor: %s",
               *questItemId.ToString(), *QQuestStateCalls::CallerName(caller));
        return false;
    }
    // A node without a range is a normal answer, so it returns false without the warning given for
    // an unknown quest, and r_range stays as it was.
    if (node->m_range <= 0.0f) return false;
    r_range = node->m_range;
    return true;
}

bool UQQuestStateComponent::GetQuestTimeRemaining(FName questId, double& r_outMilliseconds) const
{
    const FQS_QuestItem* item = GetQuestItem(questId);
    if (!item || item->m_timerEnd == 0) return false;
    // The subtraction is done in whole ticks and only the difference becomes a double, since
    // present-day tick counts are too large for a double to hold exactly. One millisecond is
    // 10,000 ticks: 25,000,000 ticks left give 2500, and an end passed by 5,000,000 ticks gives
    // -500.
    r_outMilliseconds = static_cast<double>(item->m_timerEnd - QQuestTimerClock::NowTicks()) * 0.0001;
    return true;
}

bool UQQuestStateComponent::ResetQuestGroup(FName groupId, FName questId)
{
    FQQuestGroup* group = FQQuestGroup::FindGroup(groupId, false);
    // Points at the group's own record, so the assignments below change the shared state directly.
    FQQuestGroupState* state = group ? group->FindGroupQuest(questId) : nullptr;
    if (!state) return false;
    state->m_active = false;
    state->m_completed = false;
    state->m_tier = EQRewardTier::None;
    state->m_completionProgress = 0;
    state->m_timerEndtime = 0;
    // The group's record is cleared first, so whatever the member's reset sets off already finds
    // the quest open there. The result is true even when the first member has no item of the
    // quest.
    if (FQS_QuestItem* item = GetQuestItem(FQQuestGroup::GetFirstMember(groupId), questId)) item->Reset(false);
    return true;
}

bool UQQuestStateComponent::ResetQuest(AQPlayerController* player, FName questId)
{
    FQS_QuestItem* item = GetQuestItem(player, questId);
    if (!item) return false;
    item->Reset(true);
    return true;
}

bool UQQuestStateComponent::IsQuestPinned(AQPlayerController* player, FName questId, bool& r_isPinned)
{
    // A pin belongs to the player at this machine, so a server asking about a remote player gets
    // false and r_isPinned is left alone.
    if (!player || !player->IsLocalController() || questId.IsNone()) return false;
    const FQS_QuestItem* item = GetQuestItem(player, questId);
    if (!item) return false;
    r_isPinned = item->IsPinned();
    return true;
}

bool UQQuestStateComponent::SetQuestPinned(AQPlayerController* player, FName questId, bool pin)
{
    if (!player || !player->IsLocalController() || questId.IsNone()) return false;
    FQS_QuestItem* item = GetQuestItem(player, questId);
    // Nothing is marked or announced when the flag already has the wanted value, so repeated
    // requests do not wake the listeners.
    if (!item || item->IsPinned() == pin) return false;
    FQQuestStateChangesTracker changes(EQQuestChangeEventType::Default);
    // A pin is announced under the completion progress bit, so whoever listens for that bit is
    // also called for pins. The flag is set before CommitChanges, which lets those listeners read
    // the new value.
    changes.SetStateChanged(item, FQQuestStateChanges::CompletionProgressBit);
    item->SetPinnedFlag(pin);
    changes.CommitChanges();
    return false;
}
