#include "Kismet/QKismetFunctionLibrary.h"

#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestItem.h"

#include <cstring>

namespace QKismetQuests
{
// The target's quest item, or null after the call's warning.
FQS_QuestItem* FindTargetItem(const char* call, AQPlayerController* target, FName questItemId, const UObject* callee)
{
    const FString calleeName = callee ? callee->GetName() : FString("None");
    if (!target || !target->m_questStateComponent)
    {
        UE_LOG(LogQQuest, Warning,
               "UQKismetFunctionLibrary::%s. Playercontroller does not contain a quest state. This might be caused by Kismet nodes that does not define a "
               "target. Called from Actor: %s",
               call, *calleeName);
        return nullptr;
    }
    FQS_QuestItem* item = target->m_questStateComponent->GetQuestItem(questItemId);
    if (!item)
    {
        // the active call's message has two spaces before "Called", as the tools that read the log expect
        const char* gap = std::strcmp(call, "SetQuestActive") == 0 ? "  " : " ";
        UE_LOG(LogQQuest, Warning, "UQKismetFunctionLibrary::%s. Quest item not found: %s.%sCalled from Actor: %s", call, *questItemId.ToString(), gap,
               *calleeName);
    }
    return item;
}
}  // namespace QKismetQuests

bool UQKismetFunctionLibrary::SetQuestActive(AQPlayerController* target, FName questItemId, bool isActive, const UObject* callee)
{
    FQS_QuestItem* item = QKismetQuests::FindTargetItem("SetQuestActive", target, questItemId, callee);
    if (!item) return false;
    item->SetActive(isActive);
    return true;
}

bool UQKismetFunctionLibrary::SetQuestComplete(AQPlayerController* target, FName questItemId, bool isComplete, const UObject* callee)
{
    FQS_QuestItem* item = QKismetQuests::FindTargetItem("SetQuestComplete", target, questItemId, callee);
    return item && item->SetCompleted(isComplete);
}

bool UQKismetFunctionLibrary::SetQuestInProcess(AQPlayerController* target, FName questItemId, bool isInProcess, const UObject* callee)
{
    FQS_QuestItem* item = QKismetQuests::FindTargetItem("SetQuestInProcess", target, questItemId, callee);
    if (!item) return false;
    item->SetInProcess(isInProcess);
    return true;
}
