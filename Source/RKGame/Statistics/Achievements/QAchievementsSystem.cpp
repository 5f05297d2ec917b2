#include "Statistics/Achievements/QAchievementsSystem.h"

#include "DataTable/QDataTable.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Statistics/Achievements/QPlayerAchievementComponent.h"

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
    UQPlayerAchievementComponent::OnAchievementUnlocked.Broadcast(controller->FindComponentByClass<UQPlayerAchievementComponent>(), achievementName);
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

void UQAchievementsSystem::IncrementProgress(AQPlayerController* controller, int32 sourceType, FName achievementName, int32 amount, int32 threshold)
{
    if (!controller || achievementName.IsNone() || !controller->IsLocalController() || amount <= 0) return;
    FProgress* progress = nullptr;
    for (FProgress& entry : m_progress)
    {
        if (entry.m_controller.Get() == controller && entry.m_name == achievementName) progress = &entry;
    }
    if (!progress)
    {
        m_progress.Add({TWeakObjectPtr<AQPlayerController>(controller), achievementName, 0});
        progress = &m_progress.Last();
    }
    // saturating: progress past the threshold changes nothing
    progress->m_amount = static_cast<int32>(FMath::Min<int64>(static_cast<int64>(progress->m_amount) + amount, INT32_MAX));
    if (progress->m_amount >= threshold) UnlockAchievement(controller, achievementName);
}

int32 UQAchievementsSystem::GetProgress(const AQPlayerController* controller, FName achievementName) const
{
    for (const FProgress& entry : m_progress)
    {
        if (entry.m_controller.Get() == controller && entry.m_name == achievementName) return entry.m_amount;
    }
    return 0;
}

FName UQAchievementsSystem::GetCraftedWeaponAchievementId(const UQInventoryItem_Weapon* weapon)
{
    if (!weapon) return NAME_None;
    switch (weapon->GetInventoryWeaponCategory())
    {
    case QIWC_Homestrike: return FName("diyarsenal_homestrike");
    case QIWC_Adjudicator: return FName("diyarsenal_adjudicator");
    case QIWC_Grinder: return FName("diyarsenal_grinder");
    case QIWC_Buzzkill: return FName("diyarsenal_buzzkill");
    case QIWC_Doublepounder: return FName("diyarsenal_doublepounder");
    case QIWC_Fiestalauncher: return FName("diyarsenal_fiestalauncher");
    case QIWC_Slicer: return FName("diyarsenal_slicer");
    case QIWC_Stinger: return FName("diyarsenal_stinger");
    case QIWC_Perforator: return FName("diyarsenal_perforator");
    default: return NAME_None;
    }
}
