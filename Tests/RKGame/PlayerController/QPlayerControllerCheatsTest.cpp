// The controller's console route over the loopback network: which players the dedicated server lets
// run console lines, what a client's cheat request grants, the server capture's requester and the
// "BPE" rule.
#include "PlayerController/QPlayerController.h"

#include "Core/Misc/App.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "GameFramework/CheatManager.h"
#include "Net/NetConnection.h"
#include "Net/NetLogLimiter.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"
#include "TestUtilities/NetRefusalWindows.h"

class QPlayerControllerCheatsTest : public FGameFrameworkNetTest
{
protected:
    // Starts the dedicated server with its cheat settings and joins one client ("id-0"), who logs in
    // with the administrator password given (none: no option).
    void Join(bool bAllowCheats, const TArray<FString>& cheatPlayerIds = {}, const FString& adminPassword = FString(),
              const char* givenPassword = nullptr)
    {
        StartServer(0);
        GameMode()->bAllowCheats = bAllowCheats;
        GameMode()->m_cheatPlayerIds = cheatPlayerIds;
        GameMode()->m_adminPassword = adminPassword;
        m_client = AddClient(givenPassword ? FString::Printf("Name=Player0?AdminPassword=%s", givenPassword) : FString());
        ASSERT_TRUE(Client(m_client)->HasJoined());
        m_server = Cast<AQPlayerController>(ServerControllerOf(m_client));
        m_remote = Cast<AQPlayerController>(ClientController(m_client));
        ASSERT_NE(m_server, nullptr);
        ASSERT_NE(m_remote, nullptr);
    }
    void Restart()
    {
        TearDown();
        SetUp();
    }

    int32 m_client = 0;
    AQPlayerController* m_server = nullptr;  // the server's controller of the client
    AQPlayerController* m_remote = nullptr;  // the client's own controller
};

TEST_F(QPlayerControllerCheatsTest, OnlyPlayersTheServerAllowsCheatsRunConsoleLinesThere)
{
    struct FCase
    {
        const char* what;
        bool bAllowCheats;
        TArray<FString> cheatPlayerIds;
        const char* adminPassword;  // the server's
        const char* given;          // the client's login option, null: none
        bool expectRuns;
    };
    const FCase cases[] = {
        {"nothing configured", false, {}, "", nullptr, false},
        {"this player named, no password set", false, {"id-0"}, "", nullptr, false},
        {"this player named, a password he does not give", false, {"id-0"}, "secret", nullptr, false},
        {"a password given while none is set", false, {}, "", "", false},
        {"a wrong password", false, {}, "secret", "Secret", false},
        {"the password", false, {}, "secret", "secret", true},
        {"the password, another player named", false, {"id-1"}, "secret", "secret", false},
        {"the password, this player named", false, {"id-0"}, "secret", "secret", true},
        {"the password, named in other case", false, {"ID-0"}, "secret", "secret", true},
        {"cheats for everyone", true, {}, "", nullptr, true},
    };
    for (const FCase& c : cases)
    {
        if (&c != cases) Restart();
        Join(c.bAllowCheats, c.cheatPlayerIds, c.adminPassword, c.given);
        EXPECT_EQ(m_server->AreCheatsAllowed(), c.expectRuns) << c.what;
        m_log.Clear();
        m_remote->ServerCommand("NoSuchCommandForTheServer 1");
        TickFrames(3);
        EXPECT_EQ(m_log.Contains("Command not recognized: NoSuchCommandForTheServer 1"), c.expectRuns) << c.what;
        const FString refusal = FString::Printf("cheats are not allowed for player %s; line dropped: NoSuchCommandForTheServer 1",
                                                *m_server->PlayerState->PlayerName);
        EXPECT_EQ(m_log.Contains(*refusal, "LogQPlayerController", ELogVerbosity::Warning), !c.expectRuns) << c.what;
    }
}

TEST_F(QPlayerControllerCheatsTest, ADroppedLineIsLoggedCut)
{
    Join(false);
    const FString longLine = "Quit " + FString::ChrN(1000, 'x');
    ASSERT_FALSE(GIsRequestingExit);
    m_remote->ServerCommand(longLine);
    TickFrames(3);
    EXPECT_TRUE(m_log.Contains("line dropped: Quit xxx", "LogQPlayerController", ELogVerbosity::Warning));
    EXPECT_FALSE(m_log.Contains(*longLine));
    // the dropped line ran nothing: the server keeps running and its player stays
    EXPECT_FALSE(GIsRequestingExit);
    EXPECT_FALSE(m_log.Contains("Exit requested by console command"));
    EXPECT_NE(ServerConnectionOf(m_client), nullptr);
    GIsRequestingExit = false;  // had it run, the tests after this one would still run
}

