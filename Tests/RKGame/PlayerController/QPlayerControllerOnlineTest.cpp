// The controller's matchmaking commands on the player's machine (through its local player's session
// client), the process-wide vehicle-beacon switch only from a cheat player, and the damage-number
// switch, which is the server's and replicates to its player.
#include "PlayerController/QPlayerController.h"

#include "Core/Logging/LogCapture.h"
#include "Core/Platform/GameThreadTasks.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/World.h"
#include "Online/QOnlineSessionClient.h"
#include "Online/OnlineSessionNull.h"
#include "Online/OnlineSubsystem.h"
#include "Online/QServerAllocator.h"
#include "Client/QLocalPlayer.h"
#include "RKGame/Online/OnlineLogScope.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"

#include <gtest/gtest.h>

// Takes requests and answers them when told.
class UQTestRecordingAllocator : public UQServerAllocatorBase
{
    DECLARE_CLASS(UQTestRecordingAllocator, UQServerAllocatorBase)

public:
    using Super::Super;
    void AllocateServer(const FQServerAllocationParams& params) override { m_requests.Add(params.m_mapName + "|" + params.m_version + "|" + params.m_flags); }
    void Finish(const FString& address)
    {
        FQServerAllocationResult result;
        result.m_serverAddress = address;
        result.m_hostname = "host";
        result.m_maxAllowedPlayers = 4;
        OnAllocationSucceeded(result);
    }

    TArray<FString> m_requests;
};
IMPLEMENT_CLASS(UQTestRecordingAllocator, "/Script/RKGameTests", CLASS_Transient)

// A player's machine on its own: the controller with the game's local player and its session client.
class QPlayerControllerMatchmakingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/MatchmakingMap");
        m_world->SetNetMode(NM_Standalone);
        m_controller = m_world->SpawnActor<AQPlayerController>();
        ASSERT_NE(m_controller, nullptr);
    }
    void TearDown() override
    {
        m_world->DestroyWorld();
        CollectGarbage();
    }
    UQOnlineSessionClient* GivePlayer()
    {
        UQLocalPlayer* player = NewObject<UQLocalPlayer>();
        player->PlayerAdded(nullptr, 0);
        m_controller->SetPlayer(player);
        return player->GetOnlineSessionClient();
    }

    FOnlineLogScope m_verbose;
    FLogCapture m_log;
    UWorld* m_world = nullptr;
    AQPlayerController* m_controller = nullptr;
};

TEST_F(QPlayerControllerMatchmakingTest, MatchmakingRunsOnceAtATimeThroughThePlayersSessionClient)
{
    // no local player: a machine without a session client
    m_controller->ConsoleCommand("DoMatchmaking Harbor");
    m_controller->DoMatchmaking("Harbor");
    EXPECT_TRUE(m_log.Contains("Online session client pointer is not valid. Possibly started with PIE", "LogQOnline", ELogVerbosity::Warning));

    UQOnlineSessionClient* client = GivePlayer();
    ASSERT_NE(client, nullptr);
    TArray<FString> ends;
    client->AddOnMatchmakingCompleteDelegate_Handle(
        FOnMatchmakingCompleteDelegate::CreateLambda([&](bool bSuccess, const FString& error) { ends.Add(bSuccess ? FString("ok") : error); }));
    // the placeholder service is no online service to match with
    client->SessionInt = IOnlineSubsystem::Get(FName("NULL"))->GetSessionInterface();
    m_controller->ConsoleCommand("DoMatchmaking Harbor");
    ASSERT_EQ(ends.Num(), 1);
    EXPECT_EQ(ends[0], "Online client not initialized");

    // a service of its own (sessions of this process) and an allocator that answers when told
    TSharedPtr<FOnlineSessionNull> service = MakeShared<FOnlineSessionNull>(nullptr, false);
    client->SessionInt = service;
    auto* allocator = NewObject<UQTestRecordingAllocator>(client);
    allocator->m_onlineSessionClient = client;
    client->m_serverAllocator = allocator;
    m_log.Clear();
    client->m_matchmakingStartTime = -1.0e9;  // stands in for the minimum time between two starts passing
    m_controller->ConsoleCommand("DoMatchmaking Harbor");
    EXPECT_TRUE(client->IsMatchmakingInProgress());
    EXPECT_FALSE(m_log.Contains("Online session client pointer is not valid"));
    EXPECT_FALSE(m_controller->m_matchmakingComponent->DoMatchmaking("Sample"));
    EXPECT_TRUE(m_log.Contains("Matchmaking already in progress", "LogQOnline", ELogVerbosity::Warning));
    for (int32 i = 0; i < 20 && allocator->m_requests.IsEmpty(); ++i) FGameThreadTasks::Pump();
    ASSERT_EQ(allocator->m_requests.Num(), 1) << "no lobby found: its own, and a server for it";
    EXPECT_TRUE(allocator->m_requests[0].StartsWith("Harbor|"));
    EXPECT_EQ(ends.Num(), 1);
    client->AbortMatchmaking();
    allocator->Finish("");
    for (int32 i = 0; i < 20 && client->IsMatchmakingInProgress(); ++i) FGameThreadTasks::Pump();
    EXPECT_FALSE(client->IsMatchmakingInProgress());
    EXPECT_EQ(ends.Last(), "Matchmaking aborted.");
    client->SessionInt.Reset();
}

