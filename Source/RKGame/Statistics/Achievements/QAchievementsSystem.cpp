#include "Statistics/Achievements/QAchievementsSystem.h"

#include "DataTable/QDataTable.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQAchievementsSystem, "/Script/RKGame", CLASS_None)

// The entries themselves come with the achievement rows.
void UQAchievementsSystem::Initialize(const FQAchievementData& setting)
{
    m_setting = setting;
    ++m_initializeCount;
    UE_LOG(LogQAchievements, Display, "UQAchievementsSystem::Initialize: %d achievements from %s", setting.m_achievementsDataTable ? setting.m_achievementsDataTable->GetNumRows() : 0,
           setting.m_achievementsDataTable ? *setting.m_achievementsDataTable->GetPathName() : "None");
}
