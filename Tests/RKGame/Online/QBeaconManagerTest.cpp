/*
 * Runs a server with one to three clients and checks the beacon mesh they build: the server hands
 * a client's manager a port, the client hosts there and reports its URL, and the other clients
 * connect to that URL. Time moves only when a test advances it, because links, pings and repeated
 * id checks depend on it. Results are read from the managers and peers and from counted log lines,
 * so a test clears m_log before it starts a new count. Ports, sessions and the command line
 * outlive a single world, so tests that change the last two put them back. The parameterised suite
 * at the end repeats the port hand-out with ranges from configuration and command line.
 */
#include "Online/QBeaconManager.h"

#include "Core/Misc/CommandLine.h"

#include "GameFramework/GameState.h"
#include "GameFramework/LocalPlayer.h"
#include "GameFramework/PlayerState.h"
#include "Online/OnlineSessionSettings.h"
#include "Online/OnlineSubsystem.h"
#include "Online/OnlineSubsystemTypes.h"
#include "Online/QBeaconClient.h"
#include "Online/QBeaconHost.h"
#include "Online/QBeaconHostObject.h"
#include "Client/QLocalPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "RKGame/Online/BeaconNetTest.h"
#include "TestUtilities/EngineConfigScope.h"

#include <functional>

namespace
{
class QBeaconManagerTest : public FBeaconNetTest
{
protected:
    void SetUp() override
    {
        FBeaconNetTest::SetUp();
        // At Display the category holds back its Log lines, and a check that such a line is absent
        // would then pass without proving anything.
        LogQBeacon.SetVerbosity(ELogVerbosity::Log);
    }
    void TearDown() override
    {
        // Verbosity belongs to the global category, not to the fixture, so it must go back or
        // later tests would inherit it.
        LogQBeacon.SetVerbosity(ELogVerbosity::Display);
        FBeaconNetTest::TearDown();
    }

    // Gives the server's copy of a client's manager, not the copy in the client's own world. The
    // result is null when the controller is no AQPlayerController as well as when it holds no
    // manager, so one null check covers both.
    AQBeaconManager* ServerManagerOf(int32 client) const
    {
        AQPlayerController* controller = Cast<AQPlayerController>(ServerControllerOf(client));
        return controller ? controller->m_beaconManager.Get() : nullptr;
    }
    // Collects the actors of one world only. Server and clients each have their own world with
    // their own copies, so the world passed in decides whose view is tested. The order of the
    // result carries no meaning.
    template <typename T>
    TArray<T*> ActorsOf(UWorld* world) const
    {
        TArray<T*> result;
        world->GetActorsOfClass(result);
        return result;
    }
};
}

TEST_F(QBeaconManagerTest, EveryClientMeetsEveryOtherAndTheyPingEveryThirtySeconds)
{
    StartServer(3);
    AdvanceSeconds(3.0f);
    // Which client gets which port depends on the order in which they ask, so the ports are sorted
    // and compared as a set.
    TArray<int32> ports;
    for (int32 i = 0; i < 3; ++i)
    {
        AQBeaconManager* manager = ServerManagerOf(i);
        ASSERT_NE(manager, nullptr);
        ports.Add(manager->m_beaconPort);
        // the server itself opens no beacon
        EXPECT_FALSE(manager->m_beaconHost.IsValid());
        EXPECT_FALSE(manager->m_beaconClient.IsValid());
        // The URL comes back from the client, so a matching port shows the whole round trip:
        // assigned by the server, opened by the client and reported again.
        EXPECT_EQ(manager->m_beaconHostUrl.Port, manager->m_beaconPort);
    }
    ports.Sort();
    EXPECT_EQ(ports, TArray<int32>({15001, 15002, 15003}));

    for (int32 i = 0; i < 3; ++i)
    {
        // one host with two peers, and two client beacons out
        TArray<AQBeaconHostObject*> hostObjects = ActorsOf<AQBeaconHostObject>(ClientWorld(i));
        ASSERT_EQ(hostObjects.Num(), 1) << "client " << i;
        EXPECT_EQ(hostObjects[0]->m_clientActors.Num(), 2) << "client " << i;
        int32 open = 0;
        // Each client world has a copy of the other players' managers as well as its own. The own
        // copy has the host and no client beacon, so it is skipped by the check below and the two
        // others give the expected count of 2.
        for (AQBeaconManager* manager : ActorsOf<AQBeaconManager>(ClientWorld(i)))
        {
            if (AQBeaconClient* client = manager->m_beaconClient.Get())
            {
                EXPECT_FALSE(manager->m_beaconHost.IsValid());
                if (client->GetConnectionState() == EBeaconConnectionState::Open) ++open;
            }
        }
        EXPECT_EQ(open, 2) << "client " << i;
    }
    // Three hosts with two peers each make six links, and each link has had one ping and one pong
    // so far.
    EXPECT_EQ(m_log.Count("Ping on client:", "LogBeacon"), 6);
    EXPECT_EQ(m_log.Count("Pong on host:", "LogBeacon"), 6);
    // the links came up within the first three seconds: the next round is due 30 s after each pong
    AdvanceSeconds(26.0f);
    EXPECT_EQ(m_log.Count("Ping on client:", "LogBeacon"), 6);
    // The clock now goes from 29 to 34 seconds. The first pongs came before second 3, so the
    // second round is due before second 33 and brings the six pings to twelve.
    AdvanceSeconds(5.0f);
    EXPECT_EQ(m_log.Count("Ping on client:", "LogBeacon"), 12);
    EXPECT_EQ(m_log.Count("Pong on host:", "LogBeacon"), 12);
}

