// The interaction trait's approach: walking a pawn to its target and turning it, the snap and the
// events, the timeout, targets that move, the measuring rules (height, yaw wrap, time dilation), the AI
// movement's mesh alignment, and a simulated proxy that only snaps.
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "Engine/WorldSettings.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Pawn/Component/QMovementComp_CharacterAI.h"
#include "RKGame/Pawn/QPawnTestSupport.h"
#include "TestUtilities/TestGeometry.h"
#include "Trait/QTrait_Interaction.h"

#include <gtest/gtest.h>

namespace
{
// An interaction that takes its start and writes its events down.
class UQTestInteractionTrait : public UQTrait_Interaction
{
    DECLARE_CLASS(UQTestInteractionTrait, UQTrait_Interaction)

public:
    // TraitOf finds the trait by this exact name, so changing it here without changing it there
    // makes every lookup return null.
    explicit UQTestInteractionTrait(const FObjectInitializer& init) : Super(init) { m_name = FName("TestInteraction"); }
    // The start is accepted at once and without conditions, so a test that fails to start does not
    // fail on game rules about who may interact.
    void OnActivateTrait(FQS_TraitExecutionData& data) override { ActivatedTrait(); }
    // The handlers append a fixed word in the order the trait calls them; the expectations compare
    // these words literally.
    void OnReachedTargetLocation() override { m_events.Add(FString("Location")); }
    void OnReachedTargetRotation() override { m_events.Add(FString("Rotation")); }
    void OnReachedTarget() override { m_events.Add(FString("Target")); }
    void OnTimeout(float distanceOnTimeout) override
    {
        m_events.Add(FString("Timeout"));
        m_lastTimeoutDistance = distanceOnTimeout;
    }
    TArray<FString> m_events;
    // Negative until the first timeout, so a real distance can not be mistaken for the starting
    // value.
    float m_lastTimeoutDistance = -1.0f;
};

class AQInteractionTestPawn : public AQTestPawn
{
    DECLARE_CLASS(AQInteractionTestPawn, AQTestPawn)
public:
    explicit AQInteractionTestPawn(const FObjectInitializer& init) : Super(init) { m_traitBlueprints = {UQTestInteractionTrait::StaticClass()}; }
};

// The same trait on an AI pawn, needed because the mesh alignment flag sits on the AI movement
// component, which the plain test pawn is not expected to have.
class AQInteractionTestPawnAI : public AQPawnAI
{
    DECLARE_CLASS(AQInteractionTestPawnAI, AQPawnAI)
public:
    explicit AQInteractionTestPawnAI(const FObjectInitializer& init) : Super(init) { m_traitBlueprints = {UQTestInteractionTrait::StaticClass()}; }
};
}  // namespace

IMPLEMENT_CLASS(UQTestInteractionTrait, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQInteractionTestPawn, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQInteractionTestPawnAI, "/Script/RKGameTests", CLASS_None)

class QTraitInteractionTest : public FQPawnTest
{
protected:
    void PopulateWorld(UWorld* world, bool bServer) override
    {
        FQPawnTest::PopulateWorld(world, bServer);
        // Added in the server's and the clients' worlds alike, so that walking copies have ground
        // on each machine.
        AddTestFloor(*world->PersistentLevel);
    }
    static UQTestInteractionTrait* TraitOf(const AQPawn* pawn)
    {
        // Null for a null pawn, and also when the pawn has no trait of that name or one of another
        // class.
        return pawn ? Cast<UQTestInteractionTrait>(pawn->GetTraitByName(FName("TestInteraction"))) : nullptr;
    }
    static FString Events(const UQTestInteractionTrait* trait) { return FString::Join(trait->m_events, TEXT(",")); }
    // The trait reads its target from the first vector and the first rotation parameter. The start
    // goes to this one copy of the trait; the proxy test uses ActivateTrait when the start has to
    // reach the clients.
    static bool Start(UQTrait* trait, const FVector& location, const FRotator& rotation)
    {
        FQS_TraitExecutionData data;
        data.m_vecParam1 = location;
        data.m_rotParam1 = rotation;
        return trait->ActivateTraitLocally(data);
    }
    // A server pawn that stays where it is put: its movement does not tick (the trait still pushes it).
    AQInteractionTestPawn* SpawnStillPawn(const FVector& at = FVector::ZeroVector)
    {
        AQInteractionTestPawn* pawn = SpawnPawn<AQInteractionTestPawn>(at);
        // Without its own tick the movement neither falls nor carries the pawn along its velocity,
        // so any change of place comes from the trait itself, such as the snap.
        pawn->GetCharacterMovement()->SetComponentTickEnabled(false);
        pawn->GetCharacterMovement()->SetMovementMode(MOVE_Walking);  // its speed is the walking speed
        return pawn;
    }
};

