/*
 * Runs traces, sweeps, overlaps and spawn checks against small worlds whose contents stand at
 * known places, so that the expected hits can be worked out by hand. Every test builds its own
 * FCollisionTestWorld and fills it with box walls, level geometry or both. Queries go through the
 * world, and hits are checked for the actor and component they name as well as for position. The
 * asynchronous tests also step the world, because whether an answer can be read depends on which
 * frame is running.
 */
#include "Engine/Components/ComponentTestClasses.h"
#include "Engine/WorldCollision.h"
#include "Engine/WorldSettings.h"
#include "GameFramework/AIController.h"
#include "Physics/CollisionProfile.h"
#include "Physics/PhysScene.h"

#include <gtest/gtest.h>

namespace
{
// Asks for an asynchronous line trace from its first tick and notes the frames of asking and of
// the answer.
class AAsyncTracingTestActor : public AActor
{
    DECLARE_CLASS(AAsyncTracingTestActor, AActor)

public:
    explicit AAsyncTracingTestActor(const FObjectInitializer& init) : Super(init) { PrimaryActorTick.bCanEverTick = true; }
    void Tick(float deltaSeconds) override
    {
        Super::Tick(deltaSeconds);
        // Noted before the early return, so it is current after each tick. The delegate compares
        // it with the frame it runs in to tell whether the answer came ahead of this actor's own
        // tick: last ticked in frame 5, answered in frame 6, gives 5 < 6.
        m_lastTickFrame = GetWorld()->FrameCounter;
        // Zero stands for not yet asked, so a single trace is requested, provided the frame
        // counter is past zero at the first tick.
        if (m_askedFrame != 0) return;
        m_askedFrame = GetWorld()->FrameCounter;
        // Captures the actor by plain pointer, so the actor has to be alive when the answer comes
        // in a later frame.
        FTraceDelegate delegate = FTraceDelegate::CreateLambda([this](const FTraceHandle&, FTraceDatum& datum) {
            m_answeredFrame = GetWorld()->FrameCounter;
            m_answeredBeforeItsTick = m_lastTickFrame < m_answeredFrame;
            m_hits = datum.OutHits.Num();
        });
        m_handle = GetWorld()->AsyncLineTraceByChannel(EAsyncTraceType::Single, FVector(0, 0, 0), FVector(1000, 0, 0), ECC_Visibility,
                                                       FCollisionQueryParams::DefaultQueryParam, FCollisionResponseParams::DefaultResponseParam, &delegate);
    }
    uint64 m_askedFrame = 0;
    uint64 m_answeredFrame = 0;
    uint64 m_lastTickFrame = 0;
    bool m_answeredBeforeItsTick = false;
    // Starts at -1 so that an answer with no hits can be told from no answer.
    int32 m_hits = -1;
    FTraceHandle m_handle;
};
IMPLEMENT_CLASS(AAsyncTracingTestActor, "/Script/EngineTests", CLASS_None)

ABoxTestActor* SpawnWall(FCollisionTestWorld& world, const FVector& center, const FVector& extent)
{
    ABoxTestActor* wall = world.Spawn<ABoxTestActor>(center);
    // The extent is half the size on each axis: centre 500 with extent 10 gives faces at 490 and
    // 510. It is set after the spawn, so the physics body must follow the change for the figures
    // in the tests to hold.
    wall->Box->SetBoxExtent(extent);
    return wall;
}
}

TEST(WorldCollisionTest, WorldOwnsAPhysicsSceneForItsLifetime)
{
    FCollisionTestWorld world("SceneLifetime");
    ASSERT_NE(world->GetPhysicsScene(), nullptr);
    ABoxTestActor* wall = SpawnWall(world, FVector(0, 0, 0), FVector(10, 10, 10));
    EXPECT_TRUE(wall->Box->HasValidPhysicsState());
    const int32 bodies = world->GetPhysicsScene()->GetNumBodies();
    wall->Destroy();
    EXPECT_EQ(world->GetPhysicsScene()->GetNumBodies(), bodies - 1);
}

