// The co-op game mode over the loopback network: the team actors it makes, the experience of a kill
// for the killer and the assisting players (and what of it reaches which client), the respawn guard
// and the team change.
#include "CoreGame/QGameInfo_Coop.h"

#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "Components/QActorLevelComponentPerPlayer.h"
#include "Components/QPlayerCharacterPersistenceComponent.h"
#include "CoreGame/QGameReplicationInfo_Coop.h"
#include "CoreGame/QTeamInfo.h"
#include "CoreGame/QTeamInfoPlayer.h"
#include "GUI/HUD/QHUD.h"
#include "Pawn/QPawnPlayer.h"
#include "RKGame/TestSupport/ProgressionNetTest.h"
#include "SaveGame/QCharacterProfileSaveGame.h"

namespace
{
// Records the kill script event of the killer's pawn.
class AQTestKillerPawn : public AQPawnPlayer
{
    DECLARE_CLASS(AQTestKillerPawn, AQPawnPlayer)

public:
    using Super::Super;
    void OnKilledBy(AQPawn* Victim, AQPawn* Killer) override { m_kills.Add({Victim, Killer}); }
    TArray<TPair<AQPawn*, AQPawn*>> m_kills;
};
}

IMPLEMENT_CLASS(AQTestKillerPawn, "/Script/RKGameTests", CLASS_None)

class QGameInfoCoopTest : public FProgressionNetTest
{
protected:
    AQGameInfo_Coop* Coop() const { return Cast<AQGameInfo_Coop>(GameMode()); }
    FQPlayerCharacterSaveData& ServerProfile(int32 client) const { return ServerPlayer(client)->GetCharacterProfileData(false); }
};

TEST_F(QGameInfoCoopTest, CreatesOneTeamActorPerIndexRegisteredInGameModeAndGameState)
{
    StartServer(0);
    AQGameInfo_Coop* gameMode = Coop();
    ASSERT_NE(gameMode, nullptr);
    EXPECT_NE(Cast<AQGameReplicationInfo_Coop>(ServerGameState()), nullptr);
    ASSERT_EQ(gameMode->m_teams.Num(), 21);
    ASSERT_EQ(ServerGameState()->m_teams.Num(), 21);
    for (int32 index = 0; index < 21; ++index)
    {
        SCOPED_TRACE(index);
        AQTeamInfo* team = gameMode->m_teams[index];
        ASSERT_NE(team, nullptr);
        EXPECT_EQ(team->m_teamIndex, index);
        EXPECT_EQ(ServerGameState()->m_teams[index], team);
        EXPECT_EQ(team->IsPlayerTeam(), index <= QTI_TeamPlayers);
        EXPECT_EQ(Cast<AQTeamInfoPlayer>(team) != nullptr, index <= QTI_TeamPlayers);
    }
    EXPECT_TRUE(m_log.Contains("AQGameInfo::CreateTeam()  TeamClass: QTeamInfoPlayer  teamIndex: 12", "LogQTeamGame", ELogVerbosity::Log));
    EXPECT_TRUE(m_log.Contains("AQGameInfo::CreateTeam()  TeamClass: QTeamInfo  teamIndex: 19", "LogQTeamGame", ELogVerbosity::Log));
}

// An AI whose content names no character data is worth nothing to its killer, with a warning.
TEST_F(QGameInfoCoopTest, AnAIWithoutCharacterDataPaysNoXPAndStopsNothing)
{
    StartServer(1);
    FActorSpawnParameters params;
    params.bNoFail = true;
    AQPawnAI* victim = ServerWorld()->SpawnActor<AQPawnAI>(AQPawnAI::StaticClass(), FVector(500.0f, 0.0f, 100.0f), FRotator::ZeroRotator, params);
    AQAIController* controller = ServerWorld()->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    controller->Possess(victim);
    ASSERT_EQ(controller->GetCharacterData(), nullptr);
    EXPECT_EQ(Coop()->ComputeKillXP(ServerPlayer(0), victim), 0.0f);
    EXPECT_TRUE(m_log.Contains("has no character data; the kill gives no XP", "LogQTeamGame", ELogVerbosity::Warning));
    Coop()->Killed(ServerPlayer(0), controller, victim, nullptr);
    EXPECT_EQ(ServerState(0)->GetXP(), 0);
}

