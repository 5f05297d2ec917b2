// The loot benchmarks' map: a dedicated server's world holding numPositions placed loot positions,
// scattered from a fixed seed over a square of one position per spacing x spacing units and up to 300
// high, with the game state and its loot manager. The world goes with the object.
#pragma once

#include "Core/Math/RandomStream.h"
#include "Core/Misc/CommandLine.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QWorldSettings.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "Loot/QLootManager.h"

struct FLootBenchMap
{
    // setUpSettings(AQWorldSettings&) runs before the world begins play
    template <typename SetUpSettings>
    FLootBenchMap(const char* mapName, int32 numPositions, float spacing, int32 seed, SetUpSettings&& setUpSettings)
    {
        FCommandLine::Set("");
        world = UWorld::CreateWorld(EWorldType::Game, mapName, AQWorldSettings::StaticClass());
        world->SetNetMode(NM_DedicatedServer);
        if (AQWorldSettings* settings = Cast<AQWorldSettings>(world->GetWorldSettings(false, false))) setUpSettings(*settings);
        FURL url(nullptr, mapName, TRAVEL_Absolute);
        world->InitializeActorsForPlay(url);
        world->BeginPlay();
        const float side = FMath::Sqrt(static_cast<float>(numPositions)) * spacing;
        FRandomStream random(seed);
        TArray<FQManagedLootPosition>& positions = world->PersistentLevel->m_staticLootPositions;
        for (int32 i = 0; i < numPositions; ++i)
        {
            FQManagedLootPosition& position = positions.Emplace_GetRef();
            position.m_lootTransform.SetLocation(FVector(random.FRandRange(0.0f, side), random.FRandRange(0.0f, side), random.FRandRange(0.0f, 300.0f)));
            points.Add(position.m_lootTransform.GetLocation());
        }
        gameState = world->SpawnActor<AQGameReplicationInfo>();
        manager = gameState->m_lootManager;
    }
    FLootBenchMap(const char* mapName, int32 numPositions, float spacing, int32 seed)
        : FLootBenchMap(mapName, numPositions, spacing, seed, [](AQWorldSettings&) {})
    {
    }
    ~FLootBenchMap()
    {
        world->DestroyWorld();
        CollectGarbage();
    }
    FLootBenchMap(const FLootBenchMap&) = delete;
    FLootBenchMap& operator=(const FLootBenchMap&) = delete;

    UWorld* world = nullptr;
    AQGameReplicationInfo* gameState = nullptr;
    UQLootManager* manager = nullptr;
    TArray<FVector> points;
};