TEST_F(QPlayerControllerMatchmakingTest, ATestAllocationPassesItsValuesWithFlagsZeroAsNone)
{
    // nowhere to ask: a warning, never a crash (a console line reaches a server too)
    m_controller->OnlineTestAllocateServer("Harbor", "1.2", "0");
    EXPECT_TRUE(m_log.Contains("there is none here", "LogQOnline", ELogVerbosity::Warning));

    UQOnlineSessionClient* client = GivePlayer();
    auto* allocator = NewObject<UQTestRecordingAllocator>(client);
    allocator->m_onlineSessionClient = client;
    client->m_serverAllocator = allocator;
    struct FCase
    {
        const char* line;
        const char* expected;
    };
    const FCase cases[] = {
        {"OnlineTestAllocateServer Harbor 1.2 0", "Harbor|1.2|"},
        {"OnlineTestAllocateServer Harbor 1.2 00", "Harbor|1.2|00"},
        {"OnlineTestAllocateServer Harbor 1.2 nosave", "Harbor|1.2|nosave"},
    };
    for (const FCase& c : cases)
    {
        allocator->Finish("");  // one at a time
        m_controller->ConsoleCommand(c.line);
        ASSERT_FALSE(allocator->m_requests.IsEmpty()) << c.line;
        EXPECT_EQ(allocator->m_requests.Last(), c.expected) << c.line;
    }
    allocator->Finish("10.0.0.7:7777");
    EXPECT_EQ(client->m_allocatedServerAddress, "10.0.0.7:7777");
    EXPECT_TRUE(m_log.Contains("Server allocation successful. ServerAddress:10.0.0.7:7777 Hostname=host MaxAllowedPlayer=4", "LogQOnline"));
    // the completion unsubscribed the client: a later end is not its
    allocator->Finish("10.0.0.8:7777");
    EXPECT_EQ(client->m_allocatedServerAddress, "10.0.0.7:7777");
}

TEST_F(QPlayerControllerMatchmakingTest, OnlyTheNimbrelAllocatorsIdleAllocatorRefreshesItsScores)
{
    UQOnlineSessionClient* client = GivePlayer();
    auto* plain = NewObject<UQTestRecordingAllocator>(client);
    client->m_serverAllocator = plain;
    m_controller->OnlineTestRefreshQOSScoreTable();  // nothing to refresh
    EXPECT_FALSE(m_log.Contains("QOS"));

    // the Nimbrel allocator (the default) asks for a new QoS list only while idle
    client->SetUseNimbrel(true);
    ASSERT_TRUE(client->IsUsingNimbrel());
    m_controller->OnlineTestAllocateServer("Harbor", "1.2", "");
    m_controller->OnlineTestRefreshQOSScoreTable();
    EXPECT_TRUE(m_log.Contains("Allocation logic is in progress. QOS refresh not allowed.", "LogQOnline", ELogVerbosity::Warning));
    client->m_serverAllocator->AbortOperations();
    EXPECT_TRUE(m_log.Contains("UQOnlineSessionClient::InternalOnServerAllocationComplete: bWasSuccessful=0 errStr=Allocation Aborted", "LogQOnline"));
}

class QPlayerControllerOnlineTest : public FOnePlayerNetTest
{
protected:
    void TearDown() override
    {
        GVehicleBeaconsEnabled = false;
        FOnePlayerNetTest::TearDown();
    }
};

TEST_F(QPlayerControllerOnlineTest, ACheatPlayerSwitchesTheVehicleBeaconsOnTheServerAndItsMachine)
{
    Join(true);
    ASSERT_FALSE(GVehicleBeaconsEnabled);
    m_remote->EnableVehicleBeacons();
    TickFrames(4);
    EXPECT_TRUE(GVehicleBeaconsEnabled);
    // the server's body, the multicast there, and the owning client's (one process here)
    EXPECT_EQ(m_log.Count("Vehicle Beacons ENABLED", "LogQVehicle", ELogVerbosity::Error), 3);
    m_remote->DisableVehicleBeacons();
    TickFrames(4);
    EXPECT_FALSE(GVehicleBeaconsEnabled);
    EXPECT_EQ(m_log.Count("Vehicle Beacons DISABLED", "LogQVehicle", ELogVerbosity::Error), 3);
}

TEST_F(QPlayerControllerOnlineTest, TheVehicleBeaconSwitchIsRefusedWithoutCheats)
{
    Join(false);
    m_remote->EnableVehicleBeacons();
    TickFrames(4);
    EXPECT_FALSE(GVehicleBeaconsEnabled);
    EXPECT_FALSE(m_log.Contains("Vehicle Beacons ENABLED"));
    EXPECT_TRUE(m_log.Contains("asked to switch the vehicle beacons without cheats", "LogQPlayerController", ELogVerbosity::Warning));
}

TEST_F(QPlayerControllerOnlineTest, TheDamageDisplayIsTheServersSwitchAndReachesItsPlayer)
{
    Join(false);
    ASSERT_TRUE(m_server->m_displayDamageText);
    m_remote->ToggleDamageDisplay();
    EXPECT_TRUE(m_remote->m_displayDamageText) << "the client waits for the server's value";
    TickFrames(4);
    EXPECT_FALSE(m_server->m_displayDamageText);
    EXPECT_FALSE(m_remote->m_displayDamageText);
    m_remote->ToggleDamageDisplay();
    TickFrames(4);
    EXPECT_TRUE(m_server->m_displayDamageText) << "twice restores it";
    EXPECT_TRUE(m_remote->m_displayDamageText);
}
