// A player's machine on the menu for the session client's tests: a world with the menu controller
// and the game's local player, whose session client talks to the session directory ("DIRECTORY")
// of a directory peer on loopback that the fixture starts. The allocator is the test's own and
// answers when told; lobbies of other players are seeded into the directory.
#pragma once

#include "Core/Logging/LogCapture.h"
#include "Core/Platform/GameThreadTasks.h"
#include "Core/Platform/PlatformTime.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/World.h"
#include "Http/HttpModule.h"
#include "Menu/QRKMenuPlayerController.h"
#include "Online/OnlineSubsystem.h"
#include "Online/QOnlineSessionClient.h"
#include "Online/QServerAllocator.h"
#include "Client/QLocalPlayer.h"
#include "RKGame/Online/OnlineLogScope.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"
#include "TestUtilities/EngineConfigScope.h"
#include "TestUtilities/SessionDirectoryPeer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

// Takes allocation requests and answers them when the test says; cannot abort (the base's warning).
class UQTestSteppedAllocator : public UQServerAllocatorBase
{
    DECLARE_CLASS(UQTestSteppedAllocator, UQServerAllocatorBase)

public:
    using Super::Super;
    EQServerAllocatorType GetAllocatorType() const override { return EQServerAllocatorType::Steam; }
    void AllocateServer(const FQServerAllocationParams& params) override { m_requests.Add(params); }
    void Succeed(const FString& address, int32 maxPlayers)
    {
        FQServerAllocationResult result;
        result.m_serverAddress = address;
        result.m_maxAllowedPlayers = maxPlayers;
        result.m_hostname = "test-host";
        OnAllocationSucceeded(result);
    }
    void Fail(const FString& text) { OnAllocationFailed(text); }

    TArray<FQServerAllocationParams> m_requests;
};

class FSessionClientFixture : public ::testing::Test
{
protected:
    FSessionClientFixture() : m_config("QOnlineSessionClientTestEngine.ini")
    {
        m_config.Config().SetString("OnlineSubsystem", "DefaultPlatformService", "DIRECTORY", GEngineIni);
        m_config.Config().SetString("OnlineSubsystemDirectory", "DirectoryUrl", m_directory.Url().c_str(), GEngineIni);
    }
    void SetUp() override
    {
        IOnlineSubsystem::ShutdownAll();
        FGameThreadTasks::Reset();
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Maps/RKMenu");
        m_world->SetNetMode(NM_Standalone);
        m_controller = m_world->SpawnActor<AQRKMenuPlayerController>();
        ASSERT_NE(m_controller, nullptr);
        UQLocalPlayer* player = NewObject<UQLocalPlayer>();
        m_controller->SetPlayer(player);
        player->PlayerAdded(nullptr, 0);
        m_client = player->GetOnlineSessionClient();
        ASSERT_NE(m_client, nullptr);
        m_allocator = NewObject<UQTestSteppedAllocator>(m_client);
        m_allocator->m_onlineSessionClient = m_client;
        m_client->m_serverAllocator = m_allocator;
        m_client->m_clientTravelDelay = 1.0f;
        m_client->AddOnMatchmakingCompleteDelegate_Handle(FOnMatchmakingCompleteDelegate::CreateLambda([this](bool bSuccess, const FString& error) {
            m_ends.push_back(std::string(bSuccess ? "ok" : "fail") + (error.IsEmpty() ? "" : ": " + error.GetStd()));
        }));
        m_client->AddOnMatchmakingStatusUpdateDelegate_Handle(
            FOnMatchmakingStatusUpdateDelegate::CreateLambda([this](const FText& text) { m_statuses.push_back(text.ToString().GetStd()); }));
    }
    void TearDown() override
    {
        if (m_controller && m_controller->Player) Cast<ULocalPlayer>(m_controller->Player)->PlayerRemoved();
        m_world->DestroyWorld();
        CollectGarbage();
        FHttpModule::Get().Shutdown();
        IOnlineSubsystem::ShutdownAll();
        FGameThreadTasks::Reset();
    }