TEST_F(QBeaconManagerTest, PortsAreHandedOutOncePerManagerAndFreedWithIt)
{
    StartServer(1);
    AdvanceSeconds(1.0f);
    ASSERT_EQ(ServerManagerOf(0)->m_beaconPort, 15001);
    // eleven more managers take the rest of the twelve ports; a twelfth finds none
    TArray<AQBeaconManager*> managers;
    // The connected client already holds 15001, so managers 0 to 10 get 15002 to 15012 and manager
    // 11 is left without a port.
    for (int32 i = 0; i < 12; ++i) managers.Add(SpawnReplicated<AQBeaconManager>());
    Tick();
    // Called on the server's own actors, the request runs right here without a network trip. The
    // lowest free port goes out first, so the order of this loop fixes which manager gets which
    // port.
    for (AQBeaconManager* manager : managers) manager->ServerRequestHostBeaconPort();
    for (int32 i = 0; i < 11; ++i) EXPECT_EQ(managers[i]->m_beaconPort, 15002 + i);
    // Zero stands for having no port.
    EXPECT_EQ(managers[11]->m_beaconPort, 0);
    EXPECT_EQ(m_log.Count("Server couldn't find free port for network Guid:", "LogQBeacon", ELogVerbosity::Warning), 1);
    // the table is filled once for the whole process
    EXPECT_EQ(AQBeaconManager::GetBeaconPortsMap().Num(), 12);

    // asking again keeps the port, even with a lower one free
    managers[0]->Destroy();
    EXPECT_TRUE(m_log.Contains("Beacon Manager clearing up Port: 15002"));
    // Manager 5 holds 15002 + 5 = 15007. If a repeated request searched anew, it would move to the
    // free 15002 and the address its peers know would go stale.
    managers[5]->ServerRequestHostBeaconPort();
    EXPECT_EQ(managers[5]->m_beaconPort, 15007);
    // the freed port goes to the next who asks
    managers[11]->ServerRequestHostBeaconPort();
    EXPECT_EQ(managers[11]->m_beaconPort, 15002);

    // a manager without a port has nothing to free
    AQBeaconManager* portless = SpawnReplicated<AQBeaconManager>();
    // This manager never asked for a port, so its m_beaconPort is still 0, which is the number the
    // error line names.
    portless->Destroy();
    EXPECT_EQ(m_log.Count("Beacon Manager destroyed on Server but no port mapping found to clear, ListenPort: 0", "LogQBeacon", ELogVerbosity::Error), 1);
}

