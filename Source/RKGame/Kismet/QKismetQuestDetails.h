// The script library's quest details: what a quest of a player is and how far it got, for the
// scripts' quest views (the quest component asks it for its own quest).
#pragma once

#include "CoreUObject/CoreUObject.h"

class AQPlayerController;
enum class EQRewardItemCategory : uint8;

namespace QKismetQuests
{
// The target's quest item and its node into the outputs; the id lists and the texts are emptied
// first, the rest written only when the item is found. False, with the library's warning, without a
// quest state or item.
bool GetQuestDetails(AQPlayerController* target, FName questItemId, FString& name, FString& task, uint8& scope, uint8& category, uint8& difficulty,
                     uint8& tier, bool& isInProcess, bool& isComplete, bool& isActive, bool& isShared, bool& isAllDependingQuestsCompleted,
                     bool& isAllConditionsMet, bool& isHidden, int32& xp, int32& asp, int32& sp, EQRewardItemCategory& itemCategory,
                     int32& amountCompleted, TArray<FName>& subQuestIds, TArray<FName>& dependOnQuestIds, bool getSubQuests, bool getDependingQuests,
                     bool getAllDependingQuestsCompleted, bool getAllConditionsMet, const UObject* callee);
}  // namespace QKismetQuests