    // A frame of the world and the directory's answers.
    void Frame(float seconds = 0.05f)
    {
        FGameThreadTasks::Pump();
        m_world->Tick(LEVELTICK_All, seconds);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    bool PumpUntil(const std::function<bool()>& done, double bound = 10.0)
    {
        const double deadline = FPlatformTime::Seconds() + bound;
        while (!done() && FPlatformTime::Seconds() < deadline) Frame();
        return done();
    }
    // World seconds (timers), with the directory's answers in between.
    void PumpSeconds(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += 0.05f) Frame();
    }
    bool WaitForState(EQOnlineSessionState state) { return PumpUntil([&] { return m_client->GetState() == state; }); }
    bool WaitForEnd() { return PumpUntil([&] { return !m_ends.empty(); }); }

    static int32 DemoType() { return static_cast<int32>(AQGameReplicationInfo::GetDemoType(nullptr)); }
    // Another player's lobby of the map, as the directory lists it.
    nlohmann::json Lobby(const std::string& owner, const std::string& serverId, int openPublic = 7) const
    {
        nlohmann::json settings = {{"MAPNAME", {{"type", "String"}, {"value", "Sample"}}},
                                   {"DEMO_FLAG", {{"type", "Int32"}, {"value", DemoType()}}},
                                   {"SERVER_TYPE", {{"type", "Int32"}, {"value", 2}}},
                                   {"SESSION_KEY", {{"type", "String"}, {"value", m_client->GetSessionKey().GetStd()}}}};
        if (!serverId.empty()) settings["SERVER_ID"] = {{"type", "String"}, {"value", serverId}};
        return {{"name", "Game"}, {"owner", owner}, {"ownerName", owner}, {"port", 7777}, {"publicConnections", 8}, {"privateConnections", 0},
                {"openPublicConnections", openPublic}, {"openPrivateConnections", 0}, {"advertised", true}, {"dedicated", false}, {"lan", false},
                {"joinInProgress", true}, {"usesStats", false}, {"allowInvites", true}, {"usesPresence", true}, {"joinViaPresence", true},
                {"joinViaPresenceFriendsOnly", false}, {"antiCheat", false}, {"buildId", 0}, {"settings", settings}};
    }
    // Matchmaking up to its own lobby asking for a server (no lobby of others in the directory).
    void MatchUpToAllocation()
    {
        m_client->DoMatchmaking("A", "Sample", "");
        ASSERT_TRUE(WaitForState(EQOnlineSessionState::AllocatingServer)) << Dump();
        ASSERT_EQ(m_allocator->m_requests.Num(), 1);
    }
    bool Logged(const char* text) const { return m_log.Contains(text, "LogQOnline"); }
    // The online lines so far, for a failure's message.
    std::string Dump() const
    {
        std::string out;
        for (const FString& line : m_log.Texts()) out += line.GetStd() + "\n";
        return out;
    }
    // The states entered, in order, as the client logs them.
    std::vector<std::string> States() const
    {
        std::vector<std::string> out;
        const std::string prefix = "QOnlineSessionClient State: ";
        for (const FString& line : m_log.Texts("LogQOnline"))
        {
            const std::string text = line.GetStd();
            if (text.rfind(prefix, 0) == 0) out.push_back(text.substr(prefix.size()));
        }
        return out;
    }

    FOnlineLogScope m_verbose;
    FLogCapture m_log;
    FSessionDirectoryPeer m_directory;
    FEngineConfigScope m_config;
    FScopedGameEngine m_engine;
    UWorld* m_world = nullptr;
    AQRKMenuPlayerController* m_controller = nullptr;
    UQOnlineSessionClient* m_client = nullptr;
    UQTestSteppedAllocator* m_allocator = nullptr;
    std::vector<std::string> m_ends;
    std::vector<std::string> m_statuses;
};
