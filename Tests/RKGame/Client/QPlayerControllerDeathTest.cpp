// The player controller's suicide call and the handling of its pawn's death, over the loopback co-op
// game: who may end which life when, what the server and the owning client each do once the pawn
// died, and the death screen.
#include "RKGame/Pawn/PawnDamageTestSupport.h"

#include "Components/QPlayerCharacterPersistenceComponent.h"
#include "Engine/World.h"
#include "GameFramework/DamageEvents.h"
#include "GUI/HUD/QHUD.h"
#include "Inventory/QInventory.h"
#include "Net/NetLogLimiter.h"
#include "QPlayerController.h"

namespace
{
// Counts the death penalties the controller was asked for, with the inventory of the last.
class AQTestDeathController : public AQPlayerController
{
    DECLARE_CLASS(AQTestDeathController, AQPlayerController)
public:
    using Super::Super;
    // Replaces the real penalty without calling the base, so the inventory is only recorded and
    // the tests can compare it by address.
    void ApplyDeathPenalty(AQInventory* inventory) override
    {
        ++m_penalties;
        m_penaltyInventory = inventory;
    }
    int32 m_penalties = 0;
    AQInventory* m_penaltyInventory = nullptr;
};

class AQTestDeathGameInfo : public AQTestDamageGameInfo
{
    DECLARE_CLASS(AQTestDeathGameInfo, AQTestDamageGameInfo)
public:
    // Makes joining players get the counting controller; the casts in Server and Remote below
    // would give null with any other class.
    explicit AQTestDeathGameInfo(const FObjectInitializer& init) : Super(init) { PlayerControllerClass = AQTestDeathController::StaticClass(); }
};

IMPLEMENT_CLASS(AQTestDeathController, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestDeathGameInfo, "/Script/RKGameTests", CLASS_None)

class QPlayerControllerDeathTest : public FPawnDamageNetTest
{
protected:
    void SetUp() override
    {
        FPawnDamageNetTest::SetUp();
        // Must be in place before a test calls StartServer, and comes after the base SetUp so that
        // it has the last word.
        m_gameModeClass = AQTestDeathGameInfo::StaticClass();
    }
    void TearDown() override
    {
        // The delegate is static and outlives the test, while the lambda bound to it holds
        // references to the test's local counters. Left bound, it would write to dead variables on
        // a later death.
        AQPlayerController::OnAnyPlayerPawnDied.Clear();
        FPawnDamageNetTest::TearDown();
    }
    // Server and Remote give the two copies of one player's controller, in the server's world and
    // in the client's. Both live in this process, so a test can look at either directly.
    AQTestDeathController* Server(int32 client) const { return Cast<AQTestDeathController>(ServerControllerOf(client)); }
    AQTestDeathController* Remote(int32 client) const { return Cast<AQTestDeathController>(ClientController(client)); }
    // Runs the clock until the server's copy of the pawn has lived `seconds`.
    void AgePawnTo(const APawn* pawn, float seconds)
    {
        const float age = ServerWorld()->GetTimeSeconds() - pawn->CreationTime;
        // A pawn that is already old enough is left as it is; otherwise only the missing time is
        // run.
        if (age < seconds) AdvanceSeconds(seconds - age);
    }
    float PawnAge(const APawn* pawn) const { return ServerWorld()->GetTimeSeconds() - pawn->CreationTime; }
};
}  // namespace

