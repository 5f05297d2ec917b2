#include "QuestSystem/Components/QQuestStateComponent.h"

#include "PlayerController/QPlayerController.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestIdHash.h"
#include "QuestSystem/QQuestStateArray.h"

IMPLEMENT_CLASS(UQQuestStateComponent, "/Script/RKGame", CLASS_None)

FQOnQuestsReloaded UQQuestStateComponent::OnQuestsReloaded;

bool UQQuestStateComponent::ReloadQuests(UQQuestCollection* collection)
{
    if (!collection) return false;
    if (AQPlayerController* controller = Cast<AQPlayerController>(GetOwner())) OnQuestsReloaded.Broadcast(controller);
    return true;
}

void UQQuestStateComponent::ApplyQuestStates(const TArray<FQS_QuestState>& records)
{
    FQQuestStateChangesTracker changes;
    for (const FQS_QuestState& record : records)
    {
        if (FQS_QuestItem* item = GetQuestItemByHash(record.m_questIdHash)) item->ApplyQuestState(record, changes);
    }
    changes.CommitChanges();
}

void UQQuestStateComponent::ApplyPlayerStates(const TArray<FQQuestStatePlayer>& records)
{
    FQQuestStateChangesTracker changes;
    for (const FQQuestStatePlayer& record : records)
    {
        if (FQS_QuestItem* item = GetQuestItemByHash(record.m_questIdHash)) item->ApplyPlayerState(record, changes);
    }
    changes.CommitChanges();
}

FQS_QuestItem* UQQuestStateComponent::GetQuestItemByHash(uint32 questIdHash) const
{
    if (questIdHash == 0) return nullptr;
    for (const TSharedPtr<FQS_QuestItem>& item : m_questItems)
    {
        if (QGetQuestIdHash(item->GetQuestId()) == questIdHash) return item.Get();
    }
    return nullptr;
}

FQS_QuestItem* UQQuestStateComponent::GetQuestItem(FName questId) const
{
    return GetSharedQuestItem(questId).Get();
}

TSharedPtr<FQS_QuestItem> UQQuestStateComponent::GetSharedQuestItem(FName questId) const
{
    if (questId.IsNone()) return nullptr;
    for (const TSharedPtr<FQS_QuestItem>& item : m_questItems)
    {
        if (item->GetQuestId() == questId) return item;
    }
    return nullptr;
}

void UQQuestStateComponent::GetActiveQuests(TArray<FQS_QuestItem*>& r_items, bool onlyIncomplete) const
{
    for (const TSharedPtr<FQS_QuestItem>& item : m_questItems)
    {
        if (item && item->IsActive() && !(onlyIncomplete && item->IsCompleted())) r_items.Add(item.Get());
    }
}

FQS_QuestItem* UQQuestStateComponent::AddQuestItem(FName questId)
{
    if (questId.IsNone()) return nullptr;
    if (FQS_QuestItem* existing = GetQuestItem(questId)) return existing;
    m_questItems.Add(TSharedPtr<FQS_QuestItem>(MakeShared<FQS_QuestItem>(questId)));
    return m_questItems.Last().Get();
}
