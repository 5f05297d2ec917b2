/*
 * Checks shape sizes, collision settings, swept moves, overlap and hit events, simulation and
 * attachment on actors with a single shape each. Each test builds its own world, spawns shapes at
 * round coordinates, moves or ticks them, and then compares positions and recorded events with
 * values worked out from the sizes. Events are read from two places: listeners bound to the
 * component delegates and the actors' own records. Many checks compare a whole event list, so
 * within a test the order of moves and the resets between them are part of what is checked.
 */
#include "Core/Logging/LogCapture.h"
#include "Engine/Components/ComponentTestClasses.h"
#include "Engine/WorldSettings.h"
#include "Physics/CollisionProfile.h"
#include "Physics/PhysScene.h"

#include <gtest/gtest.h>

// Counts how often it is placed, for the moves that place their children.
class UPlacementCountingComponent : public USceneComponent
{
    DECLARE_CLASS(UPlacementCountingComponent, USceneComponent)
public:
    using USceneComponent::USceneComponent;
    // Counts without calling the base class. The total also includes placements made during setup,
    // so tests compare it before and after one move rather than with a fixed number.
    void OnUpdateTransform(bool bSkipPhysicsMove, ETeleportType teleport) override { ++Placements; }
    // Readable straight from the test; it rises by one for each OnUpdateTransform call.
    int32 Placements = 0;
};
IMPLEMENT_CLASS(UPlacementCountingComponent, "/Script/EngineTests", CLASS_None)

// A primitive with no collision geometry, so it never has a body (a mesh a pawn carries for looks).
class UBodilessPrimitiveComponent : public UPrimitiveComponent
{
    DECLARE_CLASS(UBodilessPrimitiveComponent, UPrimitiveComponent)
public:
    using UPrimitiveComponent::UPrimitiveComponent;
};
IMPLEMENT_CLASS(UBodilessPrimitiveComponent, "/Script/EngineTests", CLASS_None)

namespace
{
// The extent holds half-sizes, so a box at X 300 with extent 10 has its near face at 290. The
// profile is set only when one is given; otherwise the box keeps the actor's default, which the
// setter test expects to be BlockAllDynamic.
ABoxTestActor* SpawnBox(FCollisionTestWorld& world, const FVector& center, const FVector& extent, FName profile = NAME_None)
{
    ABoxTestActor* actor = world.Spawn<ABoxTestActor>(center);
    actor->Box->SetBoxExtent(extent);
    if (profile != NAME_None) actor->Box->SetCollisionProfileName(profile);
    return actor;
}
}

TEST(ShapeComponentTest, ScaledSizesUseTheSmallestAxisForRoundShapes)
{
    FCollisionTestWorld world("ShapeSizes");
    ACapsuleTestActor* actor = world.Spawn<ACapsuleTestActor>(FVector(0, 0, 0));
    UCapsuleComponent* capsule = actor->Capsule;
    // A half height of 10 is less than the radius of 30, which no capsule can have, so the half
    // height is raised to 30.
    capsule->SetCapsuleSize(30.f, 10.f);
    EXPECT_EQ(capsule->GetUnscaledCapsuleRadius(), 30.f);
    EXPECT_EQ(capsule->GetUnscaledCapsuleHalfHeight(), 30.f);  // raised to the radius
    capsule->SetCapsuleSize(30.f, 90.f);
    // The smallest of the three scales, 2, applies to both sizes: the radius is 30 * 2 = 60 and
    // the half height 90 * 2 = 180, not 90 * 4. The straight part without the caps is 180 - 60 =
    // 120 to each side.
    actor->SetActorScale3D(FVector(2.f, 3.f, 4.f));
    EXPECT_FLOAT_EQ(capsule->GetScaledCapsuleRadius(), 60.f);
    EXPECT_FLOAT_EQ(capsule->GetScaledCapsuleHalfHeight(), 180.f);
    EXPECT_FLOAT_EQ(capsule->GetScaledCapsuleHalfHeight_WithoutHemisphere(), 120.f);
    // The inflation of 5 is added after scaling and to both sizes, giving 65 and 185.
    const FCollisionShape shape = capsule->GetCollisionShape(5.f);
    ASSERT_TRUE(shape.IsCapsule());
    EXPECT_FLOAT_EQ(shape.GetCapsuleRadius(), 65.f);
    EXPECT_FLOAT_EQ(shape.GetCapsuleHalfHeight(), 185.f);
    EXPECT_NEAR(capsule->Bounds.BoxExtent.Z, 180.f, 1e-3f);

    ABoxTestActor* box = SpawnBox(world, FVector(500, 0, 0), FVector(10, 20, 30));
    // A box scales axis by axis, unlike the round shapes: 10 * 2, 20 * 1 and 30 * 0.5 give (20,
    // 20, 15). Its near face moves to 500 - 20 = 480, where the trace below has to meet it.
    box->SetActorScale3D(FVector(2.f, 1.f, 0.5f));
    EXPECT_EQ(box->Box->GetScaledBoxExtent(), FVector(20, 20, 15));
    EXPECT_EQ(box->Box->Bounds.BoxExtent, FVector(20, 20, 15));
    // the body follows the scale: a trace meets the stretched face
    FHitResult hit;
    ASSERT_TRUE(world->LineTraceSingleByChannel(hit, FVector(0, 0, 0), FVector(1000, 0, 0), ECC_Visibility));
    EXPECT_NEAR(hit.ImpactPoint.X, 480.f, 0.5f);

    ASphereTestActor* sphere = world.Spawn<ASphereTestActor>(FVector(-500, 0, 0));
    sphere->Sphere->SetSphereRadius(25.f);
    // The smallest scale is 2, so the radius is 25 * 2 = 50 and the face towards the origin is at
    // -500 + 50 = -450.
    sphere->SetActorScale3D(FVector(3.f, 2.f, 4.f));
    EXPECT_FLOAT_EQ(sphere->Sphere->GetScaledSphereRadius(), 50.f);
    ASSERT_TRUE(world->LineTraceSingleByChannel(hit, FVector(0, 0, 0), FVector(-1000, 0, 0), ECC_Visibility));
    EXPECT_NEAR(hit.ImpactPoint.X, -450.f, 0.5f);
}