// The example kill: an AI worth 50 XP at level 3 with the scaling factor 0.1 pays the killer 60 and
// each assisting player 45; the killer crosses the level-2 threshold.
TEST_F(QGameInfoCoopTest, AKillPaysTheKillerAndTheAssistingPlayersAndRaisesTheLevel)
{
    StartServer(3);
    UseThresholds(MakeThresholds({0, 50, 1000}));
    ServerGameState()->m_xpLevelScalingFactor = 0.1f;
    AQPawnAI* victim = SpawnAI(50.0f, 2);  // players of level 1 meet it at level 3
    ASSERT_EQ(victim->GetLevel(ServerPlayer(0)), 3);
    for (int32 client : {0, 1}) ASSERT_NE(ServerPlayer(client)->GetPawn(), nullptr);
    // the killer damaged the victim too: he must not get the share on top
    victim->RecordDamagingActor(ServerPlayer(0)->GetPawn());
    victim->RecordDamagingActor(ServerPlayer(1)->GetPawn());
    // the clients show the game's HUD (the platform layer's clients start with the engine's)
    for (int32 client : {0, 1}) ClientController(client)->ClientSetHUD_Implementation(AQHUD::StaticClass());
    // the killer keeps the display on as it starts, the helper switches it off
    Cast<AQPlayerController>(ClientController(1))->ToggleDamageDisplay();
    TickFrames(3);
    ASSERT_TRUE(ServerPlayer(0)->IsDamageDisplayEnabled());
    ASSERT_FALSE(ServerPlayer(1)->IsDamageDisplayEnabled());
    UQTestLevelUpListener* levelUps = ListenToLevelUps(ServerState(0));

    Coop()->Killed(ServerPlayer(0), victim->GetController(), victim, nullptr);

    EXPECT_EQ(ServerState(0)->GetXP(), 60);
    EXPECT_EQ(ServerState(1)->GetXP(), 45);
    EXPECT_EQ(ServerState(2)->GetXP(), 0);
    EXPECT_EQ(ServerState(0)->GetLevel(), 2);
    EXPECT_EQ(ServerState(0)->GetAvailableSkillPoints(), 1);
    EXPECT_EQ(ServerState(1)->GetLevel(), 1);
    // the level-up is announced once, with the point it granted
    ASSERT_EQ(levelUps->m_levelUps.Num(), 1);
    EXPECT_EQ(levelUps->m_levelUps[0].m_level, 2);
    EXPECT_EQ(levelUps->m_levelUps[0].m_points, 1);
    // written into the killer's profile
    EXPECT_EQ(ServerProfile(0).m_xp, 60);
    EXPECT_EQ(ServerProfile(0).m_level, 2);
    EXPECT_EQ(ServerProfile(0).m_availableSkillPoints, 1);
    EXPECT_EQ(ServerProfile(0).m_skillPointsTotal, 1);
    EXPECT_EQ(ServerProfile(1).m_xp, 45);

    AdvanceSeconds(1.5f);  // player states replicate once a second
    // owner-only progression reaches its owner alone; the level reaches everyone
    EXPECT_EQ(ClientState(0, 0)->GetXP(), 60);
    EXPECT_EQ(ClientState(0, 0)->GetAvailableSkillPoints(), 1);
    EXPECT_EQ(ClientState(1, 1)->GetXP(), 45);
    for (int32 viewer : {1, 2})
    {
        SCOPED_TRACE(viewer);
        EXPECT_EQ(ClientState(viewer, 0)->GetXP(), 0);
        EXPECT_EQ(ClientState(viewer, 0)->GetAvailableSkillPoints(), 0);
        EXPECT_EQ(ClientState(viewer, 0)->GetLevel(), 2);
    }
    // the XP number reaches the killer, whose display is on, and not the helper, who switched it off
    AQHUD* killerHud = Cast<AQHUD>(ClientController(0)->GetHUD());
    ASSERT_NE(killerHud, nullptr);
    ASSERT_EQ(killerHud->GetDamageTexts().Num(), 1);
    EXPECT_EQ(killerHud->GetDamageTexts()[0].m_damage, 60);
    EXPECT_EQ(killerHud->GetDamageTexts()[0].m_type, QDF_XP);
    AQHUD* helperHud = Cast<AQHUD>(ClientController(1)->GetHUD());
    ASSERT_NE(helperHud, nullptr);
    EXPECT_EQ(helperHud->GetDamageTexts().Num(), 0);
}

TEST_F(QGameInfoCoopTest, KillExperienceByVictimKind)
{
    StartServer(2);
    ServerGameState()->m_xpLevelScalingFactor = 0.1f;
    const struct
    {
        const char* name;
        float xpValue;        // AI row; < 0: the victim is the other player's pawn
        int32 victimLevel;    // as the killer sees it
        int32 killerXP;
    } cases[] = {
        {"halves round up", 12.5f, 1, 13},
        {"AI scaled by its level", 50.0f, 3, 60},
        {"pvp kill at level 1", -1.0f, 1, 100},
        {"pvp kill scaled like an AI kill", -1.0f, 3, 120},
    };
    int32 expected = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        APawn* victim = nullptr;
        if (c.xpValue >= 0.0f)
        {
            victim = SpawnAI(c.xpValue, c.victimLevel - 1);
        }
        else
        {
            victim = ServerPlayer(1)->GetPawn();
            ServerState(1)->SetLevel(c.victimLevel);  // also the player pawn's own copy of it
        }
        ASSERT_NE(victim, nullptr);
        EXPECT_EQ(Cast<AQPawn>(victim)->GetLevel(ServerPlayer(0)), c.victimLevel);
        Coop()->Killed(ServerPlayer(0), victim->GetController(), victim, nullptr);
        expected += c.killerXP;
        EXPECT_EQ(ServerState(0)->GetXP(), expected);
    }
}

