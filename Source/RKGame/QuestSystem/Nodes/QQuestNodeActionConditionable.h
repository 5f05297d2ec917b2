// UQQuestNodeActionConditionable: the base of the graph's boolean conditions, which branching action
// nodes ask.
#pragma once

#include "QuestSystem/Nodes/QQuestNode.h"

class UQQuestNodeActionConditionable : public UQQuestNode
{
    DECLARE_CLASS(UQQuestNodeActionConditionable, UQQuestNode)

public:
    using UQQuestNode::UQQuestNode;
    // The base condition never holds.
    virtual bool Evaluate(AQPlayerController* questOwner, UQQuestNodeItem* instigator) { return false; }
};