TEST_F(QBeaconManagerTest, TheServerTakesOnlyThePlayersOwnHostAddress)
{
    StartServer(2);
    AdvanceSeconds(2.0f);
    AQBeaconManager* manager = ServerManagerOf(0);
    ASSERT_NE(manager, nullptr);
    const FURL reported = manager->m_beaconHostUrl;
    const FString ownHost = HostPart(ServerConnectionOf(0)->LowLevelGetRemoteAddress());
    // The client's own report has passed the check already, which gives the refusal at the end of
    // the test a known good URL to preserve.
    ASSERT_EQ(reported.Host, ownHost);
    // The two clients must have different hosts, otherwise the row for the other player's machine
    // would equal the accepted one.
    const FString otherHost = HostPart(ServerConnectionOf(1)->LowLevelGetRemoteAddress());
    struct FCase
    {
        FString url;
        bool bAccepted;
    };
    const int32 port = manager->m_beaconPort;
    // The accepted rows are the bare address and the address with both known options. Each refused
    // row departs from them in one point: the host, the port, an added map, a ConnectionString
    // naming another host, a slash in the SessionId, or an unknown option.
    const FCase cases[] = {
        {FString::Printf("%s:%d", *ownHost, port), true},
        {FString::Printf("%s:%d?SessionId=abc-123?ConnectionString=steam.%s", *ownHost, port, *ownHost), true},
        {FString::Printf("%s:%d", *otherHost, port), false},      // another player's machine
        {FString::Printf("10.1.2.3:%d", port), false},            // anywhere else
        {FString::Printf("%s:%d", *ownHost, port + 1), false},    // a port not assigned
        {FString::Printf("%s:%d/Map", *ownHost, port), false},
        {FString::Printf("%s:%d?ConnectionString=steam.10.1.2.3", *ownHost, port), false},
        {FString::Printf("%s:%d?SessionId=a/b", *ownHost, port), false},
        {FString::Printf("%s:%d?Game=Other", *ownHost, port), false},
    };
    for (const FCase& c : cases)
    {
        // Without a base URL nothing is inherited from an earlier address, so what is judged comes
        // from the string alone.
        const FURL url(nullptr, *c.url, TRAVEL_Absolute);
        EXPECT_EQ(manager->IsAcceptableHostUrl(url), c.bAccepted) << *c.url;
    }
    // Now the whole notification runs instead of the check alone: a refused URL must leave the
    // stored one in place, because that is the one the other clients connect to.
    manager->ServerNotifyHostObjectCreated(FURL(nullptr, "10.1.2.3:15001", TRAVEL_Absolute));
    EXPECT_EQ(manager->m_beaconHostUrl.Host, ownHost);
    EXPECT_TRUE(m_log.Contains("ServerNotifyHostObjectCreated: refused host url", "LogQBeacon", ELogVerbosity::Warning));
}

