// UQAchievementsSystem: the achievements of the running map, built from its achievements table. It
// lives on the game state, which initialises it on the server and, after replication, on clients.
#pragma once

#include "Engine/ActorComponent.h"
#include "Statistics/Achievements/QAchievementData.h"

class AQPlayerController;
class UQInventoryItem_Weapon;

class UQAchievementsSystem : public UActorComponent
{
    DECLARE_CLASS(UQAchievementsSystem, UActorComponent)

public:
    using Super::Super;

    // Builds the achievement entries from the setting's table.
    void Initialize(const FQAchievementData& setting);
    // How often Initialize ran, and with what last (what the game state's callers can check).
    int32 GetInitializeCount() const { return m_initializeCount; }
    const FQAchievementData& GetSetting() const { return m_setting; }
    // Unlocks the achievement for the player unless he has it already; true when it is new.
    bool UnlockAchievement(AQPlayerController* controller, FName achievementName);
    bool IsAchievementUnlocked(const AQPlayerController* controller, FName achievementName) const;
    // For a local player only: adds amount to his progress of the achievement and unlocks it once the
    // progress reaches threshold. sourceType says what made the progress.
    void IncrementProgress(AQPlayerController* controller, int32 sourceType, FName achievementName, int32 amount, int32 threshold);
    int32 GetProgress(const AQPlayerController* controller, FName achievementName) const;
    // The crafting id of the weapon's category (each of the nine craftable categories has one); the
    // unset name for any other category or no weapon.
    static FName GetCraftedWeaponAchievementId(const UQInventoryItem_Weapon* weapon);

private:
    FQAchievementData m_setting;
    int32 m_initializeCount = 0;
    // Who unlocked what in this map; the player's records and rewards come with the achievement rows.
    struct FUnlocked
    {
        TWeakObjectPtr<AQPlayerController> m_controller;
        FName m_name;
    };
    TArray<FUnlocked> m_unlocked;
    struct FProgress
    {
        TWeakObjectPtr<AQPlayerController> m_controller;
        FName m_name;
        int32 m_amount = 0;
    };
    TArray<FProgress> m_progress;
};
