// The player controller's life over the loopback co-op game: a client joins and gets its controller
// with its components and replicated state, possesses its pawn, dies, waits out the hostile player's
// respawn delay, respawns and leaves; and, on a machine with a HUD, the respawn prompt, the wait's
// subtitle, the respawn input's branches, the HUD's creation and the pawn's health from the profile.
#include "AI/Components/QTrackAIComponent.h"
#include "AI/Replication/QPlayerMovementReplicationComponent.h"
#include "Actor/QParkingLotManager.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Audio/QCombatMusicComponent.h"
#include "Components/QPlayerReplicatedComponentManager.h"
#include "Analytics/QAnalyticsComponent.h"
#include "Components/QActionQueueComponent.h"
#include "Components/QPlayerCharacterPersistenceComponent.h"
#include "CoreTypes/QDamageType.h"
#include "CoreUObject/GarbageCollection.h"
#include "GameFramework/PlayerState.h"
#include "GUI/HUD/QHUD.h"
#include "Online/QBeaconManager.h"
#include "Online/QPlayerMatchmakingComponent.h"
#include "Pawn/Component/QHealthComponent.h"
#include "Pawn/Component/QContextAttackManager.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QCheatManager.h"
#include "RKGame/TestSupport/ProgressionNetTest.h"
#include "RKGameModule.h"
#include "SaveGame/QCharacterProfileSaveGame.h"
#include "Statistics/Achievements/QPlayerAchievementComponent.h"

#include <limits>

namespace
{
// A HUD class that is not the game's.
class AQTestPlainHUD : public AHUD
{
    DECLARE_CLASS(AQTestPlainHUD, AHUD)

public:
    using Super::Super;
};
}  // namespace

IMPLEMENT_CLASS(AQTestPlainHUD, "/Script/RKGameTests", CLASS_None)

class QPlayerControllerLifecycleTest : public FProgressionNetTest
{
protected:
    void SetUp() override
    {
        FProgressionNetTest::SetUp();
        LogQPlayerController.SetVerbosity(ELogVerbosity::Log);
        LogQReplicationManager.SetVerbosity(ELogVerbosity::Log);
    }
    void TearDown() override
    {
        FProgressionNetTest::TearDown();
        LogQPlayerController.ResetVerbosity();
        LogQReplicationManager.ResetVerbosity();
    }
    AQPlayerController* ClientPlayer(int32 client) const { return Cast<AQPlayerController>(ClientController(client)); }
    // Kills the pawn the way a blow does: its health reaches 0 on the server.
    static void Kill(APawn* pawn) { pawn->TakeDamage(100000.0f, FDamageEvent(UQDamageType::StaticClass()), nullptr, nullptr); }
    // Ticks until the server controller has a pawn (or the frames run out).
    void TickUntilPawn(int32 client, int32 frames = 30)
    {
        for (int32 frame = 0; frame < frames && !ServerPlayer(client)->GetPawn(); ++frame) Tick();
        TickFrames(3);  // the pawn reaches the client
    }
};

