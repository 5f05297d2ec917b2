// Death and dying over the loopback co-op game: the kill report to the game mode, the death record
// and the multicasts, the replay of a torn-off client, a death without animation, health emptied by
// ModifyHealth, the vehicle's credit, the weak state, and the checks of the damage and health
// server calls.
#include "RKGame/Pawn/PawnDamageTestSupport.h"

#include "AI/Controllers/QAIController.h"
#include "Components/SkeletalMeshComponent.h"
#include "Pawn/Component/QHealthComponent.h"
#include "Profile/QRKProfileManager.h"
#include "RKGame/TestSupport/AchievementRowsScope.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"
#include "Statistics/Achievements/QAchievementsSystem.h"
#include "Statistics/LocalPersistentDataSystem/QLocalPersistentDataSystem.h"
#include "Trait/QTrait_Death.h"
#include "Vehicle/QVehicle.h"
#include "Weapons/QWeapon.h"

namespace
{
class AQTestDeathWeapon : public AQWeapon
{
    DECLARE_CLASS(AQTestDeathWeapon, AQWeapon)
public:
    using Super::Super;
};

// Records what reached the pawn's OnDied.
struct FDiedRecord
{
    // Kept as a count rather than a flag, so a death announced twice would show as 2.
    int32 m_count = 0;
    float m_damage = 0.0f;
    AQPawn* m_killer = nullptr;
    const UDamageType* m_type = nullptr;
};
}

IMPLEMENT_CLASS(AQTestDeathWeapon, "/Script/RKGameTests", CLASS_None)

class QPawnDeathTest : public FPawnDamageNetTest
{
protected:
    // A blow along +X with its own stability.
    static FPointDamageEvent Blow(float damage, float stability, UClass* type = UQTestBluntDamageType::StaticClass())
    {
        // The hit location is fixed at (510, 5, 150) and the bone at Spine; the tests below look
        // for exactly these values in the death record.
        FPointDamageEvent event = PointHit(damage, FName("Spine"), type, FVector(510.0f, 5.0f, 150.0f));
        // The stability is what becomes the push of the death: with 40 the record's
        // m_tearOffMomentum is (40, 0, 0), whatever the damage was.
        event.m_stabilityDamage = stability;
        return event;
    }
};

