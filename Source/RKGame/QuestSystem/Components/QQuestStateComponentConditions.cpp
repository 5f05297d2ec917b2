// UQQuestStateComponent::CreateCondition: the run-time condition tree of one conditionable node.
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/Nodes/QQuestNodeConditionable.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestItemCondition.h"

namespace QQuestConditionBuild
{
// Logic nodes nest; content that loops them is cut off here instead of at the stack's end.
constexpr int32 MaxDepth = 32;

TSharedPtr<FQQuestAutoCompletionCondition> Build(FName questId, const UQQuestNodeConditionable* node, int32 depth)
{
    if (!node) return nullptr;
    if (depth > MaxDepth)
    {
        UE_LOG(LogQQuest, Error, "Auto completion conditions nested deeper than %d for quest item <%s>; the rest is left out.", MaxDepth, *questId.ToString());
        return nullptr;
    }
    int32 mode = 0;
    if (node->IsA(UQQuestNodeConditionableOr::StaticClass()))
        mode = QQuestItemConditionLogic::Or;
    else if (node->IsA(UQQuestNodeConditionableXor::StaticClass()))
        mode = QQuestItemConditionLogic::Xor;
    else if (node->IsA(UQQuestNodeConditionableAnd::StaticClass()))
        mode = QQuestItemConditionLogic::And;
    if (mode != 0)
    {
        TArray<UQQuestNodeConditionable*> children;
        node->GetChildConditionables(children);
        TArray<TSharedPtr<FQQuestAutoCompletionCondition>> operands;
        for (const UQQuestNodeConditionable* child : children)
        {
            if (TSharedPtr<FQQuestAutoCompletionCondition> operand = Build(questId, child, depth + 1)) operands.Add(operand);
        }
        if (operands.Num() < 2)
        {
            UE_LOG(LogQQuest, Error,
                   "Insufficient numbers of logical operands assigned. At least 2 items are required. More are given but some contain invalid data. Quest Item: %s",
                   *questId.ToString());
            return nullptr;
        }
        return MakeShared<QQuestItemConditionLogic>(node, std::move(operands), mode);
    }
    if (const UQQuestNodeConditionableInventory* inventory = Cast<UQQuestNodeConditionableInventory>(node))
    {
        if (inventory->Item.ToStringReference().IsNull())
        {
            UE_LOG(LogQQuest, Error, "Missing Item blueprint defined within quest inventory condition for quest item <%s>. Item: %s", *questId.ToString(),
                   *inventory->Item.ToStringReference().ToString());
            return nullptr;
        }
        return MakeShared<QQuestItemConditionInventory>(inventory);
    }
    if (const UQQuestNodeConditionableStatPlayerKills* kills = Cast<UQQuestNodeConditionableStatPlayerKills>(node))
        return MakeShared<QQuestItemConditionPlayerKills>(kills);
    if (const UQQuestNodeConditionableSerumPoints* serum = Cast<UQQuestNodeConditionableSerumPoints>(node))
        return MakeShared<QQuestItemConditionSerumPoints>(serum);
    UE_LOG(LogQQuest, Error, "Unknown condition type defined for quest item <%s>", *questId.ToString());
    return nullptr;
}
}  // namespace QQuestConditionBuild

TSharedPtr<FQQuestAutoCompletionCondition> UQQuestStateComponent::CreateCondition(FName questId, const UQQuestNodeConditionable* node)
{
    return QQuestConditionBuild::Build(questId, node, 0);
}
