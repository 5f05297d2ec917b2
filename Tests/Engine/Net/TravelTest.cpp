// Travel once connected: a client told to go to another server leaves this one and joins there, and
// a server that changes its map takes its clients along. Servers and clients are world contexts of
// one engine, over the loopback network, on the test's clock.
#include "Content/AssetPaths.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Misc/App.h"
#include "CoreUObject/Package.h"
#include "Engine/Engine.h"
#include "Engine/MapLoader.h"
#include "Engine/World.h"
#include "GameFramework/GameMode.h"
#include "GameFramework/PlayerController.h"
#include "Net/NetConnection.h"
#include "Net/NetDriver.h"
#include "Net/NetTestHooks.h"
#include "Net/NetTransportFactory.h"
#include "Net/PendingNetGame.h"
#include "Net/Transport/LoopbackNetwork.h"
#include "TestUtilities/TempDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace
{
class TravelTest : public ::testing::Test
{
protected:
    static constexpr float FrameSeconds = 1.0f / 30.0f;

    void SetUp() override
    {
        UE::Net::ResetForTests();
        std::filesystem::create_directories(m_content.Path() / "Maps");
        for (const char* map : {"First", "Second", "Other"})
        {
            std::ofstream(m_content.Path() / "Maps" / (std::string(map) + ".json")) << R"({ "type": "World" })";
        }
        FAssetPaths::SetContentRootForTests(FString(m_content.Path().c_str()));
        m_network = std::make_unique<FLoopbackNetwork>(5);
        FNetTransportFactory::SetLoopbackNetwork(m_network.get());
        FMapLoader::Install();
        m_savedEngine = GEngine;
        m_engine = NewObject<UGameEngine>(GetTransientPackage());
        m_engine->AddToRoot();
        GEngine = m_engine;
    }
    void TearDown() override
    {
        m_engine->PreExit();
        GEngine = m_savedEngine;
        m_engine->RemoveFromRoot();
        m_engine = nullptr;
        GIsRequestingExit = false;
        CollectGarbage();
        FNetTransportFactory::SetLoopbackNetwork(nullptr);
        m_network.reset();
        FAssetPaths::SetContentRootForTests("");
        UE::Net::ResetForTests();
    }

    // A listen server on map at server:port.
    FWorldContext* StartServer(const char* map, int32 port)
    {
        FWorldContext& context = m_engine->CreateNewWorldContext(EWorldType::Game);
        const FString text = FString::Printf("server:%d/Game/Maps/%s?listen?Game=/Script/Engine.GameMode", port, map);
        FString error;
        EXPECT_TRUE(m_engine->LoadMap(context, FURL(nullptr, *text, TRAVEL_Absolute), error)) << *error;
        return &context;
    }
    // A client joined to server:port.
    FWorldContext* StartClient(const char* name, int32 port)
    {
        FWorldContext& context = m_engine->CreateNewWorldContext(EWorldType::Game);
        const FString text = FString::Printf("server:%d/Game/Maps/First?Name=%s", port, name);
        FString error;
        EXPECT_TRUE(m_engine->Browse(context, FURL(nullptr, *text, TRAVEL_Absolute), error)) << *error;
        TickUntil([&] { return IsJoined(context); });
        return &context;
    }
    void Tick()
    {
        m_engine->Tick(FrameSeconds, false);
        m_network->AdvanceTime(FrameSeconds);
    }
    bool TickUntil(const std::function<bool()>& done, int32 maxFrames = 300)
    {
        for (int32 frame = 0; frame < maxFrames; ++frame)
        {
            if (done()) return true;
            Tick();
        }
        return done();
    }
    static bool IsJoined(const FWorldContext& context) { return context.PendingNetGame && context.PendingNetGame->HasJoined(); }
    static FString MapOf(const FWorldContext& context)
    {
        UWorld* world = context.World();
        return world && world->GetOutermost() ? world->GetOutermost()->GetName() : FString();
    }
    static TArray<UNetConnection*> PlayersOf(const FWorldContext& server)
    {
        TArray<UNetConnection*> players;
        UNetDriver* driver = server.World() ? server.World()->GetNetDriver() : nullptr;
        if (!driver) return players;
        for (UNetConnection* connection : driver->ClientConnections)
        {
            if (connection && connection->IsOpen() && connection->PlayerController) players.Add(connection);
        }
        return players;
    }

    FTempDirectory m_content{"dav-travel"};
    std::unique_ptr<FLoopbackNetwork> m_network;
    UEngine* m_savedEngine = nullptr;
    UGameEngine* m_engine = nullptr;
    FLogCapture m_log;
};
}

TEST_F(TravelTest, AClientToldToGoElsewhereLeavesAndJoinsTheOtherServer)
{
    FWorldContext* first = StartServer("First", 7777);
    FWorldContext* other = StartServer("Other", 7778);
    FWorldContext* client = StartClient("Alice", 7777);
    ASSERT_TRUE(IsJoined(*client));
    ASSERT_EQ(PlayersOf(*first).Num(), 1);
    const FString uniqueId = PlayersOf(*first)[0]->PlayerId.ToString();

    // what matchmaking does with the allocated server's address
    PlayersOf(*first)[0]->PlayerController->ClientTravel("server:7778", TRAVEL_Absolute, false);
    ASSERT_TRUE(TickUntil([&] { return IsJoined(*client) && MapOf(*client) == "/Game/Maps/Other"; }));
    TickUntil([&] { return PlayersOf(*first).IsEmpty(); }, 30);

    EXPECT_EQ(PlayersOf(*first).Num(), 0);
    ASSERT_EQ(PlayersOf(*other).Num(), 1);
    EXPECT_EQ(PlayersOf(*other)[0]->PlayerName, "Alice");
    // the same player, with the same id
    EXPECT_EQ(PlayersOf(*other)[0]->PlayerId.ToString(), uniqueId);
    EXPECT_EQ(client->PendingNetGame->URL.Port, 7778);
    EXPECT_FALSE(GIsRequestingExit);
}

