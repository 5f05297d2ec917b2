// UQQuestNodeActionTimer: a quest timer in the graph. So far what the quest and its group read of it
// (its time, whether it is the quest's own timer, per player or shared); starting, adjusting and
// aborting timer entries come with the quest timers, until then it goes straight on with "OnFinished".
#pragma once

#include "QuestSystem/Nodes/QQuestNodeAction.h"
#include "QuestSystem/QQuestTypes.h"

class UQQuestNodeActionTimer : public UQQuestNodeAction
{
    DECLARE_CLASS(UQQuestNodeActionTimer, UQQuestNodeAction)

public:
    using UQQuestNodeAction::UQQuestNodeAction;
    static void DeclareReflection(FClassBuilder& c);

    float m_time = 0.0f;  // seconds
    bool m_assignToQuest = false;  // the quest's own timer (FindQuestTimer)
    EQQuestNodeTimerType m_questTimerType = EQQuestNodeTimerType::PerPlayer;
};