TEST(WorldCollisionTest, LineTraceReportsTheWallActorComponentNormalAndDistance)
{
    FCollisionTestWorld world("TraceWall");
    ABoxTestActor* wall = SpawnWall(world, FVector(500, 0, 0), FVector(10, 100, 100));
    FHitResult hit;
    ASSERT_TRUE(world->LineTraceSingleByChannel(hit, FVector(0, 0, 0), FVector(1000, 0, 0), ECC_Visibility));
    EXPECT_TRUE(hit.bBlockingHit);
    EXPECT_EQ(hit.GetActor(), wall);
    EXPECT_EQ(hit.GetComponent(), wall->Box);
    EXPECT_NEAR(hit.Distance, 490.f, 0.5f);
    EXPECT_NEAR(hit.ImpactPoint.X, 490.f, 0.5f);
    EXPECT_NEAR(hit.ImpactNormal.X, -1.f, 1e-3f);
    // Time is the fraction of the trace covered, 490 of 1000, while the normal above points back
    // towards the start.
    EXPECT_NEAR(hit.Time, 0.49f, 1e-3f);

    // a trace that does not reach it finds nothing
    FHitResult miss;
    EXPECT_FALSE(world->LineTraceSingleByChannel(miss, FVector(0, 0, 0), FVector(400, 0, 0), ECC_Visibility));
    EXPECT_FALSE(miss.bBlockingHit);
    EXPECT_EQ(miss.GetActor(), nullptr);
}

TEST(WorldCollisionTest, TracePassesAWallThatIgnoresItsChannel)
{
    FCollisionTestWorld world("TraceIgnore");
    ABoxTestActor* glass = SpawnWall(world, FVector(300, 0, 0), FVector(10, 100, 100));
    // Just this one channel is changed, so the same glass is passed on visibility and struck on
    // camera.
    glass->Box->SetCollisionResponseToChannel(ECC_Visibility, ECR_Ignore);
    ABoxTestActor* wall = SpawnWall(world, FVector(500, 0, 0), FVector(10, 100, 100));

    FHitResult hit;
    ASSERT_TRUE(world->LineTraceSingleByChannel(hit, FVector(0, 0, 0), FVector(1000, 0, 0), ECC_Visibility));
    EXPECT_EQ(hit.GetActor(), wall);
    // the camera channel is still blocked by the glass
    ASSERT_TRUE(world->LineTraceSingleByChannel(hit, FVector(0, 0, 0), FVector(1000, 0, 0), ECC_Camera));
    EXPECT_EQ(hit.GetActor(), glass);
    // ignoring the actor in the query params passes it too
    FCollisionQueryParams params(FName("IgnoreGlass"), false, glass);
    ASSERT_TRUE(world->LineTraceSingleByChannel(hit, FVector(0, 0, 0), FVector(1000, 0, 0), ECC_Camera, params));
    EXPECT_EQ(hit.GetActor(), wall);
    // switching the actor's collision off removes it from every query
    wall->SetActorEnableCollision(false);
    EXPECT_FALSE(world->LineTraceTestByChannel(FVector(0, 0, 0), FVector(1000, 0, 0), ECC_Visibility));
}