TEST_F(QPawnDeathTest, AKillRecordsTheDeathTellsEveryMachineAndReachesTheGameMode)
{
    StartServer(2);
    AQTestDamagePawn* victim = SpawnVictim();
    // The controller has to be read before the blow. The death detaches it from the pawn, so
    // afterwards GetController() returns null and there would be nothing to compare the reported
    // m_killedPlayer with.
    AController* victimController = victim->GetController();
    FDiedRecord died;
    // The lambda writes into a local by reference, so the record must stay alive for as long as
    // the victim can still broadcast OnDied.
    victim->OnDied.AddLambda([&died](float damage, AQPawn* killer, const UDamageType* type) {
        ++died.m_count;
        died.m_damage = damage;
        died.m_killer = killer;
        died.m_type = type;
    });
    // Gives both clients time to receive their copy of the victim. Without a copy in place there
    // would be no pawn on the client for the death multicasts to run on.
    TickFrames(3);

    // The victim has 100 health, so 150 kills in one blow. The record is expected to keep the full
    // 150, not just the 100 that was left to lose.
    victim->TakeDamage(150.0f, Blow(150.0f, 40.0f), ServerPlayer(0), ServerPawn(0));
    EXPECT_TRUE(victim->IsDead());
    EXPECT_TRUE(victim->m_hasPlayedDeath);
    EXPECT_FLOAT_EQ(victim->m_pawnDiedTimeStamp, ServerWorld()->GetTimeSeconds());
    // the record
    EXPECT_FLOAT_EQ(victim->m_deathData.m_damage, 150.0f);
    EXPECT_EQ(victim->m_deathData.m_hitBoneName, FName("Spine"));
    EXPECT_TRUE(victim->m_deathData.m_takeHitLocation.Equals(FVector(510.0f, 5.0f, 150.0f)));
    // Stability 40 along the blow's direction +X gives (40, 0, 0).
    EXPECT_TRUE(victim->m_deathData.m_tearOffMomentum.Equals(FVector(40.0f, 0.0f, 0.0f)));
    EXPECT_EQ(victim->m_deathData.m_hitDamageTypeClass.Get(), UQTestBluntDamageType::StaticClass());
    // what a death reports
    ASSERT_EQ(DamageGameMode()->m_kills.Num(), 1);
    // The game mode is told of controllers on both sides, while OnDied hands its listeners the
    // killer's pawn.
    EXPECT_EQ(DamageGameMode()->m_kills[0].m_killer, ServerPlayer(0));
    EXPECT_EQ(DamageGameMode()->m_kills[0].m_killedPlayer, victimController);
    EXPECT_EQ(died.m_count, 1);
    EXPECT_EQ(died.m_killer, ServerPawn(0));
    // OnDied passes a damage type object, which is the class's default object; the record holds
    // the class itself.
    EXPECT_EQ(died.m_type, UQTestBluntDamageType::StaticClass()->GetDefaultObject());
    EXPECT_EQ(victim->m_onPlayDyingCount, 1);
    EXPECT_EQ(victim->m_onDiedRepCount, 1);
    EXPECT_EQ(victim->m_lastKillerController, ServerPlayer(0));
    EXPECT_EQ(victim->Feats()->m_removeAllCount, 1);
    // the post-death step
    EXPECT_TRUE(victim->m_pawnHealth->m_isDying);
    // A torn-off actor no longer replicates. Whatever a client needs to show the death must
    // therefore reach it with or before the tear-off.
    EXPECT_TRUE(victim->bTearOff);
    EXPECT_EQ(victim->GetController(), nullptr);
    // A life span above zero means the body is on a timer and will be destroyed without further
    // calls.
    EXPECT_GT(victim->GetLifeSpan(), 0.0f);

    TickFrames(3);
    for (int32 client : {0, 1})
    {
        SCOPED_TRACE(client);
        AQTestDamagePawn* copy = FindClientCopy(client, victim);
        // Once the victim is torn off, the lookup through the network may come back empty. The
        // copy is then searched by the server's object name in the client's persistent level.
        if (!copy) copy = Cast<AQTestDamagePawn>(StaticFindObjectFast(AQTestDamagePawn::StaticClass(), ClientWorld(client)->PersistentLevel, victim->GetFName()));
        ASSERT_NE(copy, nullptr);
        // Exactly one: zero would mean the multicast was lost, two that the multicast and a replay
        // from the record both ran.
        EXPECT_EQ(copy->m_onPlayDyingCount, 1);
        EXPECT_EQ(copy->m_onDiedRepCount, 1);
        // it saw the multicast: no replay on top
        EXPECT_EQ(copy->m_playDyingCount, 0);
        EXPECT_TRUE(copy->m_hasPlayedDeath);
        EXPECT_TRUE(copy->IsDead());
        // The push is compared on the client as well, because each machine plays the death from
        // its own copy of the record.
        EXPECT_TRUE(copy->m_deathData.m_tearOffMomentum.Equals(FVector(40.0f, 0.0f, 0.0f)));
    }
}

TEST_F(QPawnDeathTest, ATornOffClientThatMissedTheDeathReplaysItFromTheRecord)
{
    StartServer(1);
    AQTestDamagePawn* victim = SpawnVictim();
    TickFrames(3);
    AQTestDamagePawn* copy = FindClientCopy(0, victim);
    ASSERT_NE(copy, nullptr);
    // Set on the client's copy only, and before the blow. The server's victim dies as usual, while
    // this copy has to get its death from the replicated record.
    copy->m_missDeathMulticast = true;
    // The record starts out empty, so the values checked after the kill can only have come from
    // this death.
    EXPECT_EQ(copy->m_deathData.m_damage, 0.0f);

    // Uses the cut type instead of Blow's default blunt one, so the type check further down fails
    // if the replay falls back on some other damage type.
    victim->TakeDamage(150.0f, Blow(150.0f, 40.0f, UQTestCutDamageType::StaticClass()), ServerPlayer(0), ServerPawn(0));
    TickFrames(3);
    // The counterpart of the test above, where this counter stays 0: here PlayDying runs on the
    // client, once, and leads to the same single OnPlayDying.
    EXPECT_EQ(copy->m_playDyingCount, 1);
    EXPECT_EQ(copy->m_onPlayDyingCount, 1);
    EXPECT_TRUE(copy->m_hasPlayedDeath);
    EXPECT_TRUE(copy->m_pawnHealth->m_isDying);
    EXPECT_TRUE(copy->IsDead());
    // the same death: damage, type, bone, place and push
    EXPECT_FLOAT_EQ(copy->m_deathData.m_damage, victim->m_deathData.m_damage);
    EXPECT_EQ(copy->m_deathData.m_hitDamageTypeClass.Get(), UQTestCutDamageType::StaticClass());
    EXPECT_EQ(copy->m_deathData.m_hitBoneName, FName("Spine"));
    EXPECT_TRUE(copy->m_deathData.m_takeHitLocation.Equals(FVector(510.0f, 5.0f, 150.0f)));
    // This is the push that the replay handed to the dying code, not the replicated field. It is
    // compared with a tolerance of 0.001 for each component.
    EXPECT_TRUE(copy->m_lastDyingMomentum.Equals(FVector(40.0f, 0.0f, 0.0f), 1e-3f));
    // once
    copy->PlayDeathFromDeathData();
    // A second direct call must change nothing, since the pawn has already played its death.
    EXPECT_EQ(copy->m_playDyingCount, 1);
}