TEST_F(QBeaconManagerTest, APeerMayNameItselfOnlyAsAnotherPlayerOfTheGame)
{
    StartServer(2);
    AdvanceSeconds(2.0f);
    TArray<AQBeaconHostObject*> hostObjects = ActorsOf<AQBeaconHostObject>(ClientWorld(0));
    ASSERT_EQ(hostObjects.Num(), 1);
    ASSERT_EQ(hostObjects[0]->m_clientActors.Num(), 1);
    // With two players the host on client 0 has a single peer, which stands for client 1.
    AQBeaconClient* peer = hostObjects[0]->m_clientActors[0];
    // the players as client 0 knows them
    AGameState* gameState = ClientWorld(0)->GetGameState();
    ASSERT_NE(gameState, nullptr);
    ASSERT_EQ(gameState->PlayerArray.Num(), 2);
    const APlayerState* own = ClientController(0)->PlayerState;
    // The ids are set only in client 0's copy of the game state, since that is where its host
    // looks up the id a peer claims.
    for (APlayerState* playerState : gameState->PlayerArray)
    {
        const FString id = playerState == own ? "own-player" : "other-player";
        playerState->UniqueId = FUniqueNetIdRepl(TSharedPtr<const FUniqueNetId>(new FUniqueNetIdString(id)));
    }
    const auto Id = [](const char* text) { return FUniqueNetIdRepl(TSharedPtr<const FUniqueNetId>(new FUniqueNetIdString(text))); };
    // An id taken while the link came up would hide the results below, so the peer starts again
    // without one.
    peer->m_clientNetId.Reset();
    m_log.Clear();
    // our own id is refused at once
    peer->SetClientNetId_Implementation(Id("own-player"));
    EXPECT_FALSE(peer->m_clientNetId.IsValid());
    EXPECT_EQ(m_log.Count("which is no other player of this game", "LogBeacon", ELogVerbosity::Warning), 1);
    // an id no player has is looked at again for a while, then refused
    peer->SetClientNetId_Implementation(Id("stranger"));
    EXPECT_FALSE(peer->m_clientNetId.IsValid());
    EXPECT_TRUE(m_log.Contains("which is no player of this game yet; looking again", "LogBeacon"));
    // One period short of MaxNetIdChecks the id is still pending, so the single warning is the one
    // for own-player. The two further periods carry it past the last check and add the second
    // warning.
    AdvanceSeconds(AQBeaconClient::NetIdCheckPeriodSeconds * (AQBeaconClient::MaxNetIdChecks - 1));
    EXPECT_EQ(m_log.Count("which is no other player of this game", "LogBeacon", ELogVerbosity::Warning), 1);
    AdvanceSeconds(AQBeaconClient::NetIdCheckPeriodSeconds * 2);
    EXPECT_FALSE(peer->m_clientNetId.IsValid());
    EXPECT_EQ(m_log.Count("which is no other player of this game", "LogBeacon", ELogVerbosity::Warning), 2);
    // another player's id is taken
    peer->SetClientNetId_Implementation(Id("other-player"));
    ASSERT_TRUE(peer->m_clientNetId.IsValid());
    EXPECT_EQ(peer->m_clientNetId->ToString(), "other-player");
}

TEST_F(QBeaconManagerTest, APeerWhosePlayerArrivesLateIsKnownOnceItDoesAndNoOtherLinkMayTakeItsId)
{
    StartServer(3);
    AdvanceSeconds(2.0f);
    TArray<AQBeaconHostObject*> hostObjects = ActorsOf<AQBeaconHostObject>(ClientWorld(0));
    ASSERT_EQ(hostObjects.Num(), 1);
    ASSERT_EQ(hostObjects[0]->m_clientActors.Num(), 2);
    AQBeaconClient* first = hostObjects[0]->m_clientActors[0];
    AQBeaconClient* second = hostObjects[0]->m_clientActors[1];
    AGameState* gameState = ClientWorld(0)->GetGameState();
    ASSERT_NE(gameState, nullptr);
    const auto Id = [](const char* text) { return FUniqueNetIdRepl(TSharedPtr<const FUniqueNetId>(new FUniqueNetIdString(text))); };
    first->m_clientNetId.Reset();
    second->m_clientNetId.Reset();
    m_log.Clear();
    first->SetClientNetId_Implementation(Id("late-player"));
    // Still within the time of the repeated checks, so the id is neither taken nor refused.
    AdvanceSeconds(2.5f);
    EXPECT_FALSE(first->m_clientNetId.IsValid());
    // the peer's player shows up in this machine's game state a little later
    const APlayerState* own = ClientController(0)->PlayerState;
    APlayerState* late = nullptr;
    for (APlayerState* playerState : gameState->PlayerArray)
    {
        if (playerState != own) late = playerState;
    }
    ASSERT_NE(late, nullptr);
    // Setting the id by hand stands in for its arrival by replication. The next repeated check
    // finds it, without the peer sending its claim again.
    late->UniqueId = Id("late-player");
    AdvanceSeconds(1.5f);
    ASSERT_TRUE(first->m_clientNetId.IsValid());
    EXPECT_EQ(first->m_clientNetId->ToString(), "late-player");
    EXPECT_EQ(m_log.Count("which is no other player of this game", "LogBeacon", ELogVerbosity::Warning), 0);
    // the second link may not claim it too
    second->SetClientNetId_Implementation(Id("late-player"));
    EXPECT_FALSE(second->m_clientNetId.IsValid());
    EXPECT_EQ(m_log.Count("which is no other player of this game", "LogBeacon", ELogVerbosity::Warning), 1);
}