TEST(WorldCollisionTest, MultiTraceAndObjectTypeQueriesFillActors)
{
    FCollisionTestWorld world("TraceMulti");
    ABoxTestActor* trigger = SpawnWall(world, FVector(200, 0, 0), FVector(10, 100, 100));
    // This profile overlaps instead of blocking: a multi trace lists the trigger without a
    // blocking hit and carries on to the wall, which blocks and ends the list.
    trigger->Box->SetCollisionProfileName(FName("OverlapAllDynamic"));
    ABoxTestActor* wall = SpawnWall(world, FVector(500, 0, 0), FVector(10, 100, 100));

    TArray<FHitResult> hits;
    EXPECT_TRUE(world->LineTraceMultiByChannel(hits, FVector(0, 0, 0), FVector(1000, 0, 0), ECC_Visibility));
    ASSERT_EQ(hits.Num(), 2);
    EXPECT_EQ(hits[0].GetActor(), trigger);
    EXPECT_FALSE(hits[0].bBlockingHit);
    EXPECT_EQ(hits[1].GetActor(), wall);
    EXPECT_TRUE(hits[1].bBlockingHit);

    FHitResult hit;
    // Object type queries go by what a body is, not by how it responds to a channel, so the
    // trigger is found here although it blocks nothing.
    ASSERT_TRUE(world->LineTraceSingleByObjectType(hit, FVector(0, 0, 0), FVector(1000, 0, 0), FCollisionObjectQueryParams(ECC_WorldDynamic)));
    EXPECT_EQ(hit.GetActor(), trigger);
    EXPECT_FALSE(world->LineTraceSingleByObjectType(hit, FVector(0, 0, 0), FVector(1000, 0, 0), FCollisionObjectQueryParams(ECC_Pawn)));

    TArray<FOverlapResult> overlaps;
    // The sphere spans 450 to 550 on X, clear of the trigger, whose far face is at 210.
    world->OverlapMultiByChannel(overlaps, FVector(500, 0, 0), FQuat::Identity, ECC_WorldDynamic, FCollisionShape::MakeSphere(50.f));
    ASSERT_EQ(overlaps.Num(), 1);
    EXPECT_EQ(overlaps[0].GetActor(), wall);
    EXPECT_EQ(overlaps[0].GetComponent(), wall->Box);
    EXPECT_TRUE(world->OverlapBlockingTestByChannel(FVector(500, 0, 0), FQuat::Identity, ECC_WorldDynamic, FCollisionShape::MakeSphere(50.f)));
    EXPECT_FALSE(world->OverlapAnyTestByChannel(FVector(500, 0, 500), FQuat::Identity, ECC_WorldDynamic, FCollisionShape::MakeSphere(50.f)));

    FHitResult sweep;
    ASSERT_TRUE(world->SweepSingleByChannel(sweep, FVector(0, 0, 0), FVector(1000, 0, 0), FQuat::Identity, ECC_Pawn,
                                            FCollisionShape::MakeSphere(20.f)));
    EXPECT_EQ(sweep.GetActor(), wall);
    // Location is the sphere's centre when it touches: the face at 490 less the radius of 20. The
    // trigger on the way does not stop the sweep.
    EXPECT_NEAR(sweep.Location.X, 470.f, 0.5f);
}

TEST(WorldCollisionTest, LevelStaticGeometryIsGroundOwnedByTheWorldSettings)
{
    FCollisionTestWorld world("StaticGround");
    // Centre -50 with half-height 50 puts the top surface at exactly zero, 100 below the start of
    // the trace.
    world.AddGroundBox(FVector(0, 0, -50), FVector(1000, 1000, 50));
    FHitResult hit;
    ASSERT_TRUE(world->LineTraceSingleByChannel(hit, FVector(0, 0, 100), FVector(0, 0, -100), ECC_Visibility));
    EXPECT_NEAR(hit.ImpactPoint.Z, 0.f, 0.1f);
    EXPECT_NEAR(hit.Distance, 100.f, 0.1f);
    EXPECT_NEAR(hit.ImpactNormal.Z, 1.f, 1e-3f);
    EXPECT_EQ(hit.GetActor(), world->GetWorldSettings());
    // Level geometry has no component, so code that reads hits must be ready for a valid actor
    // beside a null component.
    EXPECT_EQ(hit.GetComponent(), nullptr);
    EXPECT_EQ(WorldCollision::GetNumLevelGeometryBodies(world.World), 1);
}

