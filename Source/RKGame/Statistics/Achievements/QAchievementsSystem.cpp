#include "Statistics/Achievements/QAchievementsSystem.h"

#include "DataTable/QDataTable.h"
#include "QPlayerController.h"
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

bool UQAchievementsSystem::UnlockAchievement(AQPlayerController* controller, FName achievementName)
{
    if (!controller || achievementName.IsNone() || IsAchievementUnlocked(controller, achievementName)) return false;
    m_unlocked.Add({TWeakObjectPtr<AQPlayerController>(controller), achievementName});
    UE_LOG(LogQAchievements, Display, "UQAchievementsSystem::UnlockAchievement: %s unlocked %s", *controller->GetName(), *achievementName.ToString());
    return true;
}

bool UQAchievementsSystem::IsAchievementUnlocked(const AQPlayerController* controller, FName achievementName) const
{
    for (const FUnlocked& entry : m_unlocked)
    {
        if (entry.m_controller.Get() == controller && entry.m_name == achievementName) return true;
    }
    return false;
}
