/*
 * Counts down one timer node for one owner with the world's timer manager and reports the end to
 * the graph. Start works out the end time, lets an assigned quest item accept or replace it, then
 * roots and lists the entry and arms the engine timer. Stop ends a countdown through an output pin
 * if owner, instigator and timer still exist, while Halt ends it without running the graph. The
 * shared list holds only weak pointers, so the root set keeps a counting entry alive, and both
 * ways of ending undo root and list.
 */
#include "QuestSystem/Nodes/QQuestNodeActionTimerEntry.h"

#include "Engine/World.h"
#include "Net/NetTestHooks.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/Nodes/QQuestNodeActionTimer.h"
#include "QuestSystem/Nodes/QQuestNodeItem.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestTimerClock.h"

IMPLEMENT_CLASS(UQQuestNodeActionTimerEntry, "/Script/RKGame", CLASS_None)

namespace QQuestTimerEntries
{
// A function-local static, created on first use, so it does not depend on the order in which
// global objects are built.
TArray<TWeakObjectPtr<UQQuestNodeActionTimerEntry>>& List()
{
    static TArray<TWeakObjectPtr<UQQuestNodeActionTimerEntry>> list;
    return list;
}

void Unlist(const UQQuestNodeActionTimerEntry* entry)
{
    // Also sweeps out entries that no longer exist, so the list does not fill up with dead
    // pointers.
    List().RemoveAll([entry](const TWeakObjectPtr<UQQuestNodeActionTimerEntry>& listed) { return !listed.IsValid() || listed.Get() == entry; });
}

// Counts the entries of one timer node across all owners; Stop uses it to see whether others still
// count for the same quest.
int32 CountListed(const UQQuestNodeItem* instigator, const UQQuestNodeActionTimer* timer)
{
    int32 count = 0;
    for (const TWeakObjectPtr<UQQuestNodeActionTimerEntry>& listed : List())
    {
        const UQQuestNodeActionTimerEntry* entry = listed.Get();
        if (entry && entry->m_instigator.Get() == instigator && entry->m_timer.Get() == timer) ++count;
    }
    return count;
}
}  // namespace QQuestTimerEntries

void UQQuestNodeActionTimerEntry::BeginDestroy()
{
    QQuestTimerEntries::Unlist(this);
    Super::BeginDestroy();
}

bool UQQuestNodeActionTimerEntry::HasEverything() const
{
    return m_owner.IsValid() && m_instigator.IsValid() && m_timer.IsValid();
}

// Null means the countdown belongs to the graph alone, and Start, SetRemaining and Stop then leave
// the quest data untouched.
FQS_QuestItem* UQQuestNodeActionTimerEntry::GetAssignedQuestItem() const
{
    const UQQuestNodeActionTimer* timer = m_timer.Get();
    const UQQuestNodeItem* instigator = m_instigator.Get();
    if (!timer || !timer->m_assignToQuest || !instigator) return nullptr;
    return UQQuestStateComponent::GetQuestItem(m_owner.Get(), instigator->Id);
}

UQQuestNodeActionTimerEntry* UQQuestNodeActionTimerEntry::FindTimerEntry(const AQPlayerController* owner, const UQQuestNodeActionTimer* timer)
{
    TArray<TWeakObjectPtr<UQQuestNodeActionTimerEntry>>& list = QQuestTimerEntries::List();
    // Dead pointers go first, so the comparison below runs on live entries only.
    list.RemoveAll([](const TWeakObjectPtr<UQQuestNodeActionTimerEntry>& listed) { return !listed.IsValid(); });
    for (const TWeakObjectPtr<UQQuestNodeActionTimerEntry>& listed : list)
    {
        UQQuestNodeActionTimerEntry* entry = listed.Get();
        if (entry && entry->m_owner.Get() == owner && entry->m_timer.Get() == timer) return entry;
    }
    return nullptr;
}

int32 UQQuestNodeActionTimerEntry::GetNumRunningEntries()
{
    int32 count = 0;
    for (const TWeakObjectPtr<UQQuestNodeActionTimerEntry>& listed : QQuestTimerEntries::List())
    {
        if (listed.IsValid() && listed->IsRunning()) ++count;
    }
    return count;
}