TEST_F(QBeaconManagerTest, ALeavingPlayersPortIsFreeForTheNextOne)
{
    StartServer(2);
    AdvanceSeconds(1.0f);
    ASSERT_EQ(ServerManagerOf(0)->m_beaconPort, 15001);
    // The other client keeps 15002, so the newcomer can get 15001 only if the leaving player's
    // manager has given it back.
    DisconnectClient(0);
    AdvanceSeconds(1.0f);
    EXPECT_TRUE(m_log.Contains("Beacon Manager clearing up Port: 15001"));
    const int32 late = AddClient("Name=Late");
    AdvanceSeconds(1.0f);
    // AddClient returns the newcomer's own index, which must be used here because index 0 still
    // means the client that left.
    ASSERT_NE(ServerManagerOf(late), nullptr);
    EXPECT_EQ(ServerManagerOf(late)->m_beaconPort, 15001);
}

TEST_F(QBeaconManagerTest, TheCurrentSessionIsTheLocalPlayersGameSession)
{
    StartServer(1);
    AdvanceSeconds(1.0f);
    TArray<AQBeaconManager*> managers = ActorsOf<AQBeaconManager>(ClientWorld(0));
    ASSERT_EQ(managers.Num(), 1);
    AQBeaconManager* manager = managers[0];
    APlayerController* controller = ClientController(0);
    ASSERT_NE(controller, nullptr);
    IOnlineSessionPtr sessions = IOnlineSubsystem::Get()->GetSessionInterface();
    ASSERT_TRUE(sessions.IsValid());

    // Made by hand and not yet added to a viewport, so the cases can bring it to readiness one
    // step at a time.
    UQLocalPlayer* localPlayer = NewObject<UQLocalPlayer>();
    struct FCase
    {
        const char* what;
        std::function<void()> arrange;
        const char* error;  // null: the game session is found
    };
    // The rows build on each other and must run in this order. Each arrange step removes the cause
    // of the previous error and exposes the next one, until the last row creates the session. The
    // lambdas work on this test's locals by reference.
    const FCase cases[] = {
        {"no player at the controller", [&] { controller->Player = nullptr; }, "Unable to get current session, no local player"},
        {"an engine local player", [&] { controller->Player = NewObject<ULocalPlayer>(); }, "Unable to get current session, no player"},
        {"the game's local player before its viewport took it", [&] { controller->Player = localPlayer; },
         "Unable to get current session, no online session client"},
        {"no game session", [&] { localPlayer->PlayerAdded(nullptr, 0); }, "Unable to get current session, no online session"},
        {"the game session", [&] { sessions->CreateSession(0, NAME_GameSession, FOnlineSessionSettings()); }, nullptr},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.arrange();
        // Cleared after arranging, so that only lines written by the lookup itself are counted.
        m_log.Clear();
        FNamedOnlineSession* session = manager->FindCurrentSession();
        if (c.error)
        {
            EXPECT_EQ(session, nullptr);
            EXPECT_EQ(m_log.Count(c.error, "LogQBeacon", ELogVerbosity::Error), 1);
        }
        else
        {
            ASSERT_NE(session, nullptr);
            EXPECT_EQ(session->SessionName, NAME_GameSession);
            // The shared beginning of the four error texts is enough to rule out each of them.
            EXPECT_EQ(m_log.Count("Unable to get current session", "LogQBeacon"), 0);
        }
    }
    // the server has no local player to ask
    m_log.Clear();
    EXPECT_EQ(ServerManagerOf(0)->FindCurrentSession(), nullptr);
    EXPECT_TRUE(m_log.Contains("Unable to get current session, no local player", "LogQBeacon", ELogVerbosity::Error));
    // The hand-made player is detached before the world goes down. The session and the online
    // subsystem are shared by the whole process and would otherwise reach the next test.
    controller->Player = nullptr;
    sessions->DestroySession(NAME_GameSession);
    IOnlineSubsystem::ShutdownAll();
}