TEST(PrimitiveComponentTest, CollisionSettersReachTheBody)
{
    FCollisionTestWorld world("Setters");
    ABoxTestActor* box = SpawnBox(world, FVector(500, 0, 0), FVector(10, 100, 100));
    UBoxComponent* comp = box->Box;
    EXPECT_EQ(comp->GetCollisionProfileName(), UCollisionProfile::BlockAllDynamic_ProfileName);
    EXPECT_EQ(comp->GetCollisionObjectType(), ECC_WorldDynamic);

    comp->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    EXPECT_FALSE(world->LineTraceTestByChannel(FVector(0, 0, 0), FVector(1000, 0, 0), ECC_Visibility));
    // Query-only collision is enough for traces; physics collision is not needed.
    comp->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    EXPECT_TRUE(world->LineTraceTestByChannel(FVector(0, 0, 0), FVector(1000, 0, 0), ECC_Visibility));

    // The body is still enabled for queries, so the miss comes from the response alone. One
    // channel is then set back to blocking, and a trace on that channel hits again.
    comp->SetCollisionResponseToAllChannels(ECR_Ignore);
    EXPECT_FALSE(world->LineTraceTestByChannel(FVector(0, 0, 0), FVector(1000, 0, 0), ECC_Visibility));
    comp->SetCollisionResponseToChannel(ECC_GameTraceChannel6, ECR_Block);
    EXPECT_TRUE(world->LineTraceTestByChannel(FVector(0, 0, 0), FVector(1000, 0, 0), ECC_GameTraceChannel6));
    EXPECT_EQ(comp->GetCollisionResponseToChannel(ECC_GameTraceChannel6), ECR_Block);

    // Object queries select by the body's object type rather than by its responses. Every channel
    // but one is still ignored at this point, and the Pawn query finds the box all the same.
    comp->SetCollisionObjectType(ECC_Pawn);
    EXPECT_TRUE(world->LineTraceTestByObjectType(FVector(0, 0, 0), FVector(1000, 0, 0), FCollisionObjectQueryParams(ECC_Pawn)));
    EXPECT_FALSE(world->LineTraceTestByObjectType(FVector(0, 0, 0), FVector(1000, 0, 0), FCollisionObjectQueryParams(ECC_WorldDynamic)));

    FLogCapture capture;
    comp->SetCollisionProfileName(FName("NoSuchProfile"));
    EXPECT_TRUE(capture.Contains("has no profile 'NoSuchProfile'"));
    // The type set just before is kept, so an unknown profile name changes nothing apart from the
    // log line.
    EXPECT_EQ(comp->GetCollisionObjectType(), ECC_Pawn);  // unchanged

    // A known profile replaces the type and the responses together. The trace on Visibility, which
    // was set to ignore above, is blocked again.
    comp->SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName);
    EXPECT_EQ(comp->GetCollisionObjectType(), ECC_WorldStatic);
    EXPECT_TRUE(world->LineTraceTestByChannel(FVector(0, 0, 0), FVector(1000, 0, 0), ECC_Visibility));
}

