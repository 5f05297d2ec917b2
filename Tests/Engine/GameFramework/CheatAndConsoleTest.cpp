/*
 * Tests which players are given a cheat manager and where a command line entered on a player
 * controller ends up. A command is tried on exec functions of the controller and its cheat manager
 * and can end at a console variable; what nothing accepts comes back as an error text. The tests
 * start a world through the shared fixture, join a player, and then look at the controller, its
 * pawn or the world settings. StartWorld has to come first, because Join and the m_gameMode
 * switches work on the world it sets up.
 */
#include "GameFrameworkTestClasses.h"

#include "Core/Console/IConsoleManager.h"
#include "Core/Logging/LogCapture.h"
#include "Engine/WorldSettings.h"
#include "GameFramework/CheatManager.h"

class CheatAndConsoleTest : public FrameworkTestBase
{
};

TEST_F(CheatAndConsoleTest, WhoGetsACheatManager)
{
    struct Case
    {
        ENetMode mode;
        const char* options;
        bool bConfigAllows;
        bool expected;
    };
    // Standalone play gets the manager with the config flag off. Both server modes are refused
    // without it, and the last row shows that the flag alone turns a dedicated server's answer
    // around.
    const Case cases[] = {
        {NM_Standalone, "", false, true},
        {NM_DedicatedServer, "", false, false},
        {NM_ListenServer, "", false, false},
        {NM_DedicatedServer, "", true, true},
    };
    for (const Case& c : cases)
    {
        StartWorld(c.mode, c.options);
        // Must be set before Join, since the manager is expected to exist as soon as the player
        // has joined.
        m_gameMode->bAllowCheats = c.bConfigAllows;
        APlayerController* pc = Join();
        ASSERT_NE(pc, nullptr);
        EXPECT_EQ(pc->CheatManager != nullptr, c.expected) << int(c.mode);
        if (pc->CheatManager) { EXPECT_EQ(pc->CheatManager->GetOuterAPlayerController(), pc); }
        // Each case starts its own world, so the previous one is destroyed and collected first.
        // Clearing the pointer keeps the fixture from reaching a destroyed world after the last
        // case.
        m_world->DestroyWorld();
        m_world = nullptr;
        CollectGarbage();
    }
}

// Walks one controller through three calls: refused while the flag is off, made once it is on, and
// then left alone. Comparing pointers in the last step shows that the existing manager was kept,
// not replaced by a new one.
TEST_F(CheatAndConsoleTest, EnableCheatsChangesNothingWhileRefusedOrPresent)
{
    StartWorld(NM_DedicatedServer);
    APlayerController* pc = Join();
    ASSERT_NE(pc, nullptr);
    pc->EnableCheats();
    EXPECT_EQ(pc->CheatManager, nullptr);
    m_gameMode->bAllowCheats = true;
    pc->EnableCheats();
    UCheatManager* made = pc->CheatManager;
    ASSERT_NE(made, nullptr);
    pc->EnableCheats();
    EXPECT_EQ(pc->CheatManager, made);
}

TEST_F(CheatAndConsoleTest, ConsoleCommandsReachExecFunctions)
{
    StartWorld();
    AddStart(FVector::ZeroVector);
    ATestPlayerController* pc = Cast<ATestPlayerController>(Join());
    ASSERT_NE(pc, nullptr);
    APawn* pawn = pc->GetPawn();
    ASSERT_NE(pawn, nullptr);
    ASSERT_TRUE(pawn->bCanBeDamaged);

    // the controller's own exec function
    pc->ConsoleCommand("SetTestValue 7");
    EXPECT_EQ(pc->m_testValue, 7);
    // the cheat manager's
    FLogCapture capture;
    pc->ConsoleCommand("God");
    EXPECT_FALSE(pawn->bCanBeDamaged);
    EXPECT_TRUE(capture.Contains("God mode on", "LogPlayerController"));
    // several commands on a line
    pc->ConsoleCommand("God | Slomo 2.5 | SetTestValue 9");
    // God is a toggle: the first command turned damage off, so this second one turns it back on.
    // The checks that follow show that the rest of the line ran too.
    EXPECT_TRUE(pawn->bCanBeDamaged);
    EXPECT_FLOAT_EQ(m_world->GetWorldSettings()->TimeDilation, 2.5f);
    EXPECT_EQ(pc->m_testValue, 9);
    pc->ConsoleCommand("Slomo 500");
    // The requested 500 is cut to the upper limit of 20.
    EXPECT_FLOAT_EQ(m_world->GetWorldSettings()->TimeDilation, 20.0f);
}