TEST_F(QPlayerControllerLifecycleTest, KillSelfKillsOnlyACheatPlayersOwnPawnOnTheServerAndTheRespawnFollows)
{
    StartServer(2);
    AQPlayerController* server = ServerPlayer(0);
    AQPlayerController* client = ClientPlayer(0);
    ASSERT_NE(server, nullptr);
    ASSERT_NE(client, nullptr);
    APawn* pawn = server->GetPawn();
    APawn* otherPawn = ServerPlayer(1)->GetPawn();
    ASSERT_NE(Cast<AQPawnPlayer>(pawn), nullptr);
    ASSERT_NE(otherPawn, nullptr);
    client->EnableCheats();  // the client's own cheat manager sends its cheats to the server
    UQCheatManager* clientCheats = Cast<UQCheatManager>(client->CheatManager);
    ASSERT_NE(clientCheats, nullptr);

    // no cheats for this player: the server drops the line, the pawn lives
    ASSERT_EQ(server->CheatManager, nullptr);
    clientCheats->KillSelf();
    TickFrames(3);
    EXPECT_EQ(server->GetPawn(), pawn);
    EXPECT_TRUE(server->IsInState(NAME_Playing));
    EXPECT_TRUE(m_log.Contains("line dropped: KillSelf", "LogQPlayerController", ELogVerbosity::Warning));

    // allowed: the player's own pawn dies on the server, the other player's lives
    server->AddCheats(true);
    ASSERT_NE(server->CheatManager, nullptr);
    clientCheats->KillSelf();
    TickFrames(3);
    EXPECT_EQ(server->GetPawn(), nullptr);
    EXPECT_TRUE(server->IsInState(NAME_Inactive));
    EXPECT_TRUE(m_log.Contains(FString::Printf("UQCheatManager::KillSelf: %s kills its pawn %s", *server->GetName(), *pawn->GetName())));
    EXPECT_EQ(ServerPlayer(1)->GetPawn(), otherPawn);
    EXPECT_FALSE(otherPawn->IsPendingKillPending());
    EXPECT_EQ(client->GetPawn(), nullptr);
    client->DoRespawn();
    TickUntilPawn(0);
    ASSERT_NE(server->GetPawn(), nullptr);
    EXPECT_NE(server->GetPawn(), pawn);

    // without a pawn there is nothing to kill: a warning, nothing else
    Kill(server->GetPawn());
    TickFrames(3);
    ASSERT_EQ(server->GetPawn(), nullptr);
    Cast<UQCheatManager>(server->CheatManager)->KillSelf();
    EXPECT_TRUE(m_log.Contains(FString::Printf("UQCheatManager::KillSelf: %s has no pawn with health to kill", *server->GetName()),
                               "LogQPlayerController", ELogVerbosity::Warning));
}

TEST_F(QPlayerControllerLifecycleTest, TheServerTurnsTheViewOnThatPlayersMachineOnlyAndNeverToANonNumber)
{
    StartServer(2);
    AQPlayerController* client = ClientPlayer(0);
    AQPlayerController* other = ClientPlayer(1);
    ASSERT_NE(client, nullptr);
    ASSERT_NE(other, nullptr);
    const FRotator otherBefore = other->GetControlRotation();

    ServerPlayer(0)->ClientSetRotation(FRotator(-10.0f, 135.0f, 0.0f), true);
    TickFrames(3);
    EXPECT_NEAR(client->GetControlRotation().Yaw, 135.0f, 0.01f);
    EXPECT_NEAR(FRotator::NormalizeAxis(client->GetControlRotation().Pitch), -10.0f, 0.01f);
    EXPECT_NEAR(other->GetControlRotation().Yaw, otherBefore.Yaw, 0.01f);

    ServerPlayer(0)->ClientSetRotation(FRotator(0.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f));
    TickFrames(3);
    EXPECT_NEAR(client->GetControlRotation().Yaw, 135.0f, 0.01f);
    EXPECT_TRUE(m_log.Contains("a rotation that is not a number was asked for; ignored", "LogPlayerController", ELogVerbosity::Warning));
}