TEST(PrimitiveComponentTest, SweepingMoveStopsAtTheWallAndReportsTheHit)
{
    FCollisionTestWorld world("SweepMove");
    ABoxTestActor* wall = SpawnBox(world, FVector(300, 0, 100), FVector(10, 200, 200));
    ACapsuleTestActor* pawn = world.Spawn<ACapsuleTestActor>(FVector(0, 0, 100));
    // The radius decides the contact point: the wall's face is at 300 - 10 = 290, so the capsule's
    // centre can come no further than 290 - 20 = 270.
    pawn->Capsule->SetCapsuleSize(20.f, 50.f);
    UComponentEventListener* listener = NewObject<UComponentEventListener>();
    // The listener is bound after the capsule has its size and before the first move, so its
    // record holds only what the moves below cause.
    listener->Listen(pawn->Capsule);

    FHitResult hit;
    pawn->Capsule->SetWorldLocation(FVector(500, 0, 100), true, &hit);
    const FVector location = pawn->GetActorLocation();
    // the engine's pull-back: 0.003 of a 500 cm move short of the contact at 270
    EXPECT_NEAR(location.X, 268.5f, 0.05f);
    EXPECT_TRUE(hit.bBlockingHit);
    EXPECT_EQ(hit.GetActor(), wall);
    EXPECT_EQ(hit.GetComponent(), wall->Box);
    EXPECT_NEAR(hit.ImpactNormal.X, -1.f, 1e-3f);
    // The hit time is the fraction of the move actually made, pull-back included: about 268.5 /
    // 500 = 0.537.
    EXPECT_NEAR(hit.Time, (location.X - 0.f) / 500.f, 1e-3f);
    // Exactly one hit is expected on each of the two ways, the component delegate and the actor's
    // own notification.
    EXPECT_EQ(listener->Events, TArray<FString>({"Hit:" + wall->GetName()}));
    EXPECT_EQ(pawn->Events, TArray<FString>({"Hit:" + wall->GetName()}));

    // a move away from the wall is free, even from touching
    FHitResult away;
    pawn->Capsule->AddWorldOffset(FVector(-100, 0, 0), true, &away);
    EXPECT_FALSE(away.bBlockingHit);
    EXPECT_NEAR(pawn->GetActorLocation().X, location.X - 100.f, 1e-3f);

    // ignored actors are swept through; without a sweep nothing stops the move
    pawn->Capsule->IgnoreActorWhenMoving(wall, true);
    // This is the same target that the wall blocked above, so reaching it exactly shows that the
    // ignore list is what lets the capsule through.
    pawn->Capsule->SetWorldLocation(FVector(500, 0, 100), true, &hit);
    EXPECT_FALSE(hit.bBlockingHit);
    EXPECT_EQ(pawn->GetActorLocation(), FVector(500, 0, 100));
    pawn->Capsule->ClearMoveIgnoreActors();
    // The ignore list is empty again here, so this way back passes the wall only because the move
    // does not sweep. The reused hit result has to come back without a blocking hit.
    pawn->Capsule->SetWorldLocation(FVector(0, 0, 100), false, &hit);
    EXPECT_FALSE(hit.bBlockingHit);
    EXPECT_EQ(pawn->GetActorLocation(), FVector(0, 0, 100));
    // Still the one hit from the first move: the move away, the ignored wall and the move without
    // a sweep raised none.
    EXPECT_EQ(listener->Events.Num(), 1);
}

