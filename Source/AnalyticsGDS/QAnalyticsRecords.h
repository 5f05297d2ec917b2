// The records the game fills and hands to the telemetry module: where a player is, his state and
// inventory digest, a death, the server's state. Fields are in the order the module reads them.
// Identifiers are 32-bit CRCs of names (QAnalytics in the game module computes them). A fresh record
// is all zero with empty lists, except the rotation matrix's [3][3], which is 1.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Math/Matrix.h"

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
    uint32 m_reserved = 0;  // always 0
    float m_damage = 0.0f;
};

struct FQAnalyticsServerStatus
{
    float m_worldTime = 0.0f;
    int32 m_numAIs = 0;
    int32 m_numPlayers = 0;
    TArray<FVector> m_aiLocations;
    TArray<FVector> m_playerLocations;
};
