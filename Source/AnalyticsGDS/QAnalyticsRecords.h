// The records the game fills and hands to the telemetry module: where a player is, his state and
// inventory digest, a death, the server's state. Fields are in the order the module reads them.
// Identifiers are 32-bit CRCs of names (QAnalytics in the game module computes them). A fresh record
// is all zero with empty lists, except the rotation matrix's [3][3], which is 1.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Math/Matrix.h"

// The most enemy and player positions a server request carries.
constexpr int32 GDS_MAX_ENEMIES = 120;
constexpr int32 GDS_MAX_PLAYERS = 8;

struct FQAnalyticsPositionData
{
    uint32 m_mapCrc = 0;
    float m_worldTime = 0.0f;  // seconds
    FVector m_location = FVector::ZeroVector;
    FMatrix m_rotation = FreshRotation();  // row-major, row vectors

    static FMatrix FreshRotation()
    {
        FMatrix matrix(ForceInit);
        matrix.M[3][3] = 1.0f;
        return matrix;
    }
};

struct FQAnalyticsModdedWeapon
{
    uint32 m_itemCrc = 0;
    int32 m_level = 0;   // as the item reports it, 0 for none
    int32 m_rarity = 0;  // the item's rarity byte
    TArray<uint32> m_modCrcs;
};

struct FQAnalyticsItemCount
{
    uint32 m_itemCrc = 0;
    int32 m_count = 0;
};

struct FQAnalyticsInventoryInfo
{
    TArray<FQAnalyticsModdedWeapon> m_moddedWeapons;
    TArray<FQAnalyticsItemCount> m_stackableWeapons;
    TArray<FQAnalyticsItemCount> m_ammo;
    TArray<uint32> m_recipeCrcs;
    TArray<FQAnalyticsItemCount> m_craftingItems;
    TArray<FQAnalyticsItemCount> m_consumables;
};

struct FQAnalyticsPlayerInfo
{
    FQAnalyticsPositionData m_position;
    uint32 m_offHandItemCrc = 0;
    uint32 m_mainHandItemCrc = 0;
    uint32 m_carriedActorCrc = 0;
    FQAnalyticsInventoryInfo m_inventory;
    int32 m_health = 0;     // truncated toward zero
    int32 m_maxHealth = 0;  // truncated toward zero
    int32 m_aspAmount = 0;
    uint32 m_classCrc = 0;
    int32 m_level = 0;
    int32 m_xp = 0;
    float m_totalPlayTime = 0.0f;  // seconds
    uint32 m_vehicleCrc = 0;       // set when filled for a vehicle's driver
    TArray<uint32> m_activeQuestCrcs;
    TArray<uint32> m_learnedSkillCrcs;
};

struct FQAnalyticsDamageInfo
{
    uint32 m_damageTypeCrc = 0;
    float m_reserved = 0.0f;  // the callers leave it 0
    float m_damage = 0.0f;
};

// A quest change, for the player's and the server's quest events.
struct FQAnalyticsQuestInfo
{
    FQAnalyticsPositionData m_position;
    uint32 m_questCrc = 0;
    float m_totalPlayTime = 0.0f;  // seconds
    float m_questDuration = -1.0f;  // seconds; -1 when the caller has none
    float m_objectiveValue = -1.0f;  // -1 when the caller has none
    int32 m_medalCrc = 0;          // CRC of "Gold", "Silver" or "Bronze"; 0 for none
    uint32 m_completed = 0;        // 1 or 0
};

struct FQAnalyticsServerStatus
{
    float m_worldTime = 0.0f;
    // sent as they are, also past the position lists' limits
    int32 numberOfEnemies = 0;
    int32 numberOfPlayers = 0;
    TArray<FVector> m_aiLocations;
    TArray<FVector> m_playerLocations;
};