TEST(PrimitiveComponentTest, OverlapEventsWhenASphereMovesThroughATrigger)
{
    FCollisionTestWorld world("Overlaps");
    ABoxTestActor* trigger = SpawnBox(world, FVector(300, 0, 0), FVector(50, 50, 50), FName("Trigger"));
    ASphereTestActor* ball = world.Spawn<ASphereTestActor>(FVector(0, 0, 0));
    ball->Sphere->SetSphereRadius(10.f);
    UComponentEventListener* ballListener = NewObject<UComponentEventListener>();
    ballListener->Listen(ball->Sphere);
    UComponentEventListener* triggerListener = NewObject<UComponentEventListener>();
    triggerListener->Listen(trigger->Box);
    const FString ballName = ball->GetName();
    const FString triggerName = trigger->GetName();

    // The move does not sweep, so the begin event has no ":sweep" suffix. Both components and the
    // trigger's actor each have to hear of it once.
    ball->SetActorLocation(FVector(300, 0, 0));
    EXPECT_EQ(ballListener->Events, TArray<FString>({"Begin:" + triggerName}));
    EXPECT_EQ(triggerListener->Events, TArray<FString>({"Begin:" + ballName}));
    EXPECT_EQ(trigger->Events, TArray<FString>({"Begin:" + ballName}));
    TArray<AActor*> overlapping;
    trigger->GetOverlappingActors(overlapping);
    EXPECT_EQ(overlapping, TArray<AActor*>({ball}));
    // The array still holds the ball from the call above. Since the ball touches nothing but the
    // box trigger, the sphere filter finds nothing, and the call has to empty the array rather
    // than add to it.
    ball->Sphere->GetOverlappingActors(overlapping, ASphereTestActor::StaticClass());
    EXPECT_TRUE(overlapping.IsEmpty());  // the filter keeps spheres only
    EXPECT_TRUE(ball->IsOverlappingActor(trigger));
    EXPECT_TRUE(trigger->Box->IsOverlappingComponent(ball->Sphere));

    // moving inside changes nothing
    ball->SetActorLocation(FVector(310, 0, 0));
    EXPECT_EQ(ballListener->Events.Num(), 1);

    ball->SetActorLocation(FVector(600, 0, 0));
    EXPECT_EQ(ballListener->Events, TArray<FString>({"Begin:" + triggerName, "End:" + triggerName}));
    EXPECT_EQ(trigger->Events, TArray<FString>({"Begin:" + ballName, "End:" + ballName}));
    EXPECT_FALSE(ball->IsOverlappingActor(trigger));

    // a sweep right through begins and ends in the one move
    ballListener->Events.Reset();
    // The ball goes from 600 to 0 and passes the trigger's span from 250 to 350 on the way. A move
    // without a sweep would compare only the two ends and report nothing.
    ball->SetActorLocation(FVector(0, 0, 0), true);
    EXPECT_EQ(ballListener->Events, TArray<FString>({"Begin:" + triggerName + ":sweep", "End:" + triggerName}));

    // no events for a component that does not generate them
    ballListener->Events.Reset();
    ball->Sphere->SetGenerateOverlapEvents(false);
    ball->SetActorLocation(FVector(300, 0, 0));
    EXPECT_TRUE(ballListener->Events.IsEmpty());
    // The ball is taken out again while its events are still off, so that the next part starts
    // without an overlap.
    ball->SetActorLocation(FVector(0, 0, 0));
    ball->Sphere->SetGenerateOverlapEvents(true);
    // Overlap events are on again, but this flag keeps a move from looking for overlaps. The ball
    // is then inside the trigger with no event recorded.
    ball->Sphere->m_bShouldUpdateOverlaps = false;
    ball->SetActorLocation(FVector(300, 0, 0));
    EXPECT_TRUE(ballListener->Events.IsEmpty());
    ball->Sphere->m_bShouldUpdateOverlaps = true;
    // Asking directly finds the overlap that the last move skipped, so the begin event arrives
    // without another move.
    ball->Sphere->UpdateOverlaps();
    EXPECT_EQ(ballListener->Events, TArray<FString>({"Begin:" + triggerName}));

    // destroying the trigger ends the overlap
    trigger->Destroy();
    // The trigger's name was copied into a string earlier, so the comparison does not touch the
    // destroyed actor.
    EXPECT_EQ(ballListener->Events.Last(), "End:" + triggerName);
    EXPECT_TRUE(ball->Sphere->GetOverlapInfos().IsEmpty());
}