void UQQuestNodeActionTimerEntry::Start(float seconds)
{
    // The old countdown ends with "OnAborted" before the new one is set up. This runs graph nodes,
    // so the references are checked only afterwards.
    if (IsRunning()) Stop(true);
    // what the graph pointed at may be gone by now (a map change, a reload): no countdown then
    if (!HasEverything()) return Halt();
    const UQQuestNodeItem* instigator = m_instigator.Get();
    int64 ticks = 0;
    // A time that cannot be converted ends in Halt: no countdown and no output pin.
    if (!QQuestTimerClock::SecondsToTicks(seconds, ticks, instigator->Id, "UQQuestNodeActionTimerEntry::Start")) return Halt();
    const int64 now = QQuestTimerClock::NowTicks();
    m_endTime = now + ticks;
    if (FQS_QuestItem* item = GetAssignedQuestItem())
    {
        const UQQuestNodeActionTimer* timer = m_timer.Get();
        const int32 mode = timer->m_questTimerType == EQQuestNodeTimerType::Shared ? FQS_QuestItem::TimerShared : FQS_QuestItem::TimerOwnOnly;
        FQQuestStateChangesTracker changes(EQQuestChangeEventType::Default);
        // The quest item has the last word on the end time. What it returns replaces the computed
        // one, so the ticks are worked out again below.
        m_endTime = item->StartTimer(m_endTime, changes, mode);
        changes.CommitChanges();
        // the quest refused the timer (one runs already, or its end has passed): nothing counts down
        if (item->m_timerEnd == 0 || m_endTime == 0)
        {
            m_endTime = 0;
            return;
        }
        ticks = m_endTime - now;
        if (ticks > 0)
        {
            // The handler holds a weak pointer, so being registered with the quest item does not
            // keep the entry alive, and a call after its end does nothing.
            TWeakObjectPtr<UQQuestNodeActionTimerEntry> self(this);
            m_listenedItem = item;
            m_clearedHandle = item->OnTimerCleared.AddLambda([self]() {
                UQQuestNodeActionTimerEntry* entry = self.Get();
                if (entry && entry->IsRunning()) entry->Stop(true);
            });
        }
    }
    // No time left means the countdown has passed already: "OnTimePassed" runs inside Start and
    // the engine timer is never armed.
    if (ticks <= 0) return Stop(false);
    // a newer entry for the same owner and node replaces an older one
    TArray<UQQuestNodeActionTimerEntry*> older;
    // Collected first and stopped afterwards, because Stop and Unlist remove elements from the
    // list being walked.
    for (const TWeakObjectPtr<UQQuestNodeActionTimerEntry>& listed : QQuestTimerEntries::List())
    {
        UQQuestNodeActionTimerEntry* other = listed.Get();
        if (other && other != this && other->m_owner.Get() == m_owner.Get() && other->m_timer.Get() == m_timer.Get()) older.Add(other);
    }
    for (UQQuestNodeActionTimerEntry* other : older)
    {
        if (other->IsRunning()) other->Stop(true);
        QQuestTimerEntries::Unlist(other);
    }
    TArray<TWeakObjectPtr<UQQuestNodeActionTimerEntry>>& list = QQuestTimerEntries::List();
    // Nothing else here holds the entry strongly, so without the root set garbage collection could
    // take it in the middle of a countdown.
    AddToRoot();
    if (!list.ContainsByPredicate([this](const TWeakObjectPtr<UQQuestNodeActionTimerEntry>& listed) { return listed.Get() == this; })) list.Add(this);
    ArmEngineTimer(ticks);
}

void UQQuestNodeActionTimerEntry::ArmEngineTimer(int64 ticks)
{
    // The static initialiser runs once, at the first arming, so the two hooks are registered a
    // single time however many timers start.
    static const bool hooked = [] {
        FWorldDelegates::OnWorldCleanup.AddLambda([](UWorld* world, bool, bool) { HaltEntriesOfWorld(world); });
        UE::Net::AddResetForTestsHook([] { HaltEntriesOfWorld(nullptr); });
        return true;
    }();
    (void)hooked;
    AQPlayerController* owner = m_owner.Get();
    UWorld* world = owner ? owner->GetWorld() : nullptr;
    if (!world) return Halt();
    TWeakObjectPtr<UQQuestNodeActionTimerEntry> self(this);
    // Setting a timer with a handle already in use replaces the earlier timer, so SetRemaining can
    // re-arm without clearing. The last argument makes it fire once.
    world->GetTimerManager().SetTimer(
        m_timerHandle,
        FTimerDelegate::CreateLambda([self]() {
            if (UQQuestNodeActionTimerEntry* entry = self.Get()) entry->Stop(false);
        }),
        static_cast<float>(static_cast<double>(ticks) / static_cast<double>(QQuestTimerClock::TicksPerSecond)), false);
}

