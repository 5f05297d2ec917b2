/*
 * Registers a quest's id hash, count and three state flags for saving; the flags are separate
 * properties, so each is stored under its own name and none depends on a bit position.
 */
#include "SaveGame/QQuestPersistentData.h"

IMPLEMENT_STRUCT(FQQuestPersistentData, "/Script/RKGame")

void FQQuestPersistentData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_questIdHash", &FQQuestPersistentData::m_questIdHash, CPF_SaveGame);
    c.Property("m_amountCompleted", &FQQuestPersistentData::m_amountCompleted, CPF_SaveGame);
    c.Property("m_active", &FQQuestPersistentData::m_active, CPF_SaveGame);
    c.Property("m_completed", &FQQuestPersistentData::m_completed, CPF_SaveGame);
    c.Property("m_inProcess", &FQQuestPersistentData::m_inProcess, CPF_SaveGame);
}