TEST_F(QPlayerControllerDeathTest, SuicideEndsOnlyAPawnOlderThanTwoSecondsWithTheControllersDamageType)
{
    StartServer(2);
    AQTestDamagePlayerPawn* pawn = ServerPawn(0);
    AQTestDamagePlayerPawn* other = ServerPawn(1);
    ASSERT_NE(pawn, nullptr);
    ASSERT_NE(Remote(0), nullptr);
    // Set on the server's copy only, since that is where the suicide is carried out.
    Server(0)->m_suicideDamagetype = UQTestUnresistedDamageType::StaticClass();

    // too young: refused, logged, nothing changes; the client may ask again
    AgePawnTo(pawn, 1.0f);
    // Calls the server function directly, so the server's age check is what gets tested, not the
    // checks Suicide makes on the client.
    Remote(0)->ServerSuicide();
    TickFrames(2);
    // Guards the premise: the request and the frames after it must still fall within the minimum
    // age, or the refusal would prove nothing.
    ASSERT_LE(PawnAge(pawn), AQPlayerController::SuicideMinPawnAgeSeconds);
    EXPECT_FALSE(pawn->IsDead());
    EXPECT_FLOAT_EQ(pawn->GetHealth(), pawn->GetMaxHealth());
    EXPECT_TRUE(DamageGameMode()->m_kills.IsEmpty());
    EXPECT_GE(m_log.Count("AQPlayerController::ServerSuicide:", "LogQPlayerController", ELogVerbosity::Warning), 1);
    EXPECT_NE(ServerConnectionOf(0), nullptr) << "an early request is no broken message: the player stays";

    AgePawnTo(pawn, 2.1f);
    Remote(0)->ServerSuicide();
    TickFrames(3);
    EXPECT_TRUE(pawn->IsDead());
    ASSERT_EQ(DamageGameMode()->m_kills.Num(), 1);
    const AQTestDamageGameInfo::FKill& kill = DamageGameMode()->m_kills[0];
    EXPECT_EQ(kill.m_killedPawn, pawn);
    EXPECT_EQ(kill.m_killedPlayer, Server(0));
    ASSERT_NE(kill.m_damageType, nullptr);
    EXPECT_TRUE(kill.m_damageType->IsA(UQTestUnresistedDamageType::StaticClass()));
    // only the caller's own pawn: the other player lives on
    EXPECT_FALSE(other->IsDead());
    EXPECT_FLOAT_EQ(other->GetHealth(), other->GetMaxHealth());
}

TEST_F(QPlayerControllerDeathTest, SuicideIsNotSentWhileSpectatingOrInactive)
{
    StartServer(1);
    AQTestDamagePlayerPawn* pawn = ServerPawn(0);
    ASSERT_NE(pawn, nullptr);
    Server(0)->m_suicideDamagetype = UQTestUnresistedDamageType::StaticClass();
    // Old enough to pass the age check, so a surviving pawn can be explained only by the
    // controller's state.
    AgePawnTo(pawn, 2.5f);
    for (const FName state : {NAME_Spectating, NAME_Inactive})
    {
        SCOPED_TRACE(*state.ToString());
        // The state changes on the client's copy alone, and Suicide, unlike ServerSuicide, looks
        // at it before sending.
        Remote(0)->ChangeState(state);
        Remote(0)->Suicide();
        TickFrames(3);
        EXPECT_FALSE(pawn->IsDead());
    }
    // The same pawn dies once the client plays again, which shows that the state was what held the
    // two earlier calls back.
    Remote(0)->ChangeState(NAME_Playing);
    Remote(0)->Suicide();
    TickFrames(3);
    EXPECT_TRUE(pawn->IsDead());
}

