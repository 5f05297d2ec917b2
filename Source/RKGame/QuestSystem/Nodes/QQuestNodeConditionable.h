// UQQuestNodeConditionable: the base of the auto-completion condition nodes linked to a quest's
// "Auto Completion Condition" pin. Each builds the run-time condition a player's quest item keeps.
#pragma once

#include "Core/Templates/SharedPointer.h"
#include "QuestSystem/Nodes/QQuestNode.h"

class FQQuestAutoCompletionCondition;

class UQQuestNodeConditionable : public UQQuestNode
{
    DECLARE_CLASS(UQQuestNodeConditionable, UQQuestNode)

public:
    using UQQuestNode::UQQuestNode;
    // [out] r_nodes: the conditionables this one combines (the base combines none).
    virtual void GetChildConditionables(TArray<UQQuestNodeConditionable*>& r_nodes) const {}
    // A new run-time condition for one player's quest item; the base makes none.
    virtual TSharedPtr<FQQuestAutoCompletionCondition> CreateCondition() const { return nullptr; }
};
