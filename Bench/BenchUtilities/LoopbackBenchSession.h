// A dedicated server world with its clients joined over the loopback transport, all in this process,
// for benchmarks of what the server sends. The clients apply what they get in TickClients, which a
// benchmark runs outside its timing. A session on a map file (FromMapFile) loads the map on every
// world and plays it under the map's own game mode, as the real server and client do; the game's
// engine and project configuration must stand behind it then (FSampleMapEngine, FProjectConfigScope).
// Every session starts from the same random state, names its objects from the same numbers and reads
// the same memory figures, so that two runs, and two sessions of one run, play the same game.
#pragma once

#include "Core/Math/UnrealMathUtility.h"
#include "Core/Platform/PlatformMemory.h"
#include "CoreUObject/GarbageCollection.h"
#include "CoreUObject/UObjectGlobals.h"
#include "Engine/MapLoader.h"
#include "Engine/World.h"
#include "GameFramework/GameMode.h"
#include "Net/NetConnection.h"
#include "Net/NetDriver.h"
#include "Net/NetTestHooks.h"
#include "Net/NetTransportFactory.h"
#include "Net/PendingNetGame.h"
#include "Net/ServerNetworkNotify.h"
#include "Net/Transport/LoopbackNetwork.h"

#include <cstdlib>
#include <memory>

class FLoopbackBenchSession
{
public:
    static constexpr float FrameSeconds = 1.0f / 30.0f;

    // What the memory figures read during a session. The server sends its resident size to every
    // client each second; the process's own would move with the allocator's page use (a filled block,
    // another malloc) and, on a connection at its rate, change which actors go out and so the fight.
    static FPlatformMemoryStats FixedMemoryStats()
    {
        constexpr uint64 MiB = 1024ull * 1024ull;
        FPlatformMemoryStats stats;
        stats.UsedPhysical = stats.PeakUsedPhysical = 1024 * MiB;
        stats.UsedVirtual = stats.PeakUsedVirtual = 2048 * MiB;
        stats.TotalPhysical = 32768 * MiB;
        stats.AvailablePhysical = 16384 * MiB;
        return stats;
    }

    enum class EMapSource
    {
        Empty,       // worlds without content, named after the map
        FromMapFile  // the map's file, under its own game mode
    };

    // gameModeClass [opt]: the server's game mode (none: a world without one, or the map's own).
    FLoopbackBenchSession(const char* mapName, int32 numClients, uint32 seed, UClass* gameModeClass = nullptr, EMapSource source = EMapSource::Empty)
    {
        UE::Net::ResetForTests();
        FMath::ResetRandForTests();
        ResetUniqueObjectNamesForTests();
        const FPlatformMemoryStats memory = FixedMemoryStats();
        FPlatformMemory::SetFixedStats(&memory);
        std::srand(1);  // what the spawn steps draw their spawn rules' seeds from
        m_network = std::make_unique<FLoopbackNetwork>(seed);
        FNetTransportFactory::SetLoopbackNetwork(m_network.get());
        const bool fromFile = source == EMapSource::FromMapFile;
        FString error;
        m_server = fromFile ? FMapLoader::LoadWorld(mapName, EWorldType::Game, error) : UWorld::CreateWorld(EWorldType::Game, mapName);
        if (!m_server)
        {
            m_error = error;
            m_server = UWorld::CreateWorld(EWorldType::Game, mapName);
        }
        m_server->SetNetMode(NM_DedicatedServer);
        FURL url;
        url.Map = mapName;
        if (gameModeClass) m_server->AuthorityGameMode = m_server->SpawnActorDeferred<AGameMode>(gameModeClass, FTransform());
        else if (fromFile) m_server->SetGameMode(url);
        m_server->InitializeActorsForPlay(url);
        m_server->BeginPlay();
        FURL listen;
        listen.Host = "bench";
        listen.Port = 7777;
        m_driver = FServerNetworkNotify::Listen(m_server, listen, error);
        for (int32 i = 0; i < numClients; ++i)
        {
            UPendingNetGame* client = NewObject<UPendingNetGame>(GetTransientPackage());
            client->SetWorldLoader([this, fromFile](const FString& map, FString& outError) {
                UWorld* world = fromFile ? FMapLoader::LoadWorld(map, EWorldType::Game, outError) : UWorld::CreateWorld(EWorldType::Game, map);
                if (world) m_clientWorlds.Add(world);
                return world;
            });
            client->SetUniqueId(FString::Printf("bench-%d", i));
            FURL clientURL(nullptr, *FString::Printf("bench:7777%s?Name=Bench%d", mapName, i), TRAVEL_Absolute);
            client->InitNetDriver(clientURL, error);
            m_clients.Add(client);
        }
        for (int32 frame = 0; frame < 30; ++frame) Tick();
    }
    ~FLoopbackBenchSession()
    {
        for (UPendingNetGame* client : m_clients) client->Shutdown(false);
        if (m_driver) m_driver->Shutdown();
        for (UWorld* world : m_clientWorlds) world->DestroyWorld();
        m_server->DestroyWorld();
        CollectGarbage();
        FNetTransportFactory::SetLoopbackNetwork(nullptr);
        UE::Net::ResetForTests();
        FPlatformMemory::SetFixedStats(nullptr);
    }
    FLoopbackBenchSession(const FLoopbackBenchSession&) = delete;
    FLoopbackBenchSession& operator=(const FLoopbackBenchSession&) = delete;

    void Tick()
    {
        TickServer();
        TickClients();
    }
    // The server's frame: receive, tick, compare and send. Kept out of line (and its call no tail
    // call) so that a profile can tell the server's samples from the clients'.
    [[gnu::noinline]] void TickServer()
    {
        m_network->AdvanceTime(FrameSeconds);
        m_server->Tick(LEVELTICK_All, FrameSeconds);
        ++m_serverFrames;
    }
    int64 NumServerFrames() const { return m_serverFrames; }
    void TickClients()
    {
        m_network->Pump();
        for (UPendingNetGame* client : m_clients)
        {
            if (UWorld* world = client->GetWorld()) world->Tick(LEVELTICK_All, FrameSeconds);
            else client->Tick(FrameSeconds);
        }
        m_network->Pump();
    }
    uint64 BytesToClients() const
    {
        uint64 bytes = 0;
        for (UNetConnection* connection : m_driver->ClientConnections) bytes += connection->OutBytes;
        return bytes;
    }
    int32 NumConnections() const { return m_driver->ClientConnections.Num(); }
    UNetDriver* Driver() const { return m_driver; }
    UWorld* Server() const { return m_server; }
    // Empty unless the map's file could not be loaded (the server then plays an empty world).
    const FString& GetError() const { return m_error; }
    const TArray<UWorld*>& ClientWorlds() const { return m_clientWorlds; }

private:
    std::unique_ptr<FLoopbackNetwork> m_network;
    UWorld* m_server = nullptr;
    UNetDriver* m_driver = nullptr;
    TArray<UPendingNetGame*> m_clients;
    TArray<UWorld*> m_clientWorlds;
    int64 m_serverFrames = 0;
    FString m_error;
};
