// FQLootPositionInfo: the loot manager's record of one loot position on the server: which definition
// each player got there, whether players without one may still get one, and the position-wide
// availability. FQLootPositionList: the records of one level (or of all dynamic loot) by position id.
#pragma once

#include "Core/Containers/Map.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/Level.h"
#include "Loot/QLootDefinition.h"

class AActor;
class AQPlayerController;

struct FQLootPositionInfo
{
    float m_resetTime = 0.0f;  // world seconds of the last reset; evaluations asked for before it are dropped
    int32 m_allowNewDefinitions = 1;  // 0 after the position was cleared for everybody, 1 again after a reset
    TWeakObjectPtr<ULevel> m_level;  // null for dynamic loot
    int32 m_positionID = -1;
    uint32 m_isAvailable : 1;  // position-wide availability of definitions stored later
    TMap<TWeakObjectPtr<AQPlayerController>, FQLootDefinition> m_lootDefinitionsPerPlayer;

    FQLootPositionInfo() : m_isAvailable(1) {}
    FQLootPositionInfo(ULevel* level, int32 positionID) : m_level(level), m_positionID(positionID), m_isAvailable(1) {}
};

struct FQLootPositionList
{
    TMap<int32, FQLootPositionInfo> m_lootPositions;  // by position id
    // Owning actor of static positions to their ids, in the level's order; empty in the dynamic list.
    TMap<AActor*, TArray<int32>> m_lootPositionIndicesPerActor;
};
