// FQS_QuestItem's timer: a start and an end on the UTC clock (QQuestTimerClock) that conditions read
// and clients display. The stored timer fires nothing; the graph's timer entries count down.
#include "Engine/World.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/Nodes/QQuestNodeItem.h"
#include "QuestSystem/QInterface_QuestItem.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestItem.h"
#include "QuestSystem/QQuestTimerClock.h"

namespace QQuestItemTimer
{
// True only on the server, for a player whose controller is driven from another machine. A listen
// server's own player fails the role test, so no client call is sent for him.
bool IsRemoteClientsPlayer(const AQPlayerController* player)
{
    return player && player->HasAuthority() && player->GetRemoteRole() == ROLE_AutonomousProxy;
}

// Every other player of the owner's world who shares the quest, with his item of it; false without a world.
template <typename FVisit>
bool ForOtherSharers(const FQS_QuestItem& item, FVisit visit)
{
    AQPlayerController* owner = item.GetOwner();
    UWorld* world = owner ? owner->GetWorld() : nullptr;
    if (!world) return false;
    for (APlayerController* controller : world->GetPlayerControllers())
    {
        AQPlayerController* player = Cast<AQPlayerController>(controller);
        if (!player || player == owner || !item.IsSharedWith(player, owner)) continue;
        if (FQS_QuestItem* other = UQQuestStateComponent::GetQuestItem(player, item.GetQuestId())) visit(*other);
    }
    return true;
}
}  // namespace QQuestItemTimer

// Starts the timer and returns the end that really applies, which may differ from the one asked
// for. A running timer is left alone and its end returned; a refused start returns 0. An
// m_timerEnd of 0 means that no timer runs, whatever m_timerStart holds.
int64 FQS_QuestItem::StartTimer(int64 endTime, FQQuestStateChangesTracker& r_changes, int32 mode)
{
    if (m_timerEnd != 0)
    {
        UE_LOG(LogQQuest, Warning, "FQS_QuestItem::StartTimer. A timer is already started. Quest=%s", *m_questId.ToString());
        return m_timerEnd;
    }
    m_timerStart = QQuestTimerClock::NowTicks();
    // An end equal to the present counts as passed. With a clock at 1000, an end of 1000 is
    // refused and 1001 is accepted.
    if (m_timerStart >= endTime)
    {
        m_timerEnd = 0;
        UE_LOG(LogQQuest, Warning, "FQS_QuestItem::StartTimer. Unable to start timer. Endtime have already passed. Quest=%s", *m_questId.ToString());
        return 0;
    }
    m_timerEnd = endTime;
    if (mode == TimerShared && IsRelevantForGroup())
    {
        // the sharers count down together: a running partner's end wins
        if (AQPlayerController* partner = FindOtherSharingPlayer())
        {
            const FQS_QuestItem* other = UQQuestStateComponent::GetQuestItem(partner, m_questId);
            // The partner's end is taken whether it is earlier or later, but not once it has
            // passed. Starting at 1000 with 5000 asked for, a partner's 4000 gives 4000, while his
            // 900 is ignored and 5000 stays.
            if (other && other->m_timerEnd != 0 && other->m_timerEnd > m_timerStart) m_timerEnd = other->m_timerEnd;
        }
    }
    OnTimerStarted(r_changes);
    return m_timerEnd;
}

// Moves the end of a running timer and keeps its start, or starts one if none runs. An unchanged
// end returns early, without announcing anything or reaching the sharers.
int64 FQS_QuestItem::SetActiveTimerEndTime(int64 endTime, FQQuestStateChangesTracker& r_changes, int32 mode)
{
    if (m_timerEnd == 0) return StartTimer(endTime, r_changes, mode);
    if (endTime == m_timerEnd) return m_timerEnd;
    // The comparison is with the timer's start, not with the present time. A rejected end leaves
    // the running timer as it was.
    if (m_timerStart >= endTime)
    {
        UE_LOG(LogQQuest, Warning, "FQS_QuestItem::SetActiveTimerEndTime. New end time lies before the current start time. Quest=%s", *m_questId.ToString());
        return m_timerEnd;
    }
    // The sharers are called with TimerPropagated, which keeps them from passing the change on
    // again; with TimerShared two partners would call each other in turn. A sharer without a timer
    // gets one started by the same call. A missing world is only logged, and the owner's own end
    // still changes.
    if (mode == TimerShared &&
        !QQuestItemTimer::ForOtherSharers(*this, [endTime, &r_changes](FQS_QuestItem& other) { other.SetActiveTimerEndTime(endTime, r_changes, TimerPropagated); }))
    {
        UE_LOG(LogQQuest, Warning, "FQS_QuestItem::SetActiveTimerEndTime. Unable to clear other timer. Missing world. Quest=%s", *m_questId.ToString());
    }
    m_timerEnd = endTime;
    OnTimerStarted(r_changes);
    return m_timerEnd;
}

