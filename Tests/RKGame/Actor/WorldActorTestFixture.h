// A dedicated-server world with the game's world settings for the placed world actors' tests, on a
// hand-driven clock. The game state is spawned only when a test asks, so tests can place actors
// before or after it exists.
#pragma once

#include "Core/Misc/Paths.h"
#include "Core/Config/ConfigFile.h"
#include "Core/Logging/LogCapture.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QWorldSettings.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/World.h"
#include "Physics/CollisionProfile.h"

#include <gtest/gtest.h>

class FQWorldActorTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (m_world) m_world->DestroyWorld();
        m_world = nullptr;
        CollectGarbage();
    }

    void StartWorld(ENetMode netMode = NM_DedicatedServer)
    {
        // the game's collision profiles, which the world actors name
        FConfigFile config;
        if (config.Read(FPaths::ProjectConfigDir() + "DefaultEngine.ini")) UCollisionProfile::Get()->LoadConfig(config);
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/WorldActorMap", AQWorldSettings::StaticClass());
        m_world->SetNetMode(netMode);
        FURL url(nullptr, "/Game/Tests/WorldActorMap", TRAVEL_Absolute);
        m_world->InitializeActorsForPlay(url);
        m_world->BeginPlay();
    }

    AQGameReplicationInfo* SpawnGameState()
    {
        AQGameReplicationInfo* gameState = m_world->SpawnActor<AQGameReplicationInfo>();
        EXPECT_EQ(m_world->GetGameState(), gameState);
        return gameState;
    }

    template <typename T>
    T* Spawn(const FVector& location = FVector::ZeroVector, const FRotator& rotation = FRotator::ZeroRotator)
    {
        FActorSpawnParameters params;
        return Cast<T>(m_world->SpawnActor(T::StaticClass(), &location, &rotation, params));
    }

    AQWorldSettings* Settings() const { return Cast<AQWorldSettings>(m_world->GetWorldSettings()); }

    FLogCapture m_log;
    UWorld* m_world = nullptr;
};