TEST_F(QTraitInteractionTest, APawnWalksToItsTargetTurnsAndIsSnappedOntoIt)
{
    StartServer(0);
    AQInteractionTestPawn* pawn = SpawnPawn<AQInteractionTestPawn>(FVector(0.0f, 0.0f, 0.0f));
    // Nobody possesses this pawn, and character movement skips its physics without a controller
    // unless this is set; the pawn would neither fall nor walk.
    pawn->GetCharacterMovement()->bRunPhysicsWithNoController = true;
    pawn->GetCharacterMovement()->SetMovementMode(MOVE_Falling);
    AdvanceSeconds(0.5f);  // settles onto the floor
    ASSERT_EQ(pawn->GetCharacterMovement()->MovementMode, MOVE_Walking);
    UQTestInteractionTrait* trait = TraitOf(pawn);
    trait->m_timeout = 5.0f;
    trait->m_replicateMovementDuringMovement = false;
    // Measured after settling, so the target lies at the height the pawn walks at and the path is
    // purely horizontal.
    const FVector target = pawn->GetActorLocation() + FVector(300.0f, 0.0f, 0.0f);
    ASSERT_TRUE(Start(trait, target, FRotator(0.0f, 90.0f, 0.0f)));
    EXPECT_FALSE(pawn->bReplicateMovement) << "while it approaches";
    EXPECT_TRUE(trait->IsGroundSpeedModifierDisabled());

    // Three frames are enough to build up speed and far too few to cover 300 units, so the pawn is
    // caught in mid approach.
    TickFrames(3);
    EXPECT_GT(pawn->GetCharacterMovement()->Velocity.X, 0.0f);
    EXPECT_GT(pawn->GetCharacterMovement()->GetCurrentAcceleration().X, 0.0f);
    EXPECT_GT(pawn->GetActorLocation().X, 0.0f);
    EXPECT_TRUE(trait->m_events.IsEmpty());

    AdvanceSeconds(2.0f);
    EXPECT_TRUE(trait->m_hasReachedTarget);
    EXPECT_EQ(trait->m_events.Num(), 3);
    // Walking and turning run side by side and either may end first. Just the closing event has a
    // fixed place, hence the separate check that both others are in the list.
    EXPECT_EQ(trait->m_events.Last(), FString("Target")) << *Events(trait);
    EXPECT_TRUE(trait->m_events.Contains(FString("Location")) && trait->m_events.Contains(FString("Rotation"))) << *Events(trait);
    // The tolerance is far tighter than the distance at which a location counts as reached, so
    // merely walking into range would not satisfy it; the snap has to close the rest.
    EXPECT_NEAR(pawn->GetActorLocation().X, target.X, 0.01f);
    EXPECT_NEAR(pawn->GetActorLocation().Y, target.Y, 0.01f);
    EXPECT_NEAR(pawn->GetActorRotation().Yaw, 90.0f, 0.01f);
    EXPECT_TRUE(pawn->bReplicateMovement);
    EXPECT_FALSE(trait->IsGroundSpeedModifierDisabled());
    EXPECT_TRUE(trait->m_timeRunning > 2.0f);

    // reached: no further events, no timeout
    AdvanceSeconds(4.0f);
    // Some 6 seconds have run since the start, more than the 5 second timeout, so an approach that
    // still watched the clock would have added events by now.
    EXPECT_EQ(trait->m_events.Num(), 3) << *Events(trait);
    trait->FinishTrait();
    EXPECT_FALSE(trait->m_hasReachedTarget);
}