TEST_F(QPawnDeathTest, ADeathWithoutAnimationStillRecordsAndAnnouncesIt)
{
    StartServer(1);
    AQTestDamagePawn* victim = SpawnVictim();
    // The precondition of the whole test: with an animation instance on the mesh the death could
    // take the animated path and prove nothing here.
    ASSERT_EQ(victim->GetMesh()->GetAnimInstance(), nullptr);
    UQTrait_Death* deathTrait = NewObject<UQTrait_Death>(victim, UQTrait_Death::StaticClass(), FName("DeathTrait"));
    // The trait is found by name, so m_name and the pawn's m_traitDeathName have to be equal. Both
    // are set before the blow, because the death is what starts the trait.
    deathTrait->m_name = FName("Death");
    victim->m_traits.Add(deathTrait);
    victim->m_traitDeathName = FName("Death");
    TickFrames(3);
    victim->TakeDamage(120.0f, Blow(120.0f, 10.0f), ServerPlayer(0), ServerPawn(0));
    EXPECT_TRUE(victim->m_hasPlayedDeath);
    EXPECT_TRUE(deathTrait->IsTraitRunning());
    // The record is filled without an animation too: stability 10 along +X gives (10, 0, 0).
    EXPECT_TRUE(victim->m_deathData.m_tearOffMomentum.Equals(FVector(10.0f, 0.0f, 0.0f)));
    EXPECT_EQ(victim->m_onPlayDyingCount, 1);
    EXPECT_TRUE(victim->bTearOff);
    TickFrames(3);
    AQTestDamagePawn* copy = FindClientCopy(0, victim);
    // The same fallback by name as in the first test, for a copy that is no longer found through
    // the network once it is torn off.
    if (!copy) copy = Cast<AQTestDamagePawn>(StaticFindObjectFast(AQTestDamagePawn::StaticClass(), ClientWorld(0)->PersistentLevel, victim->GetFName()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_onPlayDyingCount, 1);
}

TEST_F(QPawnDeathTest, OnlyAnAIPawnThePoolGaveOutStaysUntornAtItsDeathForThePoolToTakeBack)
{
    StartServer(1);
    struct Case
    {
        const char* what;
        QE_DecidedSpawningState state;
        // Expected value of bTearOff on the server's victim after its death.
        bool tornOff;
    };
    for (const Case& c : {Case{"spawned at runtime", QE_DecidedSpawningState::Runtime, true},
                          Case{"taken from the pool", QE_DecidedSpawningState::FromPool, false}})
    {
        // Each case needs a fresh victim, because a dead pawn can not die again.
        AQTestDamagePawn* victim = SpawnVictim();
        // The state must be in place before the blow, since the death itself decides whether to
        // tear off. Nothing else differs between the two cases.
        victim->m_spawningState = c.state;
        TickFrames(3);
        victim->TakeDamage(120.0f, Blow(120.0f, 10.0f), ServerPlayer(0), ServerPawn(0));
        EXPECT_TRUE(victim->IsDead()) << c.what;
        // A pawn from the pool still counts as dead, yet it must go on replicating: tearing off
        // can not be undone for a pawn that is to be used again.
        EXPECT_EQ(victim->bTearOff, c.tornOff) << c.what;
    }
}

TEST_F(QPawnDeathTest, TheStabilityOfTheRecordComesFromTheBlowOrTheLastStabilityDamage)
{
    StartServer(1);
    struct FCase
    {
        const char* Name;
        // Only a value above zero counts as the blow's own: 30 is used as it is, while 0 and -1
        // both give way to LastStability.
        float EventStability;
        float LastStability;
        // Length of the expected push along +X. In the third case -1 is replaced by the 7 taken
        // last; in the fourth there is nothing to fall back on, so the push is zero and not -1.
        float Expected;
    };
    const FCase cases[] = {
        {"the blow's own", 30.0f, 7.0f, 30.0f},
        {"none in the blow: the last taken", 0.0f, 7.0f, 7.0f},
        {"a blow that asks for a derived value: the last taken", -1.0f, 7.0f, 7.0f},
        {"nothing anywhere", -1.0f, 0.0f, 0.0f},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        AQTestDamagePawn* victim = SpawnVictim();
        // Seeds the last stability damage without any health damage, so the pawn is still alive
        // when PlayDying is called.
        victim->TakeStabilityDamage(c.LastStability, nullptr, nullptr, FVector::ZeroVector, FVector::ZeroVector, NAME_None, nullptr, false);
        ASSERT_EQ(victim->GetLastStabilityDamage(), c.LastStability);
        FPointDamageEvent blow = Blow(100.0f, c.EventStability);
        // PlayDying is called directly instead of through TakeDamage, so the record is built from
        // just this blow and the value seeded above. Instigator and causer may both be null.
        victim->PlayDying(100.0f, blow, nullptr, nullptr);
        EXPECT_TRUE(victim->m_deathData.m_tearOffMomentum.Equals(FVector(c.Expected, 0.0f, 0.0f)));
    }
}

TEST_F(QPawnDeathTest, HealthEmptiedByModifyHealthIsADeath)
{
    StartServer(1);
    AQTestDamagePawn* victim = SpawnVictim();
    victim->ModifyHealth(-30.0f, false);
    EXPECT_FLOAT_EQ(victim->GetHealth(), 70.0f);
    EXPECT_FALSE(victim->IsDead());
    // 70 - 500 would be -430; health stops at 0, and reaching 0 is what starts the death.
    victim->ModifyHealth(-500.0f, false);
    EXPECT_EQ(victim->GetHealth(), 0.0f);
    EXPECT_TRUE(victim->IsDead());
    EXPECT_TRUE(victim->m_pawnHealth->m_isDying);
    EXPECT_TRUE(victim->m_hasPlayedDeath);
    EXPECT_EQ(DamageGameMode()->m_kills.Num(), 0);  // nobody killed it: the game mode hears only of kills
    // There was no blow to take a damage type from, so the record holds the base class rather than
    // null.
    EXPECT_EQ(victim->m_deathData.m_hitDamageTypeClass.Get(), UQDamageType::StaticClass());
}

TEST_F(QPawnDeathTest, ModifyHealthClampsAndPaysHealingOnlyForAGain)
{
    StartServer(2);
    // The upper threshold of 100000 lies far beyond the 25 points earned here, so the XP
    // difference can be compared directly.
    UseThresholds(MakeThresholds({0, 100000}));
    AQTestDamagePlayerPawn* pawn = ServerPawn(0);
    // The starting XP is read and not assumed to be 0; the checks below look at the difference
    // only.
    const int32 otherXP = ServerState(1)->GetXP();
    pawn->ModifyHealth(25.0f, false);  // at full health: nothing
    EXPECT_EQ(pawn->GetHealth(), 100.0f);
    EXPECT_EQ(ServerState(1)->GetXP(), otherXP);
    // 100 - 40 = 60, then 60 + 25 = 85. The loss pays nothing, the gain pays 25, so the other
    // player ends 25 points up.
    pawn->ModifyHealth(-40.0f, true);
    pawn->ModifyHealth(25.0f, true);
    EXPECT_FLOAT_EQ(pawn->GetHealth(), 85.0f);
    EXPECT_EQ(ServerState(1)->GetXP(), otherXP + 25);  // the other player earns the healing
    // NaN fails every comparison, so limiting the value to a range can not be relied on to stop
    // it. The health must stay at 85 instead of turning into NaN or jumping to a limit.
    pawn->ModifyHealth(std::numeric_limits<float>::quiet_NaN(), true);
    EXPECT_FLOAT_EQ(pawn->GetHealth(), 85.0f);
    pawn->ResetHealth();
    EXPECT_EQ(pawn->GetHealth(), 100.0f);
}

TEST_F(QPawnDeathTest, AVehicleThatKillsOnItsOwnCreditsItsDriver)
{
    StartServer(1);
    AQTestDamagePawn* victim = SpawnVictim();
    FActorSpawnParameters params;
    // Lets the spawn go through even where it would otherwise be turned down.
    params.bNoFail = true;
    AQVehicle* vehicle = ServerWorld()->SpawnActor<AQVehicle>(AQVehicle::StaticClass(), FVector(0.0f, 300.0f, 100.0f), FRotator::ZeroRotator, params);
    AQAIController* driver = ServerWorld()->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    // The vehicle has to be possessed before the blow, because its controller is the only way to a
    // killer in this test.
    driver->Possess(vehicle);
    ASSERT_EQ(vehicle->GetController(), driver);
    // The instigator is null and the vehicle is the causer. The game mode must still be given a
    // killer, which is the controller found on the vehicle.
    victim->TakeDamage(200.0f, Blow(200.0f, 0.0f), nullptr, vehicle);
    ASSERT_EQ(DamageGameMode()->m_kills.Num(), 1);
    EXPECT_EQ(DamageGameMode()->m_kills[0].m_killer, driver);
}

TEST_F(QPawnDeathTest, TheWeakStateHealsToAQuarterAndEndsAfterItsCooldown)
{
    // No clients are needed: the state is looked at on the server's pawn only.
    StartServer(0);
    struct FCase
    {
        float Health;
        float Cooldown;
        float ExpectedHealth;
        bool Weak;
    };
    // A quarter of 100 health is 25. At 10 the pawn is raised to 25; at 60 it is already above and
    // keeps its 60. With a cooldown of 0 the state is over as soon as StartWeakState returns.
    const FCase cases[] = {{10.0f, 0.0f, 25.0f, false}, {10.0f, 1.0f, 25.0f, true}, {60.0f, 1.0f, 60.0f, true}};
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Health);
        AQTestDamagePawn* pawn = SpawnVictim();
        pawn->m_pawnHealth->SetHealth(c.Health);
        pawn->StartWeakState(c.Cooldown);
        EXPECT_FLOAT_EQ(pawn->GetHealth(), c.ExpectedHealth);
        EXPECT_EQ(pawn->m_isInWeakState, c.Weak);
        // 1.2 seconds is longer than the longest cooldown of 1, so the state must have ended in
        // every case.
        AdvanceSeconds(1.2f);
        EXPECT_FALSE(pawn->m_isInWeakState);
    }
}