TEST_F(QBeaconManagerTest, TheHostPingsAgainAfterItsConfiguredPeriodOrThirtySecondsForANonsenseOne)
{
    StartServer(3);
    AdvanceSeconds(2.0f);
    // the six host-side peers of the mesh, each pinged on its own timer
    TArray<AQBeaconClient*> peers;
    for (int32 i = 0; i < 3; ++i)
    {
        for (AQBeaconHostObject* hostObject : ActorsOf<AQBeaconHostObject>(ClientWorld(i))) peers.Append(hostObject->m_clientActors);
    }
    struct FCase
    {
        float configured;
        float expectedPeriod;
        bool bWarned;
    };
    // A period must be above 0 to be used. Zero and -2 fall back to 30 seconds and warn, while a
    // configured 30 gives the same period without a warning.
    const FCase cases[] = {{5.0f, 5.0f, false}, {30.0f, 30.0f, false}, {0.0f, 30.0f, true}, {-2.0f, 30.0f, true}};
    // Each case takes a peer of its own, so four of the six are needed. Without this check a
    // missing link would turn into an index past the end.
    ASSERT_GE(peers.Num(), static_cast<int32>(std::size(cases)));
    for (int32 i = 0; i < static_cast<int32>(std::size(cases)); ++i)
    {
        const FCase& c = cases[i];
        SCOPED_TRACE(c.configured);
        AQBeaconClient* peer = peers[i];
        EXPECT_EQ(peer->m_pingPeriod, AQBeaconClient::DefaultPingPeriodSeconds);
        peer->m_pingPeriod = c.configured;
        m_log.Clear();
        // the pong to this ping arms the next one with the period
        peer->ClientPing();
        AdvanceSeconds(0.5f);
        ASSERT_EQ(m_log.Count("Pong on host:", "LogBeacon"), 1);
        FTimerManager& timers = peer->GetWorld()->GetTimerManager();
        // Reading the timer's rate shows the period without waiting for it to run out.
        EXPECT_FLOAT_EQ(timers.GetTimerRate(peer->m_pingTimer), c.expectedPeriod);
        EXPECT_EQ(m_log.Contains("is not above 0", "LogBeacon", ELogVerbosity::Warning), c.bWarned);
    }
}

TEST_F(QBeaconManagerTest, AManagerWithAClientBeaconIgnoresALaterAddressAndTheOwnersCopyNeverConnects)
{
    StartServer(2);
    AdvanceSeconds(2.0f);
    AQBeaconManager* remote = nullptr;
    AQBeaconManager* own = nullptr;
    // Client 0 sees two managers. The one with a client beacon belongs to the other player, and
    // the one without is its own.
    for (AQBeaconManager* manager : ActorsOf<AQBeaconManager>(ClientWorld(0)))
    {
        (manager->m_beaconClient.IsValid() ? remote : own) = manager;
    }
    ASSERT_NE(remote, nullptr);
    ASSERT_NE(own, nullptr);
    AQBeaconClient* client = remote->m_beaconClient.Get();
    m_log.Clear();
    // Changing the field and calling the OnRep function by hand imitates a second address arriving
    // by replication. The same client pointer afterwards shows that the standing link was neither
    // closed nor replaced.
    remote->m_beaconHostUrl = FURL(nullptr, "10.9.8.7:15011", TRAVEL_Absolute);
    remote->OnRep_BeaconHostUrl();
    EXPECT_EQ(remote->m_beaconClient.Get(), client);
    // the owner's own copy holds the host: it never opens a client towards itself
    own->m_beaconHostUrl = FURL(nullptr, "10.9.8.7:15012", TRAVEL_Absolute);
    own->OnRep_BeaconHostUrl();
    EXPECT_FALSE(own->m_beaconClient.IsValid());
    // The log was cleared before both calls, so this covers both managers.
    EXPECT_FALSE(m_log.Contains("InitClientBeacon connecting to", "LogQBeacon"));
}

