// FQS_QuestItem: one quest (or quest group) of one player, as the player's quest state component keeps
// it; FQQuestStateChangesTracker collects the changes a quest operation made, for the caller to commit
// or drop. So far completion with the linked quests and auto-completion conditions it waits for; the
// hierarchy, timers, groups and rewards come with the quest system.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Templates/SharedPointer.h"
#include "CoreUObject/CoreUObject.h"

struct FQS_QuestItem;

struct FQQuestStateChangesTracker
{
    // The quest items whose state changed, in the order of the changes, each once.
    TArray<FQS_QuestItem*> m_changedItems;
    void Record(FQS_QuestItem* item);
};

struct FQS_QuestItem
{
    explicit FQS_QuestItem(FName questId) : m_questId(questId) {}

    FName GetQuestId() const { return m_questId; }
    bool IsCompleted() const { return m_completed; }
    // Nothing when already in that state. Completing needs every linked quest completed and the
    // auto-completion conditions fulfilled, else the item stays open. A change is recorded.
    void SetCompleted(bool completed, FQQuestStateChangesTracker& r_changes);
    bool CanComplete() const;

    // Quests that must be completed before this one; an expired one holds it open.
    TArray<TWeakPtr<FQS_QuestItem>> m_linkedQuests;
    // The quest's own auto-completion conditions, as the quest graph evaluates them.
    bool m_autoCompletionConditionsFulfilled = true;

private:
    FName m_questId;
    bool m_completed = false;
};