TEST_F(QTraitInteractionTest, WhatCountsAsReachedOnTheFirstTick)
{
    StartServer(0);
    struct FCase
    {
        const char* m_what;
        bool m_reachLocation;
        bool m_reachRotation;
        // At 1 heights are left out; at 0 they count, but on this first tick just for a target
        // below. For the offset (3, 0, -80) that is a distance of 3 at 1, and of about 80.06 at 0.
        float m_ignoreVerticalDistance;
        // The rows bracket the threshold: (3, 2, 40) measures about 3.6 flat and is reached, (6,
        // 0, 0) is not.
        FVector m_offset;  // target from the pawn
        float m_yaw;
        const char* m_events;  // after one tick
        // Checked when true. A false row says nothing about the position by itself; the check for
        // a switched-off location part covers its own rows.
        bool m_snapped;        // the pawn stands exactly on the target
    } cases[] = {
        {"both parts off: never moved, never an event", false, false, 1.0f, FVector(3.0f, 0.0f, 0.0f), 0.0f, "", false},
        {"within the threshold: snapped at once", true, false, 1.0f, FVector(3.0f, 2.0f, 40.0f), 0.0f, "Location,Target", true},
        {"just beyond the threshold", true, false, 1.0f, FVector(6.0f, 0.0f, 0.0f), 0.0f, "", false},
        {"heights counted, a target above counts flat", true, false, 0.0f, FVector(3.0f, 0.0f, 80.0f), 0.0f, "Location,Target", true},
        {"heights counted, a target below counts fully", true, false, 0.0f, FVector(3.0f, 0.0f, -80.0f), 0.0f, "", false},
        {"heights ignored, a target below counts flat", true, false, 1.0f, FVector(3.0f, 0.0f, -80.0f), 0.0f, "Location,Target", true},
        {"a rotation within its threshold", false, true, 1.0f, FVector::ZeroVector, 0.5f, "Rotation,Target", false},
        {"both within", true, true, 1.0f, FVector(1.0f, 0.0f, 0.0f), -0.5f, "Location,Rotation,Target", true},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        AQInteractionTestPawn* pawn = SpawnStillPawn(FVector(0.0f, 0.0f, 500.0f));
        const FVector start = pawn->GetActorLocation();
        UQTestInteractionTrait* trait = TraitOf(pawn);
        trait->m_reachTargetLocation = c.m_reachLocation;
        trait->m_reachTargetRotation = c.m_reachRotation;
        trait->m_ignoreVerticalDistance = c.m_ignoreVerticalDistance;
        // Rows whose target is out of range rely on this too: they expect no event after the tick,
        // so a timeout of 0 must not fire there.
        trait->m_timeout = 0.0f;  // both parts off must not time out either
        ASSERT_TRUE(Start(trait, start + c.m_offset, FRotator(0.0f, c.m_yaw, 0.0f)));
        TickFrames(1);
        EXPECT_EQ(Events(trait), FString(c.m_events));
        if (c.m_snapped)
        {
            // Compared in all three axes: with the target 80 above, the distance counts as 3, yet
            // the snap lifts the pawn the full 80.
            EXPECT_TRUE(pawn->GetActorLocation().Equals(start + c.m_offset, 0.001f));
        }
        if (!c.m_reachLocation)
        {
            EXPECT_TRUE(pawn->GetActorLocation().Equals(start, 0.001f));
        }
        if (!c.m_reachLocation && !c.m_reachRotation)
        {
            // One quiet tick could be chance of timing, so a few more follow, and the movement
            // must not have been given any speed or acceleration.
            TickFrames(5);
            EXPECT_EQ(Events(trait), FString());
            EXPECT_TRUE(pawn->GetCharacterMovement()->Velocity.IsZero());
            EXPECT_TRUE(pawn->GetCharacterMovement()->GetCurrentAcceleration().IsZero());
        }
        trait->FinishTrait();
        // The next case spawns at the same spot, so this pawn has to be gone first.
        pawn->Destroy();
    }
}

