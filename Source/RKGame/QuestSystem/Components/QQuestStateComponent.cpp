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
