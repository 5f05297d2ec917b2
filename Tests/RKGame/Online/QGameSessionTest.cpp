// The server's game session on a dedicated server world whose online service is the session
// directory ("DIRECTORY"), with a directory peer on loopback that each test starts: the advertised
// session and its settings, the re-push at login and logout, the creation's retry, the restart of an
// empty server, and in compute-host mode (with the in-process stand-in of the hosting library) the
// timeouts, the termination check, the log flush, the metrics datagram and the capture uploads.
#include "Core/Misc/App.h"
#include "Core/Platform/GameThreadTasks.h"
#include "Core/Platform/PlatformProcess.h"
#include "Core/Platform/PlatformTime.h"
#include "CoreGame/QGameEngine.h"
#include "Engine/World.h"
#include "Http/HttpModule.h"
#include "Net/NetDriver.h"
#include "Online/OnlineSubsystem.h"
#include "Online/QGameSession.h"
#include "Online/QNimbrelAgentClient.h"
#include "Online/QServerAllocationBeaconHost.h"
#include "Online/ServerStateLifetimeManagement.h"
#include "Profile/QEZProfileHelper.h"
#include "QJSonUDP.h"
#include "QXBLComputeModule.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"
#include "RKGameModule.h"
#include "TestUtilities/ChildProcess.h"
#include "TestUtilities/EngineConfigScope.h"
#include "TestUtilities/SessionDirectoryPeer.h"
#include "TestUtilities/TcpTestPeer.h"
#include "TestUtilities/UdpReceiver.h"

#include <thread>

namespace
{
// The class defaults a spawned game session copies its configuration from, set for one test.
struct FSessionDefaults
{
    // Copies the class defaults' values before the test body can change them; the fixture holds
    // this object, so the copy is taken before SetUp and put back after TearDown.
    FSessionDefaults() : m_saved(*Defaults()) {}
    // The class default object outlives the test, so a value left changed would reach the sessions
    // spawned by later tests in the same process. A further field that a test wants to set has to
    // be added to FValues, its constructor and this list.
    ~FSessionDefaults()
    {
        AQGameSession* defaults = Defaults();
        defaults->m_serverRegistrationDelay = m_saved.m_serverRegistrationDelay;
        defaults->m_initialTerminationTimeout = m_saved.m_initialTerminationTimeout;
        defaults->m_terminationTimeout = m_saved.m_terminationTimeout;
        defaults->m_logFlushTimeout = m_saved.m_logFlushTimeout;
        defaults->m_metricsServerAddress = m_saved.m_metricsServerAddress;
        defaults->m_metricsServerPort = m_saved.m_metricsServerPort;
        defaults->m_metricsSendInterval = m_saved.m_metricsSendInterval;
        defaults->m_maxRegistrationRetryDelay = m_saved.m_maxRegistrationRetryDelay;
    }
    // The one default object of the class, not a spawned session. A change here must come before
    // StartServer, because a session already running keeps its own copy; tests that change a live
    // session write to Session() instead.
    static AQGameSession* Defaults() { return Cast<AQGameSession>(AQGameSession::StaticClass()->GetDefaultObject()); }
    // Makes m_defaults->field write to the class default itself, while m_saved keeps the values to
    // go back to.
    AQGameSession* operator->() const { return Defaults(); }

