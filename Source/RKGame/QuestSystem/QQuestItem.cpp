#include "QuestSystem/QQuestItem.h"

void FQQuestStateChangesTracker::Record(FQS_QuestItem* item)
{
    if (item && !m_changedItems.Contains(item)) m_changedItems.Add(item);
}

bool FQS_QuestItem::CanComplete() const
{
    if (!m_autoCompletionConditionsFulfilled) return false;
    for (const TWeakPtr<FQS_QuestItem>& linked : m_linkedQuests)
    {
        const TSharedPtr<FQS_QuestItem> quest = linked.Pin();
        if (!quest || !quest->IsCompleted()) return false;
    }
    return true;
}

void FQS_QuestItem::SetCompleted(bool completed, FQQuestStateChangesTracker& r_changes)
{
    if (m_completed == completed) return;
    if (completed && !CanComplete()) return;
    m_completed = completed;
    r_changes.Record(this);
}