TEST_F(QPlayerControllerCheatsTest, AClientsCheatRequestGrantsOnlyWhatTheGameModeAllows)
{
    // refused: the client's request makes no cheat manager on the server
    Join(false);
    m_remote->EnableCheats();
    TickFrames(3);
    EXPECT_NE(m_remote->CheatManager, nullptr);  // the client's own machine is its own business
    EXPECT_EQ(m_server->CheatManager, nullptr);
    m_remote->ServerCommand("NoSuchCommandForTheServer");
    TickFrames(3);
    EXPECT_FALSE(m_log.Contains("Command not recognized: NoSuchCommandForTheServer"));

    // allowed later by the server's setting: the request now makes one
    GameMode()->bAllowCheats = true;
    m_remote->EnableCheats();
    TickFrames(3);
    EXPECT_NE(m_server->CheatManager, nullptr);
    m_remote->ServerCommand("NoSuchCommandForTheServer");
    TickFrames(3);
    EXPECT_TRUE(m_log.Contains("Command not recognized: NoSuchCommandForTheServer"));
}

TEST_F(QPlayerControllerCheatsTest, EnableCheatsOnTheServersControllerSendsNothing)
{
    Join(true);
    UCheatManager* made = m_server->CheatManager;
    ASSERT_NE(made, nullptr);
    m_server->EnableCheats();
    EXPECT_EQ(m_server->CheatManager, made);
    EXPECT_FALSE(m_log.Contains("ServerEnableCheats"));
}

TEST_F(QPlayerControllerCheatsTest, OnlyACheatPlayersCaptureLineRegistersTheRequester)
{
    struct FCase
    {
        bool bAllowCheats;
        const char* line;
        bool expectRegistered;
    };
    const FCase cases[] = {
        {true, "ezprofile", true},
        {true, "EZPROFILE 5", true},
        {true, "EZNETPROFILE", false},
        {false, "EZPROFILE", false},
    };
    for (const FCase& c : cases)
    {
        if (&c != cases) Restart();
        Join(c.bAllowCheats);
        m_remote->ServerCommand(c.line);
        TickFrames(3);
        EXPECT_EQ(ServerGameState()->GetPlayerRequestingServerProfile() == m_server, c.expectRegistered) << c.line;
    }
}

TEST_F(QPlayerControllerCheatsTest, BPECallsOnlyConsoleOrScriptFunctionsAndOnlyForCheatPlayers)
{
    Join(true);
    // a script-callable function runs
    m_remote->ServerCommand("BPE SetSingleControlRestriction QCR_Jump ConsoleTest");
    TickFrames(3);
    EXPECT_TRUE(m_server->IsControlRestricted(QCR_Jump));
    // a reflected function meant for neither is not called
    m_remote->ServerCommand("BPE StartRespawnTimer 30");
    TickFrames(3);
    EXPECT_FALSE(m_server->m_isRespawnTimerRunning);

    // a controller without cheats refuses the rule itself, whoever runs the line
    m_server->CheatManager = nullptr;
    m_server->ConsoleCommand("BPE SetSingleControlRestriction QCR_Sprint ConsoleTest", true);
    EXPECT_FALSE(m_server->IsControlRestricted(QCR_Sprint));
    EXPECT_TRUE(m_log.Contains("BPE refused for player", "LogQPlayerController", ELogVerbosity::Warning));
}

TEST_F(QPlayerControllerCheatsTest, AClientsKeLineIsRefusedEvenForACheatPlayerWhileTheServersOwnConsoleKeepsIt)
{
    Join(true);
    struct FCase
    {
        const char* line;
        EQPlayerControlRestriction restriction;
    } cases[] = {
        {"ke * SetSingleControlRestriction QCR_Jump ConsoleTest", QCR_Jump},
        {"KE PlayerController_0 SetSingleControlRestriction QCR_Sprint ConsoleTest", QCR_Sprint},
        {"Stat None | ke * SetSingleControlRestriction QCR_Fire ConsoleTest", QCR_Fire},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        m_log.Clear();
        m_remote->ServerCommand(c.line);
        TickFrames(3);
        EXPECT_FALSE(m_server->IsControlRestricted(c.restriction)) << "ke reaches no actor from a client's line";
        EXPECT_TRUE(m_log.Contains("sent \"ke\", which a client may not run here", "LogQPlayerController", ELogVerbosity::Warning));
        OpenFreshRefusalWindows(ServerDriver());
    }
    ASSERT_NE(ServerConnectionOf(m_client), nullptr) << "logged, not counted";
    // "BPE" on the own controller still runs
    m_remote->ServerCommand("BPE SetSingleControlRestriction QCR_Jump ConsoleTest");
    TickFrames(3);
    EXPECT_TRUE(m_server->IsControlRestricted(QCR_Jump));
}

TEST_F(QPlayerControllerCheatsTest, NamedCheatIdsWarnAtStartUpThatTheyAreTheClientsClaim)
{
    StartServer(0);
    m_log.Clear();
    GameMode()->m_cheatPlayerIds = {"id-0"};
    FString error;
    GameMode()->InitGame("TestMap", FString(), error);
    EXPECT_TRUE(m_log.Contains("these ids are the clients' own claim", "LogQPlayerController", ELogVerbosity::Warning));
    EXPECT_TRUE(m_log.Contains("not set: they grant nothing", "LogQPlayerController", ELogVerbosity::Warning));
}
