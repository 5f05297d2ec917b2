// FSampleMapNetTest: the sample map over the loopback network. The server world reads the map's file
// and plays it under the map's own game mode (BP_SampleGameInfo, its pawns, inventory, AI world and
// spawn director); every client reads the same file when the server names the map, as the game's
// client does. The project's configuration and the engine of FSampleMapEngine stand behind all worlds.
//
//   class MySceneTest : public FSampleMapNetTest {};
//   TEST_F(MySceneTest, Walk)
//   {
//       StartPlayers(2);
//       PlacePlayer(0, FVector(500.0f, 0.0f, 0.0f), FRotator::ZeroRotator);
//       ...
//   }
#pragma once

#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Loot/QLootManager.h"
#include "Online/QBeaconManager.h"
#include "Pawn/QPawn.h"
#include "PlayerController/QPlayerController.h"
#include "TestUtilities/NetTestFixture.h"
#include "TestUtilities/ProjectConfigScope.h"
#include "TestUtilities/SampleMapWorld.h"

#include <functional>
#include <memory>

class FSampleMapNetTest : public FNetTestFixture
{
protected:
    static constexpr const char* SampleMap = "/Game/Maps/Sample";

    void SetUp() override
    {
        m_config = std::make_unique<FProjectConfigScope>();
        m_engine = std::make_unique<FSampleMapEngine>();
        ASSERT_TRUE(m_engine->GetError().IsEmpty()) << *m_engine->GetError();
        FNetTestFixture::SetUp();
        m_mapFile = SampleMap;
        m_useGameMode = true;
        // the clients join with the profile the game's singleton gives, as the game's client does
        m_bClientsUseGameSingleton = true;
        // each client world is reachable at the host the server sees its connection come from, as
        // separate machines are: an honest client names its own beacon host
        AQBeaconManager::SetLocalAddressResolver([this](const UWorld* world) {
            for (int32 i = 0; i < NumClients(); ++i)
            {
                UNetConnection* connection = ServerConnectionOf(i);
                if (ClientWorld(i) == world && connection) return connection->GetRemoteHost();
            }
            return FString();
        });
    }
    // Ticks until done() holds (at most seconds); whether it did.
    bool TickUntil(float seconds, const std::function<bool()>& done)
    {
        for (float t = 0.0f; t < seconds; t += FrameSeconds)
        {
            if (done()) return true;
            TickFrames(1);
        }
        return done();
    }
    // the server's loot evaluations run on workers: a frame of play outlasts them
    void SettleWorkers() override
    {
        if (const UQLootManager* loot = ServerWorld() ? UQLootManager::GetInstance(ServerWorld()) : nullptr) loot->WaitForRunningEvaluations(10.0);
    }
    void TearDown() override
    {
        FNetTestFixture::TearDown();
        m_engine.reset();
        m_config.reset();
    }

    // The server on the map and numClients players joined, their pawns spawned and settled.
    void StartPlayers(int32 numClients)
    {
        StartServer(numClients);
        TickFrames(15);
    }
    AQPlayerController* ServerPlayer(int32 client) const { return Cast<AQPlayerController>(ServerControllerOf(client)); }
    AQPlayerController* OwnPlayer(int32 client) const { return Cast<AQPlayerController>(ClientController(client)); }
    AQPawn* ServerPawn(int32 client) const { return ServerPlayer(client) ? Cast<AQPawn>(ServerPlayer(client)->GetPawn()) : nullptr; }
    // The player's pawn on his own machine.
    AQPawn* OwnPawn(int32 client) const { return OwnPlayer(client) ? Cast<AQPawn>(OwnPlayer(client)->GetPawn()) : nullptr; }
    // The copy a player's machine has of a server actor (null when it has none).
    template <typename T>
    T* SeenBy(int32 client, const T* serverActor) const
    {
        return FindClientCopy(client, serverActor);
    }

    // The player's pawn stands at the spot (x, y) at its height on the server and on his machine,
    // looking along the view on both; PlacePlayer then runs the worlds a few frames.
    void MovePlayer(int32 client, const FVector& spot, const FRotator& view)
    {
        for (AQPawn* pawn : {ServerPawn(client), OwnPawn(client)})
        {
            if (!pawn) continue;
            FVector at = spot;
            at.Z = pawn->GetActorLocation().Z;
            pawn->SetActorLocation(at);
            if (UCharacterMovementComponent* movement = pawn->GetCharacterMovement()) movement->Velocity = FVector::ZeroVector;
        }
        if (OwnPlayer(client)) OwnPlayer(client)->SetControlRotation(view);
        if (ServerPlayer(client)) ServerPlayer(client)->SetControlRotation(view);
    }
    void PlacePlayer(int32 client, const FVector& spot, const FRotator& view)
    {
        MovePlayer(client, spot, view);
        TickFrames(5);
    }

private:
    std::unique_ptr<FProjectConfigScope> m_config;
    std::unique_ptr<FSampleMapEngine> m_engine;
};
