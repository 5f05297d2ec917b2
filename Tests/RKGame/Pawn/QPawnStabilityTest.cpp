// Stability hits on a pawn: the AI pawn's pool and levels, the hit reaction a level change starts,
// and a client's stability hit on an AI pawn, which only the server applies.
#include "RKGame/Pawn/PawnDamageTestSupport.h"

#include "AI/Controllers/QAIController.h"
#include "Components/QStabilityComponent.h"
#include "Engine/Curves/CurveFloat.h"
#include "Pawn/Component/QMovementComp_Character.h"
#include "Pawn/Component/QPlayerStumbleComponent.h"
#include "Trait/QTrait_HitReaction.h"

#include <limits>

namespace
{
// A hit reaction that replicates, as the content's does.
class UQTestHitReactionTrait : public UQTrait_HitReaction
{
    DECLARE_CLASS(UQTestHitReactionTrait, UQTrait_HitReaction)
public:
    // The early restart matters to the table test, which fires its second reaction without ticking
    // a frame after the first, so the trait has to start again while it is still running.
    explicit UQTestHitReactionTrait(const FObjectInitializer& init) : Super(init)
    {
        // The relay test reads the activation count and the level from the client's copy of this
        // trait, which only changes there when the trait replicates.
        m_shouldReplicate = true;
        m_supportsEarlyRestart = true;
    }
};

// The damage test pawn with levels 30, 60, 100 and a hit reaction.
class AQTestStabilityPawn : public AQTestDamagePawn
{
    DECLARE_CLASS(AQTestStabilityPawn, AQTestDamagePawn)
public:
    explicit AQTestStabilityPawn(const FObjectInitializer& init) : Super(init)
    {
        // The pawn gets its reaction trait from this list and looks it up by
        // m_traitHitReactionName when a hit drops the level, so both must be set for a reaction to
        // start.
        m_traitBlueprints = {UQTestHitReactionTrait::StaticClass()};
        m_traitHitReactionName = FName("QTrait_HitReaction");
        // The levels are ascending upper bounds and the last one is also the maximum of the pool.
        // A level is the index of the range the pool lies in: 100 is level 2, 55 is level 1 and 25
        // is level 0.
        if (m_stabilityComponent) m_stabilityComponent->m_levels = {30.0f, 60.0f, 100.0f};
    }
    // Looks the trait up by a fixed name rather than by m_traitHitReactionName, so a test can
    // point the pawn at another name and still count the activations here. Null if the pawn has no
    // such trait.
    UQTrait_HitReaction* Reaction() const { return Cast<UQTrait_HitReaction>(GetTraitByName(FName("QTrait_HitReaction"))); }
};
}
IMPLEMENT_CLASS(UQTestHitReactionTrait, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestStabilityPawn, "/Script/RKGameTests", CLASS_None)

namespace
{
// Fixture for the stability tests: victims are spawned and possessed on the server, and a test
// that needs the client's view finds the copy after a few frames of replication.
class QPawnStabilityTest : public FPawnDamageNetTest
{
protected:
    // Returns a pawn that an AI controller already possesses, before any frame has ticked. Its
    // pool starts full, at 100.
    AQTestStabilityPawn* SpawnStabilityVictim(const FVector& location)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQTestStabilityPawn* pawn = ServerWorld()->SpawnActor<AQTestStabilityPawn>(AQTestStabilityPawn::StaticClass(), location, FRotator::ZeroRotator, params);
        AQAIController* controller = ServerWorld()->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        controller->Possess(pawn);
        return pawn;
    }
    // Builds a hit with 1 point of ordinary damage, so that health hardly matters, and carries the
    // stability loss in its own field. The blunt damage type supplies the impulse from which the
    // reaction's momentum is made.
    static FPointDamageEvent StabilityHit(float stability)
    {
        FPointDamageEvent event = PointHit(1.0f, FName("Spine"), UQTestBluntDamageType::StaticClass());
        event.m_stabilityDamage = stability;
        return event;
    }
};
}

