// UQQuestNodeActionTimerEntry: one running countdown of a timer node for one quest owner, on the
// owner's world timer. When its time has passed it continues the timer node's graph through
// "OnTimePassed", when it is aborted (a restart, a reset, a newer entry, the quest's timer cleared)
// through "OnAborted". Assigned to the quest (m_assignToQuest) it is also the quest item's timer:
// both share the end, and clearing one stops the other. A running entry is held by the root set and
// a process-wide list; an entry whose owner, quest node or timer node is gone, or whose world ends,
// stops without going on, leaves both and is collected.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/TimerManager.h"

class AQPlayerController;
class UQQuestNodeActionTimer;
class UQQuestNodeItem;
class UWorld;
struct FQS_QuestItem;

class UQQuestNodeActionTimerEntry : public UObject
{
    DECLARE_CLASS(UQQuestNodeActionTimerEntry, UObject)

public:
    using Super::Super;
    void BeginDestroy() override;

    // (Re)starts the countdown; a running entry is aborted first. A length that is not usable is
    // refused with an error (the entry stays idle).
    void Start(float seconds);
    // The countdown ends in seconds from now; no time left ends it at once (time passed).
    void SetRemaining(float seconds);
    // The remaining time plus seconds; false when the entry does not run.
    bool ChangeRemaining(float seconds);
    void Stop(bool cancelled);
    bool IsRunning() const { return m_endTime != 0; }
    // The owner's quest item of the instigator's quest, when the timer node is assigned to it.
    FQS_QuestItem* GetAssignedQuestItem() const;

    // The listed entry of the owner and timer node, or null (entries gone are dropped on the way).
    static UQQuestNodeActionTimerEntry* FindTimerEntry(const AQPlayerController* owner, const UQQuestNodeActionTimer* timer);
    static int32 GetNumRunningEntries();

    int64 m_endTime = 0;  // UTC ticks; 0 while not running
    TWeakObjectPtr<AQPlayerController> m_owner;
    TWeakObjectPtr<UQQuestNodeItem> m_instigator;
    TWeakObjectPtr<UQQuestNodeActionTimer> m_timer;

private:
    bool HasEverything() const;
    // Out of the root set and the list, no engine timer, not running; the graph is not continued.
    void Halt();
    void ArmEngineTimer(int64 ticks);
    // every entry of a world that ends stops where it is
    static void HaltEntriesOfWorld(UWorld* world);

    FTimerHandle m_timerHandle;
    FDelegateHandle m_clearedHandle;  // on the assigned quest item's timer-cleared event
    const FQS_QuestItem* m_listenedItem = nullptr;  // compared only, never followed
};
