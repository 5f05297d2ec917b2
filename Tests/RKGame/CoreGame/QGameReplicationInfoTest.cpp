// The game state over the loopback network: its managers, the -QFlag= flags and the session id on
// server and client, the statistics tables, and a second game state in one world.
#include "CoreGame/QGameReplicationInfo.h"

#include "AI/Replication/QAIMovementReplicationHandler.h"
#include "Actor/QActorPoolManager.h"
#include "Loot/QLootManager.h"
#include "Core/Misc/App.h"
#include "DialogueSystem/QDialogueManager.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"
#include "SlomoSystem/QSlomoManager.h"
#include "Statistics/Achievements/QAchievementsSystem.h"
#include "Statistics/Challenges/QChallengesSystem.h"

class QGameReplicationInfoTest : public FGameFrameworkNetTest
{
};

TEST_F(QGameReplicationInfoTest, MakesItsManagersWithTheirNames)
{
    StartServer(0);
    AQGameReplicationInfo* gameState = ServerGameState();
    ASSERT_NE(gameState, nullptr);
    EXPECT_EQ(gameState->m_dialogueManager->GetName(), "DialogueManager");
    EXPECT_EQ(gameState->m_lootManager->GetName(), "LootManager");
    EXPECT_EQ(gameState->m_actorPoolManager->GetName(), "ActorPoolManager");
    EXPECT_EQ(gameState->m_movementReplicationHandler->GetName(), "Movement replication handler");
    EXPECT_EQ(gameState->m_slomoManager->GetGameReplicationInfo(), gameState);
    EXPECT_NE(gameState->GetAchievementSystem(), nullptr);
    EXPECT_NE(gameState->GetChallengeSystem(), nullptr);
}

TEST_F(QGameReplicationInfoTest, CommandLineFlagsSplitAtSemicolonsAndReachTheClient)
{
    {
        FScopedCommandLine commandLine("-QFlag=a;;b;c -other");
        StartServer(0);
    }
    // the client's own command line has no flags: what it knows came from the server
    AddClient();
    AQGameReplicationInfo* server = ServerGameState();
    ASSERT_NE(server, nullptr);
    TArray<FName> names;
    for (const FQReplicatedName& item : server->GetCommandLineFlags().Items) names.Add(item.m_name);
    EXPECT_EQ(names, (TArray<FName>{FName("a"), FName("b"), FName("c")}));

    AQGameReplicationInfo* client = ClientGameState(0);
    ASSERT_NE(client, nullptr);
    for (const char* flag : {"a", "b", "c"})
    {
        EXPECT_TRUE(AQGameReplicationInfo::IsCommandLineFlagSet(server, FName(flag))) << flag;
        EXPECT_TRUE(AQGameReplicationInfo::IsCommandLineFlagSet(client, FName(flag))) << flag;
    }
    EXPECT_FALSE(AQGameReplicationInfo::IsCommandLineFlagSet(client, FName("d")));
    EXPECT_FALSE(AQGameReplicationInfo::IsCommandLineFlagSet(client, FName("")));

    FLogCapture log;
    EXPECT_FALSE(AQGameReplicationInfo::IsCommandLineFlagSet(nullptr, FName("a")));
    EXPECT_TRUE(log.Contains("AQGameReplicationInfo::IsCommandLineFlagSet: no world context object!", "LogQPlayerController", ELogVerbosity::Error));
}

TEST_F(QGameReplicationInfoTest, TheSessionIdIsTheServersAndTheClientSaysSo)
{
    StartServer(1);
    const FString id = FApp::GetSessionIdString();
    EXPECT_EQ(id.Len(), 32);
    EXPECT_TRUE(m_log.Contains("Server session id: " + id, "LogQTeamGame", ELogVerbosity::Display));
    EXPECT_TRUE(m_log.Contains("Connected to server session: " + id, "LogQTeamGame", ELogVerbosity::Display));
    ASSERT_NE(ClientGameState(0), nullptr);
    EXPECT_EQ(ClientGameState(0)->GetSessionId(), FApp::GetSessionId());
}