TEST_F(QPawnDeathTest, IsDownFollowsTheDownFlagWhileAlive)
{
    StartServer(0);
    AQTestDamagePawn* pawn = SpawnVictim();
    EXPECT_FALSE(pawn->IsDown());
    pawn->SetIsDown(true);
    EXPECT_TRUE(pawn->IsDown());
    // Set by hand with health still full: IsDead follows this flag, and a dead pawn is no longer
    // down although its down flag was never cleared.
    pawn->m_hasPlayedDeath = true;
    EXPECT_TRUE(pawn->IsDead());
    EXPECT_FALSE(pawn->IsDown());
}

// ---------------------------------------------------------------------------------------------
// server calls

TEST_F(QPawnDeathTest, TheDamageServerCallAcceptsOnlyTheCallersOwnClaims)
{
    StartServer(2);
    AQTestDamagePlayerPawn* own = ServerPawn(0);
    // The call has to start from the client's copy of its own pawn, while the effect is read from
    // the server's pawn in own.
    APawn* clientPawn = ClientController(0)->GetPawn();
    ASSERT_NE(clientPawn, nullptr);
    AQPawn* ownCopy = Cast<AQPawn>(clientPawn);
    ASSERT_NE(ownCopy, nullptr);
    // A player controller normally exists only on the server and on its owner's machine, so client
    // 0 is likely to have no copy of the other one. A null here skips the instigator check further
    // down.
    AController* otherController = ClientController(1) ? FindClientCopy(0, ServerControllerOf(1)) : nullptr;
    AActor* otherPawn = FindClientCopy(0, ServerPawn(1));
    ASSERT_NE(otherPawn, nullptr);
    FDamageEvent event(UQTestBluntDamageType::StaticClass());

    struct FCase
    {
        const char* Name;
        float Damage;
        AController* Instigator;
        AActor* Causer;
        // The cases share one pawn, so the health runs on from case to case: 100, 100, 90, 85.
        // Changing their order or adding one changes the expected values after it.
        float ExpectedHealth;
        // The warning expected from the server; null where the call is accepted, and then the log
        // is not looked at.
        const char* Log;
    };
    const FCase cases[] = {
        {"another player's pawn as causer", 10.0f, ClientController(0), otherPawn, 100.0f, "which is neither its pawn nor held by it; ignored"},
        {"more than a hit can deal", 1000.0f, ClientController(0), clientPawn, 100.0f, "more than the 100.000000 a hit can deal; ignored"},
        {"its own claim", 10.0f, ClientController(0), clientPawn, 90.0f, nullptr},
        {"no instigator, no causer", 5.0f, nullptr, nullptr, 85.0f, nullptr},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Cleared for each case, so that a warning left by an earlier one can not satisfy the
        // check.
        m_log.Clear();
        ownCopy->ServerTakeDamage(c.Damage, event, c.Instigator, c.Causer);
        // The call needs a few frames to reach the server before the health can be read.
        TickFrames(3);
        EXPECT_FLOAT_EQ(own->GetHealth(), c.ExpectedHealth);
        if (c.Log)
        {
            EXPECT_TRUE(m_log.Contains(c.Log, "LogQPawn", ELogVerbosity::Warning));
        }
    }
    // another player's controller as instigator: refused (it travels only when the client has it)
    if (otherController)
    {
        ownCopy->ServerTakeDamage(10.0f, event, otherController, nullptr);
        TickFrames(3);
        EXPECT_FLOAT_EQ(own->GetHealth(), 85.0f);
    }
    // a call on another player's pawn never leaves the client
    AQTestDamagePlayerPawn* other = ServerPawn(1);
    // A server call is sent only from an actor that the client's own connection owns, which the
    // other player's pawn is not.
    Cast<AQPawn>(otherPawn)->ServerTakeDamage(10.0f, event, nullptr, nullptr);
    TickFrames(3);
    EXPECT_EQ(other->GetHealth(), 100.0f);
    // a number no hit has drops the sender
    ownCopy->ServerTakeDamage(std::numeric_limits<float>::infinity(), event, nullptr, nullptr);
    TickFrames(3);
    EXPECT_FLOAT_EQ(own->GetHealth(), 85.0f);
    // An excessive but finite damage is ignored with a warning and the player stays; infinity
    // closes the connection. This has to be the last step, because client 0 can send nothing
    // afterwards.
    EXPECT_EQ(ServerConnectionOf(0), nullptr);
}

