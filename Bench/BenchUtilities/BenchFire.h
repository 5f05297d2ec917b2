// A benchmark's fire: the ground given burns in every world (the clients mirror the server's cells),
// damages nothing and never ends; the server ignites the cells whose centre `ignite` accepts.
#pragma once

#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "FireManager/QFireManager.h"

#include <functional>

inline void LightBenchFire(const TArray<UWorld*>& worlds, const UWorld* server, const TArray<FVector>& ground,
                           const std::function<bool(const FVector&)>& ignite)
{
    for (UWorld* world : worlds)
    {
        AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(world->GetGameState());
        UQFireManager* fire = gameState ? gameState->m_fireManager : nullptr;
        if (!fire) continue;
        world->PersistentLevel->BurnableGroundInstances = ground;
        fire->m_hitPoints = 100.0f;
        fire->m_damagePerSecond = 0.0f;
        fire->m_burningLifetime = 1e9f;
        fire->m_burningVfxTime = 1e9f;
        fire->m_instigationNetSendInterval = 0.5f;
        fire->m_pawnDamagePerSecond = 0.0f;
        for (FQFireLevelGrid* grid : fire->GetLevelGrids())
        {
            if (grid->m_gridLevel != world->PersistentLevel) continue;
            BuildQFireLevelGrid(*grid, ground, fire->m_hitPoints);
            if (world != server) continue;
            for (int32 cell = 0; cell < grid->m_cells.Num(); ++cell)
            {
                if (ignite(GetQFireCellCentre(grid->m_cells[cell].GetKey()))) fire->IgniteCell(*grid, cell, 500.0f, nullptr, 0.0f);
            }
        }
    }
}

// The server's cells burning now, in all its level grids.
inline int32 CountBenchBurningCells(const UWorld* server)
{
    const AQGameReplicationInfo* gameState = server ? Cast<AQGameReplicationInfo>(server->GetGameState()) : nullptr;
    if (!gameState || !gameState->m_fireManager) return 0;
    int32 burning = 0;
    for (const FQFireLevelGrid* grid : gameState->m_fireManager->GetLevelGrids()) burning += grid->m_burningCells.Num();
    return burning;
}