// A moving parent updates the overlaps of what it carries: a child without a body looks for none but
// ends those it still holds, and the children below it have theirs updated all the same.
TEST(PrimitiveComponentTest, ACarriedComponentWithoutABodyEndsWhatItHoldsAndPassesTheUpdateOn)
{
    FCollisionTestWorld world("CarriedOverlaps");
    ABoxTestActor* trigger = SpawnBox(world, FVector(300, 0, 0), FVector(50, 50, 50), FName("Trigger"));
    ASphereTestActor* carrier = world.Spawn<ASphereTestActor>(FVector(0, 0, 0));
    carrier->Sphere->SetSphereRadius(10.f);
    carrier->Sphere->m_bShouldUpdateOverlaps = false;  // as a crowd's capsule: only what it carries looks
    // The chain is carrier, middle, tip, all at the same place. Middle is the link without a body,
    // so an update that stopped there would not reach the tip.
    UBodilessPrimitiveComponent* middle = NewObject<UBodilessPrimitiveComponent>(carrier);
    middle->AttachToComponent(carrier->Sphere, FAttachmentTransformRules::KeepRelativeTransform);
    middle->RegisterComponent();
    USphereComponent* tip = NewObject<USphereComponent>(carrier);
    tip->AttachToComponent(middle, FAttachmentTransformRules::KeepRelativeTransform);
    tip->RegisterComponent();
    tip->SetSphereRadius(10.f);
    // The test means nothing unless middle has no body and tip has one, so both are asserted
    // before any event is looked at.
    ASSERT_FALSE(middle->GetBodyHandle().IsValid());
    ASSERT_TRUE(tip->GetBodyHandle().IsValid());
    UComponentEventListener* middleListener = NewObject<UComponentEventListener>();
    middleListener->Listen(middle);
    UComponentEventListener* tipListener = NewObject<UComponentEventListener>();
    tipListener->Listen(tip);
    const FString triggerName = trigger->GetName();

    // One move of the root has to reach the tip through two levels: the carrier does not look for
    // itself, and middle finds nothing.
    carrier->SetActorLocation(FVector(300, 0, 0));
    EXPECT_EQ(tipListener->Events, TArray<FString>({"Begin:" + triggerName}));
    EXPECT_TRUE(middleListener->Events.IsEmpty());
    EXPECT_TRUE(middle->GetOverlapInfos().IsEmpty());

    // an overlap the body-less child was given (before it lost its body, say) ends at its next move
    middle->BeginComponentOverlap(FOverlapInfo(trigger->Box), true);
    ASSERT_EQ(middleListener->Events, TArray<FString>({"Begin:" + triggerName}));
    // The move from 300 to 310 stays inside the trigger, so the tip has nothing to report. Middle
    // drops the overlap it was given by hand, because without a body nothing can confirm it.
    carrier->SetActorLocation(FVector(310, 0, 0));
    EXPECT_EQ(middleListener->Events, TArray<FString>({"Begin:" + triggerName, "End:" + triggerName}));
    EXPECT_TRUE(middle->GetOverlapInfos().IsEmpty());
    // The end has to be recorded on both sides: the trigger forgets middle but still holds the
    // tip.
    EXPECT_FALSE(trigger->Box->IsOverlappingComponent(middle));
    EXPECT_TRUE(trigger->Box->IsOverlappingComponent(tip));
    EXPECT_EQ(tipListener->Events.Num(), 1);

    carrier->SetActorLocation(FVector(600, 0, 0));
    EXPECT_EQ(tipListener->Events, TArray<FString>({"Begin:" + triggerName, "End:" + triggerName}));
    // Still the begin and end from before, since middle had no overlap left to end when the
    // carrier moved out.
    EXPECT_EQ(middleListener->Events.Num(), 2);
}

// A capsule without overlap events that stands in a trigger (a crowd's pawn in a level's zone) moves
// and stops at the wall behind it as one with overlap events does, and begins no overlap.
TEST(PrimitiveComponentTest, AMoveWithoutOverlapEventsStopsAtTheWallBehindATrigger)
{
    FCollisionTestWorld world("MoveInTrigger");
    // The trigger reaches 400 to each side of the origin, so the capsule is inside it from its
    // start to its stop at about 268.5 and does not leave it on the way.
    ABoxTestActor* trigger = SpawnBox(world, FVector(0, 0, 100), FVector(400, 400, 400), FName("Trigger"));
    ABoxTestActor* wall = SpawnBox(world, FVector(300, 0, 100), FVector(10, 200, 200));
    TArray<FVector> stops;
    // The run with events comes first, so stops[0] is its result and stops[1] the one without.
    for (const bool bEvents : {true, false})
    {
        ACapsuleTestActor* pawn = world.Spawn<ACapsuleTestActor>(FVector(0, 0, 100));
        pawn->Capsule->SetCapsuleSize(20.f, 50.f);
        pawn->Capsule->SetGenerateOverlapEvents(bEvents);
        UComponentEventListener* listener = NewObject<UComponentEventListener>();
        listener->Listen(pawn->Capsule);
        FHitResult hit;
        pawn->Capsule->SetWorldLocation(FVector(500, pawn->GetActorLocation().Y, 100), true, &hit);
        EXPECT_TRUE(hit.bBlockingHit) << bEvents;
        EXPECT_EQ(hit.GetActor(), wall) << bEvents;
        // The same sum as in the sweeping move test: contact at 290 - 20 = 270, less 0.003 of the
        // 500 moved.
        EXPECT_NEAR(pawn->GetActorLocation().X, 268.5f, 0.05f) << bEvents;
        stops.Add(pawn->GetActorLocation());
        EXPECT_EQ(pawn->IsOverlappingActor(trigger), bEvents);
        EXPECT_TRUE(listener->Events.Contains("Hit:" + wall->GetName())) << bEvents;
        if (!bEvents) EXPECT_FALSE(listener->Events.ContainsByPredicate([](const FString& event) { return event.StartsWith("Begin:"); }));
        // The pawn is removed so that the next one starts from the same empty place and cannot
        // meet it.
        pawn->Destroy();
    }
    // Compared exactly, without a tolerance: turning overlap events off must not change where a
    // move stops, not even by rounding.
    EXPECT_EQ(stops[0].X, stops[1].X);
}

