#include "QuestSystem/QQuestContributionState.h"

IMPLEMENT_STRUCT(FQQuestContributionState, "/Script/RKGame")

void FQQuestContributionState::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_progressMax", &FQQuestContributionState::m_progressMax);
    c.Property("m_progressCombined", &FQQuestContributionState::m_progressCombined);
}
