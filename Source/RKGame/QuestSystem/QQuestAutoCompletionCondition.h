// FQQuestAutoCompletionCondition: one run-time auto-completion condition of a player's quest item,
// built by a conditionable node on the quest's "Auto Completion Condition" pin. The item owns its
// conditions and completes when all report themselves fulfilled; the contribution reads their
// progress. The concrete conditions (QQuestItemCondition.h) derive from it.
#pragma once

#include "Core/CoreMinimal.h"
#include "QuestSystem/QQuestContributionState.h"

class AQPlayerController;
class UQQuestNodeConditionable;
struct FQS_QuestItem;

class FQQuestAutoCompletionCondition
{
public:
    // GetType values: bits, so update masks select conditions by them.
    static constexpr uint8 InventoryType = 1, PlayerKillsType = 2, SerumPointsType = 4, AndType = 8, OrType = 16, XorType = 32;

    virtual ~FQQuestAutoCompletionCondition() = default;

    virtual bool IsFulfilled() const = 0;
    virtual uint8 GetType() const { return 0; }
    // required, own and current figures for the contribution; false when the condition has none.
    // groupContribution [opt]: the quest's departed summary.
    virtual bool GetProgress(const FQS_QuestItem& item, const AQPlayerController* owner, const FQQuestContributionState::FGroupContribution* groupContribution,
                             int32& r_required, int32& r_own, int32& r_current) const
    {
        return false;
    }
    // reason: 0 all, 1 inventory, 2 serum points, 3 statistics, 4 contribution reset
    virtual void MarkDirty(uint8 reason) {}
    // typeMask: 1 inventory, 2 statistics, 4 serum points
    virtual void Update(FQS_QuestItem& item, uint8 typeMask) {}
    // This condition, or the one among its operands, built from the node; null when none.
    virtual FQQuestAutoCompletionCondition* FindConditionForNode(const UQQuestNodeConditionable* node) { return nullptr; }
    virtual void OnPlayerRemoved(AQPlayerController* player) {}
    virtual void OnQuestItemRemoved(FQS_QuestItem* item) {}
    // Whether a departed player's share of this condition is kept for the quest's group.
    virtual bool SharesGroupContribution() const { return false; }
    virtual bool IsOwnerLeading() const { return false; }
    virtual FString ToString() const { return FString(); }
};
