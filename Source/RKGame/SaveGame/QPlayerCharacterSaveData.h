// FQPlayerCharacterSaveData: what persists of one player character between games, carried in the
// character profile and so in the profile blob. Only the fields the game framework reads so far are
// here; the other areas add theirs (inventory, quests, challenges, ...) as SaveGame properties.
// FQPlayerCharacterLevelSaveData is one map's record of it.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "Inventory/QPersistantInventoryData.h"
#include "SaveGame/QModdedWeaponSaveData.h"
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

    FName key;
    FString value;
};

struct FQPlayerCharacterSaveData
{
    DECLARE_STRUCT(FQPlayerCharacterSaveData)
public:
    static void DeclareReflection(FClassBuilder& c);

    // The first record for the map (name compared without regard to case), or null.
    FQPlayerCharacterLevelSaveData* GetLevelData(const FString& mapName);
    const FQPlayerCharacterLevelSaveData* GetLevelData(const FString& mapName) const;

    int32 m_xp = 0;
    int32 m_serumPoints = 0;
    int32 m_serumSkillPoints = 0;
    int32 m_availableSkillPoints = 0;
    int32 m_skillPointsTotal = 0;
    FName m_selectedClassName;          // None marks a free slot
    TArray<FName> m_classSkillsAdded;
    int32 m_level = 1;
    float m_health = 0.0f;
    FString m_characterName;            // the player's display name
    TArray<FQPlayerCharacterLevelSaveData> m_levelData;
    FString m_lastLevelName;
    TArray<int32> m_playedCommentatorLineUIDs;  // commentator story lines the character has heard (their uid)
    TArray<FQModdedWeaponSaveData> m_moddedWeapons;  // the mods of the character's modded weapons
    TArray<FQPlayerCharacterKeyValuePair> m_keyValuePairs;  // at most one pair per key
    FQS_PersistantInventoryData m_persistantInventoryData;   // the character's inventory
    TArray<FQVehicleUpgradePurchase> m_purchasedVehicleUpgrades;  // the vehicle upgrades the character bought
};