// Stops the timer for the owner and, in TimerShared mode, for the sharers, all recorded in the
// caller's tracker. Clearing a timer that does not run does nothing and raises no event.
void FQS_QuestItem::ClearActiveTimer(FQQuestStateChangesTracker& r_changes, int32 mode)
{
    if (m_timerEnd == 0) return;
    m_timerEnd = 0;
    if (mode == TimerShared &&
        !QQuestItemTimer::ForOtherSharers(*this, [&r_changes](FQS_QuestItem& other) { other.ClearActiveTimer(r_changes, TimerPropagated); }))
    {
        UE_LOG(LogQQuest, Warning, "FQS_QuestItem::ClearActiveTimer. Unable to clear other timer. Missing world. Quest=%s", *m_questId.ToString());
    }
    AQPlayerController* owner = GetOwner();
    if (QQuestItemTimer::IsRemoteClientsPlayer(owner) && owner->m_questStateComponent)
        owner->m_questStateComponent->ClientClearActiveTimeEndTime(GetQuestIdHash());
    r_changes.SetStateChanged(this, FQQuestStateChanges::TimerBit);
    OnTimerCleared.Broadcast();
}

// For callers without a tracker: the changes, including those of the sharers, are committed before
// it returns.
void FQS_QuestItem::ClearActiveTimer(int32 mode)
{
    FQQuestStateChangesTracker changes(EQQuestChangeEventType::Default);
    ClearActiveTimer(changes, mode);
    changes.CommitChanges();
}

// Runs after a start and after a moved end, so m_timerEnd must already hold its final value. The
// client receives the end together with the whole duration.
void FQS_QuestItem::OnTimerStarted(FQQuestStateChangesTracker& r_changes)
{
    AQPlayerController* owner = GetOwner();
    // a short timer is over before the client could show it
    if (QQuestItemTimer::IsRemoteClientsPlayer(owner) && owner->m_questStateComponent && m_timerEnd - m_timerStart > MinAnnouncedTimerTicks)
        owner->m_questStateComponent->ClientSetActiveTimeEndTime(GetQuestIdHash(), m_timerEnd, m_timerEnd - m_timerStart);
    if (owner && owner->HasAuthority())
    {
        // Conditions read the timer, so they are marked before the completion state is updated.
        // Only the authority does this; the timer change below is recorded on either side.
        MarkConditionsDirty(0);
        UpdateAutoCompletionState(r_changes, 7, EQQuestChangeEventType::Default);
    }
    r_changes.SetStateChanged(this, FQQuestStateChanges::TimerBit);
}

void FQS_QuestItem::NotifyTimerExpired()
{
    AQPlayerController* owner = GetOwner();
    UWorld* world = owner ? owner->GetWorld() : nullptr;
    const UQQuestNodeItem* node = GetAssetNode();
    if (!world || !node) return;
    TArray<AActor*> actors;
    // The actors are gathered once for all classes, so one spawned by a listener during the walk
    // is not told.
    world->GetAllActors(actors);
    for (const TAssetSubclassOf<AActor>& reference : node->RelevantBlueprints)
    {
        // only classes already in memory
        UClass* cls = reference.Get();
        if (!cls) continue;
        for (AActor* actor : actors)
        {
            if (!actor || !actor->IsA(cls)) continue;
            // Belonging to a listed class is not enough: an actor without the interface is passed
            // over.
            if (IQInterface_QuestItem* listener = Cast<IQInterface_QuestItem>(actor)) listener->OnQuestTimerExpired(m_questId);
        }
    }
}
