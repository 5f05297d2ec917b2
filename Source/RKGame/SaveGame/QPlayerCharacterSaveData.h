// FQPlayerCharacterSaveData: what persists of one player character between games, carried in the
// character profile and so in the profile blob: progression, class and skills, inventory, quests,
// challenges, per-map positions, journal and collectibles, vehicle upgrades and free key/value
// records. FQPlayerCharacterLevelSaveData is one map's record of it.
//
// Stored as tagged properties by name and type. Earlier builds wrote the key/value pair's members as
// "key" and "value" and the commentator line ids as int32; those still read into today's fields.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "Inventory/QPersistantInventoryData.h"
#include "SaveGame/QModdedWeaponSaveData.h"
#include "SaveGame/QQuestPersistentData.h"
#include "Statistics/Challenges/QChallenge.h"
#include "Vehicle/QVehicleUpgradePurchase.h"

struct FQPlayerCharacterLevelSaveData
{
    DECLARE_STRUCT(FQPlayerCharacterLevelSaveData)
public:
    static void DeclareReflection(FClassBuilder& c);

    FString m_levelName;                       // map name, compared without regard to case
    FVector m_lastLocation = FVector::ZeroVector;  // the player's last position on that map
};

// One entry of the character's free key/value store (what scripts keep beside the typed fields).
struct FQPlayerCharacterKeyValuePair
{
    DECLARE_STRUCT(FQPlayerCharacterKeyValuePair)
public:
    static void DeclareReflection(FClassBuilder& c);

    FName m_key;
    FString m_value;
};

struct FQPlayerCharacterSaveData
{
    DECLARE_STRUCT(FQPlayerCharacterSaveData)
public:
    static void DeclareReflection(FClassBuilder& c);

    // The first record for the map (name compared without regard to case), or null.
    FQPlayerCharacterLevelSaveData* GetLevelData(const FString& mapName);
    const FQPlayerCharacterLevelSaveData* GetLevelData(const FString& mapName) const;

    FQS_PersistantInventoryData m_persistantInventoryData;   // the character's inventory
    TArray<FName> m_collectibles;                           // found collectibles
    TArray<FName> m_journal;                                // unlocked journal entries
    TArray<FQVehicleUpgradePurchase> m_purchasedVehicleUpgrades;  // the vehicle upgrades the character bought
    TArray<FQQuestPersistentData> m_quests;                 // per-quest state
    int32 m_xp = 0;
    int32 m_serumPoints = 0;
    int32 m_serumSkillPoints = 0;
    int32 m_availableSkillPoints = 0;
    int32 m_skillPointsTotal = 0;
    FName m_selectedClassName;          // None marks a free slot
    TArray<FName> m_classSkillsAdded;
    int32 m_level = 1;
    float m_health = 0.0f;
    FString m_characterName;            // the player's display name; a reset keeps at most 15 characters
    TArray<FQPlayerCharacterLevelSaveData> m_levelData;
    FString m_lastLevelName;
    TArray<uint32> m_playedCommentatorLineUIDs;  // commentator story lines the character has heard (their uid)
    TArray<FQPlayerCharacterKeyValuePair> m_keyValuePairs;  // at most one pair per key
    TArray<FQChallenge> m_challenges;   // challenge progress, merged into the player profile
    TArray<FQModdedWeaponSaveData> m_moddedWeapons;  // the mods of the character's modded weapons (earlier builds wrote it too)
};
