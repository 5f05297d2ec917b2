// UQQuestNodeActionTimer: a quest timer in the graph. Executed on the server, it starts (or restarts)
// the owner's timer entry of this node (UQQuestNodeActionTimerEntry), which continues the graph
// through "OnTimePassed" or "OnAborted"; the node itself goes straight on with "OnFinished". With
// m_assignToQuest the entry is also the quest item's timer (per player, or shared by the players
// who share the quest), and the quest's group reads it (FindQuestTimer).
#pragma once

#include "QuestSystem/Nodes/QQuestNodeAction.h"
#include "QuestSystem/QQuestTypes.h"

class UQQuestNodeActionTimer : public UQQuestNodeAction
{
    DECLARE_CLASS(UQQuestNodeActionTimer, UQQuestNodeAction)

public:
    using UQQuestNodeAction::UQQuestNodeAction;
    static void DeclareReflection(FClassBuilder& c);
    void Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator) override;

    float m_time = 0.0f;  // seconds
    bool m_assignToQuest = false;  // the quest's own timer (FindQuestTimer)
    EQQuestNodeTimerType m_questTimerType = EQQuestNodeTimerType::PerPlayer;
};
