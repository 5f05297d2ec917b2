// Teams over the loopback network: a team of his own for each of the first 13 players, the player
// teams' recount, the smallest-team choice, and a team actor's replacement when it is destroyed.
#include "CoreGame/QTeamInfo.h"

#include "CoreGame/QGameInfo_Coop.h"
#include "CoreGame/QTeamInfoPlayer.h"
#include "RKGame/TestSupport/ProgressionNetTest.h"

class QTeamInfoTest : public FProgressionNetTest
{
protected:
    AQGameInfo* Game() const { return GameMode(); }
};

TEST_F(QTeamInfoTest, TheFirstThirteenPlayersGetTeamsOfTheirOwnAndTheFourteenthTeamZero)
{
    StartServer(13);
    for (int32 client = 0; client < 13; ++client)
    {
        SCOPED_TRACE(client);
        EXPECT_EQ(ServerPlayer(client)->GetTeamIndex(), client);
    }
    EXPECT_EQ(ServerPlayer(12)->GetTeamIndex(), QTI_TeamPlayers);
    EXPECT_FALSE(m_log.Contains("Failed to find empty player team"));

    const int32 last = AddClient();
    ASSERT_NE(ServerPlayer(last), nullptr);
    EXPECT_EQ(ServerPlayer(last)->GetTeamIndex(), QTI_Team0);
    EXPECT_TRUE(m_log.Contains("Failed to find empty player team. Assigning to Team0 by default", "LogQTeamGame", ELogVerbosity::Error));
    AdvanceSeconds(0.5f);
    EXPECT_EQ(Game()->m_teams[0]->m_size, 2);
    EXPECT_TRUE(m_log.Contains(FString::Printf("AQTeamInfo::AddPlayer()  %s  new size: 2", *ServerPlayer(last)->GetHumanReadableName()), "LogQTeamGame",
                               ELogVerbosity::Log));
    EXPECT_TRUE(m_log.Contains("AQPlayerReplicationInfo::SetTeamIndex()  team Index: 12", "LogQTeamGame", ELogVerbosity::Log));
}

TEST_F(QTeamInfoTest, ATeamWhoseMemberLeftIsFoundEmptyWithinOneRecount)
{
    StartServer(2);
    AQTeamInfo* team1 = Game()->m_teams[1];
    ASSERT_EQ(team1->m_size, 1);
    DisconnectClient(1);
    // the game mode never removes him: the recount does
    AdvanceSeconds(AQTeamInfoPlayer::TeamSizeUpdatePeriod + 2 * FrameSeconds);
    EXPECT_EQ(team1->m_size, 0);
    EXPECT_EQ(Game()->FindAvailablePlayerTeam(), QTI_Team1);
    // the clients count too, and the size reaches them
    AQTeamInfo* clientTeam0 = FindClientCopy(0, Game()->m_teams[0]);
    ASSERT_NE(clientTeam0, nullptr);
    EXPECT_EQ(clientTeam0->m_teamIndex, QTI_Team0);
    EXPECT_EQ(clientTeam0->m_size, 1);
}

TEST_F(QTeamInfoTest, WithoutTeamActorsBothSearchesLogAndAssignNothing)
{
    m_gameModeClass = AQTestGameInfo::StaticClass();
    StartServer(1);
    ASSERT_EQ(Game()->m_teams.Num(), 0);
    EXPECT_EQ(Game()->FindAvailablePlayerTeam(), QTI_Team0);
    EXPECT_TRUE(m_log.Contains("Failed to find empty player team. Assigning to Team0 by default", "LogQTeamGame", ELogVerbosity::Error));
    Game()->FindSmallestPlayerTeam(ServerControllerOf(0));
    EXPECT_TRUE(m_log.Contains("Failed to find smallest player team", "LogQTeamGame", ELogVerbosity::Error));
    EXPECT_EQ(Cast<AQPlayerController>(ServerControllerOf(0))->GetTeamIndex(), QTI_NoTeam);
}

TEST_F(QTeamInfoTest, TheSmallestPlayerTeamWinsWithTheLowerIndexOnATie)
{
    StartServer(1);
    AQPlayerController* player = ServerPlayer(0);
    Game()->RemovePlayerFromTeam(player);
    EXPECT_EQ(player->GetTeamIndex(), QTI_NoTeam);
    for (int32 index = 0; index <= QTI_TeamPlayers; ++index) Game()->m_teams[index]->m_size = 2;
    Game()->m_teams[7]->m_size = 1;
    Game()->m_teams[3]->m_size = 1;
    Game()->m_teams[QTI_TeamZombies]->m_size = 0;  // not a player team
    Game()->FindSmallestPlayerTeam(player);
    EXPECT_EQ(player->GetTeamIndex(), QTI_Team3);
    EXPECT_EQ(Game()->m_teams[3]->m_size, 2);
}

TEST_F(QTeamInfoTest, ADestroyedTeamActorIsReplacedByAnotherOfItsIndex)
{
    StartServer(1);
    AQGameReplicationInfo* gameState = ServerGameState();
    AQTeamInfo* original = gameState->m_teams[QTI_TeamRaiders];
    AQTeamInfo* second = ServerWorld()->SpawnActor<AQTeamInfo>();
    ASSERT_NE(second, nullptr);
    second->SetTeamIndex(QTI_TeamRaiders);
    original->Destroy();
    EXPECT_EQ(gameState->m_teams[QTI_TeamRaiders], second);

    // with no other actor of its index the entry stays as it was
    AQTeamInfo* lonely = gameState->m_teams[QTI_TeamDefenders];
    lonely->Destroy();
    EXPECT_EQ(gameState->m_teams[QTI_TeamDefenders], lonely);
}

TEST_F(QTeamInfoTest, AClientsTeamActorGoingAwayLeavesItsGameStateAlone)
{
    StartServer(1);
    TickFrames(3);
    AQTeamInfo* clientCopy = FindClientCopy(0, ServerGameState()->m_teams[QTI_Team4]);
    ASSERT_NE(clientCopy, nullptr);
    AQGameReplicationInfo* clientState = ClientGameState(0);
    ASSERT_NE(clientState, nullptr);
    // another actor of the index in the client's world, as when the server replaced a team
    AQTeamInfo* local = ClientWorld(0)->SpawnActor<AQTeamInfo>();
    ASSERT_NE(local, nullptr);
    local->SetTeamIndex(QTI_Team4);
    const TArray<AQTeamInfo*> before = clientState->m_teams;
    // a client does not register teams (that is the server's, asserted there): it reads the server's array
    ClientWorld(0)->DestroyActor(clientCopy, true);
    EXPECT_EQ(clientState->m_teams, before);
}