TEST_F(QPlayerControllerDeathTest, ARemotePlayersDeathRunsThePenaltyOnTheServerAndOneClientCall)
{
    StartServer(2);
    AQTestDamagePlayerPawn* pawn = ServerPawn(0);
    ASSERT_NE(pawn, nullptr);
    ASSERT_NE(Remote(0), nullptr);
    TickFrames(3);
    // Read before the death, so the later comparison doesn't depend on what dying does to the
    // pawn's inventory.
    AQInventory* inventory = pawn->GetInventory();
    int32 serverDied = 0, clientDied = 0, otherClientDied = 0, anyDied = 0;
    AQPawnPlayer* toldPawn = nullptr;
    Server(0)->OnPawnDied.AddLambda([&](AQPawnPlayer* p) { ++serverDied; toldPawn = p; });
    Remote(0)->OnPawnDied.AddLambda([&](AQPawnPlayer*) { ++clientDied; });
    Remote(1)->OnPawnDied.AddLambda([&](AQPawnPlayer*) { ++otherClientDied; });
    // Shared by all controllers of the process: the death is announced once by the server's copy
    // and once by the owning client's, which gives the 2 expected below.
    AQPlayerController::OnAnyPlayerPawnDied.AddLambda([&](AQPlayerController*) { ++anyDied; });
    UQPlayerCharacterPersistenceComponent* clientProfile = Remote(0)->m_characterPersistenceComp;
    ASSERT_NE(clientProfile, nullptr);
    // These starting values matter: the flag checked at the end has to change from false to true
    // on a client that may save.
    ASSERT_TRUE(clientProfile->IsAutoSaveAllowed());
    EXPECT_FALSE(clientProfile->m_pawnDied);
    // The two limits differ on purpose, so a target of -60 afterwards can only come from the saved
    // value.
    Remote(0)->m_savedViewPitchMin = -60.0f;
    Remote(0)->m_targetViewPitchMin = -30.0f;

    pawn->TakeDamage(500.0f, PointHit(500.0f, FName("Spine"), UQTestBluntDamageType::StaticClass()), Server(0), pawn);
    ASSERT_TRUE(pawn->IsDead());
    TickFrames(5);

    EXPECT_EQ(Server(0)->m_penalties, 1);
    EXPECT_EQ(Server(0)->m_penaltyInventory, inventory);
    EXPECT_EQ(Remote(0)->m_penalties, 0) << "the penalty is the server's";
    EXPECT_EQ(serverDied, 1);
    EXPECT_EQ(toldPawn, pawn);
    EXPECT_EQ(clientDied, 1) << "exactly one client call";
    EXPECT_EQ(otherClientDied, 0);
    EXPECT_EQ(anyDied, 2) << "the server's copy and the owning client's, all in one process";
    // the owning client holds its saves back and keeps no health; the camera's standing limit returns
    EXPECT_TRUE(clientProfile->m_pawnDied);
    // The client's profile may not be initialised in this setup; its health is read only if it is.
    if (Remote(0)->IsProfileInitialized()) EXPECT_EQ(Remote(0)->GetCharacterProfileData(false).m_health, 0.0f);
    EXPECT_FLOAT_EQ(Remote(0)->m_targetViewPitchMin, -60.0f);
    // the dedicated server may not save: its copy of the profile stays as it was
    EXPECT_FALSE(Server(0)->m_characterPersistenceComp->m_pawnDied);
}

TEST_F(QPlayerControllerDeathTest, ADeathAfterThePawnWasReleasedIsNotHeard)
{
    StartServer(1);
    AQTestDamagePlayerPawn* pawn = ServerPawn(0);
    ASSERT_NE(pawn, nullptr);
    TickFrames(3);
    // Releasing the pawn before the damage cuts the link between the death and the controller. The
    // damage also names no instigator, so nothing else ties it to this player.
    Server(0)->UnPossess();
    pawn->TakeDamage(500.0f, PointHit(500.0f, FName("Spine"), UQTestBluntDamageType::StaticClass()), nullptr, nullptr);
    TickFrames(5);
    EXPECT_EQ(Server(0)->m_penalties, 0);
    EXPECT_FALSE(Remote(0)->m_characterPersistenceComp->m_pawnDied);
}

TEST_F(QPlayerControllerDeathTest, TheDeathScreenNeedsTheGamesHUD)
{
    StartServer(1);
    TickFrames(3);
    EXPECT_FALSE(Server(0)->ShowDeathScreen(true)) << "a dedicated server has no HUD";
    AQHUD* hud = Remote(0)->GetQHUD();
    // The client may have no HUD of the game's class yet; one is then spawned in the client's
    // world, owned by its controller and entered as MyHUD by hand.
    if (!hud)
    {
        FActorSpawnParameters params;
        params.Owner = Remote(0);
        hud = ClientWorld(0)->SpawnActor<AQHUD>(AQHUD::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        Remote(0)->MyHUD = hud;
    }
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(Remote(0)->ShowDeathScreen(true));
    EXPECT_TRUE(hud->IsDeathScreenShown());
    // The return value tells whether the screen is now shown, so false is the right answer to
    // hiding it, just as it is where there is no HUD.
    EXPECT_FALSE(Remote(0)->ShowDeathScreen(false));
    EXPECT_FALSE(hud->IsDeathScreenShown());
}