TEST_F(QPawnDeathTest, TheHealthServerCallActsOnTheCallersOwnPawnOnly)
{
    StartServer(2);
    AQTestDamagePlayerPawn* own = ServerPawn(0);
    AQTestDamagePlayerPawn* other = ServerPawn(1);
    AQPawn* ownCopy = Cast<AQPawn>(ClientController(0)->GetPawn());
    ASSERT_NE(ownCopy, nullptr);
    AQPawn* otherCopy = FindClientCopy(0, static_cast<AQPawn*>(other));
    ASSERT_NE(otherCopy, nullptr);
    // Both calls are made on client 0. Only the one on its own pawn gets through to the server:
    // 100 - 20 = 80 there, while the other pawn stays at 100.
    ownCopy->ModifyHealth(-20.0f, false);
    otherCopy->ModifyHealth(-20.0f, false);
    TickFrames(3);
    EXPECT_FLOAT_EQ(own->GetHealth(), 80.0f);
    EXPECT_EQ(other->GetHealth(), 100.0f);
    // a number that is none drops the sender
    ownCopy->ServerModifyHealth(std::numeric_limits<float>::quiet_NaN(), false);
    TickFrames(3);
    EXPECT_FLOAT_EQ(own->GetHealth(), 80.0f);
    // As with an infinite damage, the sender loses its connection, so no further call from client
    // 0 can follow.
    EXPECT_EQ(ServerConnectionOf(0), nullptr);
}