TEST_F(QTraitInteractionTest, ATurnTakesTheShortWayAndItsThresholdWidensUnderTimeDilation)
{
    StartServer(0);
    // 179 and -181 degrees are the same target: both turn to the left by the same step
    float firstStep[2] = {};
    const float targets[2] = {179.0f, -181.0f};
    for (int32 i = 0; i < 2; ++i)
    {
        AQInteractionTestPawn* pawn = SpawnStillPawn();
        UQTestInteractionTrait* trait = TraitOf(pawn);
        // With the location part off the turn is measured alone, and the location passed to the
        // start does not matter.
        trait->m_reachTargetLocation = false;
        ASSERT_TRUE(Start(trait, FVector::ZeroVector, FRotator(0.0f, targets[i], 0.0f)));
        TickFrames(1);
        firstStep[i] = pawn->GetActorRotation().Yaw;
        EXPECT_TRUE(trait->m_events.IsEmpty());
        trait->FinishTrait();
        pawn->Destroy();
    }
    // Guards the comparison below, which two pawns that never turned would also pass. The sign
    // matters as well: from yaw 0, -181 wraps to +179, while the raw difference would turn the
    // pawn the other way.
    EXPECT_GT(firstStep[0], 1.0f);
    EXPECT_NEAR(firstStep[0], firstStep[1], 0.001f);

    // 1.5 degrees away: beyond the 1 degree threshold at normal speed, within it at half speed
    struct FCase
    {
        float m_dilation;
        bool m_reachedAtOnce;
    } cases[] = {{1.0f, false}, {0.5f, true}};
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_dilation);
        // Set before the start and the tick, so the whole measurement happens under this dilation.
        // At 0.5 the threshold must have grown from 1 degree to at least 1.5.
        ServerWorld()->GetWorldSettings()->TimeDilation = c.m_dilation;
        AQInteractionTestPawn* pawn = SpawnStillPawn();
        UQTestInteractionTrait* trait = TraitOf(pawn);
        trait->m_reachTargetLocation = false;
        ASSERT_TRUE(Start(trait, FVector::ZeroVector, FRotator(0.0f, 1.5f, 0.0f)));
        TickFrames(1);
        EXPECT_EQ(trait->m_hasReachedRotation, c.m_reachedAtOnce);
        if (c.m_reachedAtOnce)
        {
            EXPECT_FLOAT_EQ(pawn->GetActorRotation().Yaw, 1.5f) << "snapped onto the target yaw";
        }
        trait->FinishTrait();
        pawn->Destroy();
    }
    ServerWorld()->GetWorldSettings()->TimeDilation = 1.0f;
}

TEST_F(QTraitInteractionTest, APartStillOpenAfterTheTimeoutStopsThePawnAndReportsEveryTick)
{
    StartServer(0);
    AQInteractionTestPawn* pawn = SpawnStillPawn();
    UQTestInteractionTrait* trait = TraitOf(pawn);
    trait->m_timeout = 0.2f;
    trait->m_reachTargetRotation = false;
    // Heights have to count for the distance checked below: 400 sideways and 300 down give 500,
    // whereas a flat measure would report 400.
    trait->m_ignoreVerticalDistance = 0.0f;
    const FVector start = pawn->GetActorLocation();
    ASSERT_TRUE(Start(trait, start + FVector(0.0f, 400.0f, -300.0f), FRotator(0.0f, 0.0f, 0.0f)));
    AdvanceSeconds(0.15f);
    EXPECT_TRUE(trait->m_events.IsEmpty());
    EXPECT_GT(pawn->GetCharacterMovement()->Velocity.Y, 0.0f) << "pushed while the time lasts";
    // About 0.35 seconds in total against a timeout of 0.2, which leaves room for several
    // reporting ticks.
    AdvanceSeconds(0.2f);
    const int32 timeouts = trait->m_events.Num();
    EXPECT_GE(timeouts, 2);
    for (const FString& e : trait->m_events) EXPECT_EQ(e, FString("Timeout"));
    EXPECT_NEAR(trait->m_lastTimeoutDistance, 500.0f, 0.01f) << "the target below counts fully";
    EXPECT_TRUE(pawn->GetCharacterMovement()->Velocity.IsZero());
    EXPECT_TRUE(pawn->GetCharacterMovement()->GetCurrentAcceleration().IsZero());
    TickFrames(2);
    EXPECT_EQ(trait->m_events.Num(), timeouts + 2);
    // past the time the approach is not taken up again, even for a target in reach; the end stops it
    trait->SetTargetLocation(start + FVector(1.0f, 0.0f, 0.0f));
    TickFrames(1);
    EXPECT_EQ(trait->m_events.Last(), FString("Timeout"));
    trait->FinishTrait();
    TickFrames(2);
    // The two ticks counted before plus the one after the new target make three; the two ticks
    // after the finish add none.
    EXPECT_EQ(trait->m_events.Num(), timeouts + 3);
}

