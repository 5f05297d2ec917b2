// UQQuestNodeAction: the base of the graph's action nodes. An action does its work for the quest
// owner and then runs its own output pins (at least "OnFinished"), so a chain of actions is one
// depth-first walk.
#pragma once

#include "QuestSystem/Nodes/QQuestNode.h"

class UQQuestNodeAction : public UQQuestNode
{
    DECLARE_CLASS(UQQuestNodeAction, UQQuestNode)

public:
    using UQQuestNode::UQQuestNode;

    // The base does no work of its own and goes on with "OnFinished".
    virtual void Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator);

    // [out] r_chain: appended, every action reachable through "OnFinished" connections: each linked
    // action, then its own chain, before the next sibling. An action met again (a ring) is not
    // followed a second time.
    void CollectFinishedChain(TArray<UQQuestNodeAction*>& r_chain) const;
};
