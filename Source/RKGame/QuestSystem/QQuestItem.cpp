#include "QuestSystem/QQuestItem.h"

#include "QuestSystem/QQuestStateArray.h"

FQOnQuestItemChangesCommitted FQQuestStateChangesTracker::OnChangesCommitted;

void FQQuestStateChangesTracker::Record(FQS_QuestItem* item)
{
    if (item && !m_changedItems.Contains(item)) m_changedItems.Add(item);
}

void FQQuestStateChangesTracker::CommitChanges()
{
    // a handler may record again: what it records waits for the next commit
    const TArray<FQS_QuestItem*> changed = m_changedItems;
    m_changedItems.Reset();
    for (FQS_QuestItem* item : changed) OnChangesCommitted.Broadcast(item);
}

bool FQS_QuestItem::CanContribute() const
{
    return !(m_active && m_completed);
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

void FQS_QuestItem::SetActive(bool active, FQQuestStateChangesTracker& r_changes)
{
    if (m_active == active) return;
    m_active = active;
    r_changes.Record(this);
}

void FQS_QuestItem::SetInProcess(bool inProcess, FQQuestStateChangesTracker& r_changes)
{
    if (m_inProcess == inProcess) return;
    m_inProcess = inProcess;
    r_changes.Record(this);
}

void FQS_QuestItem::ApplyQuestState(const FQS_QuestState& record, FQQuestStateChangesTracker& r_changes)
{
    SetActive(record.m_active, r_changes);
    SetCompleted(record.m_completed, r_changes);
    m_amountCompleted = record.m_amountCompleted;
}

void FQS_QuestItem::ApplyPlayerState(const FQQuestStatePlayer& record, FQQuestStateChangesTracker& r_changes)
{
    SetInProcess(record.m_inProcess, r_changes);
}
