// Kinematic bodies that only queries use (an AI's hit bones): the step leaves them out, while traces,
// sweeps and overlaps find them as they find any kinematic body.
#include "PhysicsTestUtils.h"

#include <gtest/gtest.h>

namespace
{
using namespace PhysicsTest;

class QueryOnlyBodyTest : public FProfileReset
{
};

FBodyInstance KinematicBone(uint64 owner, ECollisionEnabled::Type collision = ECollisionEnabled::QueryOnly)
{
    FBodyInstance body = MakeBody(FName("CharacterMesh"), owner);
    body.bKinematic = true;
    body.CollisionEnabled = collision;
    return body;
}

// Three overlapping bones of one pawn, moved about the way an animation moves them.
struct FBoneSet
{
    FPhysScene& Scene;
    TArray<FPhysicsBodyHandle> Bodies;

    FBoneSet(FPhysScene& scene, ECollisionEnabled::Type collision) : Scene(scene)
    {
        Bodies.Add(Scene.CreateBody(KinematicBone(5, collision), CapsuleGeom(15.f, 40.f), FTransform(FVector(0, 0, 100))));
        Bodies.Add(Scene.CreateBody(KinematicBone(5, collision), SphereGeom(12.f), FTransform(FVector(0, 0, 150))));
        Bodies.Add(Scene.CreateBody(KinematicBone(5, collision), CapsuleGeom(6.f, 30.f), FTransform(FVector(0, 20, 120))));
    }
    void Pose(int32 frame)
    {
        const FVector root(frame * 7.f, frame * -3.f, 0.f);
        const FQuat sway(FVector::UpVector, frame * 0.2f);
        Scene.SetBodyTransform(Bodies[0], FTransform(sway, root + FVector(0, 0, 100)), ETeleportType::None);
        Scene.SetBodyTransform(Bodies[1], FTransform(sway, root + FVector(frame % 3, 0, 150)), ETeleportType::None);
        Scene.SetBodyTransform(Bodies[2], FTransform(FQuat(FVector::ForwardVector, frame * 0.3f), root + FVector(0, 20, 120)), ETeleportType::None);
    }
};

// What a query answered, down to the bit, for comparing two scenes.
struct FAnswer
{
    uint32 Index;
    float Time;
    FVector Point;
    bool bBlock;
    bool operator==(const FAnswer& other) const
    {
        return Index == other.Index && Time == other.Time && Point == other.Point && bBlock == other.bBlock;
    }
};

TArray<FAnswer> AskAround(const FPhysScene& scene, int32 frame)
{
    TArray<FAnswer> answers;
    const FVector at(frame * 7.f, frame * -3.f, 0.f);
    FCollisionQueryParams params;
    params.bFindInitialOverlaps = true;
    FCollisionResponseParams overlapAll;
    overlapAll.CollisionResponse.SetAllChannels(ECR_Overlap);
    for (int32 i = 0; i < 6; ++i)
    {
        const FVector start = at + FVector(-200.f, -40.f + i * 16.f, 90.f + i * 12.f);
        const FVector end = at + FVector(200.f, 40.f - i * 16.f, 150.f - i * 8.f);
        TArray<FHitResult> hits;
        scene.LineTraceMultiByChannel(hits, start, end, ECC_WorldDynamic, params, overlapAll);
        for (const FHitResult& hit : hits) answers.Add({hit.Body.Index, hit.Time, hit.ImpactPoint, hit.bBlockingHit});
        hits.Reset();
        scene.SweepMultiByChannel(hits, start, end, FQuat::Identity, ECC_WorldDynamic, FCollisionShape::MakeSphere(10.f), params, overlapAll);
        for (const FHitResult& hit : hits) answers.Add({hit.Body.Index, hit.Time, hit.ImpactPoint, hit.bBlockingHit});
        // a sweep that starts among the bones finds them all at its start
        hits.Reset();
        scene.SweepMultiByChannel(hits, at + FVector(0, 0, 120), at + FVector(0, 0, 120.f + i), FQuat::Identity, ECC_WorldDynamic,
                                  FCollisionShape::MakeCapsule(20.f, 60.f), params, overlapAll);
        for (const FHitResult& hit : hits) answers.Add({hit.Body.Index, hit.Time, hit.ImpactPoint, hit.bBlockingHit});
    }
    TArray<FOverlapResult> overlaps;
    scene.OverlapMultiByChannel(overlaps, at + FVector(0, 0, 130), FQuat::Identity, ECC_WorldDynamic, FCollisionShape::MakeSphere(40.f),
                                params, overlapAll);
    for (const FOverlapResult& overlap : overlaps) answers.Add({overlap.Body.Index, 0.f, FVector::ZeroVector, overlap.bBlockingHit});
    return answers;
}

// The scenery both scenes of a comparison stand in.
void AddScenery(FPhysScene& scene)
{
    AddFloor(scene);
    AddStaticBox(scene, FVector(150, 0, 100), FVector(20, 200, 100), 2);
}

// Asks a scene of query-only bones and one of kinematic bones the same; the answers must match down
// to the bit. Returns how many there were.
int32 ExpectSameAnswers(const FPhysScene& queryOnly, const FPhysScene& kinematic, int32 frame)
{
    const TArray<FAnswer> fromQueryOnly = AskAround(queryOnly, frame);
    const TArray<FAnswer> fromKinematic = AskAround(kinematic, frame);
    EXPECT_EQ(fromQueryOnly.Num(), fromKinematic.Num()) << frame;
    if (fromQueryOnly.Num() != fromKinematic.Num()) return 0;
    for (int32 i = 0; i < fromQueryOnly.Num(); ++i) EXPECT_TRUE(fromQueryOnly[i] == fromKinematic[i]) << frame << " " << i;
    return fromQueryOnly.Num();
}

TEST_F(QueryOnlyBodyTest, OnlyKinematicBodiesWithoutPhysicsAreQueryOnly)
{
    FPhysScene scene;
    const FPhysicsBodyHandle bone = scene.CreateBody(KinematicBone(1), SphereGeom(10.f), FTransform(FVector(0, 0, 100)));
    const FPhysicsBodyHandle pusher =
        scene.CreateBody(KinematicBone(2, ECollisionEnabled::QueryAndPhysics), SphereGeom(10.f), FTransform(FVector(0, 0, 200)));
    FBodyInstance still = MakeBody(FName("CharacterMesh"), 3);
    const FPhysicsBodyHandle wall = scene.CreateBody(still, SphereGeom(10.f), FTransform(FVector(0, 0, 300)));
    const FPhysicsBodyHandle box = AddDynamicBox(scene, FVector(0, 0, 400), FVector(10, 10, 10), 4, 1.f);
    EXPECT_TRUE(scene.IsQueryOnlyBody(bone));
    EXPECT_FALSE(scene.IsQueryOnlyBody(pusher));
    EXPECT_FALSE(scene.IsQueryOnlyBody(wall));
    EXPECT_FALSE(scene.IsQueryOnlyBody(box));
    EXPECT_FALSE(scene.IsQueryOnlyBody(FPhysicsBodyHandle()));

    // every change of the settings decides it anew
    scene.SetCollisionEnabled(bone, ECollisionEnabled::QueryAndPhysics);
    EXPECT_FALSE(scene.IsQueryOnlyBody(bone));
    scene.SetCollisionEnabled(bone, ECollisionEnabled::QueryOnly);
    EXPECT_TRUE(scene.IsQueryOnlyBody(bone));
    scene.SetKinematic(bone, false);
    EXPECT_FALSE(scene.IsQueryOnlyBody(bone));
    scene.SetKinematic(bone, true);
    EXPECT_TRUE(scene.IsQueryOnlyBody(bone));
    scene.SetCollisionEnabled(pusher, ECollisionEnabled::QueryOnly);
    EXPECT_TRUE(scene.IsQueryOnlyBody(pusher));
}

TEST_F(QueryOnlyBodyTest, QueriesFindItWhereItWasLastPlaced)
{
    FPhysScene scene;
    AddFloor(scene);
    const FPhysicsBodyHandle bone = scene.CreateBody(KinematicBone(7), SphereGeom(10.f), FTransform(FVector(0, 0, 100)));
    ASSERT_TRUE(scene.IsQueryOnlyBody(bone));
    for (int32 frame = 1; frame <= 20; ++frame)
    {
        const FVector at(frame * 15.f, 0.f, 100.f);
        scene.SetBodyTransform(bone, FTransform(at), ETeleportType::None);
        if (frame % 2 == 0) scene.Tick(1.f / 30.f);  // placed between steps and after them

        FHitResult hit;
        ASSERT_TRUE(scene.LineTraceSingleByChannel(hit, at + FVector(0, -100, 0), at + FVector(0, 100, 0), ECC_WorldDynamic)) << frame;
        EXPECT_EQ(hit.Body, bone);
        EXPECT_NEAR(hit.ImpactPoint.Y, -10.f, 0.1f);
        EXPECT_TRUE(scene.SweepSingleByChannel(hit, at + FVector(0, 0, 100), at, FQuat::Identity, ECC_WorldDynamic,
                                               FCollisionShape::MakeSphere(5.f)));
        EXPECT_EQ(hit.Body, bone);
        TArray<FOverlapResult> overlaps;
        EXPECT_TRUE(scene.OverlapMultiByChannel(overlaps, at + FVector(0, 0, 12), FQuat::Identity, ECC_WorldDynamic,
                                                FCollisionShape::MakeSphere(5.f)));
        ASSERT_EQ(overlaps.Num(), 1);
        EXPECT_EQ(overlaps[0].Body, bone);
        // where it was before is empty now
        const FVector before(at.X - 15.f, 0.f, 100.f);
        EXPECT_FALSE(scene.LineTraceTestByChannel(before + FVector(-4, -100, 0), before + FVector(-4, 100, 0), ECC_WorldDynamic));
        EXPECT_TRUE(scene.GetBodyBounds(bone).IsInside(at));
    }
    EXPECT_TRUE(scene.GetBodyTransform(bone).GetLocation().Equals(FVector(300, 0, 100), 0.01f));
}

// The same bones as kinematic bodies that may push props: every query answers the same, hit for hit.
TEST_F(QueryOnlyBodyTest, QueriesAnswerAsForKinematicBodies)
{
    FPhysScene queryOnly;
    FPhysScene kinematic;
    AddScenery(queryOnly);
    AddScenery(kinematic);
    FBoneSet a(queryOnly, ECollisionEnabled::QueryOnly);
    FBoneSet b(kinematic, ECollisionEnabled::QueryAndPhysics);
    FBoneSet a2(queryOnly, ECollisionEnabled::QueryOnly);
    FBoneSet b2(kinematic, ECollisionEnabled::QueryAndPhysics);
    for (const FPhysicsBodyHandle body : a.Bodies) ASSERT_TRUE(queryOnly.IsQueryOnlyBody(body));
    for (const FPhysicsBodyHandle body : b.Bodies) ASSERT_FALSE(kinematic.IsQueryOnlyBody(body));

    int32 answered = 0;
    for (int32 frame = 0; frame < 40; ++frame)
    {
        for (int32 move = 0; move < 3; ++move)
        {
            a.Pose(frame * 3 + move);
            b.Pose(frame * 3 + move);
            a2.Pose(frame * 2 - move);
            b2.Pose(frame * 2 - move);
        }
        queryOnly.Tick(1.f / 20.f);
        kinematic.Tick(1.f / 20.f);
        answered += ExpectSameAnswers(queryOnly, kinematic, frame * 3 + 2);
        for (int32 i = 0; i < a.Bodies.Num(); ++i)
        {
            EXPECT_TRUE(queryOnly.GetBodyTransform(a.Bodies[i]).Equals(kinematic.GetBodyTransform(b.Bodies[i]), 0.f));
            EXPECT_EQ(queryOnly.GetBodyBounds(a.Bodies[i]), kinematic.GetBodyBounds(b.Bodies[i]));
        }
    }
    EXPECT_GT(answered, 100);
}

// Bones at rest are left out of the step's refits and out of the broadphase's stage lists, yet stay in
// the tree of moving bodies as kinematic bones do; moved, removed or made physical they join the lists
// again. Answers and both trees match a scene of kinematic bones through every phase.
TEST_F(QueryOnlyBodyTest, BonesAtRestStayWhereKinematicBonesStay)
{
    FPhysScene queryOnly;
    FPhysScene kinematic;
    AddScenery(queryOnly);
    AddScenery(kinematic);
    FBoneSet a(queryOnly, ECollisionEnabled::QueryOnly);
    FBoneSet b(kinematic, ECollisionEnabled::QueryAndPhysics);
    FBoneSet restingA(queryOnly, ECollisionEnabled::QueryOnly);
    FBoneSet restingB(kinematic, ECollisionEnabled::QueryAndPhysics);
    // beside the walking set, which starts where it stands
    restingA.Pose(-5);
    restingB.Pose(-5);

    enum class EPhase { Walk, Rest, MoveOnce, RemoveOne, MakePhysical };
    struct FCase
    {
        EPhase Phase;
        int32 Steps;
        int32 ParkedQueryOnly;  // query-only bones not moved since the last step, when the phase is over
    };
    const FCase cases[] = {
        {EPhase::Walk, 4, 6},       // a step parks every bone it refits, moved before it or not
        {EPhase::Rest, 8, 6},
        {EPhase::MoveOnce, 0, 0},   // moved after the step: back in the lists until the next one
        {EPhase::Rest, 3, 6},
        {EPhase::RemoveOne, 2, 5},  // a parked bone removed
        {EPhase::MakePhysical, 3, 4},
        {EPhase::Walk, 3, 4},
    };
    int32 frame = 0;
    int32 answered = 0;
    for (const FCase& test : cases)
    {
        switch (test.Phase)
        {
        case EPhase::MoveOnce:
            a.Pose(frame);
            b.Pose(frame);
            restingA.Pose(frame);
            restingB.Pose(frame);
            break;
        case EPhase::RemoveOne:
            queryOnly.DestroyBody(restingA.Bodies[1]);
            kinematic.DestroyBody(restingB.Bodies[1]);
            break;
        case EPhase::MakePhysical:
            queryOnly.SetCollisionEnabled(restingA.Bodies[0], ECollisionEnabled::QueryAndPhysics);
            ASSERT_FALSE(queryOnly.IsQueryOnlyBody(restingA.Bodies[0]));
            break;
        default:
            break;
        }
        for (int32 step = 0; step < test.Steps; ++step, ++frame)
        {
            if (test.Phase == EPhase::Walk)
            {
                a.Pose(frame);
                b.Pose(frame);
            }
            queryOnly.Tick(1.f / 20.f);
            kinematic.Tick(1.f / 20.f);
            answered += ExpectSameAnswers(queryOnly, kinematic, frame);
        }
        const FPhysScene::FBroadphaseShape shapeA = queryOnly.GetBroadphaseShape();
        const FPhysScene::FBroadphaseShape shapeB = kinematic.GetBroadphaseShape();
        EXPECT_EQ(shapeA.MovingLeaves, shapeB.MovingLeaves) << frame;
        EXPECT_EQ(shapeA.RestingLeaves, shapeB.RestingLeaves) << frame;
        EXPECT_EQ(shapeA.StagedLeaves + test.ParkedQueryOnly, shapeB.StagedLeaves) << frame;
    }
    EXPECT_GT(answered, 100);

    // every bone removed, parked or not, the scene holds what it held without them
    for (FBoneSet* set : {&a, &restingA})
    {
        for (const FPhysicsBodyHandle body : set->Bodies)
        {
            if (queryOnly.IsValidBody(body)) queryOnly.DestroyBody(body);
        }
    }
    FPhysScene bare;
    AddScenery(bare);
    for (int32 step = 0; step < 3; ++step)
    {
        queryOnly.Tick(1.f / 20.f);
        bare.Tick(1.f / 20.f);
    }
    EXPECT_EQ(queryOnly.GetBroadphaseShape(), bare.GetBroadphaseShape());
}

TEST_F(QueryOnlyBodyTest, MakesNoBroadphasePairs)
{
    FPhysScene scene;
    scene.SetGravityZ(0.f);
    // bones inside each other and inside a simulated box
    FBoneSet bones(scene, ECollisionEnabled::QueryOnly);
    const FPhysicsBodyHandle box = AddDynamicBox(scene, FVector(0, 0, 120), FVector(30, 30, 30), 3, 1.f);
    for (int32 frame = 0; frame < 10; ++frame)
    {
        bones.Pose(frame);
        scene.SetBodyTransform(box, FTransform(FVector(frame * 7.f, frame * -3.f, 120.f)), ETeleportType::TeleportPhysics);
        scene.Tick(1.f / 30.f);
        EXPECT_EQ(scene.GetNumBroadphasePairs(), 0) << frame;
    }

    // the same bones able to push it are a pair with it
    for (const FPhysicsBodyHandle bone : bones.Bodies) scene.SetCollisionEnabled(bone, ECollisionEnabled::QueryAndPhysics);
    scene.SetResponseToAllChannels(bones.Bodies[0], ECR_Block);
    bones.Pose(11);
    scene.Tick(1.f / 30.f);
    EXPECT_GT(scene.GetNumBroadphasePairs(), 0);
}

// Given physics collision where it stands, a bone is a pair with what it is in at once, not at its next move.
TEST_F(QueryOnlyBodyTest, TurnedPhysicalInPlaceItPairsAtOnce)
{
    FPhysScene scene;
    scene.SetGravityZ(0.f);
    const FPhysicsBodyHandle bone = scene.CreateBody(KinematicBone(1), SphereGeom(10.f), FTransform(FVector(0, 0, 100)));
    const FPhysicsBodyHandle box = AddDynamicBox(scene, FVector(15, 0, 100), FVector(10, 10, 10), 2, 1.f);
    scene.SetResponseToAllChannels(bone, ECR_Block);
    ASSERT_TRUE(scene.IsQueryOnlyBody(bone));
    scene.Tick(1.f / 30.f);
    ASSERT_EQ(scene.GetNumBroadphasePairs(), 0);

    scene.SetCollisionEnabled(bone, ECollisionEnabled::QueryAndPhysics);
    EXPECT_FALSE(scene.IsQueryOnlyBody(bone));
    EXPECT_EQ(scene.GetNumBroadphasePairs(), 1);
    TickSeconds(scene, 0.3f);
    EXPECT_GT(scene.GetBodyTransform(box).GetLocation().X, 20.f);
    EXPECT_TRUE(scene.GetBodyTransform(bone).GetLocation().Equals(FVector(0, 0, 100), 0.01f));
}

TEST_F(QueryOnlyBodyTest, TurnedSimulatedItFallsAndHitsTheFloor)
{
    FPhysScene scene;
    AddFloor(scene, 1);
    const FPhysicsBodyHandle bone = scene.CreateBody(KinematicBone(9), SphereGeom(10.f), FTransform(FVector(0, 0, 300)));
    for (int32 frame = 1; frame <= 5; ++frame)
    {
        scene.SetBodyTransform(bone, FTransform(FVector(frame * 10.f, 0, 300)), ETeleportType::None);
        scene.Tick(1.f / 30.f);
    }
    ASSERT_TRUE(scene.IsQueryOnlyBody(bone));
    scene.SetNotifyRigidBodyCollision(bone, true);
    TArray<FPhysicsHitEvent> hits;
    scene.OnPhysicsHit.AddLambda([&](const FPhysicsHitEvent& event) { hits.Add(event); });

    scene.SetCollisionEnabled(bone, ECollisionEnabled::QueryAndPhysics);
    scene.SetResponseToAllChannels(bone, ECR_Block);
    scene.SetSimulatePhysics(bone, true);
    EXPECT_FALSE(scene.IsQueryOnlyBody(bone));
    // it starts still: the moves it made as a bone give it no velocity
    EXPECT_TRUE(scene.GetLinearVelocity(bone).IsNearlyZero(0.01f));
    TickSeconds(scene, 0.3f);
    EXPECT_LT(scene.GetLinearVelocity(bone).Z, -100.f);
    TickSeconds(scene, 2.f);
    ASSERT_FALSE(hits.IsEmpty());
    EXPECT_TRUE(hits[0].BodyA == bone || hits[0].BodyB == bone);
    EXPECT_NEAR(scene.GetBodyTransform(bone).GetLocation().Z, 10.f, 1.f);

    // put back as a bone, it stays where it lies and queries find it there
    scene.SetSimulatePhysics(bone, false);
    scene.SetCollisionEnabled(bone, ECollisionEnabled::QueryOnly);
    EXPECT_TRUE(scene.IsQueryOnlyBody(bone));
    const FVector lies = scene.GetBodyTransform(bone).GetLocation();
    scene.Tick(1.f / 30.f);
    EXPECT_TRUE(scene.GetBodyTransform(bone).GetLocation().Equals(lies, 0.01f));
    FHitResult hit;
    EXPECT_TRUE(scene.LineTraceSingleByChannel(hit, lies + FVector(0, 0, 100), lies, ECC_WorldDynamic));
    EXPECT_EQ(hit.Body, bone);
}

// A bone that becomes a kinematic pusher moves things with the velocity of its moves since the last step,
// exactly as one that was a pusher all along.
TEST_F(QueryOnlyBodyTest, TurnedKinematicItPushesAsOneThatWasAlways)
{
    FPhysScene scenes[2];
    FPhysicsBodyHandle paddles[2];
    FPhysicsBodyHandle balls[2];
    for (int32 s = 0; s < 2; ++s)
    {
        scenes[s].SetGravityZ(0.f);
        FBodyInstance paddle = MakeBody(FName("BlockAllDynamic"), 1);
        paddle.bKinematic = true;
        if (s == 0) paddle.CollisionEnabled = ECollisionEnabled::QueryOnly;
        paddles[s] = scenes[s].CreateBody(paddle, BoxGeom(FVector(10, 50, 50)), FTransform(FVector(-200, 0, 0)));
        balls[s] = AddDynamicBox(scenes[s], FVector(0, 0, 0), FVector(10, 10, 10), 2, 1.f);
    }
    ASSERT_TRUE(scenes[0].IsQueryOnlyBody(paddles[0]));
    ASSERT_FALSE(scenes[1].IsQueryOnlyBody(paddles[1]));
    for (int32 i = 1; i <= 40; ++i)
    {
        for (int32 s = 0; s < 2; ++s)
        {
            // both paddles' settings change once, so that both are filed with Bullet anew alike
            if (i == 23 && s == 0) scenes[s].SetCollisionEnabled(paddles[s], ECollisionEnabled::QueryAndPhysics);
            if (i == 23 && s == 1) scenes[s].SetResponseToAllChannels(paddles[s], ECR_Block);
            // moved twice a frame, the frame two steps long
            scenes[s].SetBodyTransform(paddles[s], FTransform(FVector(-200.f + i * 8.f - 4.f, 0, 0)), ETeleportType::None);
            scenes[s].SetBodyTransform(paddles[s], FTransform(FVector(-200.f + i * 8.f, 0, 0)), ETeleportType::None);
            scenes[s].Tick(1.f / 30.f);
        }
    }
    EXPECT_FALSE(scenes[0].IsQueryOnlyBody(paddles[0]));
    const FVector pushed = scenes[1].GetBodyTransform(balls[1]).GetLocation();
    EXPECT_GT(pushed.X, 100.f);
    EXPECT_EQ(scenes[0].GetBodyTransform(balls[0]).GetLocation(), pushed);
    EXPECT_EQ(scenes[0].GetLinearVelocity(balls[0]), scenes[1].GetLinearVelocity(balls[1]));
}

// A joint to a simulated body reads the bone's velocity: while it holds one, the bone is a kinematic body.
TEST_F(QueryOnlyBodyTest, AJointToASimulatedBodyMakesItKinematic)
{
    FPhysScene scene;
    scene.SetGravityZ(0.f);
    const FPhysicsBodyHandle bone = scene.CreateBody(KinematicBone(1), SphereGeom(10.f), FTransform(FVector(0, 0, 100)));
    const FPhysicsBodyHandle other = scene.CreateBody(KinematicBone(1), SphereGeom(10.f), FTransform(FVector(0, 0, 130)));
    const FPhysicsBodyHandle hanging = AddDynamicBox(scene, FVector(0, 0, 60), FVector(10, 10, 10), 2, 1.f);
    FConstraintInstance setup;
    setup.ConstraintType = EConstraintType::Ball;

    // joined to another bone only it stays query-only
    const FPhysicsConstraintHandle boneJoint = scene.CreateConstraintAtWorldFrame(setup, other, bone, FTransform(FVector(0, 0, 115)));
    ASSERT_TRUE(scene.IsValidConstraint(boneJoint));
    EXPECT_TRUE(scene.IsQueryOnlyBody(bone));
    EXPECT_TRUE(scene.IsQueryOnlyBody(other));

    const FPhysicsConstraintHandle joint = scene.CreateConstraintAtWorldFrame(setup, hanging, bone, FTransform(FVector(0, 0, 80)));
    ASSERT_TRUE(scene.IsValidConstraint(joint));
    EXPECT_FALSE(scene.IsQueryOnlyBody(bone));
    EXPECT_TRUE(scene.IsQueryOnlyBody(other));
    for (int32 frame = 1; frame <= 30; ++frame)
    {
        scene.SetBodyTransform(bone, FTransform(FVector(frame * 5.f, 0, 100)), ETeleportType::None);
        scene.Tick(1.f / 30.f);
    }
    EXPECT_NEAR(scene.GetBodyTransform(hanging).GetLocation().X, 150.f, 15.f);
    EXPECT_GT(scene.GetLinearVelocity(hanging).X, 50.f);

    // the joint's body stops simulating, then the joint goes: query-only again either way
    scene.SetSimulatePhysics(hanging, false);
    EXPECT_TRUE(scene.IsQueryOnlyBody(bone));
    scene.SetSimulatePhysics(hanging, true);
    EXPECT_FALSE(scene.IsQueryOnlyBody(bone));
    scene.DestroyConstraint(joint);
    EXPECT_TRUE(scene.IsQueryOnlyBody(bone));
    scene.DestroyBody(other);
    EXPECT_TRUE(scene.IsQueryOnlyBody(bone));
}

// Placed many times as a bone, then made a body the step moves by its place (a kinematic one), it starts
// from where it was placed last, whichever way it stopped being query-only.
TEST_F(QueryOnlyBodyTest, TurnedKinematicItStartsWhereItWasPlacedLast)
{
    enum class ETurn { PhysicsCollision, JointToSimulated, PhysicsCollisionAfterStep };
    for (const ETurn turn : {ETurn::PhysicsCollision, ETurn::JointToSimulated, ETurn::PhysicsCollisionAfterStep})
    {
        FPhysScene scene;
        scene.SetGravityZ(0.f);
        const FPhysicsBodyHandle bone = scene.CreateBody(KinematicBone(1), SphereGeom(10.f), FTransform(FVector(0, 0, 100)));
        const FPhysicsBodyHandle hanging = AddDynamicBox(scene, FVector(400, 0, 60), FVector(10, 10, 10), 2, 1.f);
        ASSERT_TRUE(scene.IsQueryOnlyBody(bone));
        FTransform last;
        for (int32 frame = 1; frame <= 6; ++frame)
        {
            last = FTransform(FQuat(FVector::UpVector, frame * 0.1f), FVector(frame * 40.f, frame * -5.f, 100.f));
            scene.SetBodyTransform(bone, last, ETeleportType::None);
            if (frame % 2 == 0) scene.Tick(1.f / 30.f);
        }
        if (turn == ETurn::PhysicsCollisionAfterStep) scene.Tick(1.f / 30.f);
        if (turn == ETurn::JointToSimulated)
        {
            FConstraintInstance setup;
            setup.ConstraintType = EConstraintType::Ball;
            ASSERT_TRUE(scene.IsValidConstraint(scene.CreateConstraintAtWorldFrame(setup, hanging, bone, FTransform(FVector(300, 0, 80)))));
        }
        else
        {
            scene.SetCollisionEnabled(bone, ECollisionEnabled::QueryAndPhysics);
        }
        ASSERT_FALSE(scene.IsQueryOnlyBody(bone)) << static_cast<int32>(turn);
        for (int32 step = 0; step < 3; ++step) scene.Tick(1.f / 30.f);
        EXPECT_TRUE(scene.GetBodyTransform(bone).Equals(last, 0.001f)) << static_cast<int32>(turn);
        EXPECT_TRUE(scene.GetLinearVelocity(bone).IsNearlyZero(0.01f)) << static_cast<int32>(turn);
    }
}
}