TEST_F(QPlayerControllerLifecycleTest, AClientJoinsPossessesDiesWaitsOutTheHostileDelayRespawnsAndLeaves)
{
    StartServer(1);
    AQPlayerController* server = ServerPlayer(0);
    AQPlayerController* client = ClientPlayer(0);
    ASSERT_NE(server, nullptr);
    ASSERT_NE(client, nullptr);

    // the controller's components, with their names, on both sides
    struct FComponentCase
    {
        const char* m_name;
        UClass* m_class;
    };
    const FComponentCase components[] = {
        {"Client Movement Component", UQPlayerMovementReplicationComponent::StaticClass()},
        {"PlayerRepManagerComponent", UQPlayerReplicatedComponentManager::StaticClass()},
        {"ActionQueueComponent", UQActionQueueComponent::StaticClass()},
        {"TrackingAIComponent", UQTrackAIComponent::StaticClass()},
        {"AnalyticsComponent", UQAnalyticsComponent::StaticClass()},
        {"MatchmakingComponent", UQPlayerMatchmakingComponent::StaticClass()},
        {"PlayerAchievementsComponent", UQPlayerAchievementComponent::StaticClass()},
        {"QContextAttackManager", UQContextAttackManager::StaticClass()},
        {"QPlayerCombatMusicComponent", UQCombatMusicComponent::StaticClass()},
    };
    for (AQPlayerController* controller : {server, client})
    {
        for (const FComponentCase& c : components)
        {
            SCOPED_TRACE(c.m_name);
            UActorComponent* component = controller->FindComponentByClass(c.m_class);
            ASSERT_NE(component, nullptr);
            EXPECT_EQ(component->GetFName(), FName(c.m_name));
        }
        EXPECT_NE(controller->m_characterPersistenceComp, nullptr);
        EXPECT_EQ(controller->PrimaryActorTick.TickGroup, TG_DuringPhysics);
        EXPECT_FLOAT_EQ(controller->NetUpdateFrequency, 100.0f);
    }
    // only the server has the player's beacon manager and registers him with the replication manager
    EXPECT_TRUE(server->m_beaconManager.IsValid());
    EXPECT_FALSE(client->m_beaconManager.IsValid());
    EXPECT_TRUE(m_log.Contains(FString::Printf("Adding player %s", *server->GetName()), "LogQReplicationManager", ELogVerbosity::Log));
    EXPECT_EQ(m_log.Count("Adding player"), 1);

    // replicated state reaches the owning client
    server->m_isInfiniteAmmoCheatActivated = true;
    server->m_spawnDirectorDebugData = {FString("director line")};
    TickFrames(3);
    EXPECT_TRUE(client->m_isInfiniteAmmoCheatActivated);
    ASSERT_EQ(client->m_spawnDirectorDebugData.Num(), 1);
    EXPECT_EQ(client->m_spawnDirectorDebugData[0], FString("director line"));

    // possession: the server's pawn, acknowledged by the client, at full health
    APawn* firstPawn = server->GetPawn();
    ASSERT_NE(Cast<AQPawnPlayer>(firstPawn), nullptr);
    APawn* clientFirstPawn = FindClientCopy(0, firstPawn);
    ASSERT_NE(clientFirstPawn, nullptr);
    EXPECT_EQ(client->GetPawn(), clientFirstPawn);
    EXPECT_EQ(client->AcknowledgedPawn, clientFirstPawn);
    EXPECT_TRUE(client->IsInState(NAME_Playing));
    EXPECT_TRUE(server->IsInState(NAME_Playing));
    EXPECT_FLOAT_EQ(firstPawn->FindComponentByClass<UQHealthComponent>()->GetHealth(), Cast<AQPawnPlayer>(firstPawn)->GetMaxHealth());
    EXPECT_TRUE(m_log.Contains(FString::Printf("AQPlayerController::Possess: %s possesses %s", *server->GetName(), *firstPawn->GetName())));
    EXPECT_TRUE(m_log.Contains(FString::Printf("AQPlayerController::AcknowledgePossession: %s acknowledges %s", *client->GetName(),
                                               *clientFirstPawn->GetName())));

    int32 possessionChanges = 0;
    server->OnPossessionChanged.AddLambda([&possessionChanges](AQPlayerController*, APawn*, APawn*) { ++possessionChanges; });

    // a player who is not hostile may respawn as soon as he is dead
    server->m_respawnTimeHostilePlayer = 2.0f;
    Kill(firstPawn);
    TickFrames(3);
    EXPECT_EQ(server->GetPawn(), nullptr);
    EXPECT_TRUE(server->IsInState(NAME_Inactive));
    EXPECT_FALSE(server->m_isRespawnTimerRunning);
    EXPECT_EQ(client->GetPawn(), nullptr);
    EXPECT_TRUE(client->IsInState(NAME_Inactive));
    EXPECT_TRUE(m_log.Contains(FString::Printf("AQPlayerController::BeginInactiveState: %s is inactive, respawn in 0.0 s", *server->GetName())));
    client->DoRespawn();
    TickUntilPawn(0);
    APawn* secondPawn = server->GetPawn();
    ASSERT_NE(secondPawn, nullptr);
    EXPECT_NE(secondPawn, firstPawn);
    EXPECT_TRUE(server->IsInState(NAME_Playing));
    EXPECT_EQ(client->GetPawn(), FindClientCopy(0, secondPawn));
    EXPECT_TRUE(client->IsInState(NAME_Playing));
    EXPECT_GE(possessionChanges, 2);  // lost, then the new one
    EXPECT_TRUE(m_log.Contains(FString::Printf("AQPlayerController::DoRespawn: %s asks to respawn", *client->GetName())));

    // a hostile player waits m_respawnTimeHostilePlayer: his requests are refused meanwhile
    AQPlayerReplicationInfo* serverState = server->GetQPRI();
    ASSERT_NE(serverState, nullptr);
    serverState->SetHostileState(QHS_Hostile);
    TickFrames(3);
    Kill(secondPawn);
    TickFrames(3);
    EXPECT_TRUE(server->m_isRespawnTimerRunning);
    EXPECT_TRUE(m_log.Contains(FString::Printf("AQPlayerController::BeginInactiveState: %s is inactive, respawn in 2.0 s", *server->GetName())));
    client->DoRespawn();
    client->ServerRestartPlayer();  // a client that sends it anyway is refused too
    TickFrames(5);
    EXPECT_EQ(server->GetPawn(), nullptr);
    EXPECT_TRUE(m_log.Contains("not waiting to restart", "LogPlayerController", ELogVerbosity::Warning));

    AdvanceSeconds(2.0f);
    EXPECT_FALSE(server->m_isRespawnTimerRunning);
    EXPECT_FALSE(client->m_isRespawnTimerRunning);
    EXPECT_TRUE(m_log.Contains(FString::Printf("AQPlayerController::RespawnTimerExpired: %s may respawn", *server->GetName())));
    client->DoRespawn();
    TickUntilPawn(0);
    APawn* thirdPawn = server->GetPawn();
    ASSERT_NE(thirdPawn, nullptr);
    EXPECT_EQ(client->GetPawn(), FindClientCopy(0, thirdPawn));
    // alive again: no longer hostile, no prompt (the server has no HUD)
    EXPECT_EQ(serverState->GetHostileState(), QHS_Neutral);
    EXPECT_EQ(server->GetRespawnPromptId(), -1);
    EXPECT_TRUE(m_log.Contains(FString::Printf("AQPlayerController::EndInactiveState: %s is active again", *server->GetName())));

    // leaving: the controller goes with its beacon manager, and says so
    AQBeaconManager* beaconManager = server->m_beaconManager.Get();
    ASSERT_NE(beaconManager, nullptr);
    int32 destroyed = 0;
    const FDelegateHandle handle = AQPlayerController::OnPlayerControllerDestroyed.AddLambda([&destroyed, server](AQPlayerController* gone) {
        if (gone == server) ++destroyed;
    });
    const FString serverName = server->GetName();
    DisconnectClient(0);
    TickFrames(3);
    AQPlayerController::OnPlayerControllerDestroyed.Remove(handle);
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(beaconManager->IsPendingKillPending());
    EXPECT_TRUE(m_log.Contains(FString::Printf("AQPlayerController::Destroyed: %s", *serverName)));
}