    // Holds just the configuration fields by value, so saving them needs no second session object.
    struct FValues
    {
        explicit FValues(const AQGameSession& s)
            : m_serverRegistrationDelay(s.m_serverRegistrationDelay), m_initialTerminationTimeout(s.m_initialTerminationTimeout),
              m_terminationTimeout(s.m_terminationTimeout), m_logFlushTimeout(s.m_logFlushTimeout), m_metricsServerAddress(s.m_metricsServerAddress),
              m_metricsServerPort(s.m_metricsServerPort), m_metricsSendInterval(s.m_metricsSendInterval),
              m_maxRegistrationRetryDelay(s.m_maxRegistrationRetryDelay)
        {
        }
        // The fields are declared in the order of the initializer list above, since C++
        // initializes members in declaration order.
        float m_serverRegistrationDelay, m_initialTerminationTimeout, m_terminationTimeout, m_logFlushTimeout;
        FString m_metricsServerAddress;
        int32 m_metricsServerPort, m_metricsSendInterval;
        float m_maxRegistrationRetryDelay;
    } m_saved;
};

// Each test gets its own directory peer, configuration scope and saved defaults, while the online
// subsystems, the HTTP module, the compute module and the game-thread queue are process-wide and
// are cleared by SetUp and TearDown.
class QGameSessionTest : public FGameFrameworkNetTest
{
protected:
    // Runs before SetUp, so the service name and the directory's address are in the configuration
    // before any world or online subsystem of the test starts.
    QGameSessionTest() : m_config("QGameSessionTestEngine.ini")
    {
        m_config.Config().SetString("OnlineSubsystem", "DefaultPlatformService", "DIRECTORY", GEngineIni);
        m_config.Config().SetString("OnlineSubsystemDirectory", "DirectoryUrl", m_directory.Url().c_str(), GEngineIni);
    }
    void SetUp() override
    {
        // Ends what an earlier test may have left running, so that the subsystem is created again
        // under this test's configuration and directory address.
        IOnlineSubsystem::ShutdownAll();
        FGameFrameworkNetTest::SetUp();
        LogQOnline.SetVerbosity(ELogVerbosity::Log);
        FQServerStateLifetimeManagement::Reset();
        FGameThreadTasks::Reset();
    }
    void TearDown() override
    {
        // The worlds go first, while the HTTP module and the online subsystems that their game
        // session uses are still there; those two follow in that order.
        FGameFrameworkNetTest::TearDown();
        FHttpModule::Get().Shutdown();
        IOnlineSubsystem::ShutdownAll();
        // The module is a singleton and keeps its delegates after the world is gone, so handlers
        // bound during this test are removed before the module is shut down.
        FQXBLComputeModule::Get().m_onShutdown.Clear();
        FQXBLComputeModule::Get().m_onQuarantine.Clear();
        FQXBLComputeModule::Get().ShutdownModule();
        FQServerStateLifetimeManagement::Reset();
        FGameThreadTasks::Reset();
        // Tests that let the server quit leave this global flag set, and the next test expects it
        // to be false at its start.
        GIsRequestingExit = false;
        LogQOnline.ResetVerbosity();
    }
    // Gives null while there is no game mode or when its session is of another class, which is why
    // tests assert on it before going on.
    AQGameSession* Session() const { return GameMode() ? Cast<AQGameSession>(GameMode()->GameSession) : nullptr; }
    // Counts the messages containing the text, so a fragment such as "bWasSuccessful=1" finds the
    // longer line; only the LogQOnline category is counted.
    int32 Logged(const char* text) const { return m_log.Count(text, "LogQOnline"); }
    // Ticks the worlds (a frame each) and runs the directory's answers until done, or 20 s of real time.
    bool PumpUntil(const std::function<bool()>& done)
    {
        // The limit is wall-clock time because the directory answers in real time, while world
        // time moves on by one frame per Tick however long that takes.
        const double deadline = FPlatformTime::Seconds() + 20.0;
        while (!done() && FPlatformTime::Seconds() < deadline)
        {
            // Work queued for the game thread runs before the frame, so that the timers and actors
            // ticked next already see its results.
            FGameThreadTasks::Pump();
            Tick();
            // Yields for a moment so the peer can answer; without it the worlds would run through
            // many more frames of timers per reply.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asks once more, so a condition met by the very last frame still counts; a timeout gives
        // false.
        return done();
    }
    // Advances world time by a fixed number of frames without waiting for real time, which suits
    // timers but not replies from the network; those need PumpUntil.
    void PumpSeconds(float seconds)
    {
        // Adding one half rounds to the nearest frame. With a frame of 0.05 s, for example, 1.2 s
        // is 24 frames even if the division comes out slightly below 24.
        for (int32 frames = static_cast<int32>(seconds / FrameSeconds + 0.5f); frames > 0; --frames)
        {
            FGameThreadTasks::Pump();
            Tick();
        }
        // Runs what the last frame queued, so the checks after this call see it.
        FGameThreadTasks::Pump();
    }
    // Waits for exactly this number of sessions, so a directory holding more than expected makes
    // it time out and return false.
    bool WaitForSessions(size_t count)
    {
        return PumpUntil([this, count] { return m_directory.Sessions().size() == count; });
    }
    void StartComputeHost()
    {
        FQServerStateLifetimeManagement::GetState().m_settings.Add("titleId", "5A3F0C11");
        // the in-process stand-in in place of the library the session would load
        FQXBLComputeModule::Get().StartupModuleWithCalls(FQServerStateLifetimeManagement::GetCalls());
    }

    // Declared before m_config and m_defaults, so it is destroyed after them: the peer outlives
    // the configuration that names its address.
    FSessionDirectoryPeer m_directory;
    FEngineConfigScope m_config;
    FSessionDefaults m_defaults;
};
}

// Follows one session through its life at the directory: a single POST creates it, and each login
// or logout then changes it by a PUT.
TEST_F(QGameSessionTest, TheAdvertisedDedicatedSessionIsRegisteredAfterTheDelayAndRePushedAtLoginAndLogout)
{
    // a beacon port of its own: other servers on this machine may hold the default one
    const std::string line = "/Game/Maps/NetTest -QServerId=dav-server-7 -BeaconPort=" + std::to_string(FindFreeUdpPort());
    FScopedCommandLine commandLine(line.c_str());
    StartServer(0);
    ASSERT_NE(Session(), nullptr);
    ASSERT_NE(Session()->m_allocationBeaconHost, nullptr);
    // the in-process network names its hosts: the beacon opens again on it, as it opens on a machine
    Session()->m_allocationBeaconHost->ListenAddress = ServerHost;
    // Done before the registration delay has passed, because the session's settings take their
    // BEACONPORT from the port the host is listening on at creation.
    ASSERT_TRUE(Session()->m_allocationBeaconHost->InitHost());
    // The delay is left at its class default here, and 4.5 s of frames must not be enough to reach
    // it.
    PumpSeconds(4.5f);
    EXPECT_EQ(m_directory.Count("POST /sessions"), 0) << "not before m_serverRegistrationDelay";
    ASSERT_TRUE(WaitForSessions(1));
    // The directory holds the session before the server has handled the reply, so the completion
    // message is awaited separately.
    PumpUntil([this] { return Logged("bWasSuccessful=1") > 0; });
    EXPECT_EQ(Logged("AQGameSession::OnCreateSessionComplete: sessionName=Game, bWasSuccessful=1"), 1);

    const nlohmann::json session = m_directory.Sessions()[0];
    EXPECT_EQ(session["name"], "Game");
    EXPECT_EQ(session["publicConnections"], 8);
    EXPECT_EQ(session["privateConnections"], 0);
    EXPECT_EQ(session["openPublicConnections"], 8);
    EXPECT_EQ(session["advertised"], true);
    EXPECT_EQ(session["dedicated"], true);
    EXPECT_EQ(session["lan"], false);
    EXPECT_EQ(session["joinInProgress"], false);
    EXPECT_EQ(session["antiCheat"], false);
    EXPECT_EQ(session["settings"]["MAPNAME"]["value"], ServerWorld()->GetMapName().GetStd());
    EXPECT_EQ(session["settings"]["SERVER_ID"]["value"], "dav-server-7");
    // Compares the whole object, so the setting's type is checked along with its value.
    EXPECT_EQ(session["settings"]["BEACONPORT"], (nlohmann::json{{"type", "Int32"}, {"value", Session()->m_allocationBeaconHost->GetListenPort()}}))
        << WarningText("LogBeacon").GetStd() << WarningText("LogQOnline").GetStd();
    // The comparison above would also hold if both sides were 0, so this makes sure that a real
    // port was advertised.
    EXPECT_GT(Session()->m_allocationBeaconHost->GetListenPort(), 0);
    EXPECT_EQ(session["settings"]["DEMO_FLAG"], (nlohmann::json{{"type", "Int32"}, {"value", 0}}));

    // a player logs in and out: each time the directory hears the current open slots
    AddClient();
    ASSERT_TRUE(PumpUntil([this] { return m_directory.Count("PUT /sessions/") >= 1; }));
    // One of the 8 public slots is taken: 8 - 1 = 7. The logout below brings it back to 8.
    EXPECT_EQ(m_directory.Sessions()[0]["openPublicConnections"], 7);
    DisconnectClient(0, true);
    ASSERT_TRUE(PumpUntil([this] { return m_directory.Count("PUT /sessions/") >= 2; }));
    EXPECT_EQ(m_directory.Sessions()[0]["openPublicConnections"], 8);
    // Still the one creation: the login and the logout went out as updates.
    EXPECT_EQ(m_directory.Count("POST /sessions"), 1);
}

// The two players log in while the directory has no session yet, so their slots can only be
// counted once it is created: 8 - 2 = 6, then 7 after one leaves.
TEST_F(QGameSessionTest, PlayersWhoJoinedBeforeTheSessionExistedTakeTheirSlotsWhenItIsCreated)
{
    const std::string line = "/Game/Maps/NetTest -BeaconPort=" + std::to_string(FindFreeUdpPort());
    FScopedCommandLine commandLine(line.c_str());
    StartServer(2);
    ASSERT_NE(Session(), nullptr);
    PumpSeconds(1.0f);
    EXPECT_EQ(m_directory.Count("POST /sessions"), 0) << "the players came before m_serverRegistrationDelay";
    ASSERT_TRUE(WaitForSessions(1));
    // Waits for the value instead of reading it once, because the right count may come in an
    // update after the creation. The check for an empty list guards the index.
    ASSERT_TRUE(PumpUntil([this] { return !m_directory.Sessions().empty() && m_directory.Sessions()[0]["openPublicConnections"] == 6; }))
        << m_directory.Sessions()[0].dump();
    DisconnectClient(0, true);
    ASSERT_TRUE(PumpUntil([this] { return m_directory.Sessions()[0]["openPublicConnections"] == 7; }));
    EXPECT_EQ(m_log.Count("is not part of session", "LogOnline"), 0);
}

// Calling the registration again stands in for the next map's session after a travel that kept the
// process's online session (a restart by a developer's call, a map change).
TEST_F(QGameSessionTest, ARegistrationWhileTheSessionExistsUpdatesItOrWaitsForItsCreationInsteadOfCreatingASecond)
{
    m_defaults->m_serverRegistrationDelay = 0.1f;
    {
        // The block ends this command line before the next one is set, so that the two scopes do
        // not overlap.
        FScopedCommandLine commandLine("/Game/Maps/NetTest -QServerId=first-map");
        StartServer(0);
        ASSERT_NE(Session(), nullptr);
        // a second registration while the first creation is under way waits for it
        ASSERT_TRUE(PumpUntil([this] { return Session()->m_sessionSettings.IsValid(); }));
        // The settings exist but the creation's result has not been handled yet, so this second
        // call has to wait instead of sending another POST.
        Session()->CreateSessionSettings();
        EXPECT_EQ(Logged("AQGameSession: session Game is still being created; waiting for it"), 1);
        ASSERT_TRUE(PumpUntil([this] { return Logged("bWasSuccessful=1") > 0; }));
        ASSERT_EQ(m_directory.Sessions().size(), 1u);
    }
    EXPECT_EQ(m_directory.Count("POST /sessions"), 1);
    EXPECT_EQ(m_directory.Sessions()[0]["settings"]["SERVER_ID"]["value"], "first-map");

    FScopedCommandLine commandLine("/Game/Maps/NetTest -QServerId=next-map");
    // Now the session exists and the command line names another server id, so the call has to send
    // the new settings as an update.
    Session()->CreateSessionSettings();
    ASSERT_TRUE(PumpUntil([this] { return m_directory.Count("PUT /sessions/") >= 1; }));
    ASSERT_TRUE(PumpUntil([this] { return m_directory.Sessions()[0]["settings"]["SERVER_ID"]["value"] == "next-map"; }))
        << m_directory.Sessions()[0].dump();
    // Ten times the 0.1 s registration delay, enough frames for a mistaken retry or second
    // creation to show up in the counts below.
    PumpSeconds(1.0f);
    EXPECT_EQ(m_directory.Count("POST /sessions"), 1);
    EXPECT_EQ(m_directory.Sessions().size(), 1u);
    EXPECT_EQ(Logged("Registration failed"), 0);
    EXPECT_EQ(m_log.Count("already exists", "LogOnline"), 0);
}

TEST_F(QGameSessionTest, AnotherSessionsCreationResultLeavesTheGameSessionsRegistrationWaitingForItsOwn)
{
    m_defaults->m_serverRegistrationDelay = 0.1f;
    FScopedCommandLine commandLine("/Game/Maps/NetTest");
    StartServer(0);
    ASSERT_NE(Session(), nullptr);
    ASSERT_TRUE(PumpUntil([this] { return Session()->m_sessionSettings.IsValid(); }));
    IOnlineSessionPtr sessions = IOnlineSubsystem::Get()->GetSessionInterface();
    ASSERT_TRUE(sessions.IsValid());
    // The delegate is shared by all sessions of the interface. A failure under another name must
    // be ignored; taken for the game session's own, it would log a failed registration and
    // schedule a retry.
    sessions->TriggerOnCreateSessionCompleteDelegates(FName("Party"), false);
    EXPECT_EQ(Logged("Registration failed"), 0);
    ASSERT_TRUE(PumpUntil([this] { return Logged("sessionName=Game, bWasSuccessful=1") > 0; }));
    EXPECT_EQ(m_directory.Count("POST /sessions"), 1);
}

// Calling the restart check by hand stands in for its timer finding the server empty.
TEST_F(QGameSessionTest, AnotherSessionsDestructionDoesNotStartTheRestartBeforeTheGameSessionIsGone)
{
    m_defaults->m_serverRegistrationDelay = 0.1f;
    FScopedCommandLine commandLine("/Game/Maps/NetTest -QRestartEmptyServer");
    StartServer(0);
    ASSERT_TRUE(WaitForSessions(1));
    Session()->OnAutoRestartTimeout();
    EXPECT_EQ(Logged("Restarting server"), 1);
    IOnlineSessionPtr sessions = IOnlineSubsystem::Get()->GetSessionInterface();
    ASSERT_TRUE(sessions.IsValid());
    // The game session's own destruction is still under way here, so a result for another name
    // must not set the travel URL, even though it reports success.
    sessions->TriggerOnDestroySessionCompleteDelegates(FName("Party"), true);
    EXPECT_TRUE(ServerWorld()->NextURL.IsEmpty()) << ServerWorld()->NextURL.GetStd();
    ASSERT_TRUE(PumpUntil([this] { return Logged("OnDestroySessionComplete: SessionName=Game, bWasSuccessful=1") > 0; }));
    // The travel is requested only from the game session's own result, after the directory has let
    // go of the old session.
    EXPECT_TRUE(ServerWorld()->NextURL.Contains("Restart")) << ServerWorld()->NextURL.GetStd();
}

TEST_F(QGameSessionTest, TheServerIdIsTheSwitchsValueOrTheComputersName)
{
    struct FCase
    {
        const char* commandLine;
        FString expected;
    };
    // The last case has the switch with nothing after it; an empty value counts as no value and
    // falls back to the computer's name.
    const FCase cases[] = {
        {"/Game/Maps/NetTest -QServerId=host-42", "host-42"},
        {"/Game/Maps/NetTest", FPlatformProcess::ComputerName()},
        {"/Game/Maps/NetTest -QServerId=", FPlatformProcess::ComputerName()},
    };
    for (const FCase& c : cases)
    {
        FScopedCommandLine commandLine(c.commandLine);
        EXPECT_EQ(AQGameSession::GetServerId(), c.expected) << c.commandLine;
    }
}

TEST_F(QGameSessionTest, AFailedCreationRetriesOnlyTheCreationAfterADoublingDelayUpToItsCap)
{
    FScopedCommandLine commandLine("/Game/Maps/NetTest -QXBLCompute");
    m_defaults->m_serverRegistrationDelay = 1.0f;
    m_defaults->m_maxRegistrationRetryDelay = 3.0f;
    StartComputeHost();
    // The replies are used up in order, one for each POST. The third has a success status but no
    // session id and still counts as a failure; the fifth POST finds no queued reply and is
    // registered normally.
    m_directory.QueueReplies("POST /sessions", {{500, ""}, {500, ""}, {200, "{}"}, {503, ""}});
    StartServer(0);
    ASSERT_NE(Session(), nullptr);
    // The delay starts at m_serverRegistrationDelay and doubles with each failure: 1, 2, then 4
    // cut to the cap of 3.
    EXPECT_EQ(Session()->GetRegistrationRetryDelay(1), 1.0f);
    EXPECT_EQ(Session()->GetRegistrationRetryDelay(2), 2.0f);
    EXPECT_EQ(Session()->GetRegistrationRetryDelay(3), 3.0f) << "capped";
    // A high count has to stay at the cap as well, however far the doubling would have gone.
    EXPECT_EQ(Session()->GetRegistrationRetryDelay(30), 3.0f);

    // four refused creations (two failures, a reply without an id, one more failure), then success
    const double firstAttempt = [this] {
        PumpUntil([this] { return m_directory.Count("POST /sessions") >= 1; });
        // Takes world time, because the retry timer runs on it; wall-clock time would not match
        // the frames.
        return ServerWorld()->GetTimeSeconds();
    }();
    TArray<float> gaps;
    float last = firstAttempt;
    for (int32 attempt = 2; attempt <= 5; ++attempt)
    {
        ASSERT_TRUE(PumpUntil([this, attempt] { return m_directory.Count("POST /sessions") >= attempt; })) << attempt;
        gaps.Add(ServerWorld()->GetTimeSeconds() - last);
        last = ServerWorld()->GetTimeSeconds();
    }
    ASSERT_EQ(gaps.Num(), 4);
    const float expected[] = {1.0f, 2.0f, 3.0f, 3.0f};
    // The tolerance covers the frames that pass while each refusal travels back, since the next
    // delay starts only when it is handled.
    for (int32 i = 0; i < 4; ++i) EXPECT_NEAR(gaps[i], expected[i], 0.3f) << i;
    ASSERT_TRUE(WaitForSessions(1));
    // The number in the message is the attempt to come: the first failure announces attempt 2
    // after 1 s, the fourth announces attempt 5 after 3 s.
    EXPECT_EQ(Logged("Registration failed. Trying to register again after 1.000000 seconds (attempt 2)"), 1);
    EXPECT_EQ(Logged("Registration failed. Trying to register again after 3.000000 seconds (attempt 5)"), 1);
    EXPECT_TRUE(m_log.Contains("Session directory: creating session Game failed: the reply has no valid session id", "LogOnline", ELogVerbosity::Warning));

    // nothing else of the registration ran again
    EXPECT_EQ(FQServerStateLifetimeManagement::GetState().m_waitCalls, 1);
    // One message each after five attempts: a retry repeats only the creation, not the assignment
    // wait or the timers' start.
    EXPECT_EQ(Logged("XBLCompute: Waiting for session assignment"), 1);
    EXPECT_EQ(Logged("XBLCompute: Starting auto log flush timer"), 1);
    EXPECT_EQ(Logged("XBLCompute: Starting auto-termination timer"), 1);
}

TEST_F(QGameSessionTest, WithoutABeaconListenerTheSessionAdvertisesBeaconPortZero)
{
    FScopedCommandLine commandLine("/Game/Maps/NetTest");
    StartServer(0);
    ASSERT_NE(Session(), nullptr);
    // the host the game session spawned did not open (or was never there)
    Session()->m_allocationBeaconHost->DestroyBeacon();
    // Clears the pointer as well, so that the registration meets the case of no host at all; the
    // case of a host that is not listening follows below.
    Session()->m_allocationBeaconHost = nullptr;
    ASSERT_TRUE(WaitForSessions(1));
    EXPECT_EQ(m_directory.Sessions()[0]["settings"]["BEACONPORT"]["value"], 0);
    EXPECT_TRUE(m_log.Contains("no allocation beacon host; advertising BEACONPORT 0", "LogQOnline", ELogVerbosity::Warning));

    AQServerAllocationBeaconHost* closed = ServerWorld()->SpawnActor<AQServerAllocationBeaconHost>();
    ASSERT_NE(closed, nullptr);
    Session()->m_allocationBeaconHost = closed;  // never opened: InitHost not called
    Session()->CreateSessionSettings();
    // Starts at -1 so that a lookup that leaves the variable alone cannot pass for an advertised
    // 0.
    int32 port = -1;
    ASSERT_TRUE(Session()->m_sessionSettings.IsValid());
    EXPECT_TRUE(Session()->m_sessionSettings->Get(FName("BEACONPORT"), port));
    EXPECT_EQ(port, 0);
    EXPECT_TRUE(m_log.Contains("the allocation beacon host is not listening", "LogQOnline", ELogVerbosity::Warning));
}

// The beacon host ends only when both hold: the world cleaned up is the session's own, and the
// session ended. The three broadcasts try another world, the own world without the session's end,
// and then both together.
TEST_F(QGameSessionTest, AnotherWorldsCleanupLeavesTheBeaconHostAndOursEndsIt)
{
    FScopedCommandLine commandLine("/Game/Maps/NetTest");
    StartServer(1);
    ASSERT_NE(Session(), nullptr);
    ASSERT_NE(Session()->m_allocationBeaconHost, nullptr);
    FWorldDelegates::OnWorldCleanup.Broadcast(ClientWorld(0), true, true);
    EXPECT_NE(Session()->m_allocationBeaconHost, nullptr);
    FWorldDelegates::OnWorldCleanup.Broadcast(ServerWorld(), false, true);
    EXPECT_NE(Session()->m_allocationBeaconHost, nullptr) << "the session did not end";
    FWorldDelegates::OnWorldCleanup.Broadcast(ServerWorld(), true, true);
    EXPECT_EQ(Session()->m_allocationBeaconHost, nullptr);
}

TEST_F(QGameSessionTest, AnEmptyServerRestartsAfterItsFirstLoginOnceTheDirectoryLostItsSession)
{
    FScopedCommandLine commandLine("/Game/Maps/NetTest -QRestartEmptyServer");
    StartServer(0);
    ASSERT_TRUE(WaitForSessions(1));
    // Longer than the 5 s restart timeout, so a check armed at the server's start would have shown
    // by now.
    PumpSeconds(6.0f);
    EXPECT_EQ(Logged("Starting auto-restart timeout"), 0) << "no check before the first login";

    AddClient();
    EXPECT_EQ(Logged("Starting auto-restart timeout (Timeout=5.00)"), 1);
    // Just past the 5 s check, which finds a client connected and arms itself again instead of
    // restarting.
    PumpSeconds(5.2f);
    EXPECT_EQ(Logged("Starting auto-restart timeout (Timeout=5.00)"), 2) << "re-armed while a client is connected";
    EXPECT_EQ(Logged("Restarting server"), 0);
    DisconnectClient(0, true);
    ASSERT_TRUE(PumpUntil([this] { return Logged("AQGameSession::OnDestroySessionComplete") > 0; }));
    EXPECT_EQ(Logged("Restarting server"), 1);
    EXPECT_EQ(Logged("AQGameSession::OnDestroySessionComplete: SessionName=Game, bWasSuccessful=1"), 1);
    EXPECT_TRUE(m_directory.Sessions().empty());
    EXPECT_TRUE(ServerWorld()->NextURL.Contains("Restart")) << ServerWorld()->NextURL.GetStd();
}

// Everything is configured and 2 s of frames outlast both the 1 s metrics interval and the 0.5 s
// flush, so only the missing switch keeps them from running.
TEST_F(QGameSessionTest, WithoutTheComputeHostThereIsNoTerminationFlushOrMetricsEvenWhenConfigured)
{
    FScopedCommandLine commandLine("/Game/Maps/NetTest");
    FUdpReceiver store;
    m_defaults->m_metricsServerAddress = "127.0.0.1";
    m_defaults->m_metricsServerPort = store.Port();
    m_defaults->m_metricsSendInterval = 1;
    m_defaults->m_logFlushTimeout = 0.5f;
    StartServer(0);
    PumpSeconds(2.0f);
    EXPECT_EQ(Session()->m_metricsClient, nullptr);
    EXPECT_EQ(Session()->m_agentClient, nullptr);
    EXPECT_FALSE(ServerWorld()->GetTimerManager().IsTimerActive(Session()->m_terminationTimerHandle));
    EXPECT_EQ(Logged("XBLCompute: Flushing logs"), 0);
    EXPECT_TRUE(store.Receive(50).empty());
}

TEST_F(QGameSessionTest, ComputeHostTimeoutsNotAboveTheirFloorTakeTheirDefaults)
{
    FScopedCommandLine commandLine("/Game/Maps/NetTest -QXBLCompute");
    struct FCase
    {
        float configured;
        float initial, termination, flush;
    };
    // Zero, a tiny positive value and a negative one are all replaced, by 180 s for the first
    // termination check and 60 s for the later checks and the flush; 0.5 s is above the floor and
    // stays.
    const FCase cases[] = {
        {0.0f, 180.0f, 60.0f, 60.0f},
        {0.0001f, 180.0f, 60.0f, 60.0f},
        {-3.0f, 180.0f, 60.0f, 60.0f},
        {0.5f, 0.5f, 0.5f, 0.5f},
    };
    StartComputeHost();
    StartServer(0);
    for (const FCase& c : cases)
    {
        Session()->m_initialTerminationTimeout = c.configured;
        Session()->m_terminationTimeout = c.configured;
        Session()->m_logFlushTimeout = c.configured;
        // Registers the running session again, since the class defaults would no longer reach it.
        // Each round must also set the timers anew.
        Session()->RegisterServer();
        EXPECT_EQ(Session()->m_initialTerminationTimeout, c.initial) << c.configured;
        EXPECT_EQ(Session()->m_terminationTimeout, c.termination) << c.configured;
        EXPECT_EQ(Session()->m_logFlushTimeout, c.flush) << c.configured;
        // No frame has run since the registration, so the time remaining is still the whole
        // timeout.
        EXPECT_NEAR(ServerWorld()->GetTimerManager().GetTimerRemaining(Session()->m_terminationTimerHandle), c.initial, 0.01f) << c.configured;
        EXPECT_NEAR(ServerWorld()->GetTimerManager().GetTimerRate(Session()->m_logFlushTimerHandle), c.flush, 0.01f) << c.configured;
    }
}

TEST_F(QGameSessionTest, TheTerminationCheckWaitsWhileAClientIsConnectedAndQuitsOnceNobodyIs)
{
    FScopedCommandLine commandLine("/Game/Maps/NetTest -QXBLCompute");
    FScopedGameEngine engine(false);
    m_defaults->m_initialTerminationTimeout = 1.0f;
    m_defaults->m_terminationTimeout = 2.0f;
    m_defaults->m_logFlushTimeout = 0.5f;
    StartComputeHost();
    StartServer(1);
    // Passes the first check at 1 s, which finds the client and arms the next one with the 2 s
    // timeout; the 0.5 s flush has run at least twice by then.
    PumpSeconds(1.2f);
    EXPECT_EQ(Logged("XBLCompute: Starting auto-termination timer (Timeout=1.00)"), 1);
    EXPECT_EQ(Logged("XBLCompute: Starting auto-termination timer (Timeout=2.00)"), 1) << "re-armed: a client is connected";
    EXPECT_FALSE(GIsRequestingExit);
    EXPECT_GE(Logged("XBLCompute: Flushing logs"), 2);

    DisconnectClient(0, true);
    // Outlasts the re-armed 2 s check, however much of it had already passed when the client left.
    PumpSeconds(2.1f);
    EXPECT_EQ(Logged("XBLCompute: Requesting shutdown"), 1);
    EXPECT_EQ(Logged("XBLCompute: Shutting down"), 1);
    EXPECT_EQ(Logged("QUITting server"), 1);
    EXPECT_TRUE(GIsRequestingExit);
    // The quit on an empty server asks the host for the shutdown once and shuts the API down once.
    EXPECT_EQ(FQServerStateLifetimeManagement::GetState().m_initiateShutdownCalls, 1);
    EXPECT_EQ(FQServerStateLifetimeManagement::GetState().m_shutdownCalls, 1);
    // the flush goes through the engine's console, which knows the command
    EXPECT_TRUE(GEngine->Exec(ServerWorld(), "FLUSHLOG", *GLog));
}

TEST_F(QGameSessionTest, TheMetricsDatagramCarriesOneRowOfSessionPlayersAndUptime)
{
    FScopedCommandLine commandLine("/Game/Maps/NetTest -QXBLCompute");
    FUdpReceiver store;
    ASSERT_GT(store.Port(), 0);
    m_defaults->m_metricsServerAddress = "127.0.0.1";
    m_defaults->m_metricsServerPort = store.Port();
    m_defaults->m_metricsSendInterval = 1;
    StartComputeHost();
    StartServer(2);
    ASSERT_NE(Session()->m_metricsClient, nullptr);
    EXPECT_EQ(Logged("Metrics: Starting timer for sending metrics"), 1);
    PumpSeconds(1.1f);
    const std::vector<uint8_t> bytes = store.Receive(1000);
    ASSERT_FALSE(bytes.empty());
    // With exceptions turned off, malformed bytes give a discarded value that is no array, so the
    // next assertion fails and prints the raw text.
    const nlohmann::json datagram = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    ASSERT_TRUE(datagram.is_array()) << std::string(bytes.begin(), bytes.end());
    ASSERT_EQ(datagram.size(), 1u);
    EXPECT_EQ(datagram[0]["name"], "server.metrics");
    // The column order gives the meaning of the row's values below: index 0 is the session id, 1
    // the player count and 2 the uptime.
    EXPECT_EQ(datagram[0]["columns"], (nlohmann::json{"session_id", "player_count", "server_uptime"}));
    ASSERT_EQ(datagram[0]["points"].size(), 1u);
    const nlohmann::json& row = datagram[0]["points"][0];
    ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(row[0], ServerGameState()->GetSessionId().ToString(EGuidFormats::Digits).GetStd());
    EXPECT_EQ(row[0].get<std::string>().size(), 32u);
    EXPECT_EQ(row[1], 2);
    EXPECT_GT(row[2].get<double>(), 0.9);

    // a port below 1 or an empty address: no sender at all
    for (const auto& [address, port] : std::vector<std::pair<FString, int32>>{{"", store.Port()}, {"127.0.0.1", 0}, {"127.0.0.1", -1}})
    {
        // Drops the sender made at the server's start; otherwise the check below could find the
        // old one and would say nothing about this registration.
        Session()->m_metricsClient.reset();
        Session()->m_metricsServerAddress = address;
        Session()->m_metricsServerPort = port;
        Session()->RegisterServer();
        EXPECT_EQ(Session()->m_metricsClient, nullptr) << address.GetStd() << ":" << port;
    }
}

TEST_F(QGameSessionTest, AFinishedCaptureForwardsItsNonEmptyFileNamesInOrderToTheAgent)
{
    FScopedCommandLine commandLine("/Game/Maps/NetTest -QXBLCompute");
    UQGameEngine* engine = NewObject<UQGameEngine>(GetTransientPackage(), UQGameEngine::StaticClass(), FName("SessionCaptureEngine"));
    // Keeps the engine from being garbage collected while only raw pointers refer to it.
    engine->AddToRoot();
    UEngine* previous = GEngine;
    // Installed before the server starts, so the session meets this engine, whose profiling helper
    // the test drives, when it registers.
    GEngine = engine;
    StartComputeHost();
    StartServer(0);
    FTcpTestPeer agent;
    ASSERT_TRUE(agent.Start());
    // The port has to be set before the registration, which is what creates the agent client.
    Session()->m_agentPort = agent.Port();
    Session()->RegisterServer();
    ASSERT_NE(Session()->m_agentClient, nullptr);
    ASSERT_TRUE(agent.WaitForText("register\n"));
    UQEZProfileHelper* tool = engine->GetEZProfile();
    ASSERT_NE(tool, nullptr);

    // the capture's files stand in for what the diagnostics write
    const auto capture = [&](const char* stats, const char* context, const char* logCut) {
        // The names are set before the capture is stopped, because its end reports them to the
        // session. Stopping by hand avoids waiting for the capture's duration.
        tool->m_statsProfileFilename = stats;
        tool->m_contextFilename = context;
        tool->m_logCutFilename = logCut;
        tool->StartEZProfile(ServerWorld(), 1.0f, "test");
        tool->StopEZProfile();
    };
    // With no file at all the end is still logged, but nothing may go to the agent; the comparison
    // at the end of the test proves that.
    capture("", "", "");
    EXPECT_EQ(Logged("XBLCompute: OnEZProfileFinished statsFilename="), 1);
    capture("/tmp/a.ue4stats", "", "/tmp/a.log");
    // The message is a command, the number of files and one name per line. The empty middle name
    // is left out, so the count is 2 and not 3.
    const std::string uploads = "ezprofile\n2\n/tmp/a.ue4stats\n/tmp/a.log\n";
    ASSERT_TRUE(agent.WaitForText(uploads));
    capture("", "/tmp/b.context", "");
    ASSERT_TRUE(agent.WaitForText("ezprofile\n1\n/tmp/b.context\n"));

    // a network capture leaves no statistics files behind
    tool->m_contextFilename = "";
    // The first network capture has no file and must send nothing; the second sends its name,
    // without a count.
    tool->m_netProfileFilename = "";
    tool->StartEZNetProfile(ServerWorld(), 1.0f);
    tool->StopEZNetProfile();
    tool->m_netProfileFilename = "/tmp/c.nprof";
    tool->StartEZNetProfile(ServerWorld(), 1.0f);
    tool->StopEZNetProfile();
    ASSERT_TRUE(agent.WaitForText("eznetprofile\n/tmp/c.nprof\n"));
    // Leaves time for bytes that should not have been sent to arrive before the whole stream is
    // compared.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::string received = agent.Received();
    // Cuts off the registration in front and compares all the rest exactly, so an extra, missing
    // or reordered message fails.
    EXPECT_EQ(received.substr(received.find("ezprofile")), uploads + "ezprofile\n1\n/tmp/b.context\neznetprofile\n/tmp/c.nprof\n")
        << "an all-empty capture and a net capture without a file send nothing";

    // Put back before the engine leaves the root set, so that GEngine does not point to an object
    // the collector may free.
    GEngine = previous;
    engine->RemoveFromRoot();
}