// Sends hits through the pawn's ordinary TakeDamage path and checks that a reaction depends on
// crossing a level bound and not on the size of the hit.
TEST_F(QPawnStabilityTest, AHitThatDropsTheLevelStartsTheHitReactionWithTheNewLevel)
{
    StartServer(1);
    AQTestStabilityPawn* victim = SpawnStabilityVictim(FVector(500.0f, 0.0f, 100.0f));
    UQStabilityComponent* stability = victim->m_stabilityComponent;
    ASSERT_NE(stability, nullptr);
    ASSERT_NE(victim->Reaction(), nullptr);
    EXPECT_FLOAT_EQ(stability->GetStability(), 100.0f);
    EXPECT_EQ(stability->GetStabilityLevel(), 2);

    // The rows build on each other: each hit starts from the pool the row before it left, so they
    // can't be reordered or removed without recomputing the later ones. No frame ticks between
    // them, so no regeneration shifts the numbers.
    struct FCase
    {
        float m_stability;
        float m_expectedPool;
        int32 m_expectedLevel;
        int32 m_expectedReactions;  // so far
        int32 m_expectedBeHit;      // StabilityBeHit triggers so far
    } cases[] = {
        {45.0f, 55.0f, 1, 1, 1},  // 100 -> 55: level 2 -> 1, a reaction
        {10.0f, 45.0f, 1, 1, 1},  // 55 -> 45: still level 1, none
        {0.0f, 45.0f, 1, 1, 1},   // nothing at all
        {20.0f, 25.0f, 0, 2, 2},  // 45 -> 25: level 0, a reaction again
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_stability);
        // The 1 point of ordinary damage lands in every row, also in the one with 0 stability,
        // which shows that damage alone neither drains the pool nor counts as a stability hit.
        victim->TakeDamage(1.0f, StabilityHit(c.m_stability), ServerPlayer(0), ServerPawn(0));
        EXPECT_FLOAT_EQ(stability->GetStability(), c.m_expectedPool);
        EXPECT_EQ(stability->GetStabilityLevel(), c.m_expectedLevel);
        EXPECT_EQ(victim->Reaction()->GetActivationCount(), c.m_expectedReactions);
        EXPECT_EQ(victim->Feats()->Count("StabilityBeHit"), c.m_expectedBeHit);
    }
    EXPECT_TRUE(victim->Reaction()->IsTraitRunning());
    // The first reaction carried level 1; a 0 here shows that the restart took over the level of
    // the latest hit.
    EXPECT_EQ(victim->Reaction()->m_pawnStabilityLevel, 0);
    // the momentum is the shot direction times the damage type's impulse
    const float impulse = UQTestBluntDamageType::StaticClass()->GetDefaultObject<UQDamageType>()->DamageImpulse;
    EXPECT_TRUE(victim->Reaction()->m_hitMomentum.Equals(FVector(impulse, 0.0f, 0.0f)));
    // Damage types are handed around as classes, so the trait holds the class default object and
    // the pointers can be compared directly.
    EXPECT_EQ(victim->Reaction()->m_damageType, UQTestBluntDamageType::StaticClass()->GetDefaultObject<UQDamageType>());
}

// A level drop alone is not enough for a reaction: the caller must ask for it with the last
// argument, and the pawn must find the trait by its configured name.
TEST_F(QPawnStabilityTest, NoReactionWithoutTheFlagOrWithoutTheTrait)
{
    StartServer(1);
    AQTestStabilityPawn* victim = SpawnStabilityVictim(FVector(500.0f, 0.0f, 100.0f));
    // 100 - 45 = 55 drops from level 2 to 1, which would start a reaction if the last argument
    // were true. The call also runs with no instigator, no causer and no damage type.
    victim->TakeStabilityDamage(45.0f, nullptr, nullptr, FVector::ZeroVector, FVector::ForwardVector, NAME_None, nullptr, false);
    EXPECT_EQ(victim->m_stabilityComponent->GetStabilityLevel(), 1) << "the stability is taken";
    EXPECT_EQ(victim->Reaction()->GetActivationCount(), 0) << "without the flag no reaction";

    victim->m_traitHitReactionName = FName("NoSuchTrait");
    // This time the flag is set and 55 - 30 = 25 drops to level 0, so only the failed name lookup
    // can hold the reaction back.
    victim->TakeStabilityDamage(30.0f, nullptr, nullptr, FVector::ZeroVector, FVector::ForwardVector, NAME_None, nullptr, true);
    EXPECT_EQ(victim->m_stabilityComponent->GetStabilityLevel(), 0);
    EXPECT_EQ(victim->Reaction()->GetActivationCount(), 0);
}

