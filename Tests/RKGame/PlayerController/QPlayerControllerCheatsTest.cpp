// The controller's console route over the loopback network: which players the dedicated server lets
// run console lines, what a client's cheat request grants, the server capture's requester and the
// "BPE" rule.
#include "PlayerController/QPlayerController.h"

#include "CoreGame/QPlayerReplicationInfo.h"
#include "GameFramework/CheatManager.h"
#include "Net/NetConnection.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"

class QPlayerControllerCheatsTest : public FGameFrameworkNetTest
{
protected:
    // Starts the dedicated server with its cheat settings and joins one client ("id-0").
    void Join(bool bAllowCheats, const TArray<FString>& cheatPlayerIds = {})
    {
        StartServer(0);
        GameMode()->bAllowCheats = bAllowCheats;
        GameMode()->m_cheatPlayerIds = cheatPlayerIds;
        m_client = AddClient();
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
        bool expectRuns;
    };
    const FCase cases[] = {
        {"nothing configured", false, {}, false},
        {"another player named", false, {"id-1"}, false},
        {"this player named", false, {"id-0"}, true},
        {"named in other case", false, {"ID-0"}, true},
        {"an empty entry", false, {""}, false},
        {"cheats for everyone", true, {}, true},
    };
    for (const FCase& c : cases)
    {
        if (&c != cases) Restart();
        Join(c.bAllowCheats, c.cheatPlayerIds);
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
    m_remote->ServerCommand(longLine);
    TickFrames(3);
    EXPECT_TRUE(m_log.Contains("line dropped: Quit xxx", "LogQPlayerController", ELogVerbosity::Warning));
    EXPECT_FALSE(m_log.Contains(*longLine));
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
    GameMode()->m_cheatPlayerIds = {"id-0"};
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