TEST_F(CheatAndConsoleTest, UnknownCommandsAreReported)
{
    StartWorld();
    APlayerController* pc = Join();
    ASSERT_NE(pc, nullptr);
    FLogCapture capture;
    const FString output = pc->ConsoleCommand("NoSuchCommandAnywhere 1 2");
    EXPECT_EQ(output, "Command not recognized: NoSuchCommandAnywhere 1 2");
    EXPECT_TRUE(capture.Contains("Command not recognized: NoSuchCommandAnywhere 1 2"));
    // without writing to the log the text only comes back
    FLogCapture quiet;
    EXPECT_EQ(pc->ConsoleCommand("AlsoUnknown", false), "Command not recognized: AlsoUnknown");
    EXPECT_FALSE(quiet.Contains("AlsoUnknown"));
}

TEST_F(CheatAndConsoleTest, CheatCommandsAreNotReachedWithoutACheatManager)
{
    StartWorld(NM_DedicatedServer);
    AddStart(FVector::ZeroVector);
    APlayerController* pc = Join();
    ASSERT_NE(pc, nullptr);
    // The refused manager is the premise here: with nothing to receive God, the command falls
    // through to the error text and the pawn stays damageable.
    ASSERT_EQ(pc->CheatManager, nullptr);
    const FString output = pc->ConsoleCommand("God");
    EXPECT_EQ(output, "Command not recognized: God");
    EXPECT_TRUE(pc->GetPawn()->bCanBeDamaged);
    // a server cheat from this player is dropped too
    pc->ServerCheat("God");
    EXPECT_TRUE(pc->GetPawn()->bCanBeDamaged);
}

TEST_F(CheatAndConsoleTest, ConsoleVariablesAreTheLastStop)
{
    StartWorld();
    APlayerController* pc = Join();
    ASSERT_NE(pc, nullptr);
    // Registered with 1 so that reading 4 afterwards can come from the command alone. The console
    // manager is shared by the whole process, so the variable is unregistered at the end and does
    // not outlive the test.
    IConsoleVariable* var = IConsoleManager::Get().RegisterConsoleVariable("fw.TestValue", 1, "a test variable");
    ASSERT_NE(var, nullptr);
    pc->ConsoleCommand("fw.TestValue 4");
    EXPECT_EQ(var->GetInt(), 4);
    IConsoleManager::Get().UnregisterConsoleObject("fw.TestValue");
}

TEST_F(CheatAndConsoleTest, DestroyAllRemovesTheNamedClass)
{
    StartWorld();
    AddStart(FVector::ZeroVector);
    APlayerController* pc = Join();
    ASSERT_NE(pc, nullptr);
    APlayerStart* extra = AddStart(FVector(50.0f, 0.0f, 0.0f));
    // The class is named without its A prefix. The controller is checked as well, to show that
    // actors of other classes are left alone.
    pc->ConsoleCommand("DestroyAll PlayerStart");
    EXPECT_TRUE(extra->IsPendingKillPending());
    EXPECT_FALSE(pc->IsPendingKillPending());
    FLogCapture capture;
    pc->ConsoleCommand("DestroyAll NotAClass");
    EXPECT_TRUE(capture.Contains("no actor class NotAClass", "LogCheatManager"));
}

TEST_F(CheatAndConsoleTest, PauseNeedsAPauseableGame)
{
    StartWorld(NM_DedicatedServer);
    APlayerController* pc = Join();
    ASSERT_NE(pc, nullptr);
    m_gameMode->bPauseable = false;
    // The return value tells whether the pause was granted; a refusal must also leave the game
    // running. Flipping bPauseable on the same controller then shows that the flag made the
    // difference.
    EXPECT_FALSE(pc->SetPause(true));
    EXPECT_FALSE(pc->IsPaused());
    m_gameMode->bPauseable = true;
    EXPECT_TRUE(pc->SetPause(true));
    EXPECT_TRUE(pc->IsPaused());
    pc->SetPause(false);
    EXPECT_FALSE(pc->IsPaused());
}
