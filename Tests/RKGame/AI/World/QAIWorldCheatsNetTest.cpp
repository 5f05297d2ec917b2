// The AI world's cheats sent from a remote player's console line: a cheat player's line reaches the
// server's AI world, anyone else's changes nothing there.
#include "AI/World/QAIWorld.h"
#include "Core/Logging/LogCapture.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"

#include <gtest/gtest.h>

namespace
{
class QAIWorldCheatsNetTest : public FOnePlayerNetTest
{
protected:
    // The server's AI world once the player joined, with or without cheats.
    AQAIWorld* JoinWithAI(bool cheats)
    {
        m_gameModeClass = AQTestGameInfoWithAI::StaticClass();
        Join(cheats);
        return AQAIWorld::GetInstance(ServerGameState());
    }
    FLogCapture m_log;
};
}

TEST_F(QAIWorldCheatsNetTest, ACheatPlayersConsoleLineTogglesTheAIsGodModeOnTheServer)
{
    AQAIWorld* aiWorld = JoinWithAI(true);
    ASSERT_NE(aiWorld, nullptr);
    ASSERT_TRUE(aiWorld->m_aiCanBeDamaged);
    m_remote->ServerExecCommand("ToggleGodAI");
    TickFrames(3);
    EXPECT_FALSE(aiWorld->m_aiCanBeDamaged);
    m_remote->ServerExecCommand("ToggleGodAI");
    TickFrames(3);
    EXPECT_TRUE(aiWorld->m_aiCanBeDamaged) << "the second line switches it back";
}

TEST_F(QAIWorldCheatsNetTest, APlainPlayersConsoleLineIsRefusedAndTheAIStayVulnerable)
{
    AQAIWorld* aiWorld = JoinWithAI(false);
    ASSERT_NE(aiWorld, nullptr);
    m_remote->ServerExecCommand("ToggleGodAI");
    TickFrames(3);
    EXPECT_TRUE(aiWorld->m_aiCanBeDamaged);
    EXPECT_TRUE(m_log.Contains("cheats are not allowed for player"));
    EXPECT_NE(ServerControllerOf(0), nullptr) << "the player stays connected";
}