TEST_F(QTraitInteractionTest, NewTargetsReopenAReachedPartOnlyWhenThePawnIsOutsideThem)
{
    StartServer(0);
    AQInteractionTestPawn* pawn = SpawnStillPawn();
    UQTestInteractionTrait* trait = TraitOf(pawn);
    // Makes the pawn's replication flag a visible sign of the approach: off while a part is open,
    // on again once all is reached.
    trait->m_replicateMovementDuringMovement = false;
    const FVector start = pawn->GetActorLocation();
    ASSERT_TRUE(Start(trait, start, FRotator::ZeroRotator));
    TickFrames(1);
    ASSERT_TRUE(trait->m_hasReachedTarget);
    ASSERT_TRUE(pawn->bReplicateMovement);

    // The setter measures at once. No tick runs between these calls and their checks, so the flags
    // show its own decision and the pawn has not moved.
    trait->SetTargetLocation(start + FVector(4.0f, 0.0f, 0.0f));
    EXPECT_TRUE(trait->m_hasReachedLocation) << "within the threshold";
    trait->SetTargetRotation(FRotator(30.0f, 0.8f, 10.0f));
    EXPECT_TRUE(trait->m_hasReachedRotation);
    EXPECT_EQ(trait->m_targetRotation, FRotator(0.0f, 0.8f, 0.0f)) << "only the yaw is kept";
    EXPECT_TRUE(trait->m_hasReachedTarget);

    trait->SetTargetLocation(start + FVector(50.0f, 0.0f, 0.0f));
    EXPECT_FALSE(trait->m_hasReachedLocation);
    EXPECT_FALSE(trait->m_hasReachedTarget);
    // Reopening a part also takes back the overall state and switches movement replication off
    // again, as a fresh start would.
    EXPECT_FALSE(pawn->bReplicateMovement);
    trait->SetTargetRotation(FRotator(0.0f, 45.0f, 0.0f));
    EXPECT_FALSE(trait->m_hasReachedRotation);

    // with heights counted, a new target above the pawn reopens a reached location too
    for (float ignoreVertical : {1.0f, 0.0f})
    {
        SCOPED_TRACE(ignoreVertical);
        trait->FinishTrait();
        trait->m_ignoreVerticalDistance = ignoreVertical;
        ASSERT_TRUE(Start(trait, pawn->GetActorLocation(), pawn->GetActorRotation()));
        TickFrames(1);
        ASSERT_TRUE(trait->m_hasReachedLocation);
        trait->SetTargetLocation(pawn->GetActorLocation() + FVector(0.0f, 0.0f, 60.0f));
        // Height is measured differently here than on the tick: 60 straight up reopens the
        // location when heights count, although the first-tick check treats a target above as
        // flat.
        EXPECT_EQ(trait->m_hasReachedLocation, ignoreVertical != 0.0f);
    }
}