TEST(PrimitiveComponentTest, InitialOverlapsAreFoundWhenPlayBegins)
{
    FCollisionTestWorld world("InitialOverlaps");
    ABoxTestActor* trigger = SpawnBox(world, FVector(0, 0, 0), FVector(50, 50, 50), FName("Trigger"));
    ASphereTestActor* ball = world.Spawn<ASphereTestActor>(FVector(10, 0, 0));
    // The ball is spawned 10 from the middle of a trigger that reaches 50 and is not moved
    // afterwards. The overlap therefore has to come from placing it in a world where play has
    // begun.
    EXPECT_TRUE(ball->IsOverlappingActor(trigger));
    TArray<UPrimitiveComponent*> components;
    trigger->GetOverlappingComponents(components);
    EXPECT_EQ(components, TArray<UPrimitiveComponent*>({ball->Sphere}));
}

TEST(PrimitiveComponentTest, SimulatingBoxFallsOntoTheGroundAndTheComponentFollows)
{
    FCollisionTestWorld world("Simulation");
    // The ground's centre is at -50 with a half height of 50, so its top is at 0 and a box with
    // half-size 20 comes to rest with its centre at 20.
    world.AddGroundBox(FVector(0, 0, -50), FVector(1000, 1000, 50));
    ABoxTestActor* crate = SpawnBox(world, FVector(0, 0, 200), FVector(20, 20, 20), UCollisionProfile::PhysicsActor_ProfileName);
    crate->Box->SetSimulatePhysics(true);
    EXPECT_TRUE(crate->Box->IsSimulatingPhysics());
    // Short enough that the crate is still in the air, so its downward velocity can be checked
    // before it lands.
    world.TickSeconds(0.25f);
    EXPECT_LT(crate->GetActorLocation().Z, 200.f);
    EXPECT_LT(crate->GetVelocity().Z, 0.f);
    world.TickSeconds(3.f);
    // The tolerance leaves room for the solver to let the box rest slightly above or below 20.
    EXPECT_NEAR(crate->GetActorLocation().Z, 20.f, 1.5f);
    EXPECT_NEAR(crate->GetActorLocation().X, 0.f, 2.f);
    EXPECT_LT(crate->Box->GetPhysicsLinearVelocity().Size(), 1.f);
    // the component is where the body is
    const FTransform body = world->GetPhysicsScene()->GetBodyTransform(crate->Box->GetBodyHandle());
    EXPECT_TRUE(body.GetLocation().Equals(crate->Box->GetComponentLocation(), 1e-3f));

    // impulses move it; stopping the simulation leaves it where it is
    crate->Box->AddImpulse(FVector(0, 0, 500.f), NAME_None, true);
    // The impulse is a change of velocity of 500 upwards, which is nearly 50 units in 0.1 seconds.
    // The crate is then well above 25 and still in the air when the simulation is switched off.
    world.TickSeconds(0.1f);
    EXPECT_GT(crate->GetActorLocation().Z, 25.f);
    crate->Box->SetSimulatePhysics(false);
    const FVector stopped = crate->GetActorLocation();
    world.TickSeconds(0.5f);
    // Compared exactly: the crate hangs in the air, so any simulation left running would have
    // moved it in half a second.
    EXPECT_EQ(crate->GetActorLocation(), stopped);
}

TEST(PrimitiveComponentTest, SetSimulatePhysicsDetachesFromTheParent)
{
    FCollisionTestWorld world("Detach");
    ABoxTestActor* holder = SpawnBox(world, FVector(0, 0, 500), FVector(10, 10, 10));
    ASphereTestActor* ball = world.Spawn<ASphereTestActor>(FVector(0, 0, 0));
    ball->Sphere->SetCollisionProfileName(UCollisionProfile::PhysicsActor_ProfileName);
    ball->AttachToActor(holder, FAttachmentTransformRules::KeepRelativeTransform);
    // Attached to the holder at height 500, the ball stands at (100, 0, 500). This differs from
    // both the holder's place and the ball's own start, so the checks after detaching can tell
    // whether the world location was kept.
    ball->Sphere->SetRelativeLocation(FVector(100, 0, 0));
    ASSERT_EQ(ball->Sphere->GetAttachParent(), holder->Box);
    const FVector before = ball->Sphere->GetComponentLocation();
    EXPECT_EQ(before, FVector(100, 0, 500));

    ball->Sphere->SetSimulatePhysics(true);
    EXPECT_EQ(ball->Sphere->GetAttachParent(), nullptr);
    EXPECT_EQ(ball->Sphere->GetComponentLocation(), before);
    // the holder moving no longer drags it
    holder->SetActorLocation(FVector(0, 0, 1000));
    EXPECT_EQ(ball->Sphere->GetComponentLocation(), before);
}

