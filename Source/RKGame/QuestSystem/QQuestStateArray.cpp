/*
 * Registers the replicated quest records and their arrays with the reflection system.
 * IMPLEMENT_STRUCT covers each struct, and its DeclareReflection then lists the fields by name and
 * member pointer. The two array structs expose just m_items, whose elements are described by their
 * own record struct.
 */
#include "QuestSystem/QQuestStateArray.h"

IMPLEMENT_STRUCT(FQS_QuestState, "/Script/RKGame")
IMPLEMENT_STRUCT(FQQuestStateArray, "/Script/RKGame")
IMPLEMENT_STRUCT(FQQuestContributionPlayerState, "/Script/RKGame")
IMPLEMENT_STRUCT(FQQuestStatePlayer, "/Script/RKGame")
IMPLEMENT_STRUCT(FQQuestStatePlayerArray, "/Script/RKGame")

void FQS_QuestState::DeclareReflection(FClassBuilder& c)
{
    // The name is a plain string, separate from the member pointer. Renaming a member still
    // compiles with the old string, so both must be changed together; a newly added field needs
    // its own line here.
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

void FQQuestContributionPlayerState::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_progress", &FQQuestContributionPlayerState::m_progress);
    c.Property("m_isOwnerBestPerformer", &FQQuestContributionPlayerState::m_isOwnerBestPerformer);
}

void FQQuestStatePlayer::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_questIdHash", &FQQuestStatePlayer::m_questIdHash);
    c.Property("m_inProcess", &FQQuestStatePlayer::m_inProcess);
    c.Property("m_isInstigatedByLoad", &FQQuestStatePlayer::m_isInstigatedByLoad);
    c.Property("m_contributionState", &FQQuestStatePlayer::m_contributionState);
}

void FQQuestStatePlayerArray::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_items", &FQQuestStatePlayerArray::m_items);
}