TEST_F(QPawnDeathTest, AClientCanNotHealItsOwnPawnNorEarnTheOthersExperience)
{
    StartServer(2);
    UseThresholds(MakeThresholds({0, 100000}));
    AQTestDamagePlayerPawn* own = ServerPawn(0);
    AQPawn* ownCopy = Cast<AQPawn>(ClientController(0)->GetPawn());
    ASSERT_NE(ownCopy, nullptr);
    const int32 otherXP = ServerState(1)->GetXP();
    // a loss and a heal of the same size, again and again: the server takes the losses only
    for (int32 round = 0; round < 5; ++round)
    {
        // Five rounds of -9 add up to 45, which leaves 55. Were the heals accepted as well, the
        // pawn would be back at 100 and the other player could be paid in every round.
        ownCopy->ModifyHealth(-9.0f, false);
        ownCopy->ModifyHealth(9.0f, false);
        TickFrames(3);
    }
    EXPECT_FLOAT_EQ(own->GetHealth(), 55.0f);
    EXPECT_EQ(ServerState(1)->GetXP(), otherXP);
    // One large heal with the other flag value: neither the amount nor the flag gets a client's
    // heal accepted.
    ownCopy->ModifyHealth(1000.0f, true);
    TickFrames(3);
    EXPECT_FLOAT_EQ(own->GetHealth(), 55.0f);
    EXPECT_EQ(ServerState(1)->GetXP(), otherXP);
    // Asks for at least one warning, not for one per heal sent.
    EXPECT_GE(m_log.Count("a client can not heal itself, refused", "LogQPawn", ELogVerbosity::Warning), 1);
    EXPECT_NE(ServerConnectionOf(0), nullptr) << "a refused heal is no broken message: the player stays";
    // the server's own healing still pays the other player
    own->ModifyHealth(20.0f, false);
    // The same pawn healed on the server: 55 + 20 = 75, and the other player earns the 20.
    EXPECT_FLOAT_EQ(own->GetHealth(), 75.0f);
    EXPECT_EQ(ServerState(1)->GetXP(), otherXP + 20);
}