TEST(PrimitiveComponentTest, SimulationHitsReachComponentsThatAskForThem)
{
    FCollisionTestWorld world("SimHits");
    world.AddGroundBox(FVector(0, 0, -50), FVector(1000, 1000, 50));
    ABoxTestActor* crate = SpawnBox(world, FVector(0, 0, 100), FVector(20, 20, 20), UCollisionProfile::PhysicsActor_ProfileName);
    // Simulation contacts are reported only to components that ask for them, so without this the
    // listener would stay empty.
    crate->Box->SetNotifyRigidBodyCollision(true);
    UComponentEventListener* listener = NewObject<UComponentEventListener>();
    listener->Listen(crate->Box);
    // the scene's own events name the other body's owner, as the queries' hits do
    TArray<FPhysicsHitEvent> sceneEvents;
    // The lambda writes to the local array by reference, so the handle is kept and the binding is
    // removed after the tick. Otherwise the scene would keep a reference to an array that is
    // destroyed before the world is.
    const FDelegateHandle sceneHits =
        world->GetPhysicsScene()->OnPhysicsHit.AddLambda([&sceneEvents](const FPhysicsHitEvent& event) { sceneEvents.Add(event); });
    crate->Box->SetSimulatePhysics(true);
    // The crate's lower face starts at 80 above the ground, a fall that fits well within one
    // second.
    world.TickSeconds(1.f);
    world->GetPhysicsScene()->OnPhysicsHit.Remove(sceneHits);
    ASSERT_FALSE(listener->Events.IsEmpty());
    // Static level geometry has no actor of its own, and its hits name the world settings actor as
    // the other side.
    EXPECT_EQ(listener->Events[0], "Hit:" + world->GetWorldSettings()->GetName());
    EXPECT_FALSE(crate->Events.IsEmpty());
    ASSERT_FALSE(sceneEvents.IsEmpty());
    for (const FPhysicsHitEvent& event : sceneEvents)
    {
        ASSERT_NE(event.Hit.GetActor(), nullptr);
        EXPECT_EQ(FCollisionQueryParams::GetObjectId(event.Hit.GetActor()), event.Hit.OwnerActorId);
    }
}

// Children follow a moving parent with the relative rotation they hold now, also one written
// straight into the field and written back again, with few children and with many.
TEST(PrimitiveComponentTest, ChildrenFollowTheirParentWithTheirRelativeRotationOfNow)
{
    for (const int32 numChildren : {1, 12})
    {
        FCollisionTestWorld world("FollowParent");
        ASphereTestActor* parent = world.Spawn<ASphereTestActor>(FVector(0, 0, 0));
        TArray<ASphereTestActor*> children;
        for (int32 i = 0; i < numChildren; ++i)
        {
            ASphereTestActor* child = world.Spawn<ASphereTestActor>(FVector(100.f, 0, 0));
            // The children keep their world place of (100, 0, 0), which is also their relative
            // place since the parent stands unturned at the origin.
            child->AttachToComponent(parent->Sphere, FAttachmentTransformRules::KeepWorldTransform);
            children.Add(child);
        }
        USceneComponent* first = children[0]->GetRootComponent();
        // Writing the field directly calls no setter, so nothing is told of the change. The
        // parent's next move has to read the rotation as it is then, not one kept from an earlier
        // move.
        first->RelativeRotation = FRotator(0, 90.f, 0);
        parent->SetActorLocation(FVector(0, 0, 50));
        for (ASphereTestActor* child : children) EXPECT_TRUE(child->GetActorLocation().Equals(FVector(100, 0, 50), 1e-3f)) << numChildren;
        EXPECT_NEAR(first->GetComponentRotation().Yaw, 90.f, 1e-3f) << numChildren;

        // Going back to zero and then to 90 again catches a kept rotation that is refreshed the
        // first time only.
        first->RelativeRotation = FRotator::ZeroRotator;
        parent->SetActorLocation(FVector(0, 0, 60));
        EXPECT_NEAR(first->GetComponentRotation().Yaw, 0.f, 1e-3f) << numChildren;
        first->RelativeRotation = FRotator(0, 90.f, 0);
        parent->SetActorRotation(FRotator(0, 30.f, 0));
        // The parent's yaw of 30 and the child's own 90 add up to 120.
        EXPECT_NEAR(first->GetComponentRotation().Yaw, 120.f, 1e-3f) << numChildren;
        // The last child stands 100 out on X. A turn of 30 degrees takes it to 100 * cos 30 =
        // 86.6025 and 100 * sin 30 = 50, at the parent's height of 60.
        EXPECT_TRUE(children.Last()->GetActorLocation().Equals(FVector(86.6025f, 50.f, 60), 1e-2f)) << numChildren;
    }
}