// ---------------------------------------------------------------------------------------------
// a machine with a HUD: a standalone game's own player

class QPlayerControllerLocalLifecycleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogQPlayerController.SetVerbosity(ELogVerbosity::Log);
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/ControllerLifecycleMap");
        m_world->SetNetMode(NM_Standalone);
        m_controller = m_world->SpawnActor<AQPlayerController>();
        ASSERT_NE(m_controller, nullptr);
        m_controller->SetAsLocalPlayerController();
        m_controller->OnHudChanged.AddLambda([this](AQPlayerController*) { ++m_hudChanges; });
        m_controller->ClientSetHUD(AQHUD::StaticClass());
        m_hud = m_controller->GetQHUD();
        ASSERT_NE(m_hud, nullptr);
    }
    void TearDown() override
    {
        m_world->DestroyWorld();
        CollectGarbage();
        LogQPlayerController.ResetVerbosity();
    }
    void AdvanceSeconds(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += 0.1f) m_world->Tick(LEVELTICK_All, 0.1f);
    }
    int32 CountPrompts() const
    {
        int32 count = 0;
        for (const FQHUDMessage& message : m_hud->GetHUDMessages()) count += message.m_kind == 4 && message.m_text.ToString() == "to respawn";
        return count;
    }
    AQPawnPlayer* SpawnPlayerPawn()
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        return m_world->SpawnActor<AQPawnPlayer>(AQPawnPlayer::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    }

    FLogCapture m_log;
    UWorld* m_world = nullptr;
    AQPlayerController* m_controller = nullptr;
    AQHUD* m_hud = nullptr;
    int32 m_hudChanges = 0;
};