TEST_F(QGameReplicationInfoTest, StatisticsTablesAreSetUpOnlyWithoutADemoAndOnlyOnce)
{
    UQDataTable* achievements = NewObject<UQDataTable>(GetTransientPackage());
    UQDataTable* challenges = NewObject<UQDataTable>(GetTransientPackage());
    UQDataTable* rewards = NewObject<UQDataTable>(GetTransientPackage());
    m_setUpWorldSettings = [&](AQWorldSettings& settings) {
        settings.m_achievementSystemData.m_achievementsDataTable = achievements;
        settings.m_challengeSystemData.m_challengesDataTable = challenges;
        settings.m_rewardsSystemData.m_rewardPackageDataTable = rewards;
    };
    for (const char* commandLine : {"-QDemoType=nodemo", ""})
    {
        SCOPED_TRACE(commandLine);
        FScopedCommandLine scopedCommandLine(commandLine);
        FScopedGameEngine engine;
        const bool bDemo = *commandLine == 0;
        StartServer(0);
        AQGameReplicationInfo* gameState = ServerGameState();
        ASSERT_NE(gameState, nullptr);
        EXPECT_EQ(gameState->GetDemoType(), bDemo ? FQDemoType::MilestoneDemo : FQDemoType::NoDemo);
        EXPECT_EQ(gameState->GetAchievementSystem()->GetInitializeCount(), bDemo ? 0 : 1);
        EXPECT_EQ(gameState->GetChallengeSystem()->GetInitializeCount(), bDemo ? 0 : 1);
        EXPECT_EQ(gameState->m_achievementData.m_achievementsDataTable, bDemo ? nullptr : achievements);
        EXPECT_EQ(gameState->GetChallengeSystem()->IsServer(), !bDemo);
        EXPECT_EQ(gameState->m_rewardsSystemData.m_rewardPackageDataTable, rewards);

        FLogCapture log;
        FQAchievementData other;
        other.m_achievementsDataTable = rewards;
        gameState->InitializeAchievementSystem(other);
        EXPECT_EQ(log.Contains("AQGameReplicationInfo::InitializeAchievementSystem. Achievement system already initialized."), !bDemo);
        EXPECT_EQ(gameState->m_achievementData.m_achievementsDataTable, bDemo ? nullptr : achievements);
        TearDown();
        SetUp();
    }
}

TEST_F(QGameReplicationInfoTest, MissingTablesAreReportedEach)
{
    FScopedCommandLine commandLine("-QDemoType=nodemo");
    FScopedGameEngine engine;
    StartServer(0);
    for (const char* text : {"AQGameInfo::InitGameState. Unable to initialize achievements system. Achievements data table is not set within the world settings.",
                             "AQGameInfo::InitGameState. Unable to initialize challenge system. Challenges data table is not set within the world settings.",
                             "AQGameInfo::InitGameState. Unable to initialize rewards system. Rewards data tables are not set within the world settings."})
    {
        EXPECT_EQ(m_log.Count(text, "LogQStatistics", ELogVerbosity::Warning), 1) << text;
    }
}

TEST_F(QGameReplicationInfoTest, TheServerUpdatesItsStatisticsOnceASecond)
{
    StartServer(1);
    auto* server = Cast<AQTestGameReplicationInfo>(ServerGameState());
    auto* client = Cast<AQTestGameReplicationInfo>(ClientGameState(0));
    ASSERT_NE(server, nullptr);
    ASSERT_NE(client, nullptr);
    const int32 before = server->m_statisticsUpdates;
    AdvanceSeconds(3.0f);
    EXPECT_GE(server->m_statisticsUpdates - before, 2);
    EXPECT_LE(server->m_statisticsUpdates - before, 3);
    EXPECT_EQ(client->m_statisticsUpdates, 0);
}

TEST_F(QGameReplicationInfoTest, ASecondGameStateWarnsOnceAndDoesNothing)
{
    StartServer(0);
    FActorSpawnParameters params;
    ASSERT_NE(ServerWorld()->SpawnActor<AQGameReplicationInfo>(params), nullptr);
    TickFrames(3);
    EXPECT_EQ(m_log.Count("This game replication actor is different from UWorld::GameState. Possibly multiple game replication info actors are spawned. Skipping...",
                          "LogQTeamGame", ELogVerbosity::Warning),
              1);
}

TEST_F(QGameReplicationInfoTest, SetDemoTypeIsForTheServer)
{
    FScopedGameEngine engine;
    StartServer(1);
    ServerGameState()->SetDemoType("nodemo");
    EXPECT_EQ(ServerGameState()->GetDemoType(), FQDemoType::NoDemo);
    Tick();
    ASSERT_NE(ClientGameState(0), nullptr);
    EXPECT_EQ(ClientGameState(0)->GetDemoType(), FQDemoType::NoDemo);
    ClientGameState(0)->SetDemoType("TechnicalAlpha");
    EXPECT_TRUE(m_log.Contains("AQGameReplicationInfo::SetDemoType: not called on server", "LogQTeamGame", ELogVerbosity::Warning));
    EXPECT_EQ(ClientGameState(0)->GetDemoType(), FQDemoType::NoDemo);
}