// A sweeping move blocked where the component stands, without a turn, places nothing again: not the
// component, its children nor their bodies. A move that gets anywhere, turns, or teleports does.
TEST(PrimitiveComponentTest, AMoveBlockedWhereItStandsPlacesNothingAgain)
{
    FCollisionTestWorld world("BlockedMove");
    SpawnBox(world, FVector(300, 0, 100), FVector(10, 200, 200));
    ACapsuleTestActor* pawn = world.Spawn<ACapsuleTestActor>(FVector(0, 0, 100));
    pawn->Capsule->SetCapsuleSize(20.f, 50.f);
    UPlacementCountingComponent* child = NewObject<UPlacementCountingComponent>(pawn);
    child->AttachToComponent(pawn->Capsule, FAttachmentTransformRules::KeepRelativeTransform);
    // The field is written directly, and the pawn's next move places the child 30 above the
    // capsule's centre, as checked before the cases start.
    child->RelativeLocation = FVector(0, 0, 30);

    // pressed up to the wall in small steps until a step gets nowhere
    FHitResult hit;
    pawn->Capsule->SetWorldLocation(FVector(500, 0, 100), true, &hit);
    // The long move stops short of the contact because of the pull-back, so a few small steps are
    // needed to close the gap.
    for (int32 i = 0; i < 10; ++i) pawn->Capsule->MoveComponent(FVector(2, 0, 0), FQuat::Identity, true, &hit);
    ASSERT_TRUE(hit.bBlockingHit);
    // The cases need a start where a step into the wall gets exactly nowhere. If this were above
    // zero, the first case would be a real move and would rightly place the child.
    ASSERT_EQ(hit.Time, 0.f);
    const FVector atWall = pawn->GetActorLocation();
    const FTransform bodyAtWall = world.World->GetPhysicsScene()->GetBodyTransform(pawn->Capsule->GetBodyHandle());
    EXPECT_TRUE(child->GetComponentLocation().Equals(atWall + FVector(0, 0, 30), 1e-3f));

    struct FCase
    {
        const char* Name;
        FVector Delta;
        FRotator Turn;
        ETeleportType Teleport;
        bool bPlaces;
    };
    // The first three cases push the same 2 units into the wall and differ only in the turn or the
    // teleport flag, so these alone decide whether the child is placed again. The last case is an
    // ordinary free move.
    const FCase cases[] = {
        {"into the wall", FVector(2, 0, 0), FRotator::ZeroRotator, ETeleportType::None, false},
        {"into the wall, turning", FVector(2, 0, 0), FRotator(0, 45.f, 0), ETeleportType::None, true},
        {"into the wall, teleporting", FVector(2, 0, 0), FRotator::ZeroRotator, ETeleportType::TeleportPhysics, true},
        {"away from the wall", FVector(-50, 0, 0), FRotator::ZeroRotator, ETeleportType::None, true},
    };
    for (const FCase& c : cases)
    {
        // Puts the pawn back at the wall without a sweep, so one case's turn or move does not
        // carry over to the next. The count is read after this, because this step may place the
        // child as well.
        pawn->Capsule->SetWorldLocationAndRotation(atWall, FRotator::ZeroRotator, false, nullptr, ETeleportType::TeleportPhysics);
        const int32 before = child->Placements;
        const FQuat turn = c.Turn.Quaternion();
        const bool bMoved = pawn->Capsule->MoveComponent(c.Delta, turn, true, &hit, c.Teleport);
        EXPECT_EQ(child->Placements > before, c.bPlaces) << c.Name;
        // The return value tells whether the component moved or turned, which is not the same as
        // being placed. The teleporting case is placed again but returns false, while turning and
        // moving away return true.
        EXPECT_EQ(bMoved, c.bPlaces && c.Teleport == ETeleportType::None) << c.Name;
        EXPECT_NEAR(pawn->GetActorRotation().Yaw, c.Turn.Yaw, 1e-3f) << c.Name;
        if (!c.bPlaces)
        {
            EXPECT_TRUE(hit.bBlockingHit) << c.Name;
            EXPECT_EQ(hit.Time, 0.f) << c.Name;
            EXPECT_EQ(pawn->GetActorLocation(), atWall) << c.Name;
            // The location is compared exactly and the physics body is checked too, so a move that
            // gets nowhere leaves both the component and its body where they were.
            EXPECT_TRUE(world.World->GetPhysicsScene()->GetBodyTransform(pawn->Capsule->GetBodyHandle()).Equals(bodyAtWall)) << c.Name;
        }
        // Holds for all cases: whether or not the child was placed again, it has to be 30 above
        // the pawn.
        EXPECT_TRUE(child->GetComponentLocation().Equals(pawn->GetActorLocation() + FVector(0, 0, 30), 1e-3f)) << c.Name;
    }
}