TEST_F(QGameInfoCoopTest, AssistSharesAreRoundedHalfUp)
{
    StartServer(2);
    AQPawnAI* victim = SpawnAI(10.0f / 3.0f, 0);  // 3.33 for the killer, 2.5 for the helper
    ServerGameState()->m_xpLevelScalingFactor = 0.1f;
    Coop()->m_killAssistXPMultiplier = 0.75f;
    // 3.333 x 0.75 = 2.5 goes up to 3
    victim->RecordDamagingActor(ServerPlayer(1)->GetPawn());
    Coop()->Killed(ServerPlayer(0), victim->GetController(), victim, nullptr);
    EXPECT_EQ(ServerState(0)->GetXP(), 3);
    EXPECT_EQ(ServerState(1)->GetXP(), 3);
}

TEST_F(QGameInfoCoopTest, AKillByAnAIOrOfAPawnWithoutControllerPaysNothing)
{
    StartServer(1);
    AQPawnAI* killerAI = SpawnAI(50.0f);
    AQPawnAI* victim = SpawnAI(50.0f);
    Coop()->Killed(killerAI->GetController(), victim->GetController(), victim, nullptr);
    EXPECT_EQ(ServerState(0)->GetXP(), 0);

    AQPawnAI* loose = SpawnAI(50.0f);
    loose->GetController()->UnPossess();
    Coop()->Killed(ServerPlayer(0), nullptr, loose, nullptr);
    EXPECT_EQ(ServerState(0)->GetXP(), 0);
    EXPECT_TRUE(m_log.Contains(FString::Printf("AQGameInfo_Coop::Killed: Unable to get base XP for kill on pawn %s", *loose->GetName()), "LogQTeamGame",
                               ELogVerbosity::Warning));
}

TEST_F(QGameInfoCoopTest, TheKillersPawnHearsOfTheKill)
{
    StartServer(1);
    AQPlayerController* player = ServerPlayer(0);
    FActorSpawnParameters params;
    params.bNoFail = true;
    AQTestKillerPawn* pawn = ServerWorld()->SpawnActor<AQTestKillerPawn>(AQTestKillerPawn::StaticClass(), FVector(0, 300, 100), FRotator::ZeroRotator, params);
    player->UnPossess();
    player->Possess(pawn);
    AQPawnAI* victim = SpawnAI(5.0f);
    Coop()->Killed(player, victim->GetController(), victim, nullptr);
    ASSERT_EQ(pawn->m_kills.Num(), 1);
    EXPECT_EQ(pawn->m_kills[0].Key, victim);
    EXPECT_EQ(pawn->m_kills[0].Value, pawn);
}

TEST_F(QGameInfoCoopTest, NoRestartWhileTheRespawnTimerRuns)
{
    StartServer(1);
    AQPlayerController* player = ServerPlayer(0);
    APawn* first = player->GetPawn();
    ASSERT_NE(first, nullptr);
    player->UnPossess();
    first->Destroy();
    player->m_isRespawnTimerRunning = true;
    Coop()->RestartPlayer(player);
    EXPECT_EQ(player->GetPawn(), nullptr);
    player->m_isRespawnTimerRunning = false;
    Coop()->RestartPlayer(player);
    EXPECT_NE(player->GetPawn(), nullptr);
}

TEST_F(QGameInfoCoopTest, ChangePlayerTeamMovesOnlyBetweenPlayerTeams)
{
    StartServer(1);
    AQPlayerController* player = ServerPlayer(0);
    AQGameInfo_Coop* gameMode = Coop();
    ASSERT_EQ(player->GetTeamIndex(), QTI_Team0);
    ASSERT_EQ(gameMode->m_teams[0]->m_size, 1);

    EXPECT_FALSE(gameMode->ChangePlayerTeam(player, QTI_Team0));
    EXPECT_EQ(gameMode->m_teams[0]->m_size, 1);

    EXPECT_FALSE(gameMode->ChangePlayerTeam(player, QTI_TeamZombies));
    EXPECT_TRUE(m_log.Contains("Player is trying to change team to AI team", "LogQTeamGame", ELogVerbosity::Warning));
    EXPECT_EQ(player->GetTeamIndex(), QTI_Team0);

    EXPECT_FALSE(gameMode->ChangePlayerTeam(nullptr, QTI_Team5));

    EXPECT_TRUE(gameMode->ChangePlayerTeam(player, QTI_Team5));
    EXPECT_EQ(player->GetTeamIndex(), QTI_Team5);
    EXPECT_EQ(gameMode->m_teams[0]->m_size, 0);
    EXPECT_EQ(gameMode->m_teams[5]->m_size, 1);
    EXPECT_TRUE(m_log.Contains(FString::Printf("AQTeamInfo::RemovePlayer()  %s", *player->GetHumanReadableName()), "LogQTeamGame"));
}
