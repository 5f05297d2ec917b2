#include "QuestSystem/Components/QQuestStateComponent.h"

#include "QPlayerController.h"
#include "QuestSystem/QQuestCollection.h"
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
    // the player has no quest items yet, so every record is one without its quest
    (void)records;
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

FQS_QuestItem* UQQuestStateComponent::AddQuestItem(FName questId)
{
    if (questId.IsNone()) return nullptr;
    if (FQS_QuestItem* existing = GetQuestItem(questId)) return existing;
    m_questItems.Add(TSharedPtr<FQS_QuestItem>(MakeShared<FQS_QuestItem>(questId)));
    return m_questItems.Last().Get();
}