TEST_F(TravelTest, AServerThatChangesItsMapTakesItsClientsAlong)
{
    FWorldContext* server = StartServer("First", 7777);
    FWorldContext* alice = StartClient("Alice", 7777);
    FWorldContext* bob = StartClient("Bob", 7777);
    ASSERT_EQ(PlayersOf(*server).Num(), 2);
    m_log.Clear();

    ASSERT_TRUE(server->World()->ServerTravel("/Game/Maps/Second"));
    // one travel at a time
    EXPECT_FALSE(server->World()->ServerTravel("/Game/Maps/Other"));
    ASSERT_TRUE(TickUntil([&] {
        return MapOf(*server) == "/Game/Maps/Second" && PlayersOf(*server).Num() == 2 && IsJoined(*alice) && IsJoined(*bob);
    }));
    // the clients went when the server let them go, not before
    EXPECT_TRUE(m_log.Contains("closed by the other side", "LogNet"));
    EXPECT_EQ(MapOf(*alice), "/Game/Maps/Second");
    EXPECT_EQ(MapOf(*bob), "/Game/Maps/Second");
    // the new map listens where the old one did, with the same game
    EXPECT_EQ(server->LastURL.Port, 7777);
    EXPECT_NE(server->World()->GetAuthGameMode(), nullptr);
    EXPECT_EQ(m_log.Count("Join succeeded: Alice", "LogNet"), 1);
    EXPECT_EQ(m_log.Count("Join succeeded: Bob", "LogNet"), 1);
    EXPECT_FALSE(GIsRequestingExit);
}

TEST_F(TravelTest, ATravelThatCanNotStartEndsTheClientWithAnError)
{
    StartServer("First", 7777);
    FWorldContext* client = StartClient("Alice", 7777);
    ASSERT_TRUE(IsJoined(*client));
    ASSERT_TRUE(m_engine->SetClientTravel(client->World(), "ftp://elsewhere/Game/Maps/Other", TRAVEL_Absolute));
    Tick();
    EXPECT_TRUE(GIsRequestingExit);
    EXPECT_EQ(m_engine->GetRequestedExitStatus(), 1);
    EXPECT_TRUE(m_log.Contains("Travel to", "LogEngine", ELogVerbosity::Error));
}

TEST_F(TravelTest, TheServersCopyOfAControllerNeverMovesTheServer)
{
    FWorldContext* server = StartServer("First", 7777);
    StartClient("Alice", 7777);
    APlayerController* controller = PlayersOf(*server)[0]->PlayerController;
    // as when the player's connection is gone: the call runs on the server's copy itself
    controller->ClientTravelInternal_Implementation("server:7778", TRAVEL_Absolute, false, FGuid());
    EXPECT_TRUE(controller->bHasPendingClientTravel);
    EXPECT_TRUE(server->TravelURL.IsEmpty());
    Tick();
    EXPECT_EQ(MapOf(*server), "/Game/Maps/First");
}

// "?Restart" reloads the current map, whether asked for relative or absolute: a fresh world, its
// clients taken along as by any travel (they leave when the server lets them go, not before), and the
// option does not stick to the next travel.
TEST_F(TravelTest, ARestartReloadsTheServersOwnMapAndTakesItsClientsAlong)
{
    FWorldContext* server = StartServer("First", 7777);
    FWorldContext* alice = StartClient("Alice", 7777);
    ASSERT_EQ(PlayersOf(*server).Num(), 1);
    for (const bool bAbsolute : {false, true})
    {
        SCOPED_TRACE(bAbsolute ? "absolute" : "relative");
        UWorld* before = server->World();
        // an actor spawned during play is the old world's: the reloaded map has none of it
        AActor* spawned = before->SpawnActor<AActor>(AActor::StaticClass());
        ASSERT_NE(spawned, nullptr);
        spawned->Tags.Add(FName("SpawnedBeforeRestart"));
        const UPendingNetGame* joined = alice->PendingNetGame;
        m_log.Clear();

        ASSERT_TRUE(before->ServerTravel("?Restart", bAbsolute));
        // the switch is half a second away: until then the client stays where it is
        for (int32 frame = 0; frame < 5; ++frame) Tick();
        EXPECT_EQ(server->World(), before);
        EXPECT_EQ(alice->PendingNetGame, joined);
        EXPECT_TRUE(IsJoined(*alice));
        ASSERT_TRUE(TickUntil([&] { return m_log.Contains("LoadMap(/Game/Maps/First)", "LogLoad") && PlayersOf(*server).Num() == 1 && IsJoined(*alice); }));
        EXPECT_TRUE(m_log.Contains("closed by the other side", "LogNet"));
        EXPECT_EQ(MapOf(*server), "/Game/Maps/First");
        EXPECT_EQ(MapOf(*alice), "/Game/Maps/First");
        for (const AActor* actor : server->World()->PersistentLevel->Actors) EXPECT_FALSE(actor && actor->ActorHasTag(FName("SpawnedBeforeRestart")));
        EXPECT_NE(server->World()->GetAuthGameMode(), nullptr);
        EXPECT_EQ(server->LastURL.Port, 7777);
        EXPECT_FALSE(server->LastURL.HasOption("Restart"));
        EXPECT_FALSE(alice->LastURL.HasOption("Restart"));
        EXPECT_EQ(m_log.Count("Join succeeded: Alice", "LogNet"), 1);
        EXPECT_FALSE(GIsRequestingExit);
    }
}