void UQQuestNodeActionTimerEntry::SetRemaining(float seconds)
{
    // Written as a negation so that NaN ends the countdown too, along with zero and negative
    // times.
    if (!(seconds > 0.0f)) return Stop(false);
    if (!HasEverything()) return Halt();
    int64 ticks = 0;
    // A failed conversion leaves a running countdown as it was, unlike Start, which halts.
    if (!QQuestTimerClock::SecondsToTicks(seconds, ticks, m_instigator->Id, "UQQuestNodeActionTimerEntry::SetRemaining")) return;
    m_endTime = QQuestTimerClock::NowTicks() + ticks;
    // An entry that is not counting takes up the countdown from here, so it needs the root and the
    // list as after Start.
    if (!IsRooted())
    {
        AddToRoot();
        QQuestTimerEntries::List().AddUnique(this);
    }
    ArmEngineTimer(ticks);
    // The quest item is told the new end as well, so that its timer and this entry name the same
    // moment.
    if (FQS_QuestItem* item = GetAssignedQuestItem())
    {
        const int32 mode = m_timer->m_questTimerType == EQQuestNodeTimerType::Shared ? FQS_QuestItem::TimerShared : FQS_QuestItem::TimerOwnOnly;
        FQQuestStateChangesTracker changes(EQQuestChangeEventType::Default);
        item->SetActiveTimerEndTime(m_endTime, changes, mode);
        changes.CommitChanges();
    }
}

bool UQQuestNodeActionTimerEntry::ChangeRemaining(float seconds)
{
    if (!IsRunning()) return false;
    const double remaining = static_cast<double>(m_endTime - QQuestTimerClock::NowTicks()) / static_cast<double>(QQuestTimerClock::TicksPerSecond);
    // Added to what is left now, not to the original length: 10 seconds left and -4 give 6. A
    // result of 0 or less makes SetRemaining stop the entry as passed.
    SetRemaining(static_cast<float>(remaining + seconds));
    return true;
}

// Ends the countdown silently: no output pin runs and the quest item's timer is not cleared. It is
// meant for cases where the graph cannot go on, such as a world being cleaned up.
void UQQuestNodeActionTimerEntry::Halt()
{
    RemoveFromRoot();
    if (AQPlayerController* owner = m_owner.Get())
    {
        if (UWorld* world = owner->GetWorld()) world->GetTimerManager().ClearTimer(m_timerHandle);
    }
    m_endTime = 0;
    QQuestTimerEntries::Unlist(this);
}

void UQQuestNodeActionTimerEntry::Stop(bool cancelled)
{
    RemoveFromRoot();
    AQPlayerController* owner = m_owner.Get();
    if (owner)
    {
        if (UWorld* world = owner->GetWorld()) world->GetTimerManager().ClearTimer(m_timerHandle);
    }
    // Reset before any outside call below, so code reached from here does not see the old end
    // time.
    m_endTime = 0;
    // nothing left to go on with: collected once nothing holds it
    if (!HasEverything())
    {
        QQuestTimerEntries::Unlist(this);
        return;
    }
    UQQuestNodeActionTimer* timer = m_timer.Get();
    UQQuestNodeItem* instigator = m_instigator.Get();
    if (FQS_QuestItem* item = GetAssignedQuestItem())
    {
        // Only the current item is touched; m_listenedItem is compared but not followed, as it may
        // point to an item that is gone. The handler is removed before the timer is cleared, so
        // clearing cannot lead back into this entry.
        if (item == m_listenedItem) item->OnTimerCleared.Remove(m_clearedHandle);
        m_listenedItem = nullptr;
        m_clearedHandle.Reset();
        // Only an abort of a shared timer clears it in shared mode; a timer that ran out, or a
        // per-player one, clears just the owner's own.
        const int32 mode = cancelled && timer->m_questTimerType == EQQuestNodeTimerType::Shared ? FQS_QuestItem::TimerShared : FQS_QuestItem::TimerOwnOnly;
        item->ClearActiveTimer(mode);
        // This entry is normally still listed here, so 1 means it is the last. With two players on
        // the same timer, the first to end counts 2 and stays quiet, and the second counts 1 and
        // notifies.
        if (QQuestTimerEntries::CountListed(instigator, timer) <= 1) item->NotifyTimerExpired();
    }
    QQuestTimerEntries::Unlist(this);
    // Runs last, after the entry is off the list: if the output leads back to the same timer node,
    // its Execute finds no entry and creates a new one instead of reusing this one.
    UQQuestNode::ExecuteOutput(timer, cancelled ? "OnAborted" : "OnTimePassed", owner, instigator);
}

void UQQuestNodeActionTimerEntry::HaltEntriesOfWorld(UWorld* world)
{
    // Works on a copy, because Halt removes entries from the real list during the loop.
    const TArray<TWeakObjectPtr<UQQuestNodeActionTimerEntry>> listed = QQuestTimerEntries::List();
    for (const TWeakObjectPtr<UQQuestNodeActionTimerEntry>& weak : listed)
    {
        UQQuestNodeActionTimerEntry* entry = weak.Get();
        if (!entry) continue;
        const AQPlayerController* owner = entry->m_owner.Get();
        // A null world halts all entries. An entry whose owner is gone is halted whichever world
        // is cleaned up, as it can no longer be matched to one.
        if (!world || !owner || owner->GetWorld() == world) entry->Halt();
    }
}
