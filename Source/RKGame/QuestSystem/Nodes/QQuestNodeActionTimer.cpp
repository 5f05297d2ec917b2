#include "QuestSystem/Nodes/QQuestNodeActionTimer.h"

IMPLEMENT_CLASS(UQQuestNodeActionTimer, "/Script/RKGame", CLASS_None)

void UQQuestNodeActionTimer::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_time", &UQQuestNodeActionTimer::m_time, CPF_Edit);
    c.Property("m_assignToQuest", &UQQuestNodeActionTimer::m_assignToQuest, CPF_Edit);
    c.Property("m_questTimerType", &UQQuestNodeActionTimer::m_questTimerType, CPF_Edit);
}
