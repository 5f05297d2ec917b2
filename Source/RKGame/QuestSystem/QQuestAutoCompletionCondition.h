// FQQuestAutoCompletionCondition: one run-time auto-completion condition of a player's quest item,
// built by a conditionable node on the quest's "Auto Completion Condition" pin. The item owns its
// conditions and completes when all report themselves fulfilled. The concrete conditions (inventory,
// serum points, player kills) come with the quest conditions; this is what the item asks of them.
#pragma once

#include "Core/CoreMinimal.h"

class AQPlayerController;
struct FQS_QuestItem;

class FQQuestAutoCompletionCondition
{
public:
    virtual ~FQQuestAutoCompletionCondition() = default;

    virtual bool IsFulfilled() const = 0;
    // reason: 0 all, 1 inventory, 2 serum points, 3 statistics, 4 contribution reset
    virtual void MarkDirty(uint8 reason) {}
    // typeMask: 1 inventory, 2 statistics, 4 serum points
    virtual void Update(FQS_QuestItem& item, uint8 typeMask) {}
    virtual void OnPlayerRemoved(AQPlayerController* player) {}
    virtual void OnQuestItemRemoved(FQS_QuestItem* item) {}
};
