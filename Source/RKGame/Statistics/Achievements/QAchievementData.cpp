/*
 * Registers the achievements table reference with the reflection system, without the edit flag.
 */
#include "Statistics/Achievements/QAchievementData.h"

IMPLEMENT_STRUCT(FQAchievementData, "/Script/RKGame")

void FQAchievementData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_achievementsDataTable", &FQAchievementData::m_achievementsDataTable);
}