TEST_F(QPlayerControllerLocalLifecycleTest, TheGameHUDIsAnnouncedAndAnotherClassIsAnErrorTheControllerSurvives)
{
    EXPECT_EQ(m_hudChanges, 1);
    m_controller->ClientSetHUD_Implementation(nullptr);
    EXPECT_TRUE(m_log.Contains("AQPlayerController::ClientSetHUD_Implementation called without a valid HUD class.", "LogQVehicle", ELogVerbosity::Error));
    EXPECT_EQ(m_controller->GetQHUD(), nullptr);
    EXPECT_EQ(m_hudChanges, 1);
    // the client's placeholder is no error
    m_log.Clear();
    m_controller->ClientSetHUD_Implementation(AHUD::StaticClass());
    EXPECT_FALSE(m_log.Contains("AQPlayerController::ClientSetHUD_Implementation"));
    m_controller->ClientSetHUD_Implementation(AQTestPlainHUD::StaticClass());
    EXPECT_NE(m_controller->GetHUD(), nullptr);
    EXPECT_EQ(m_controller->GetQHUD(), nullptr);
    // without a game HUD every prompt step is a no-op
    m_controller->ClearRespawnTimer();
    EXPECT_EQ(m_controller->GetRespawnPromptId(), -1);
}

TEST_F(QPlayerControllerLocalLifecycleTest, TheRespawnWaitShowsItsSubtitleThenOnePrompt)
{
    // no wait: the prompt at once, no timer
    m_controller->StartRespawnTimer(0.0f);
    EXPECT_FALSE(m_controller->m_isRespawnTimerRunning);
    EXPECT_EQ(CountPrompts(), 1);
    EXPECT_NE(m_controller->GetRespawnPromptId(), -1);
    EXPECT_TRUE(m_hud->GetSubtitles().IsEmpty());

    m_controller->StartRespawnTimer(3.0f);
    EXPECT_TRUE(m_controller->m_isRespawnTimerRunning);
    ASSERT_EQ(m_hud->GetSubtitles().Num(), 1);
    EXPECT_EQ(m_hud->GetSubtitles()[0].m_text.ToString(), FString("Waiting to respawn"));
    EXPECT_FLOAT_EQ(m_hud->GetSubtitles()[0].m_durationSeconds, 3.0f);
    AdvanceSeconds(2.5f);
    EXPECT_TRUE(m_controller->m_isRespawnTimerRunning);
    AdvanceSeconds(1.0f);
    EXPECT_FALSE(m_controller->m_isRespawnTimerRunning);
    EXPECT_EQ(CountPrompts(), 1);  // the new prompt replaced the old one
    const int32 promptId = m_controller->GetRespawnPromptId();
    ASSERT_NE(m_hud->FindHUDMessage(promptId), nullptr);

    // alive again: the prompt goes
    m_controller->ChangeState(NAME_Inactive);
    m_controller->ChangeState(NAME_Playing);
    EXPECT_EQ(m_controller->GetRespawnPromptId(), -1);
    EXPECT_EQ(CountPrompts(), 0);
}

TEST_F(QPlayerControllerLocalLifecycleTest, TheRespawnInputWaitsForThePawnToGoOrReportsAStateThatAllowsNone)
{
    AQPawnPlayer* pawn = SpawnPlayerPawn();
    ASSERT_NE(pawn, nullptr);
    m_controller->Possess(pawn);
    ASSERT_EQ(m_controller->GetPawn(), pawn);
    EXPECT_EQ(m_hud->GetOwningQPawn(), pawn);

    // without the death screen the input does nothing while the pawn lives
    m_controller->DoRespawn();
    EXPECT_FALSE(m_controller->IsRespawnPending());
    EXPECT_FALSE(m_hud->IsLoadingScreenShown());

    // with it: the loading screen, and a second try once the pawn is gone
    m_hud->ShowDeathScreen(true);
    m_controller->DoRespawn();
    EXPECT_TRUE(m_controller->IsRespawnPending());
    EXPECT_TRUE(m_hud->IsLoadingScreenShown());
    EXPECT_FLOAT_EQ(m_hud->GetLoadingScreenMinDisplaySeconds(), 4.0f);
    EXPECT_TRUE(m_controller->IsControlRestricted(QCR_Movement));  // the loading screen holds every control
    m_log.Clear();
    // the pawn dies: it goes before the controller turns inactive, and then the request goes out
    m_controller->PawnPendingDestroy(pawn);
    EXPECT_EQ(m_controller->GetPawn(), nullptr);
    EXPECT_TRUE(m_controller->IsInState(NAME_Inactive));
    EXPECT_FALSE(m_controller->IsRespawnPending());
    EXPECT_TRUE(m_log.Contains(FString::Printf("AQPlayerController::DoRespawn: %s asks to respawn", *m_controller->GetName())));
    EXPECT_FALSE(m_log.Contains("unable to respawn"));
    m_hud->ShowLoadingScreen(false, 0.0f);
    EXPECT_FALSE(m_controller->IsControlRestricted(QCR_Movement));

    // playing without a pawn allows no restart
    m_controller->ChangeState(NAME_Playing);
    m_controller->DoRespawn();
    EXPECT_TRUE(m_log.Contains(FString::Printf("AQPlayerController::DoRespawn: unable to respawn %s due to invalid state: Playing", *m_controller->GetName()),
                               "LogQPlayerController", ELogVerbosity::Error));
    EXPECT_FALSE(m_controller->IsRespawnPending());
}

