// UQQuestStateComponent::CreateCondition: the run-time condition tree of one conditionable node.
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/Nodes/QQuestNodeConditionable.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestItemCondition.h"

namespace QQuestConditionBuild
{
// Content may loop logic nodes or share them many times over: a node already on the way down is left
// out, and one root builds at most MaxConditions conditions, each with an Error.
constexpr int32 MaxConditions = 256;

// Recurses depth-first and returns null for whatever can't be built, so a parent simply drops that
// child. r_path holds just the logic nodes between the root and this node, not every node seen so
// far. r_budget is shared by reference across the whole tree, so sibling branches draw on the same
// count.
TSharedPtr<FQQuestAutoCompletionCondition> Build(FName questId, const UQQuestNodeConditionable* node, TArray<const UQQuestNodeConditionable*>& r_path,
                                                 int32& r_budget)
{
    if (!node) return nullptr;
    if (r_path.Contains(node))
    {
        UE_LOG(LogQQuest, Error, "Auto completion condition of quest item <%s> contains itself; the loop is left out.", *questId.ToString());
        return nullptr;
    }
    // A visit costs one unit even if it yields null later. With a budget of 256 the 256th visit
    // leaves 0 and still builds; the 257th reaches -1 and logs; later ones go to -2 and below and
    // return silently, so the message appears once per tree.
    if (--r_budget < 0)
    {
        if (r_budget == -1) UE_LOG(LogQQuest, Error, "Auto completion conditions of quest item <%s> make more than %d conditions; the rest is left out.",
                                   *questId.ToString(), MaxConditions);
        return nullptr;
    }
    // 0 means the node is not a logic node and falls through to the leaf types below.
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
        // On the path only while its children are built. The Pop below lets two siblings share
        // this node, which is not a loop; without it the second use would be reported as one.
        r_path.Add(node);
        for (const UQQuestNodeConditionable* child : children)
        {
            if (TSharedPtr<FQQuestAutoCompletionCondition> operand = Build(questId, child, r_path, r_budget)) operands.Add(operand);
        }
        r_path.Pop();
        // Counts the operands that were really built, so a failure can climb. For And(Or(A), B),
        // the Or has one operand and returns null, the And is then left with B alone and returns
        // null too. And(Or(A), B, C) survives with B and C.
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
    // Reached by a node that is neither a logic node nor one of the three leaf types above; a new
    // leaf type needs its own branch before this point.
    UE_LOG(LogQQuest, Error, "Unknown condition type defined for quest item <%s>", *questId.ToString());
    return nullptr;
}
}  // namespace QQuestConditionBuild

// Starts each call with an empty path and a full budget, so one root's limits don't affect the
// next. A null node gives a null result without a log line.
TSharedPtr<FQQuestAutoCompletionCondition> UQQuestStateComponent::CreateCondition(FName questId, const UQQuestNodeConditionable* node)
{
    TArray<const UQQuestNodeConditionable*> path;
    int32 budget = QQuestConditionBuild::MaxConditions;
    return QQuestConditionBuild::Build(questId, node, path, budget);
}