TEST(WorldCollisionTest, HitsNameTheOwnersOfNowQueryAfterQuery)
{
    FCollisionTestWorld world("OwnersOfNow");
    world.AddGroundBox(FVector(0, 0, -50), FVector(1000, 1000, 50));
    ABoxTestActor* wall = SpawnWall(world, FVector(500, 0, 0), FVector(10, 100, 100));
    ABoxTestActor* other = SpawnWall(world, FVector(-500, 0, 0), FVector(10, 100, 100));
    // The wall probes run at height 50: the sweep's sphere reaches down to 30 and the overlap's to
    // 20, so neither touches the ground at 0 and the overlap count stays one. A failed ASSERT
    // inside leaves just the lambda, and the test goes on with its next step.
    const auto expectOwners = [&](AActor* wallActor, UPrimitiveComponent* wallComponent, const char* when) {
        SCOPED_TRACE(when);
        FHitResult hit;
        ASSERT_TRUE(world->LineTraceSingleByChannel(hit, FVector(0, 0, 50), FVector(1000, 0, 50), ECC_Visibility));
        EXPECT_EQ(hit.GetActor(), wallActor);
        EXPECT_EQ(hit.GetComponent(), wallComponent);
        FHitResult sweep;
        ASSERT_TRUE(world->SweepSingleByChannel(sweep, FVector(0, 0, 50), FVector(1000, 0, 50), FQuat::Identity, ECC_Pawn,
                                                FCollisionShape::MakeSphere(20.f)));
        EXPECT_EQ(sweep.GetActor(), wallActor);
        EXPECT_EQ(sweep.GetComponent(), wallComponent);
        TArray<FOverlapResult> overlaps;
        world->OverlapMultiByChannel(overlaps, FVector(500, 0, 50), FQuat::Identity, ECC_WorldDynamic, FCollisionShape::MakeSphere(30.f));
        ASSERT_EQ(overlaps.Num(), 1);
        EXPECT_EQ(overlaps[0].GetActor(), wallActor);
        EXPECT_EQ(overlaps[0].GetComponent(), wallComponent);
        // the ground has an owning actor and no component
        FHitResult ground;
        ASSERT_TRUE(world->LineTraceSingleByChannel(ground, FVector(0, 0, 100), FVector(0, 0, -100), ECC_Visibility));
        EXPECT_EQ(ground.GetActor(), world->GetWorldSettings());
        EXPECT_EQ(ground.GetComponent(), nullptr);
    };
    expectOwners(wall, wall->Box, "first queries");
    expectOwners(wall, wall->Box, "the same queries again");

    // a component on its way out no longer answers for its body, though it was named before (and its
    // actor is known through its components only)
    wall->Box->MarkPendingKill();
    // The body is still in the scene and still hit; just the names are gone, so the asserts on the
    // hits hold while both owners come back null.
    expectOwners(nullptr, nullptr, "the component pending kill");

    // a scene told of another way to name owners answers with it from then on
    world->GetPhysicsScene()->SetOwnerResolver(FPhysicsOwnerResolver::CreateLambda(
        [other](const FBodyInstance&, TWeakObjectPtr<AActor>& outActor, TWeakObjectPtr<UPrimitiveComponent>& outComponent) {
            // The other wall stands at -500, behind the start of the trace, so its name in the hit
            // can come from this resolver alone and not from the geometry.
            outActor = other;
            outComponent = other->Box;
        }));
    FHitResult renamed;
    ASSERT_TRUE(world->LineTraceSingleByChannel(renamed, FVector(0, 0, 50), FVector(1000, 0, 50), ECC_Visibility));
    EXPECT_EQ(renamed.GetActor(), other);
    EXPECT_EQ(renamed.GetComponent(), other->Box);
}

TEST(WorldCollisionTest, StaticGeometryOfEveryKindBlocksAndBadShapesAreSkipped)
{
    FCollisionTestWorld world("GeometryKinds");
    ULevel* level = world->PersistentLevel;
    FWorldGeometryShape hull;
    hull.Type = EWorldGeometryType::ConvexHull;
    hull.Transform = FTransform(FVector(0, 500, 0));
    // Eight corners of a cube 20 wide; centred on Y 500, its near face is at 490.
    for (float x : {-10.f, 10.f})
        for (float y : {-10.f, 10.f})
            for (float z : {-10.f, 10.f}) hull.Vertices.Add(FVector(x, y, z));
    // Shapes go straight into the level with no call to build them, so the queries below rely on
    // the world picking up the new entries itself.
    level->StaticGeometry.Add(hull);
    FWorldGeometryShape mesh;
    mesh.Type = EWorldGeometryType::TriangleMesh;
    mesh.Transform = FTransform(FVector(0, 0, -200));
    mesh.Vertices = {FVector(-100, -100, 0), FVector(100, -100, 0), FVector(100, 100, 0), FVector(-100, 100, 0)};
    // Two triangles share the diagonal from corner 0 to corner 2, and the trace straight down at X
    // 0, Y 0 meets the surface on that very edge.
    mesh.Indices = {0, 1, 2, 0, 2, 3};
    level->StaticGeometry.Add(mesh);
    FWorldGeometryShape broken = mesh;
    // Index 7 is past the last of the four vertices (0 to 3). The shape lies in the same place as
    // the good mesh, so a trace could not tell them apart; the body count of 2 at the end shows
    // that it was left out.
    broken.Indices = {0, 1, 7};
    broken.Name = FName("Broken");
    level->StaticGeometry.Add(broken);

    FHitResult hit;
    ASSERT_TRUE(world->LineTraceSingleByChannel(hit, FVector(0, 0, 0), FVector(0, 1000, 0), ECC_Visibility));
    EXPECT_NEAR(hit.ImpactPoint.Y, 490.f, 1.f);  // hulls carry a collision margin
    ASSERT_TRUE(world->LineTraceSingleByChannel(hit, FVector(0, 0, 0), FVector(0, 0, -1000), ECC_Visibility));
    EXPECT_NEAR(hit.ImpactPoint.Z, -200.f, 0.5f);
    EXPECT_EQ(WorldCollision::GetNumLevelGeometryBodies(world.World), 2);
}