TEST_F(QTraitInteractionTest, AnAIPawnsMeshAlignmentIsOffWhileItInteracts)
{
    StartServer(0);
    FActorSpawnParameters params;
    params.bNoFail = true;
    AQInteractionTestPawnAI* ai =
        ServerWorld()->SpawnActor<AQInteractionTestPawnAI>(AQInteractionTestPawnAI::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    auto* movement = Cast<UQMovementComp_CharacterAI>(ai->GetCharacterMovement());
    ASSERT_NE(movement, nullptr);
    // Both starting values are tried, since a finish that simply switched the alignment on would
    // pass with true alone.
    for (bool before : {true, false})
    {
        SCOPED_TRACE(before);
        movement->m_useMeshRotationAlignment = before;
        UQTestInteractionTrait* trait = TraitOf(ai);
        ASSERT_TRUE(Start(trait, ai->GetActorLocation(), FRotator::ZeroRotator));
        EXPECT_FALSE(movement->m_useMeshRotationAlignment);
        EXPECT_TRUE(ai->m_foregroundTrait && ai->m_foregroundTrait->IsA<UQTrait_Interaction>());
        trait->FinishTrait();
        EXPECT_EQ(movement->m_useMeshRotationAlignment, before);
    }
}

TEST_F(QTraitInteractionTest, OnlyTheServerAndTheControllingClientPushTheMovementASimulatedProxySnaps)
{
    StartServer(2);
    AQInteractionTestPawn* pawn = SpawnPawn<AQInteractionTestPawn>(FVector(0.0f, 0.0f, 0.0f));
    // Possession by client 0's controller makes that client's copy the autonomous proxy, while
    // client 1 sees a simulated one.
    ServerControllerOf(0)->Possess(pawn);
    AdvanceSeconds(0.5f);
    AQInteractionTestPawn* owned = FindClientCopy(0, pawn);
    AQInteractionTestPawn* simulated = FindClientCopy(1, pawn);
    ASSERT_TRUE(owned && simulated);
    ASSERT_EQ(owned->Role, ROLE_AutonomousProxy);
    ASSERT_EQ(simulated->Role, ROLE_SimulatedProxy);

    // far: every machine runs the trait from the server's start; the simulated proxy does not push
    FQS_TraitExecutionData far;
    far.m_vecParam1 = pawn->GetActorLocation() + FVector(0.0f, 2000.0f, 0.0f);
    // The timeout is set on each machine's copy by hand, before the start, so none of them runs
    // out during the approach.
    for (AQPawn* each : {static_cast<AQPawn*>(pawn), static_cast<AQPawn*>(owned), static_cast<AQPawn*>(simulated)}) TraitOf(each)->m_timeout = 10.0f;
    ASSERT_TRUE(TraitOf(pawn)->ActivateTrait(far));
    TickFrames(4);
    // Asserted first, because a proxy whose trait never started would show zero acceleration as
    // well.
    for (AQPawn* each : {static_cast<AQPawn*>(owned), static_cast<AQPawn*>(simulated)}) ASSERT_TRUE(TraitOf(each)->IsTraitRunning());
    EXPECT_GT(pawn->GetCharacterMovement()->GetCurrentAcceleration().Y, 0.0f);
    EXPECT_GT(owned->GetCharacterMovement()->GetCurrentAcceleration().Y, 0.0f);
    EXPECT_TRUE(simulated->GetCharacterMovement()->GetCurrentAcceleration().IsZero());
    for (AQPawn* each : {static_cast<AQPawn*>(pawn), static_cast<AQPawn*>(owned), static_cast<AQPawn*>(simulated)}) TraitOf(each)->ForceFinishTrait();
    TickFrames(2);

    // near: the simulated proxy snaps and raises the events as well
    const FVector near = simulated->GetActorLocation() + FVector(2.0f, 0.0f, 0.0f);
    TraitOf(simulated)->m_events.Reset();
    // Started on the proxy's copy alone, so the snap and events seen next come from its own tick
    // and not from the server.
    ASSERT_TRUE(Start(TraitOf(simulated), near, simulated->GetActorRotation()));
    TickFrames(1);
    EXPECT_EQ(Events(TraitOf(simulated)), FString("Location,Rotation,Target"));
}