TEST_F(QPawnDeathTest, KillingOneselfUnlocksWoopsOnThePlayersOwnMachineOnly)
{
    StartServer(2);
    AQTestDamagePlayerPawn* victim = ServerPawn(0);
    AQPlayerController* victimController = ServerPlayer(0);
    TickFrames(3);
    // All three games get the row, so a locked result further down is not due to a missing row.
    // The scopes sit in a named local so that they last until the test ends.
    const FAchievementRowsScope rows[] = {{ClientGameState(0)->GetAchievementSystem(), {"Woops"}},
                                          {ClientGameState(1)->GetAchievementSystem(), {"Woops"}},
                                          {ServerGameState()->GetAchievementSystem(), {"Woops"}}};
    // Instigator and causer are the victim's own controller and pawn, which makes this a death by
    // one's own hand. 500 is well above the pawn's health.
    victim->TakeDamage(500.0f, PointHit(500.0f, FName("Spine"), UQTestBluntDamageType::StaticClass()), victimController, victim);
    ASSERT_TRUE(victim->IsDead());
    // The unlock is looked up on the client, so the death first has to travel there.
    TickFrames(3);
    const FName woops("Woops");
    AQPlayerController* ownClient = Cast<AQPlayerController>(ClientController(0));
    AQPlayerController* otherClient = Cast<AQPlayerController>(ClientController(1));
    ASSERT_NE(ownClient, nullptr);
    UQAchievementsSystem* ownAchievements = ClientGameState(0)->GetAchievementSystem();
    ASSERT_NE(ownAchievements, nullptr);
    EXPECT_TRUE(ownAchievements->IsAchievementUnlocked(ownClient, woops));
    EXPECT_FALSE(ClientGameState(1)->GetAchievementSystem()->IsAchievementUnlocked(otherClient, woops));
    // the server has no local player: nothing there
    EXPECT_FALSE(ServerGameState()->GetAchievementSystem()->IsAchievementUnlocked(victimController, woops));
}