TEST(WorldCollisionTest, StreamedLevelGeometryComesAndGoesWithTheLevel)
{
    FCollisionTestWorld world("StreamedGround");
    // The world is just the outer of this level. Its geometry counts for queries from AddToWorld
    // until RemoveFromWorld, as the three identical traces show.
    ULevel* level = NewObject<ULevel>(world.World, FName("Streamed"));
    FWorldGeometryShape shape;
    shape.Transform = FTransform(FVector(0, 0, -50));
    shape.BoxExtent = FVector(100, 100, 50);
    level->StaticGeometry.Add(shape);
    EXPECT_FALSE(world->LineTraceTestByChannel(FVector(0, 0, 100), FVector(0, 0, -100), ECC_Visibility));
    world->AddToWorld(level);
    EXPECT_TRUE(world->LineTraceTestByChannel(FVector(0, 0, 100), FVector(0, 0, -100), ECC_Visibility));
    world->RemoveFromWorld(level);
    EXPECT_FALSE(world->LineTraceTestByChannel(FVector(0, 0, 100), FVector(0, 0, -100), ECC_Visibility));
}

TEST(WorldCollisionTest, SpawnCollisionHandling)
{
    FCollisionTestWorld world("SpawnCollision");
    SpawnWall(world, FVector(0, 0, 0), FVector(100, 100, 100));
    // Within the wall, which reaches from -100 to 100 on each axis, so a spawn here starts out
    // colliding.
    const FVector inside(0, 0, 50);
    const FRotator rotation = FRotator::ZeroRotator;

    FActorSpawnParameters refuse;
    refuse.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::DontSpawnIfColliding;
    EXPECT_EQ(world->SpawnActor(ACapsuleTestActor::StaticClass(), &inside, &rotation, refuse), nullptr);

    FActorSpawnParameters adjust;
    adjust.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AdjustIfPossibleButAlwaysSpawn;
    AActor* moved = world->SpawnActor(ACapsuleTestActor::StaticClass(), &inside, &rotation, adjust);
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved->GetActorLocation(), inside);
    // Checked with the actor's own shape, since a changed location alone could still be inside the
    // wall.
    EXPECT_FALSE(world->EncroachingBlockingGeometry(moved, moved->GetActorLocation(), rotation));

    // a free spot spawns where asked, whatever the method
    const FVector free(0, 0, 500);
    // The refusing method is reused because it would give null if anything at this height were in
    // the way.
    AActor* placed = world->SpawnActor(ACapsuleTestActor::StaticClass(), &free, &rotation, refuse);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetActorLocation(), free);

    FActorSpawnParameters always;
    always.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    AActor* stuck = world->SpawnActor(ACapsuleTestActor::StaticClass(), &inside, &rotation, always);
    ASSERT_NE(stuck, nullptr);
    EXPECT_EQ(stuck->GetActorLocation(), inside);
}

