// UQAchievementsSystem: the achievements of the running map, built from its achievements table. It
// lives on the game state, which initialises it on the server and, after replication, on clients.
// Each player's unlocks are his own: on a shared server the second player to earn an achievement gets
// his record and reward too. A record's own flag only mirrors the local player's platform state.
// Only ids of the table exist: a map without a table records no achievement at all. Runs without a
// demo type only.
#pragma once

#include "Engine/ActorComponent.h"
#include "Statistics/Achievements/QAchievementData.h"
#include "Statistics/Achievements/QAchievementsDataTableRow.h"

class AQPlayerController;
class FUniqueNetId;
class UQInventoryItem_Weapon;

class UQAchievementsSystem : public UActorComponent
{
    DECLARE_CLASS(UQAchievementsSystem, UActorComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // Where progress of IncrementProgress and ResetProgress lives.
    enum EProgressSource : int32
    {
        ProgressSource_Map = 0,               // this system, fresh each map
        ProgressSource_CharacterProfile = 1,  // the character profile's persistent value of the id
        ProgressSource_PlayerProfile = 2,     // the player profile's persistent value of the id
    };

    // The system of the context's game state; none with a demo type or without a world (an error).
    static UQAchievementsSystem* GetInstance(const UObject* worldContextObject);

    // Builds the records from the setting's table (in row order), then asks the platform for the
    // local players' achievements.
    void Initialize(const FQAchievementData& setting);
    // How often Initialize ran, and with what last (what the game state's callers can check).
    int32 GetInitializeCount() const { return m_initializeCount; }
    const FQAchievementData& GetSetting() const { return m_setting; }
    const TArray<FQAchievementInfo>& GetAchievements() const { return m_achievements; }
    const FQAchievementInfo* FindAchievement(FName id) const;

    static bool IsAchievementUnlocked(const AQPlayerController* player, FName id);
    // True at once when the player has it; else SetAchievementState(true).
    static bool UnlockAchievement(AQPlayerController* player, FName id);
    static bool ResetAchievement(AQPlayerController* player, FName id);
    // The player's unlocks only; progress stays.
    static void ResetAllAchievements(AQPlayerController* player);
    // True when the player's state changed. An unlock tells the level scripts, records it in the
    // player's component and grants its reward (with authority), and writes it to the platform.
    static bool SetAchievementState(AQPlayerController* player, FName id, bool unlocked);
    // Cross-title events are accepted nowhere: always false.
    static bool SubmitEmberpactEvent(const FName& emberpactEventId, AQPlayerController* player);

    // For a locally controlled player without the achievement: adds amount to the source's progress
    // of the id and unlocks it once the progress reaches threshold.
    static void IncrementProgress(AQPlayerController* player, int32 sourceType, FName id, float amount, float threshold);
    // Same guards; sets the source's progress of the id to 0.
    static void ResetProgress(AQPlayerController* player, int32 sourceType, FName id);
    // The map's progress (source 0) of the player.
    float GetProgress(const AQPlayerController* player, FName id) const;

    // The crafting id of the weapon's category (each of the nine craftable categories has one); the
    // unset name for any other category or no weapon.
    static FName GetCraftedWeaponAchievementId(const UQInventoryItem_Weapon* weapon);

    // Asks the platform for the local player's achievements; the answer sets the records' flags.
    void QueryAchievements(AQPlayerController* localPlayer);
    void OnQueryAchievementsComplete(const FUniqueNetId& userId, bool bWasSuccessful);

private:
    struct FUnlocked
    {
        TWeakObjectPtr<AQPlayerController> m_controller;
        FName m_id;
    };
    struct FProgress
    {
        TWeakObjectPtr<AQPlayerController> m_controller;
        FName m_id;
        float m_amount = 0.0f;
    };

    bool IsUnlockedFor(const AQPlayerController* player, FName id) const;
    void SetUnlockedFor(AQPlayerController* player, FName id, bool unlocked);
    float& ProgressEntry(AQPlayerController* player, FName id);
    void OnAchievementUnlocked(const FQAchievementInfo& record, AQPlayerController* player);
    // A map without an achievements table records nothing; the first call says so once.
    void NoteMissingTable(FName id);

    FQAchievementData m_setting;
    int32 m_initializeCount = 0;
    bool m_reportedMissingTable = false;
    TArray<FQAchievementInfo> m_achievements;
    TArray<FUnlocked> m_unlocked;
    TArray<FProgress> m_progress;
};