namespace
{
// Where the server's beacon port range comes from, and what it is then.
struct FBeaconPortRangeCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* m_name;
    const char* m_configStart;  // null: not configured
    const char* m_configEnd;
    const char* m_commandLine;
    // The range expected in the end. An end below the start is a valid expectation and means that
    // the table stays empty.
    int32 m_start;
    int32 m_end;
    // Adds up the warnings about values that are no port and those about ranges that hold none.
    int32 m_warnings;
};
// The command line wins over configuration, and configuration over the defaults. In
// NoPortsKeepTheDefaults each of the four values is unusable and warned about separately, which
// gives 4.
const FBeaconPortRangeCase BeaconPortRangeCases[] = {
    {"Defaults", nullptr, nullptr, "", 15001, 15012, 0},
    {"Configured", "16001", "16003", "", 16001, 16003, 0},
    {"CommandLineOverConfiguration", "16001", "16003", "-BeaconStartPort=17001 -BeaconEndPort=17002", 17001, 17002, 0},
    {"NoPortsKeepTheDefaults", "70000", "-3", "-BeaconStartPort=0 -BeaconEndPort=abc", 15001, 15012, 4},
    // both players' managers find the table empty and set it up again
    {"AnEndBelowTheStartHoldsNoPort", "16005", "16001", "", 16005, 16001, 2},
};

class QBeaconManagerPortRangeTest : public QBeaconManagerTest, public testing::WithParamInterface<FBeaconPortRangeCase>
{
protected:
    void SetUp() override
    {
        QBeaconManagerTest::SetUp();
        // FCommandLine is shared by the whole process, so the text is kept here and set again in
        // TearDown.
        m_previousCommandLine = FCommandLine::Get();
    }
    void TearDown() override
    {
        FCommandLine::Set(*m_previousCommandLine);
        QBeaconManagerTest::TearDown();
    }
    FString m_previousCommandLine;
};
}

TEST_P(QBeaconManagerPortRangeTest, TheServerHandsOutThePortsOfTheConfiguredRange)
{
    const FBeaconPortRangeCase& c = GetParam();
    FEngineConfigScope config("Engine");
    constexpr const char* Section = "/Script/RKGame.QBeaconManager";
    // A null leaves the key unset, which is different from setting an empty value. Configuration
    // and command line must be in place before the server starts, because the first request for a
    // port reads them.
    if (c.m_configStart) config.Config().SetString(Section, "m_beaconStartPort", c.m_configStart, GGameIni);
    if (c.m_configEnd) config.Config().SetString(Section, "m_beaconEndPort", c.m_configEnd, GGameIni);
    FCommandLine::Set(c.m_commandLine);

    StartServer(2);
    AdvanceSeconds(3.0f);
    // From 16001 to 16003 gives 3 ports. From 16005 to 16001 gives -3, which is raised to 0.
    const int32 size = FMath::Max(0, c.m_end - c.m_start + 1);
    ASSERT_EQ(AQBeaconManager::GetBeaconPortsMap().Num(), size);
    // An empty table has no first or last entry to read.
    if (size > 0)
    {
        EXPECT_EQ(AQBeaconManager::GetBeaconPortsMap()[0].Key, c.m_start);
        EXPECT_EQ(AQBeaconManager::GetBeaconPortsMap().Last().Key, c.m_end);
    }
    TArray<int32> ports;
    for (int32 i = 0; i < 2; ++i) ports.Add(ServerManagerOf(i)->m_beaconPort);
    ports.Sort();
    // Two players take the two lowest ports, or both stay at 0 when there is none to give.
    EXPECT_EQ(ports, size > 0 ? TArray<int32>({c.m_start, c.m_start + 1}) : TArray<int32>({0, 0}));
    if (size > 0)
    {
        // the clients open their hosts on the ports they were given
        for (int32 i = 0; i < 2; ++i) EXPECT_EQ(ServerManagerOf(i)->m_beaconHostUrl.Port, ServerManagerOf(i)->m_beaconPort);
    }
    // On a mismatch the logged lines are printed too, since the sum alone does not tell which
    // warning was missing or extra.
    EXPECT_EQ(m_log.Count("is not a port", "LogQBeacon", ELogVerbosity::Warning) + m_log.Count("hold no port", "LogQBeacon", ELogVerbosity::Warning),
              c.m_warnings)
        << testing::PrintToString(m_log.Texts("LogQBeacon"));
}

INSTANTIATE_TEST_SUITE_P(Sources, QBeaconManagerPortRangeTest, testing::ValuesIn(BeaconPortRangeCases),
                         [](const testing::TestParamInfo<FBeaconPortRangeCase>& info) { return std::string(info.param.m_name); });