TEST_F(QPawnDeathTest, ThreeZombieKillsUnlockWelcomeToParadiseForTheKiller)
{
    StartServer(1);
    AQPlayerController* ownClient = Cast<AQPlayerController>(ClientController(0));
    ASSERT_NE(ownClient, nullptr);
    const FName achievement("WelcomeToParadise");
    TickFrames(3);
    const FAchievementRowsScope rows[] = {{ClientGameState(0)->GetAchievementSystem(), {"WelcomeToParadise"}},
                                          {ServerGameState()->GetAchievementSystem(), {"WelcomeToParadise"}}};
    // the player's machine counts in its player profile: the process's profiles, loaded
    const FScopedGameEngine engine;
    // The profiles have to be loaded before the store is asked for; the assertion after it stops
    // the test if the player has none.
    engine.Singleton()->GetProfileManager()->LoadProfileData();
    ASSERT_TRUE(UQLocalPersistentDataSystem::HasStore(PersistentDatabase_PlayerProfile, ownClient));
    // The loaded profile may already hold a count, so it starts again from 0.
    UQLocalPersistentDataSystem::SetValue(PersistentDatabase_PlayerProfile, achievement, 0.0f, ownClient);
    for (int32 kill = 1; kill <= 3; ++kill)
    {
        SCOPED_TRACE(kill);
        AQTestDamagePawn* zombie = SpawnVictim();
        // The client must have its copy before the flag can be set on it.
        TickFrames(3);
        // the flag is the class's on every machine; here it is set on both copies
        zombie->m_isZombie = kill != 2;  // the second is no zombie: it does not count
        // The count is kept on the player's machine, so the client's copy needs the same flag as
        // the server's, and before the kill.
        FindClientCopy(0, zombie)->m_isZombie = zombie->m_isZombie;
        zombie->TakeDamage(500.0f, PointHit(500.0f, FName("Spine"), UQTestBluntDamageType::StaticClass()), ServerPlayer(0), ServerPawn(0));
        TickFrames(3);
    }
    UQAchievementsSystem* achievements = ClientGameState(0)->GetAchievementSystem();
    // Kills 1 and 3 count and kill 2 does not, which gives 2 after three kills: one short of the
    // unlock.
    EXPECT_EQ(UQLocalPersistentDataSystem::GetValue(PersistentDatabase_PlayerProfile, achievement, ownClient), 2.0f);
    EXPECT_EQ(achievements->GetProgress(ownClient, achievement), 0.0f) << "not the map's count";
    EXPECT_FALSE(achievements->IsAchievementUnlocked(ownClient, achievement));
    AQTestDamagePawn* zombie = SpawnVictim();
    TickFrames(3);
    zombie->m_isZombie = true;
    FindClientCopy(0, zombie)->m_isZombie = true;
    // The third zombie, and the fourth kill overall, completes the count.
    zombie->TakeDamage(500.0f, PointHit(500.0f, FName("Spine"), UQTestBluntDamageType::StaticClass()), ServerPlayer(0), ServerPawn(0));
    TickFrames(3);
    EXPECT_TRUE(achievements->IsAchievementUnlocked(ownClient, achievement));
    // the server's copy of the controller is not local
    EXPECT_FALSE(ServerGameState()->GetAchievementSystem()->IsAchievementUnlocked(ServerPlayer(0), achievement));
}

TEST_F(QPawnDeathTest, ARefusedDieStepIsNoDeath)
{
    StartServer(1);
    struct FCase
    {
        const char* Name;
        // Puts one obstacle in the way of a death that would otherwise go through.
        std::function<void(AQTestDamagePawn&)> Prepare;
    };
    const FCase cases[] = {
        {"the game mode prevents it", [this](AQTestDamagePawn&) { DamageGameMode()->m_preventDeath = true; }},
        {"already dying", [](AQTestDamagePawn& pawn) { pawn.m_pawnHealth->m_isDying = true; }},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // The flag belongs to the game mode, which outlives the case. Without this reset the
        // second case would be refused by the first one's flag and not by m_isDying.
        DamageGameMode()->m_preventDeath = false;
        AQTestDamagePawn* victim = SpawnVictim();
        c.Prepare(*victim);
        FPointDamageEvent blow = PointHit(500.0f, FName("Spine"), UQTestBluntDamageType::StaticClass());
        // Calls Die directly to see its return value; false must mean that nothing of the death
        // has happened, as the checks below confirm.
        EXPECT_FALSE(victim->Die(500.0f, blow, ServerPlayer(0), ServerPawn(0)));
        EXPECT_FALSE(victim->m_hasPlayedDeath);
        EXPECT_EQ(victim->m_onPlayDyingCount, 0);
        EXPECT_EQ(victim->m_onDiedRepCount, 0);
        EXPECT_FALSE(victim->bTearOff);
    }
    // Checked after the loop, so it covers both cases: a refused death is not reported as a kill.
    EXPECT_TRUE(DamageGameMode()->m_kills.IsEmpty());
    DamageGameMode()->m_preventDeath = false;
}
