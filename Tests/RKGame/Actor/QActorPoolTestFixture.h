// A dedicated-server world with the game's world settings and game state, on a hand-driven clock. The
// command line is read when the manager is made, so tests that need a pooling mode set it before
// StartWorld; pool setups named by the world settings are given to StartWorld too.
#pragma once

#include "Core/Logging/LogCapture.h"
#include "Core/Misc/CommandLine.h"
#include "Actor/QActorPoolSetup.h"
#include "CoreUObject/GarbageCollection.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QWorldSettings.h"
#include "Engine/World.h"
#include "RKGame/Actor/PoolTestClasses.h"

#include <gtest/gtest.h>

class FQActorPoolTestBase : public ::testing::Test
{
protected:
    static constexpr float Frame60 = 1.0f / 60.0f;

    // The command line belongs to the whole process and StartWorld overwrites it, so it is kept
    // here for TearDown to put back.
    void SetUp() override { m_previousCommandLine = FCommandLine::Get(); }

    void TearDown() override
    {
        // A test may end before it has made a world. The pointer is dropped before the collection,
        // which then clears up what the world left behind.
        if (m_world) m_world->DestroyWorld();
        m_world = nullptr;
        CollectGarbage();
        FCommandLine::Set(*m_previousCommandLine);
        LogQActorPool.ResetVerbosity();
    }

    // Returns void because the gtest ASSERT macros used inside need it.
    void StartWorld(const char* commandLine = "", const TArray<FString>& poolSetupClassPaths = {})
    {
        FCommandLine::Set(commandLine);
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/PoolMap", AQWorldSettings::StaticClass());
        m_world->SetNetMode(NM_DedicatedServer);
        AQWorldSettings* settings = Cast<AQWorldSettings>(m_world->GetWorldSettings());
        ASSERT_NE(settings, nullptr);
        // This stores paths only; the classes load later. They have to be in place before the game
        // state is spawned, as its manager exists from then on.
        for (const FString& path : poolSetupClassPaths) settings->m_actorPoolSetup.Add(TAssetSubclassOf<UQActorPoolSetup>(FStringAssetReference(path)));
        FURL url(nullptr, "/Game/Tests/PoolMap", TRAVEL_Absolute);
        m_world->InitializeActorsForPlay(url);
        m_world->BeginPlay();
        m_gameState = m_world->SpawnActor<AQGameReplicationInfo>();
        ASSERT_NE(m_gameState, nullptr);
        m_manager = m_gameState->m_actorPoolManager;
        ASSERT_NE(m_manager, nullptr);
    }

    void TickFrames(int32 frames, float deltaSeconds = Frame60)
    {
        // The number of steps matters as well as the time, because pools are filled frame by
        // frame.
        for (int32 i = 0; i < frames; ++i) m_world->Tick(LEVELTICK_All, deltaSeconds);
    }

    template <typename T>
    T* Take(const FVector& location = FVector::ZeroVector, bool returnedOnly = true)
    {
        // With returnedOnly false the manager may also hand out an actor that was released but not
        // yet collected. Tests that reuse one right after ReleaseActor need that.
        return Cast<T>(m_manager->GetActor(T::StaticClass(), FTransform(location), returnedOnly));
    }

    const FQActorPoolDefinition* PoolOf(UClass* cls) { return m_manager->GetActorPool(cls); }
    int32 SlotsOf(UClass* cls)
    {
        const FQActorPoolDefinition* pool = PoolOf(cls);
        // -1 means that there is no pool, which differs from a pool with 0 slots.
        return pool ? pool->m_actorPool.Num() : -1;
    }

    // Exists before StartWorld runs, so messages from the start of the world are captured too.
    FLogCapture m_log;
    UWorld* m_world = nullptr;
    AQGameReplicationInfo* m_gameState = nullptr;
    UQActorPoolManager* m_manager = nullptr;

private:
    FString m_previousCommandLine;
};
