/*
 * Finds one player's item of a quest by id and changes its state or reads it out for scripts. Each
 * library call starts with FindTargetItem, which turns a missing player, quest state or quest into
 * a warning and a null item, so the callers have only null to test. The setters pass the new state
 * to the item, whose own methods do the work. GetQuestDetails gathers its outputs from the item,
 * its asset node and its reward package. Nothing is kept here between calls.
 */
#include "Kismet/QKismetFunctionLibrary.h"

#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/Nodes/QQuestNodeItem.h"
#include "QuestSystem/QQuestItem.h"
#include "Statistics/Rewards/QRewardPackageData.h"

#include <cstring>

namespace QKismetQuests
{
// The target's quest item, or null after the call's warning.
FQS_QuestItem* FindTargetItem(const char* call, AQPlayerController* target, FName questItemId, const UObject* callee)
{
    const FString calleeName = callee ? callee->GetName() : FString("None");
    // The target is tested before its quest state is read, so a script node without a target ends
    // in the warning and not in a null access.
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
        // The gap depends on the text of call: renaming the string that SetQuestActive passes
        // would silently turn its two spaces into one.
        UE_LOG(LogQQuest, Warning, "UQKismetFunctionLibrary::%s. Quest item not found: %s.%sCalled from Actor: %s", call, *questItemId.ToString(), gap,
               *calleeName);
    }
    return item;
}
}  // namespace QKismetQuests

bool UQKismetFunctionLibrary::SetQuestActive(AQPlayerController* target, FName questItemId, bool isActive, const UObject* callee)
{
    FQS_QuestItem* item = QKismetQuests::FindTargetItem("SetQuestActive", target, questItemId, callee);
    // The result tells whether the item was found; it is true even if the quest already had that
    // state.
    if (!item) return false;
    item->SetActive(isActive);
    return true;
}

bool UQKismetFunctionLibrary::SetQuestComplete(AQPlayerController* target, FName questItemId, bool isComplete, const UObject* callee)
{
    FQS_QuestItem* item = QKismetQuests::FindTargetItem("SetQuestComplete", target, questItemId, callee);
    // Here the item's own answer is returned, so false can mean a missing item or a completion
    // that SetCompleted did not accept.
    return item && item->SetCompleted(isComplete);
}

bool UQKismetFunctionLibrary::SetQuestInProcess(AQPlayerController* target, FName questItemId, bool isInProcess, const UObject* callee)
{
    FQS_QuestItem* item = QKismetQuests::FindTargetItem("SetQuestInProcess", target, questItemId, callee);
    if (!item) return false;
    item->SetInProcess(isInProcess);
    return true;
}

bool UQKismetFunctionLibrary::GetQuestDetails(AQPlayerController* target, FName questItemId, FString& name, FString& task, uint8& scope,
                                              uint8& category, uint8& difficulty, uint8& tier, bool& isInProcess, bool& isComplete, bool& isActive,
                                              bool& isShared, bool& isAllDependingQuestsCompleted, bool& isAllConditionsMet, bool& isHidden, int32& xp,
                                              int32& asp, int32& sp, EQRewardItemCategory& itemCategory, int32& amountCompleted,
                                              TArray<FName>& subQuestIds, TArray<FName>& dependOnQuestIds, bool getSubQuests, bool getDependingQuests,
                                              bool getAllDependingQuestsCompleted, bool getAllConditionsMet, const UObject* callee)
{
    // Emptied before the lookup, so variables reused from an earlier call do not show that quest's
    // texts and ids when this one is not found. The numbers and flags are not cleared and keep the
    // caller's values on false.
    subQuestIds.Empty();
    dependOnQuestIds.Empty();
    name.Empty();
    task.Empty();
    const FQS_QuestItem* item = QKismetQuests::FindTargetItem("GetQuestDetails", target, questItemId, callee);
    if (!item) return false;
    name = item->m_shortDescription.ToString();
    task = item->m_details.ToString();
    scope = static_cast<uint8>(item->GetScope());
    tier = static_cast<uint8>(item->GetTier());
    // The category is held by the asset node, not the item; without a node it is reported as 0.
    const UQQuestNodeItem* node = item->GetAssetNode();
    category = node ? static_cast<uint8>(node->m_category) : 0;
    difficulty = item->GetDifficultyLevel();
    isHidden = item->IsHidden();
    isActive = item->IsActive();
    isComplete = item->IsCompleted();
    isInProcess = item->IsInProcess();
    // Any scope other than the player's own counts as shared.
    isShared = item->GetScope() != EQQuestItemScope::QQIS_Player;
    FQRewardPackageDetails reward;
    item->GetRewardPackage(reward);
    xp = reward.m_xp;
    asp = reward.m_asp;
    sp = reward.m_serumPoints;
    itemCategory = reward.m_itemCategory;
    amountCompleted = item->m_amountCompleted;
    // Worked out only on request. Without the request the output is not written, so the caller
    // must not read it as a no. The same goes for the conditions below.
    if (getAllDependingQuestsCompleted) isAllDependingQuestsCompleted = item->IsAllLinkedQuestsCompleted();
    if (getAllConditionsMet) isAllConditionsMet = item->IsAutoCompletionFulfilled();
    // Null entries are skipped, so the list can be shorter than the item's: three sub quests with
    // one null give two ids, in the item's order. Without the request the list stays empty.
    if (getSubQuests)
        for (const FQS_QuestItem* sub : item->m_subQuests)
            if (sub) subQuestIds.Add(sub->GetQuestId());
    if (getDependingQuests)
        for (const FQS_QuestItem* linked : item->m_linkedQuests)
            if (linked) dependOnQuestIds.Add(linked->GetQuestId());
    return true;
}