// Follows one hit from the client's copy to the server and back, then sends requests the server
// must refuse without dropping the player.
TEST_F(QPawnStabilityTest, AClientsStabilityHitOnAnAIPawnIsAppliedByTheServerAndTheReactionComesBack)
{
    StartServer(1);
    AQTestDamagePlayerPawn* shooter = ServerPawn(0);
    ASSERT_NE(shooter, nullptr);
    AQTestStabilityPawn* victim = SpawnStabilityVictim(shooter->GetActorLocation() + FVector(400.0f, 0.0f, 0.0f));
    // The victim was spawned on the server just now; the client has no copy to find until it has
    // replicated.
    TickFrames(5);
    AQTestStabilityPawn* copy = FindClientCopy(0, victim);
    APawn* shooterCopy = ClientController(0)->GetPawn();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(shooterCopy, nullptr);

    // the client's weapon reports the hit: nothing happens on the client before the server agrees
    copy->TakeStabilityDamage(45.0f, ClientController(0), shooterCopy, copy->GetActorLocation(), FVector::ForwardVector, FName("Spine"),
                              UQTestBluntDamageType::StaticClass(), true);
    EXPECT_EQ(copy->Reaction()->GetActivationCount(), 0);
    // These frames cover both ways: the request to the server, and the trait's state back to the
    // client.
    TickFrames(5);
    EXPECT_FLOAT_EQ(victim->m_stabilityComponent->GetStability(), 55.0f);
    EXPECT_EQ(victim->Reaction()->GetActivationCount(), 1);
    EXPECT_EQ(victim->Feats()->Count("StabilityBeHit"), 1);
    EXPECT_EQ(copy->Reaction()->GetActivationCount(), 1) << "the server's reaction reaches the client";
    EXPECT_EQ(copy->Reaction()->m_pawnStabilityLevel, 1);

    // what the server can not believe changes nothing
    AQPlayerController* controller = Cast<AQPlayerController>(ClientController(0));
    // The amounts and causers are given by the client. A NaN needs its own row because every
    // ordered comparison with it is false, so a check that only refuses values below 0 or above
    // the maximum would let it through.
    struct FCase
    {
        const char* m_what;
        float m_amount;
        AActor* m_causer;
        const char* m_log;
    } cases[] = {
        {"too much", controller->m_maxRelayedStabilityDamage + 1.0f, shooterCopy, "outside 0.."},
        {"no number", std::numeric_limits<float>::quiet_NaN(), shooterCopy, "outside 0.."},
        {"someone else's causer", 10.0f, copy, "neither its pawn nor held by it"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        // The first two rows expect the same log text, so without clearing the log the second
        // would pass on the warning of the first.
        m_log.Clear();
        // Calls the server function directly instead of going through the copy's
        // TakeStabilityDamage, so the server's own checks are what decides here.
        controller->ServerTakeStabilityDamage(copy, c.m_amount, c.m_causer, copy->GetActorLocation(), FVector::ForwardVector, NAME_None, nullptr, true);
        TickFrames(5);
        EXPECT_FLOAT_EQ(victim->m_stabilityComponent->GetStability(), 55.0f);
        EXPECT_GE(m_log.Count(c.m_log, "LogQPlayerController", ELogVerbosity::Warning), 1);
    }
    // A refused request must be ignored with a warning only; the client's connection has to
    // outlive all three rows.
    EXPECT_NE(ServerConnectionOf(0), nullptr);
}

// The server must normalize the direction it gets from a client, since the momentum is that
// direction times the damage type's impulse.
TEST_F(QPawnStabilityTest, AClientsShotDirectionIsTakenAsADirectionOnly)
{
    StartServer(1);
    AQTestDamagePlayerPawn* shooter = ServerPawn(0);
    ASSERT_NE(shooter, nullptr);
    AQTestStabilityPawn* victim = SpawnStabilityVictim(shooter->GetActorLocation() + FVector(400.0f, 0.0f, 0.0f));
    TickFrames(5);
    AQTestStabilityPawn* copy = FindClientCopy(0, victim);
    APawn* shooterCopy = ClientController(0)->GetPawn();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(shooterCopy, nullptr);

    // a direction a million units long pushes no harder than a unit one
    AQPlayerController* controller = Cast<AQPlayerController>(ClientController(0));
    // The amount has to cross a bound, here 100 - 45 = 55 and level 2 to 1. A loss of 10 would
    // leave 90 on level 2 and start no reaction whose momentum could be read.
    controller->ServerTakeStabilityDamage(copy, 45.0f, shooterCopy, copy->GetActorLocation(), FVector::ForwardVector * 1.0e6f, NAME_None,
                                          UQTestBluntDamageType::StaticClass(), true);
    TickFrames(5);
    ASSERT_EQ(victim->Reaction()->GetActivationCount(), 1);
    const float impulse = UQTestBluntDamageType::StaticClass()->GetDefaultObject<UQDamageType>()->DamageImpulse;
    // The tolerance grows with the impulse and leaves room for rounding in the direction, while a
    // push that kept the million would miss by far.
    EXPECT_TRUE(victim->Reaction()->m_hitMomentum.Equals(FVector(impulse, 0.0f, 0.0f), impulse * 1e-3f + 1e-2f)) << *victim->Reaction()->m_hitMomentum.ToString();
}

// Covers two checks of the relay: the hit location must be near the pawn, and the sum of the hits
// must stay within a budget that refills over time.
TEST_F(QPawnStabilityTest, RelayedStabilityHitsLieOnThePawnAndAreHeldToTheirRatePerSecond)
{
    StartServer(1);
    AQTestDamagePlayerPawn* shooter = ServerPawn(0);
    ASSERT_NE(shooter, nullptr);
    AQTestStabilityPawn* victim = SpawnStabilityVictim(shooter->GetActorLocation() + FVector(400.0f, 0.0f, 0.0f));
    AQPlayerController* server = Cast<AQPlayerController>(ServerControllerOf(0));
    ASSERT_NE(server, nullptr);
    // The limits are set on the server's controller, since the check runs there; the client's copy
    // of them plays no part. One hit may carry 20, and the budget refills by 10 per second.
    server->m_maxRelayedStabilityDamage = 20.0f;
    server->m_maxRelayedStabilityDamagePerSecond = 10.0f;
    TickFrames(5);
    AQTestStabilityPawn* copy = FindClientCopy(0, victim);
    APawn* shooterCopy = ClientController(0)->GetPawn();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(shooterCopy, nullptr);
    AQPlayerController* controller = Cast<AQPlayerController>(ClientController(0));
    const auto Hit = [&] {
        controller->ServerTakeStabilityDamage(copy, 15.0f, shooterCopy, copy->GetActorLocation(), FVector::ForwardVector, NAME_None, nullptr, false);
    };

    // a hit far from the pawn is no hit on it
    controller->ServerTakeStabilityDamage(copy, 10.0f, shooterCopy, copy->GetActorLocation() + FVector(server->m_maxRelayedHitDistance + 100.0f, 0.0f, 0.0f),
                                          FVector::ForwardVector, NAME_None, nullptr, false);
    TickFrames(5);
    EXPECT_FLOAT_EQ(victim->m_stabilityComponent->GetStability(), 100.0f);
    EXPECT_GE(m_log.Count("from the pawn, farther than", "LogQPlayerController", ELogVerbosity::Warning), 1);

    // the budget holds one largest hit; a second one at once is more than the rate allows
    Hit();
    Hit();
    TickFrames(5);
    EXPECT_FLOAT_EQ(victim->m_stabilityComponent->GetStability(), 85.0f);
    EXPECT_GE(m_log.Count("per second", "LogQPlayerController", ELogVerbosity::Warning), 1);

    // after long enough the budget is there again
    AdvanceSeconds(2.0f);
    Hit();
    TickFrames(5);
    EXPECT_FLOAT_EQ(victim->m_stabilityComponent->GetStability(), 70.0f);
    EXPECT_NE(ServerConnectionOf(0), nullptr) << "a refusal is logged, the player stays";
}

// Drives the component directly, without the pawn's damage path. The times add up from step to
// step, so a changed wait or rate shifts every later value.
TEST_F(QPawnStabilityTest, ThePoolDropsByLevelsAndRegeneratesAfterItsDelay)
{
    StartServer(1);
    AQTestStabilityPawn* victim = SpawnStabilityVictim(FVector(500.0f, 0.0f, 100.0f));
    UQStabilityComponent* stability = victim->m_stabilityComponent;
    stability->m_regenerationPerSecond = 10.0f;
    stability->m_regenerationDelay = 2.0f;
    EXPECT_EQ(stability->GetMaxStabilityLevel(), 2);
    EXPECT_FLOAT_EQ(stability->GetMaxStability(), 100.0f);

    // The return value tells whether the level dropped, not whether stability was lost: the second
    // call takes 10 and still returns false.
    EXPECT_TRUE(stability->TakeStabilityDamage(45.0f, nullptr)) << "100 -> 55 drops from level 2 to 1";
    EXPECT_FLOAT_EQ(stability->GetStability(), 55.0f);
    EXPECT_FALSE(stability->TakeStabilityDamage(10.0f, nullptr)) << "55 -> 45 stays on level 1";
    EXPECT_FLOAT_EQ(stability->GetStability(), 45.0f);
    EXPECT_EQ(stability->GetStabilityLevel(), 1);

    AdvanceSeconds(1.9f);
    EXPECT_FLOAT_EQ(stability->GetStability(), 45.0f) << "nothing within the delay";
    AdvanceSeconds(1.1f);  // regenerating for about a second
    // 3.0 seconds have passed since the last loss, 2.0 of them the delay, so about one second at
    // 10 per second brings 45 to 55. The tolerance of 2 allows for a few frames either way.
    EXPECT_NEAR(stability->GetStability(), 55.0f, 2.0f);
    // A raise of 0 returns the current level and leaves the delay alone. Three seconds then add
    // 30, from 55 to 85; had the delay begun anew, only one second would count and the pool would
    // be near 65.
    EXPECT_EQ(stability->IncreaseStability(0.0f), 1);
    AdvanceSeconds(3.0f);
    EXPECT_NEAR(stability->GetStability(), 85.0f, 2.0f);
    EXPECT_EQ(stability->GetStabilityLevel(), 2);
    AdvanceSeconds(5.0f);
    EXPECT_FLOAT_EQ(stability->GetStability(), 100.0f) << "up to the maximum and no further";

    // a raise does not restart the delay; a loss and the animation's alpha do
    stability->ReduceStability(30.0f);
    AdvanceSeconds(1.0f);
    EXPECT_FLOAT_EQ(stability->GetStability(), 70.0f);
    // The alpha is a fraction of the maximum: 0.25 of 100 sets the pool to 25, which is level 0.
    stability->SetStabilityAlpha(0.25f);
    EXPECT_EQ(stability->GetStabilityLevel(), 0);
    // By now 2.5 seconds have passed since ReduceStability but only 1.5 since the alpha was set.
    // Had the alpha not restarted the delay, about half a second of regeneration would have lifted
    // the pool to around 30.
    AdvanceSeconds(1.5f);
    EXPECT_FLOAT_EQ(stability->GetStability(), 25.0f);
}

// The component switches its own tick off when there is nothing to regenerate, so whatever puts
// the pool below its maximum has to switch it on again.
TEST_F(QPawnStabilityTest, ThePoolTicksOnlyWhileBelowItsMaximumAndAHigherMaximumWakesIt)
{
    StartServer(1);
    AQTestStabilityPawn* victim = SpawnStabilityVictim(FVector(500.0f, 0.0f, 100.0f));
    UQStabilityComponent* stability = victim->m_stabilityComponent;
    stability->m_regenerationPerSecond = 10.0f;
    stability->m_regenerationDelay = 0.5f;
    TickFrames(2);
    EXPECT_FALSE(stability->IsComponentTickEnabled()) << "full: nothing to regenerate";

    stability->ReduceStability(20.0f);
    // Checked before any frame runs: the loss itself enables the tick, as a sleeping component
    // could not notice it.
    EXPECT_TRUE(stability->IsComponentTickEnabled());
    // Half a second of delay and two seconds for the missing 20 make 2.5, so three seconds are
    // enough.
    AdvanceSeconds(3.0f);
    EXPECT_FLOAT_EQ(stability->GetStability(), 100.0f);
    EXPECT_FALSE(stability->IsComponentTickEnabled()) << "asleep again once full";

    // new levels with a higher maximum: the pool stays, then regenerates up to the new maximum
    stability->SetStabilityLevels(30.0f, 60.0f, 100.0f, 120.0f, 0, 0, 0, 0);
    EXPECT_FLOAT_EQ(stability->GetStability(), 100.0f);
    AdvanceSeconds(3.0f);
    EXPECT_FLOAT_EQ(stability->GetStability(), 120.0f);
    EXPECT_FALSE(stability->IsComponentTickEnabled());

    // without regeneration a loss wakes the tick for one frame only
    stability->m_regenerationPerSecond = 0.0f;
    // At a rate of 0 the pool never fills up again, so being full can't be the only condition for
    // going to sleep, or the component would tick for good.
    stability->ReduceStability(10.0f);
    TickFrames(2);
    EXPECT_FALSE(stability->IsComponentTickEnabled());
    EXPECT_FLOAT_EQ(stability->GetStability(), 110.0f);
}

// The eight arguments are a list of fixed length in which the first empty value ends the bounds;
// values after it are dropped even when they are valid.
TEST_F(QPawnStabilityTest, SetStabilityLevelsKeepsTheBoundsBeforeTheFirstEmptyOne)
{
    StartServer(1);
    AQTestStabilityPawn* victim = SpawnStabilityVictim(FVector(500.0f, 0.0f, 100.0f));
    UQStabilityComponent* stability = victim->m_stabilityComponent;
    struct FCase
    {
        const char* m_what;
        float m_given[8];
        TArray<float> m_expected;
    } cases[] = {
        {"a zero ends the list", {25.0f, 50.0f, 0.0f, 100.0f, 0, 0, 0, 0}, {25.0f, 50.0f}},
        {"all eight", {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"below 0.0001 counts as empty", {10.0f, 0.00005f, 30.0f, 0, 0, 0, 0, 0}, {10.0f}},
        {"no number ends it too", {10.0f, std::numeric_limits<float>::quiet_NaN(), 30.0f, 0, 0, 0, 0, 0}, {10.0f}},
        {"none", {0, 0, 0, 0, 0, 0, 0, 0}, {}},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        // Changing the bounds neither refills nor clamps the pool. In the first row it stays at
        // 100 although the new maximum is 50.
        const float before = stability->GetStability();
        const float* g = c.m_given;
        stability->SetStabilityLevels(g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7]);
        EXPECT_EQ(stability->m_levels, c.m_expected);
        EXPECT_FLOAT_EQ(stability->GetStability(), before) << "the pool waits for the next start";
    }
    stability->SetStabilityLevels(25.0f, 50.0f, 0, 0, 0, 0, 0, 0);
    // The reset is what applies the new bounds to the pool: it starts full again at the last one,
    // 50, which is level 1 of two.
    stability->Activate(true);
    EXPECT_FLOAT_EQ(stability->GetStability(), 50.0f);
    EXPECT_EQ(stability->GetStabilityLevel(), 1);
}

namespace
{
// A push that starts at the given speed and fades to 0 within half a second. The tests tell
// reactions apart by the curve's pointer, so each needs a curve of its own.
UCurveFloat* StumbleCurve(float speed)
{
    UCurveFloat* curve = NewObject<UCurveFloat>(GetTransientPackage());
    curve->FloatCurve.AddKey(0.0f, speed);
    curve->FloatCurve.AddKey(0.5f, 0.0f);
    return curve;
}
// Finds the active stumble push by its name, or null if there is none. The pointer leads into the
// movement component's list, so look it up again after every hit or tick instead of keeping it.
const FQVelocityOverrideData* StumbleOverride(const UQMovementComp_Character* movement)
{
    return movement->GetActiveVelocityOverrides().FindByPredicate(
        [](const FQVelocityOverrideData& o) { return o.m_name == UQMovementComp_Character::PlayerStumbleOverrideName; });
}
}

// For a player's pawn a stability hit picks a reaction by the range its damage falls in and starts
// a named velocity override, whose direction is local to the pawn.
TEST_F(QPawnStabilityTest, APlayersStabilityHitPicksAStumbleByItsDamageAndPushesAlongTheHit)
{
    StartServer(1);
    AQTestDamagePlayerPawn* player = ServerPawn(0);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->m_playerStumbleComponent, nullptr);
    UCurveFloat* light = StumbleCurve(300.0f);
    UCurveFloat* heavy = StumbleCurve(600.0f);
    FQPlayerStumbleReaction first;
    first.m_minStabilityDamage = 0.0f;
    first.m_maxStabilityDamage = 10.0f;
    first.m_magnitude = light;
    FQPlayerStumbleReaction second;
    // Both ranges include 10, so the order in m_stumbleReactions decides: the first match wins, as
    // the first row of the table expects.
    second.m_minStabilityDamage = 10.0f;
    second.m_maxStabilityDamage = 20.0f;
    second.m_magnitude = heavy;
    second.m_overrideZ = true;
    player->m_playerStumbleComponent->m_stumbleReactions = {first, second};
    // With this yaw, world +Y is the pawn's forward (1, 0, 0), and world +X points to its left,
    // (0, -1, 0). Without the turn, world and local directions would be equal and a missing
    // conversion would go unnoticed.
    player->SetActorRotation(FRotator(0.0f, 90.0f, 0.0f));  // looking along +Y
    UQMovementComp_Character* movement = player->GetQMovementComponent();
    ASSERT_NE(movement, nullptr);

    struct FCase
    {
        const char* m_what;
        float m_damage;
        FVector m_shotDirection;  // world
        UCurveFloat* m_expectedCurve;  // null: no stumble
        bool m_expectedOverrideZ;
        FVector m_expectedLocalDirection;
    } cases[] = {
        {"the bound belongs to the first", 10.0f, FVector(0, 1, 0), light, false, FVector(1, 0, 0)},
        {"the second range", 15.0f, FVector(1, 0, 0), heavy, true, FVector(0, -1, 0)},
        {"outside every range", 25.0f, FVector(1, 0, 0), nullptr, false, FVector::ZeroVector},
        {"no momentum still stumbles, without a direction", 5.0f, FVector::ZeroVector, light, false, FVector::ZeroVector},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        const int32 beHitBefore = player->Feats()->Count("StabilityBeHit");
        player->TakeStabilityDamage(c.m_damage, nullptr, nullptr, player->GetActorLocation(), c.m_shotDirection, NAME_None,
                                    UQTestBluntDamageType::StaticClass(), false);
        const FQVelocityOverrideData* push = StumbleOverride(movement);
        // No frame ticks between the rows, so the push of the row before may still be active and
        // can't be expected to be null. The unchanged count shows that this hit did nothing.
        if (!c.m_expectedCurve)
        {
            EXPECT_EQ(player->Feats()->Count("StabilityBeHit"), beHitBefore);
            continue;
        }
        ASSERT_NE(push, nullptr);
        // The lookup returns the first push of that name, so this also checks that a new stumble
        // replaces the last one instead of queueing behind it.
        EXPECT_EQ(push->m_magnitude, c.m_expectedCurve);
        EXPECT_EQ(push->m_overrideZ, c.m_expectedOverrideZ);
        EXPECT_TRUE(push->m_direction.Equals(c.m_expectedLocalDirection, 1e-3f)) << *push->m_direction.ToString();
        EXPECT_EQ(player->Feats()->Count("StabilityBeHit"), beHitBefore + 1);
    }

    // the owning client gets the server's push; it may not replace it with one of its own
    player->TakeStabilityDamage(15.0f, nullptr, nullptr, player->GetActorLocation(), FVector(1, 0, 0), NAME_None, UQTestBluntDamageType::StaticClass(),
                                false);
    TickFrames(3);
    APawn* ownCopy = ClientController(0)->GetPawn();
    ASSERT_NE(ownCopy, nullptr);
    UQMovementComp_Character* clientMovement = Cast<AQPawn>(ownCopy)->GetQMovementComponent();
    const FQVelocityOverrideData* clientPush = StumbleOverride(clientMovement);
    ASSERT_NE(clientPush, nullptr);
    EXPECT_TRUE(clientPush->m_overrideZ);
    EXPECT_TRUE(clientPush->m_direction.Equals(FVector(0, -1, 0), 1e-3f)) << *clientPush->m_direction.ToString();
    m_log.Clear();
    // Uses the same override name with the light curve, which would take the place of the heavy
    // push if the server accepted it.
    clientMovement->ServerAddVelocityOverride(FVector(0, 1, 0), light, false, UQMovementComp_Character::PlayerStumbleOverrideName);
    TickFrames(3);
    ASSERT_NE(StumbleOverride(movement), nullptr);
    EXPECT_EQ(StumbleOverride(movement)->m_magnitude, heavy) << "the server's own push stays";
}