TEST_F(QPlayerControllerLocalLifecycleTest, APossessedPlayerPawnTakesTheProfilesHealthOnlyBetweenZeroAndTheMaximum)
{
    UQCharacterProfileSaveGame* profile = NewObject<UQCharacterProfileSaveGame>(m_controller);
    m_controller->m_characterPersistenceComp->SetCharacterProfile(profile);
    ASSERT_TRUE(m_controller->IsProfileInitialized());
    struct FHealthCase
    {
        float m_stored;
        float m_expectedFractionOfMax;
    };
    const FHealthCase cases[] = {{0.0f, 1.0f}, {-5.0f, 1.0f}, {40.0f, 0.4f}, {100.0f, 1.0f}, {250.0f, 1.0f}};
    for (const FHealthCase& c : cases)
    {
        SCOPED_TRACE(c.m_stored);
        AQPawnPlayer* pawn = SpawnPlayerPawn();
        ASSERT_NE(pawn, nullptr);
        ASSERT_FLOAT_EQ(pawn->GetMaxHealth(), 100.0f);
        profile->m_saveData.m_health = c.m_stored;
        m_controller->Possess(pawn);
        EXPECT_FLOAT_EQ(pawn->FindComponentByClass<UQHealthComponent>()->GetHealth(), c.m_expectedFractionOfMax * pawn->GetMaxHealth());
        m_controller->UnPossess();
        pawn->Destroy();
    }
}

TEST_F(QPlayerControllerLocalLifecycleTest, ANewLifeClearsTheRestrictionsAndKeepsTheProfilesHealthAndPositionCurrent)
{
    UQCharacterProfileSaveGame* profile = NewObject<UQCharacterProfileSaveGame>(m_controller);
    m_controller->m_characterPersistenceComp->SetCharacterProfile(profile);
    AQGameReplicationInfo* gameState = m_world->SpawnActor<AQGameReplicationInfo>();
    m_world->GameState = gameState;
    gameState->m_parkingLotManager = m_world->SpawnActor<AQParkingLotManager>();
    m_controller->SetSingleControlRestriction(QCR_Jump, FName("Cutscene"));
    ASSERT_TRUE(m_controller->IsControlRestricted(QCR_Jump));

    AQPawnPlayer* pawn = SpawnPlayerPawn();
    m_controller->Possess(pawn);
    ASSERT_EQ(m_controller->AcknowledgedPawn, pawn);
    EXPECT_FALSE(m_controller->IsControlRestricted(QCR_Jump)) << "the restart of a new pawn clears what the old life held";

    // the pawn's health goes into the profile as it changes
    UQHealthComponent* health = pawn->FindComponentByClass<UQHealthComponent>();
    health->SetHealth(37.0f);
    EXPECT_FLOAT_EQ(profile->m_saveData.m_health, 37.0f);
    // and its position every few seconds, once it moved far enough
    AdvanceSeconds(5.5f);
    pawn->SetActorLocation(FVector(6000.0f, 0.0f, 0.0f));
    AdvanceSeconds(5.5f);
    EXPECT_FLOAT_EQ(m_controller->GetLastPlayerLocation().X, 6000.0f);  // (it falls meanwhile: no floor here)

    // a profile that arrives later is taken at once: a fresh one stores no health, so the pawn is whole
    m_controller->m_characterPersistenceComp->ResetProfile(FName("QClass_Ranger"));
    EXPECT_FLOAT_EQ(health->GetHealth(), pawn->GetMaxHealth());
}