TEST(WorldCollisionTest, AsyncTraceResultArrivesAfterTheNextTick)
{
    FCollisionTestWorld world("AsyncTrace");
    ABoxTestActor* wall = SpawnWall(world, FVector(500, 0, 0), FVector(10, 100, 100));
    const FTraceHandle handle = world->AsyncLineTraceByChannel(EAsyncTraceType::Single, FVector(0, 0, 0), FVector(1000, 0, 0), ECC_Visibility);
    ASSERT_TRUE(handle.IsValid());
    FTraceDatum datum;
    // No frame has run since the request, so there is nothing to read yet, even though the handle
    // is already valid.
    EXPECT_FALSE(world->QueryTraceData(handle, datum));
    world.TickSeconds(1.f / 30.f);
    ASSERT_TRUE(world->QueryTraceData(handle, datum));
    ASSERT_EQ(datum.OutHits.Num(), 1);
    EXPECT_EQ(datum.OutHits[0].GetActor(), wall);
}

TEST(WorldCollisionTest, AnAsyncTraceAskedForDuringATickArrivesInTheNextFrame)
{
    // The group decides how early or late in the frame the request is made; the answer must come
    // one frame later for all three.
    const ETickingGroup groups[] = {TG_PrePhysics, TG_DuringPhysics, TG_PostPhysics};
    for (ETickingGroup group : groups)
    {
        SCOPED_TRACE(static_cast<int32>(group));
        FCollisionTestWorld world("AsyncTraceInTick");
        SpawnWall(world, FVector(500, 0, 0), FVector(10, 100, 100));
        AAsyncTracingTestActor* tracer = world.Spawn<AAsyncTracingTestActor>(FVector::ZeroVector);
        // Set before the first world tick, since that is the tick in which the actor makes its
        // request.
        tracer->PrimaryActorTick.TickGroup = group;
        world->Tick(LEVELTICK_All, 1.f / 30.f);
        ASSERT_NE(tracer->m_askedFrame, 0u);
        EXPECT_EQ(tracer->m_answeredFrame, 0u) << "not in the frame that asked";
        FTraceDatum datum;
        // There are two ways to the answer, the delegate and polling with the handle, and both
        // must hold back until the next frame.
        EXPECT_FALSE(world->QueryTraceData(tracer->m_handle, datum));

        world->Tick(LEVELTICK_All, 1.f / 30.f);
        EXPECT_EQ(tracer->m_answeredFrame, tracer->m_askedFrame + 1);
        EXPECT_TRUE(tracer->m_answeredBeforeItsTick) << "between the ticks of the two frames";
        EXPECT_EQ(tracer->m_hits, 1);
        // readable for the rest of that frame, gone after it
        EXPECT_TRUE(world->QueryTraceData(tracer->m_handle, datum));
        world->Tick(LEVELTICK_All, 1.f / 30.f);
        EXPECT_FALSE(world->QueryTraceData(tracer->m_handle, datum));
    }
}

TEST(WorldCollisionTest, LineOfSightIsBlockedByWallsAndFindsTheTargetsTopOverLowCover)
{
    FCollisionTestWorld world("LineOfSight");
    AAIController* viewer = world.Spawn<AAIController>(FVector(0, 0, 50));
    ABoxTestActor* target = SpawnWall(world, FVector(1000, 0, 50), FVector(20, 20, 100));
    EXPECT_TRUE(viewer->LineOfSightTo(target));

    // low cover hides the target's centre but not its top
    ABoxTestActor* cover = SpawnWall(world, FVector(500, 0, 0), FVector(10, 200, 80));
    // The line to the centre stays at height 50, and the cover's top is at 80.
    EXPECT_FALSE(viewer->LineOfSightTo(target));
    // The target's top is at 150, so the line from height 50 is at about 100 when it passes the
    // cover and clears it. The zero vector stands for the viewer's own position: from the real
    // origin the line would pass at about 75 and be stopped.
    EXPECT_TRUE(viewer->LineOfSightTo(target, FVector::ZeroVector, true));

    // a full wall hides every point
    cover->Box->SetBoxExtent(FVector(10, 400, 400));
    // The wall now reaches up to 400, far over the 100 at which the line to the target's top
    // passes.
    EXPECT_FALSE(viewer->LineOfSightTo(target, FVector::ZeroVector, true));
    // from a view point behind the wall the target is seen again
    EXPECT_TRUE(viewer->LineOfSightTo(target, FVector(800, 0, 50)));
    // A null target is accepted and counts as not seen.
    EXPECT_FALSE(viewer->LineOfSightTo(nullptr));
}
