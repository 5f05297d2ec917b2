#include "QuestSystem/QQuestStateArray.h"

IMPLEMENT_STRUCT(FQS_QuestState, "/Script/RKGame")
IMPLEMENT_STRUCT(FQQuestStateArray, "/Script/RKGame")

void FQS_QuestState::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_questIdHash", &FQS_QuestState::m_questIdHash);
    c.Property("m_amountCompleted", &FQS_QuestState::m_amountCompleted);
    c.Property("m_active", &FQS_QuestState::m_active);
    c.Property("m_completed", &FQS_QuestState::m_completed);
    c.Property("m_isInstigatedByLoad", &FQS_QuestState::m_isInstigatedByLoad);
    c.Property("m_tier", &FQS_QuestState::m_tier);
    c.Property("m_contributionState", &FQS_QuestState::m_contributionState);
}

void FQQuestStateArray::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_items", &FQQuestStateArray::m_items);
}