// The relay's checks also hold when the client reports a hit on its own pawn. The refused hit
// comes first, because a push from an accepted one could still be running and hide the result.
TEST_F(QPawnStabilityTest, AClientsStabilityHitOnItsOwnPawnStumblesItOnTheServerWithinTheRelaysChecks)
{
    StartServer(1);
    AQTestDamagePlayerPawn* player = ServerPawn(0);
    ASSERT_NE(player, nullptr);
    FQPlayerStumbleReaction reaction;
    reaction.m_minStabilityDamage = 0.0f;
    // The range is wide so that a missing push points to the relay's refusal and not to an amount
    // without a reaction, as long as the relay's maximum stays below 1000.
    reaction.m_maxStabilityDamage = 1000.0f;
    reaction.m_magnitude = StumbleCurve(300.0f);
    player->m_playerStumbleComponent->m_stumbleReactions = {reaction};
    TickFrames(3);
    AQPlayerController* controller = Cast<AQPlayerController>(ClientController(0));
    APawn* ownCopy = controller->GetPawn();
    ASSERT_NE(ownCopy, nullptr);

    // beyond what one hit may carry: refused, no push
    controller->ServerTakeStabilityDamage(ownCopy, controller->m_maxRelayedStabilityDamage + 1.0f, ownCopy, ownCopy->GetActorLocation(),
                                          FVector::ForwardVector, NAME_None, nullptr, false);
    TickFrames(3);
    EXPECT_EQ(StumbleOverride(player->GetQMovementComponent()), nullptr);
    EXPECT_GE(m_log.Count("outside 0..", "LogQPlayerController", ELogVerbosity::Warning), 1);

    // The same call with an amount within the limit. The reaction flag is false, which shows that
    // a stumble does not depend on it.
    controller->ServerTakeStabilityDamage(ownCopy, 10.0f, ownCopy, ownCopy->GetActorLocation(), FVector::ForwardVector, NAME_None, nullptr, false);
    TickFrames(3);
    EXPECT_NE(StumbleOverride(player->GetQMovementComponent()), nullptr);
}
