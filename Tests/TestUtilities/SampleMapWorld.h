// The game's sample map loaded as a dedicated server loads it, on a game engine of its own: for tests
// and benchmarks that need the real map. Everything it sets up is undone when it goes.
// FSampleMapEngine alone is that engine, for fixtures that load the map themselves (several worlds
// over the loopback network).
#pragma once

#include "ContentStreaming/QContentStreamer.h"
#include "Core/Config/ConfigFile.h"
#include "Core/Misc/Paths.h"
#include "CoreGame/QRKGameSingleton.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/Engine.h"
#include "Engine/MapLoader.h"
#include "Engine/World.h"
#include "Net/NetTestHooks.h"
#include "Physics/CollisionProfile.h"

// The world's actor of that class and name (a map's placed actors keep their names), or null.
template <typename T>
T* FindActorNamed(UWorld* world, const char* name)
{
    TArray<T*> actors;
    if (world) world->GetActorsOfClass(actors);
    for (T* actor : actors)
    {
        if (actor && actor->GetName() == name) return actor;
    }
    return nullptr;
}

// What a process of the game sets up before it loads the sample map: its own game engine with the
// game's singleton, the map loader for streamed levels and the game's collision profiles, which the
// world actors name. Everything is undone when it goes.
class FSampleMapEngine
{
public:
    FSampleMapEngine()
    {
        m_savedEngine = GEngine;
        m_engine = NewObject<UGameEngine>(GetTransientPackage());
        m_engine->AddToRoot();
        m_engine->GameSingleton = NewObject<UQRKGameSingleton>(m_engine, UQRKGameSingleton::StaticClass(), FName("GameSingleton"));
        m_engine->m_currentLoadedMap = "Sample";
        GEngine = m_engine;
        FMapLoader::Install();
        FConfigFile config;
        if (!config.Read(FPaths::ProjectConfigDir() + "DefaultEngine.ini"))
        {
            m_error = "no DefaultEngine.ini in " + FPaths::ProjectConfigDir();
            return;
        }
        UCollisionProfile::Get()->LoadConfig(config);
    }
    ~FSampleMapEngine()
    {
        GEngine = m_savedEngine;
        m_engine->RemoveFromRoot();
        CollectGarbage();
        UE::Net::ResetForTests();
    }
    FSampleMapEngine(const FSampleMapEngine&) = delete;
    FSampleMapEngine& operator=(const FSampleMapEngine&) = delete;

    // Empty when all is set up.
    const FString& GetError() const { return m_error; }

private:
    UEngine* m_savedEngine = nullptr;
    UGameEngine* m_engine = nullptr;
    FString m_error;
};

class FSampleMapWorld
{
public:
    // streamLevels: also brings in the map's streamed levels and waits for their content. netMode: the
    // machine the world plays, a dedicated server unless a test needs the player's own (standalone).
    explicit FSampleMapWorld(bool streamLevels = false, ENetMode netMode = NM_DedicatedServer)
    {
        if (!m_engine.GetError().IsEmpty())
        {
            m_error = m_engine.GetError();
            return;
        }
        m_world = FMapLoader::LoadWorld("/Game/Maps/Sample", EWorldType::Game, m_error);
        if (!m_world) return;
        m_world->SetNetMode(netMode);
        const FURL url(nullptr, "/Game/Maps/Sample", TRAVEL_Absolute);
        m_world->SetGameMode(url);
        m_world->InitializeActorsForPlay(url);
        if (streamLevels) m_world->UpdateLevelStreaming();
        m_world->BeginPlay();
        if (streamLevels) UQContentStreamer::FlushAllAsyncLoading();
    }
    ~FSampleMapWorld()
    {
        if (m_world) m_world->DestroyWorld();
    }
    FSampleMapWorld(const FSampleMapWorld&) = delete;
    FSampleMapWorld& operator=(const FSampleMapWorld&) = delete;

    // Null when the map did not load; GetError says why.
    UWorld* GetWorld() const { return m_world; }
    // The map's actor of that class and name, or null.
    template <typename T>
    T* FindActor(const char* name) const
    {
        return FindActorNamed<T>(m_world, name);
    }
    const FString& GetError() const { return m_error; }

private:
    FSampleMapEngine m_engine;
    UWorld* m_world = nullptr;
    FString m_error;
};
