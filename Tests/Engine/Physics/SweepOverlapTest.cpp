#include "Physics/PhysScene.h"
#include "PhysicsTestUtils.h"

#include <gtest/gtest.h>

namespace
{
using namespace PhysicsTest;

class SweepOverlapTest : public FProfileReset
{
protected:
    FPhysScene Scene;
};

TEST_F(SweepOverlapTest, CapsuleSweepStopsAtAStep)
{
    AddFloor(Scene);
    // A step 30 high whose face is at x = 200.
    const FPhysicsBodyHandle step = AddStaticBox(Scene, FVector(300, 0, 15), FVector(100, 200, 15), 2);
    const FCollisionShape capsule = FCollisionShape::MakeCapsule(40.f, 90.f);
    // Standing on the floor with a small gap, as character movement keeps one.
    const FVector start(0, 0, 92);
    FHitResult hit;
    ASSERT_TRUE(Scene.SweepSingleByChannel(hit, start, FVector(400, 0, 92), FQuat::Identity, ECC_Pawn, capsule));
    EXPECT_EQ(hit.Body, step);
    EXPECT_FALSE(hit.bStartPenetrating);
    // The lower hemisphere (centre at z 42) meets the step's top edge 12 below its centre, so it
    // stops sqrt(40^2 - 12^2) short of the face, pushed back along the line from edge to centre.
    const float reach = FMath::Sqrt(40.f * 40.f - 12.f * 12.f);
    EXPECT_NEAR(hit.Location.X, 200.f - reach, 0.5f);
    EXPECT_NEAR(hit.Time, (200.f - reach) / 400.f, 0.002f);
    EXPECT_NEAR(hit.Distance, 200.f - reach, 0.5f);
    EXPECT_TRUE(hit.ImpactPoint.Equals(FVector(200, hit.ImpactPoint.Y, 30), 0.5f)) << *hit.ImpactPoint.ToString();
    const FVector edgeToCentre = FVector(-reach, 0, 12).GetSafeNormal();
    EXPECT_TRUE(hit.Normal.Equals(edgeToCentre, 0.02f)) << *hit.Normal.ToString();
    // what it met is the step's face
    EXPECT_TRUE(hit.ImpactNormal.Equals(FVector(-1, 0, 0), 0.02f)) << *hit.ImpactNormal.ToString();

    // Lower, the capsule's straight part meets the face of a taller step flat on.
    const FPhysicsBodyHandle wall = AddStaticBox(Scene, FVector(300, 500, 100), FVector(100, 200, 100), 3);
    ASSERT_TRUE(Scene.SweepSingleByChannel(hit, FVector(0, 500, 92), FVector(400, 500, 92), FQuat::Identity, ECC_Pawn, capsule));
    EXPECT_EQ(hit.Body, wall);
    EXPECT_NEAR(hit.Location.X, 160.f, 0.5f);
    EXPECT_TRUE(hit.ImpactNormal.Equals(FVector(-1, 0, 0), 0.02f));

    // Above the step the capsule passes.
    EXPECT_FALSE(Scene.SweepTestByChannel(FVector(0, 0, 125), FVector(400, 0, 125), FQuat::Identity, ECC_Pawn, capsule));
}

// A box 100 wide with its face at x = 100 and its top at z = 50, as a box, as a convex hull and as
// a triangle mesh.
FPhysicsBodyHandle AddEdgeBody(FPhysScene& scene, const char* kind)
{
    const FVector center(150, 0, 0);
    const FVector half(50, 200, 50);
    const FString name(kind);
    if (name == "box") return AddStaticBox(scene, center, half, 7);
    if (name == "hull")
    {
        FKAggregateGeom geom;
        FKConvexElem& hull = geom.ConvexElems.Emplace_GetRef();
        for (int32 i = 0; i < 8; ++i) hull.VertexData.Add(FVector(i & 1 ? half.X : -half.X, i & 2 ? half.Y : -half.Y, i & 4 ? half.Z : -half.Z));
        return scene.CreateBody(MakeBody(FName("BlockAll"), 7), geom, FTransform(center));
    }
    // the front face and the top as four triangles, winding either way
    FTriMeshCollisionData mesh;
    mesh.Vertices = {FVector(100, -200, -50), FVector(100, 200, -50), FVector(100, 200, 50), FVector(100, -200, 50), FVector(200, -200, 50),
                     FVector(200, 200, 50)};
    mesh.Indices = {FTriIndices{0, 1, 2}, FTriIndices{0, 2, 3}, FTriIndices{3, 2, 5}, FTriIndices{3, 5, 4}};
    return scene.CreateBody(MakeBody(FName("BlockAll"), 7), FKAggregateGeom(), FTransform::Identity, &mesh);
}

TEST_F(SweepOverlapTest, ASweepThatMeetsAnEdgeReportsTheFaceItRanInto)
{
    struct FCase
    {
        const char* label;
        const char* body;
        FVector start, end;
        FVector impactNormal;
    };
    const FCase cases[] = {
        // the sphere's centre 10 above the top: it meets the front edge, not the face
        {"box, along x into the top edge", "box", FVector(0, 0, 60), FVector(300, 0, 60), FVector(-1, 0, 0)},
        {"box, down onto the top edge", "box", FVector(95, 0, 200), FVector(95, 0, -200), FVector(0, 0, 1)},
        {"hull, along x into the top edge", "hull", FVector(0, 0, 60), FVector(300, 0, 60), FVector(-1, 0, 0)},
        {"hull, down onto the top edge", "hull", FVector(95, 0, 200), FVector(95, 0, -200), FVector(0, 0, 1)},
        {"mesh, along x into the top edge", "mesh", FVector(0, 0, 60), FVector(300, 0, 60), FVector(-1, 0, 0)},
        {"mesh, down onto the top edge", "mesh", FVector(95, 0, 200), FVector(95, 0, -200), FVector(0, 0, 1)},
        {"box, flat on the face", "box", FVector(0, 0, 0), FVector(300, 0, 0), FVector(-1, 0, 0)},
    };
    const FCollisionShape sphere = FCollisionShape::MakeSphere(20.f);
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        FPhysScene scene;
        const FPhysicsBodyHandle body = AddEdgeBody(scene, c.body);
        ASSERT_TRUE(scene.IsValidBody(body));
        FHitResult hit;
        ASSERT_TRUE(scene.SweepSingleByChannel(hit, c.start, c.end, FQuat::Identity, ECC_WorldStatic, sphere));
        EXPECT_EQ(hit.Body, body);
        EXPECT_FALSE(hit.bStartPenetrating);
        EXPECT_TRUE(hit.ImpactNormal.Equals(c.impactNormal, 0.02f)) << *hit.ImpactNormal.ToString();
        // the contact normal stays the shape's: from the contact to the sphere's centre
        EXPECT_TRUE(hit.Normal.Equals((hit.Location - hit.ImpactPoint).GetSafeNormal(), 0.02f)) << *hit.Normal.ToString();
    }
}

TEST_F(SweepOverlapTest, AtACornerTheFaceTurnedMostAgainstTheSweepIsMet)
{
    // a cube turned 30 degrees about z: its corner nearest -x is at (-68.3, 18.3)
    FBodyInstance setup = MakeBody(FName("BlockAll"), 8);
    const FPhysicsBodyHandle cube = Scene.CreateBody(setup, BoxGeom(FVector(50, 50, 50)), FTransform(FRotator(0, 30, 0), FVector::ZeroVector));
    const float c30 = FMath::Cos(PI / 6.f), s30 = FMath::Sin(PI / 6.f);
    const FVector corner(-50.f * c30 - 50.f * s30, -50.f * s30 + 50.f * c30, 0.f);
    FHitResult hit;
    ASSERT_TRUE(Scene.SweepSingleByChannel(hit, FVector(-300, corner.Y, 0), FVector(300, corner.Y, 0), FQuat::Identity, ECC_WorldStatic,
                                           FCollisionShape::MakeSphere(20.f)));
    EXPECT_EQ(hit.Body, cube);
    EXPECT_TRUE(hit.ImpactPoint.Equals(corner, 0.6f)) << *hit.ImpactPoint.ToString();
    EXPECT_TRUE(hit.Normal.Equals(FVector(-1, 0, 0), 0.02f)) << *hit.Normal.ToString();
    // of the two faces at the corner, the one whose normal is (-cos 30, -sin 30)
    EXPECT_TRUE(hit.ImpactNormal.Equals(FVector(-c30, -s30, 0), 0.02f)) << *hit.ImpactNormal.ToString();

    // a moving body's own sweep reports the same face
    FBodyInstance ball = MakeBody(FName("BlockAll"), 9);
    const FPhysicsBodyHandle mover = Scene.CreateBody(ball, SphereGeom(20.f), FTransform(FVector(-300, corner.Y, 0)));
    TArray<FHitResult> hits;
    ASSERT_TRUE(Scene.ComponentSweepMulti(hits, mover, FVector(-300, corner.Y, 0), FVector(300, corner.Y, 0), FQuat::Identity, FCollisionQueryParams()));
    const FHitResult* block = FHitResult::GetFirstBlockingHit(hits);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->Body, cube);
    EXPECT_TRUE(FVector(block->ImpactNormal).Equals(FVector(-c30, -s30, 0), 0.02f)) << *FVector(block->ImpactNormal).ToString();
}

struct FShapeCase
{
    const char* Name;
    FCollisionShape Shape;
    float ExpectedStopX;  // centre when touching the wall face at x = 100
};

TEST_F(SweepOverlapTest, ShapesStopAtTheWallAndStartInsideIsPenetrating)
{
    const FPhysicsBodyHandle wall = AddStaticBox(Scene, FVector(150, 0, 0), FVector(50, 200, 200), 3);
    const FShapeCase cases[] = {
        {"sphere", FCollisionShape::MakeSphere(20.f), 80.f},
        {"box", FCollisionShape::MakeBox(FVector(10, 10, 10)), 90.f},
        {"capsule", FCollisionShape::MakeCapsule(15.f, 50.f), 85.f},
        {"line", FCollisionShape::LineShape, 100.f},
    };
    for (const FShapeCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        FHitResult hit;
        ASSERT_TRUE(Scene.SweepSingleByChannel(hit, FVector(-100, 0, 0), FVector(300, 0, 0), FQuat::Identity, ECC_WorldStatic, c.Shape));
        EXPECT_EQ(hit.Body, wall);
        EXPECT_NEAR(hit.Location.X, c.ExpectedStopX, 0.6f);
        EXPECT_TRUE(hit.ImpactNormal.Equals(FVector(-1, 0, 0), 0.02f));

        // Started inside: Time 0, a push out along the normal.
        ASSERT_TRUE(Scene.SweepSingleByChannel(hit, FVector(110, 0, 0), FVector(300, 0, 0), FQuat::Identity, ECC_WorldStatic, c.Shape));
        EXPECT_TRUE(hit.bStartPenetrating);
        EXPECT_EQ(hit.Time, 0.f);
        EXPECT_EQ(hit.Body, wall);
        EXPECT_GT(hit.PenetrationDepth, 0.f);
    }
    // A box turned 45 degrees about Z reaches the wall with its corner: half diagonal 14.14.
    FHitResult hit;
    ASSERT_TRUE(Scene.SweepSingleByChannel(hit, FVector(-100, 0, 0), FVector(300, 0, 0), FQuat(FVector::UpVector, PI / 4.f), ECC_WorldStatic,
                                           FCollisionShape::MakeBox(FVector(10, 10, 10))));
    EXPECT_NEAR(hit.Location.X, 100.f - 14.142f, 0.6f);
}

TEST_F(SweepOverlapTest, SweepAlongTheFloorIsNotStoppedByIt)
{
    AddFloor(Scene);
    const FCollisionShape sphere = FCollisionShape::MakeSphere(20.f);
    // Resting exactly on the floor and moving along it or up and away.
    EXPECT_FALSE(Scene.SweepTestByChannel(FVector(0, 0, 20), FVector(300, 0, 20), FQuat::Identity, ECC_Pawn, sphere));
    EXPECT_FALSE(Scene.SweepTestByChannel(FVector(0, 0, 20), FVector(0, 0, 200), FQuat::Identity, ECC_Pawn, sphere));
    // Moving into it is stopped at once.
    FHitResult hit;
    ASSERT_TRUE(Scene.SweepSingleByChannel(hit, FVector(0, 0, 20.5f), FVector(0, 0, -100), FQuat::Identity, ECC_Pawn, sphere));
    EXPECT_NEAR(hit.Location.Z, 20.f, 0.6f);
    EXPECT_TRUE(hit.Normal.Equals(FVector(0, 0, 1), 0.02f));
}

// Sweeps and overlaps that pass a body by a hair on either side, with the bounds of both a hair
// apart or a hair into each other; a turned box whose bounds reach further than the box itself.
TEST_F(SweepOverlapTest, ShapesGrazingABodyMeetItOnlyWhenTheyReachIt)
{
    AddFloor(Scene);
    // x 250 to 350, y -50 to 50, z 0 to 200
    AddStaticBox(Scene, FVector(300, 0, 100), FVector(50, 50, 100), 2);
    // Turned by 45 degrees about z: its corner points at -x, at x = 629.3 and y = 600; its bounds
    // reach x 629.3 at every y from 529.3 to 670.7, where the box's side runs away from them.
    Scene.CreateBody(MakeBody(FName("BlockAll"), 3), BoxGeom(FVector(50, 50, 100)), FTransform(FRotator(0, 45, 0), FVector(700, 600, 100)));
    const FCollisionShape capsule = FCollisionShape::MakeCapsule(40.f, 90.f);
    const FCollisionShape sphere = FCollisionShape::MakeSphere(40.f);

    struct FCase
    {
        const char* label;
        FCollisionShape shape;
        FVector start, end;
        bool bHit;
    };
    const FCase cases[] = {
        {"capsule along the face, 0.3 off", capsule, FVector(209.7f, -300, 100), FVector(209.7f, 300, 100), false},
        {"capsule along the face, 0.3 in", capsule, FVector(210.3f, -300, 100), FVector(210.3f, 300, 100), true},
        {"capsule over the top, 0.3 above", capsule, FVector(300, -300, 290.3f), FVector(300, 300, 290.3f), false},
        {"capsule over the top, 0.3 into it", capsule, FVector(300, -300, 289.7f), FVector(300, 300, 289.7f), true},
        {"capsule along the floor, 2 above", capsule, FVector(0, -300, 92), FVector(0, 300, 92), false},
        {"capsule down onto the floor from 2 above", capsule, FVector(0, -300, 92), FVector(0, -300, 80), true},
        {"sphere into the turned box's bounds beside its side", sphere, FVector(560, 535, 100), FVector(600, 535, 100), false},
        {"sphere into the turned box's corner", sphere, FVector(500, 600, 100), FVector(700, 600, 100), true},
    };
    for (const FCase& c : cases)
    {
        FHitResult hit;
        EXPECT_EQ(Scene.SweepSingleByChannel(hit, c.start, c.end, FQuat::Identity, ECC_Pawn, c.shape), c.bHit) << c.label;
        EXPECT_EQ(Scene.SweepTestByChannel(c.start, c.end, FQuat::Identity, ECC_Pawn, c.shape), c.bHit) << c.label;
    }
    FHitResult hit;
    ASSERT_TRUE(Scene.SweepSingleByChannel(hit, FVector(0, -300, 92), FVector(0, -300, 80), FQuat::Identity, ECC_Pawn, capsule));
    EXPECT_NEAR(hit.Location.Z, 90.f, 0.6f);
    ASSERT_TRUE(Scene.SweepSingleByChannel(hit, FVector(500, 600, 100), FVector(700, 600, 100), FQuat::Identity, ECC_Pawn, sphere));
    EXPECT_NEAR(hit.Location.X, 629.3f - 40.f, 0.6f);

    // Placed rather than swept: a hair away is outside, a hair in is inside.
    EXPECT_FALSE(Scene.OverlapBlockingTestByChannel(FVector(209.7f, 0, 100), FQuat::Identity, ECC_Pawn, capsule));
    EXPECT_TRUE(Scene.OverlapBlockingTestByChannel(FVector(210.3f, 0, 100), FQuat::Identity, ECC_Pawn, capsule));
    EXPECT_FALSE(Scene.OverlapBlockingTestByChannel(FVector(600, 535, 100), FQuat::Identity, ECC_Pawn, sphere));
    EXPECT_TRUE(Scene.OverlapBlockingTestByChannel(FVector(590.3f, 600, 100), FQuat::Identity, ECC_Pawn, sphere));
}

TEST_F(SweepOverlapTest, MultiSweepListsOverlapsBeforeTheBlock)
{
    FBodyInstance trigger = MakeBody(FName("Trigger"), 4);
    const FPhysicsBodyHandle triggerBody = Scene.CreateBody(trigger, BoxGeom(FVector(20, 100, 100)), FTransform(FVector(100, 0, 0)));
    const FPhysicsBodyHandle wall = AddStaticBox(Scene, FVector(300, 0, 0), FVector(20, 100, 100), 5);
    FCollisionResponseParams responses;
    TArray<FHitResult> hits;
    ASSERT_TRUE(Scene.SweepMultiByChannel(hits, FVector::ZeroVector, FVector(500, 0, 0), FQuat::Identity, ECC_Pawn,
                                          FCollisionShape::MakeSphere(10.f)));
    ASSERT_EQ(hits.Num(), 2);
    EXPECT_EQ(hits[0].Body, triggerBody);
    EXPECT_FALSE(hits[0].bBlockingHit);
    EXPECT_NEAR(hits[0].Location.X, 70.f, 0.6f);
    EXPECT_EQ(hits[1].Body, wall);
    EXPECT_TRUE(hits[1].bBlockingHit);
    EXPECT_NEAR(hits[1].Location.X, 270.f, 0.6f);
}

// A capsule standing inside a trigger volume (a box placed off its body's origin, as a level's zone
// brushes are), a wall ahead: the single, test and component queries that want blocks meet the wall
// alone, and the multi sweep still lists the trigger it starts in.
TEST_F(SweepOverlapTest, QueriesThatWantBlocksPassThroughTheTriggerTheyStartIn)
{
    FKAggregateGeom zoneGeom;
    FKBoxElem zoneBox(400.f, 400.f, 400.f);
    zoneBox.Center = FVector(100, 0, 0);
    zoneGeom.BoxElems.Add(zoneBox);
    const FPhysicsBodyHandle zone = Scene.CreateBody(MakeBody(FName("Trigger"), 3), zoneGeom, FTransform(FVector(-100, 0, 0)));
    const FPhysicsBodyHandle wall = AddStaticBox(Scene, FVector(300, 0, 0), FVector(20, 200, 200), 5);
    const FCollisionShape capsule = FCollisionShape::MakeCapsule(30.f, 80.f);
    const FVector start = FVector::ZeroVector;
    const FVector end(500, 0, 0);

    FHitResult hit;
    ASSERT_TRUE(Scene.SweepSingleByChannel(hit, start, end, FQuat::Identity, ECC_Pawn, capsule));
    EXPECT_EQ(hit.Body, wall);
    EXPECT_FALSE(hit.bStartPenetrating);
    EXPECT_NEAR(hit.Location.X, 250.f, 0.6f);
    EXPECT_TRUE(Scene.SweepTestByChannel(start, end, FQuat::Identity, ECC_Pawn, capsule));
    ASSERT_TRUE(Scene.LineTraceSingleByChannel(hit, start, end, ECC_Pawn));
    EXPECT_EQ(hit.Body, wall);
    EXPECT_NEAR(hit.Distance, 280.f, 0.05f);
    // a move that stays inside the trigger meets nothing
    EXPECT_FALSE(Scene.SweepSingleByChannel(hit, start, FVector(100, 0, 0), FQuat::Identity, ECC_Pawn, capsule));
    EXPECT_FALSE(hit.bBlockingHit);
    EXPECT_FALSE(Scene.SweepTestByChannel(start, FVector(100, 0, 0), FQuat::Identity, ECC_Pawn, capsule));
    EXPECT_FALSE(Scene.LineTraceTestByChannel(start, FVector(100, 0, 0), ECC_Pawn));

    TArray<FHitResult> hits;
    ASSERT_TRUE(Scene.SweepMultiByChannel(hits, start, end, FQuat::Identity, ECC_Pawn, capsule));
    ASSERT_EQ(hits.Num(), 2);
    EXPECT_EQ(hits[0].Body, zone);
    EXPECT_TRUE(hits[0].bStartPenetrating);
    EXPECT_FALSE(hits[0].bBlockingHit);
    EXPECT_EQ(hits[1].Body, wall);

    // a body's own sweep: with touches, the trigger and the wall; without, the wall alone at the same place
    const FPhysicsBodyHandle pawnBody = Scene.CreateBody(MakeBody(FName("Pawn"), 1), CapsuleGeom(30.f, 80.f), FTransform::Identity);
    ASSERT_TRUE(Scene.ComponentSweepMulti(hits, pawnBody, start, end, FQuat::Identity));
    ASSERT_EQ(hits.Num(), 2);
    EXPECT_EQ(hits[0].Body, zone);
    const float wallX = hits[1].Location.X;
    FCollisionQueryParams blocksOnly;
    blocksOnly.bIgnoreTouches = true;
    ASSERT_TRUE(Scene.ComponentSweepMulti(hits, pawnBody, start, end, FQuat::Identity, blocksOnly));
    ASSERT_EQ(hits.Num(), 1);
    EXPECT_EQ(hits[0].Body, wall);
    EXPECT_EQ(hits[0].Location.X, wallX);
}

TEST_F(SweepOverlapTest, OverlapReportsExactlyTheBodiesInside)
{
    // A row of small boxes 100 apart; a sphere of radius 120 at the origin reaches those at -100, 0, 100.
    TArray<FPhysicsBodyHandle> boxes;
    for (int32 i = -3; i <= 3; ++i)
    {
        boxes.Add(AddStaticBox(Scene, FVector(i * 100.f, 0, 0), FVector(10, 10, 10), 100 + i));
    }
    FBodyInstance ghost = MakeBody(FName("BlockAll"), 50);
    ghost.SetResponseToChannel(ECC_Pawn, ECR_Ignore);
    Scene.CreateBody(ghost, BoxGeom(FVector(10, 10, 10)), FTransform(FVector(0, 50, 0)));
    FBodyInstance soft = MakeBody(FName("OverlapAll"), 60);
    const FPhysicsBodyHandle softBody = Scene.CreateBody(soft, BoxGeom(FVector(10, 10, 10)), FTransform(FVector(0, -50, 0)));

    TArray<FOverlapResult> overlaps;
    ASSERT_TRUE(Scene.OverlapMultiByChannel(overlaps, FVector::ZeroVector, FQuat::Identity, ECC_Pawn, FCollisionShape::MakeSphere(100.f)));
    TArray<uint64> owners;
    for (const FOverlapResult& overlap : overlaps) owners.AddUnique(overlap.OwnerActorId);
    owners.Sort();
    EXPECT_EQ(owners, TArray<uint64>({60, 99, 100, 101}));
    for (const FOverlapResult& overlap : overlaps) EXPECT_EQ(overlap.bBlockingHit, overlap.Body != softBody);

    EXPECT_TRUE(Scene.OverlapBlockingTestByChannel(FVector::ZeroVector, FQuat::Identity, ECC_Pawn, FCollisionShape::MakeSphere(15.f)));
    EXPECT_FALSE(Scene.OverlapBlockingTestByChannel(FVector(0, -50, 0), FQuat::Identity, ECC_Pawn, FCollisionShape::MakeSphere(15.f)));
    EXPECT_TRUE(Scene.OverlapAnyTestByChannel(FVector(0, -50, 0), FQuat::Identity, ECC_Pawn, FCollisionShape::MakeSphere(15.f)));
    EXPECT_FALSE(Scene.OverlapAnyTestByChannel(FVector(50, 0, 0), FQuat::Identity, ECC_Pawn, FCollisionShape::MakeSphere(15.f)));
    ASSERT_TRUE(Scene.OverlapMultiByObjectType(overlaps, FVector(0, 50, 0), FQuat::Identity, FCollisionObjectQueryParams(ECC_WorldStatic),
                                               FCollisionShape::MakeBox(FVector(5, 5, 5))));
    ASSERT_EQ(overlaps.Num(), 1);
    EXPECT_EQ(overlaps[0].OwnerActorId, 50u);
}

TEST_F(SweepOverlapTest, ComponentOverlapUsesTheBodysShapeAndResponses)
{
    FBodyInstance pawn = MakeBody(FName("Pawn"), 1);
    const FPhysicsBodyHandle pawnBody = Scene.CreateBody(pawn, SphereGeom(30.f), FTransform(FVector(0, 0, 0)));
    AddStaticBox(Scene, FVector(60, 0, 0), FVector(20, 20, 20), 2);
    FBodyInstance trigger = MakeBody(FName("Trigger"), 3);
    Scene.CreateBody(trigger, BoxGeom(FVector(20, 20, 20)), FTransform(FVector(0, 60, 0)));
    FBodyInstance spectator = MakeBody(FName("Spectator"), 4);
    Scene.CreateBody(spectator, BoxGeom(FVector(20, 20, 20)), FTransform(FVector(0, -60, 0)));

    TArray<FOverlapResult> overlaps;
    // At the origin the sphere reaches nothing (60 - 20 = 40 > 30).
    EXPECT_FALSE(Scene.ComponentOverlapMulti(overlaps, pawnBody, FVector::ZeroVector, FQuat::Identity));
    EXPECT_TRUE(overlaps.IsEmpty());
    // Moved by 15 in x and y it reaches the wall (blocks) and the trigger (overlaps); the spectator
    // ignores pawns even when reached.
    ASSERT_TRUE(Scene.ComponentOverlapMulti(overlaps, pawnBody, FVector(15, 15, 0), FQuat::Identity));
    ASSERT_EQ(overlaps.Num(), 2);
    for (const FOverlapResult& overlap : overlaps) EXPECT_EQ(overlap.bBlockingHit, overlap.OwnerActorId == 2u);
    EXPECT_FALSE(Scene.ComponentOverlapMulti(overlaps, pawnBody, FVector(0, -15, 0), FQuat::Identity));
}

TEST_F(SweepOverlapTest, ComponentSweepUsesTheBodysShapeAndSkipsItself)
{
    // A pawn made of two spheres side by side (a compound), swept towards a wall at x = 200.
    FBodyInstance pawn = MakeBody(FName("Pawn"), 1);
    FKAggregateGeom geom;
    geom.SphereElems.Add(FKSphereElem(20.f, FVector(0, -30, 0)));
    geom.SphereElems.Add(FKSphereElem(20.f, FVector(30, 30, 0)));
    const FPhysicsBodyHandle pawnBody = Scene.CreateBody(pawn, geom, FTransform::Identity);
    const FPhysicsBodyHandle wall = AddStaticBox(Scene, FVector(250, 0, 0), FVector(50, 200, 100), 2);
    FBodyInstance trigger = MakeBody(FName("Trigger"), 3);
    Scene.CreateBody(trigger, BoxGeom(FVector(10, 200, 100)), FTransform(FVector(100, 0, 0)));

    TArray<FHitResult> hits;
    ASSERT_TRUE(Scene.ComponentSweepMulti(hits, pawnBody, FVector::ZeroVector, FVector(400, 0, 0), FQuat::Identity));
    ASSERT_EQ(hits.Num(), 2);
    EXPECT_FALSE(hits[0].bBlockingHit);
    EXPECT_EQ(hits[0].OwnerActorId, 3u);
    EXPECT_EQ(hits[1].Body, wall);
    // The leading sphere (centre x + 30) touches the face first: the body stops at 200 - 20 - 30.
    EXPECT_NEAR(hits[1].Location.X, 150.f, 0.6f);
    for (const FHitResult& hit : hits) EXPECT_NE(hit.Body, pawnBody);
}

TEST_F(SweepOverlapTest, FindTeleportSpotPushesACapsuleOutOfAWall)
{
    AddFloor(Scene);
    // A wall from x = 100 to 300.
    AddStaticBox(Scene, FVector(200, 0, 150), FVector(100, 300, 150), 2);
    const FCollisionShape capsule = FCollisionShape::MakeCapsule(34.f, 88.f);
    FVector location(120, 0, 100);
    EXPECT_TRUE(Scene.EncroachingBlockingGeometry(capsule, FTransform(location), ECC_Pawn));
    FVector adjustment;
    Scene.EncroachingBlockingGeometry(capsule, FTransform(location), ECC_Pawn, FCollisionQueryParams::DefaultQueryParam,
                                      FCollisionResponseParams::DefaultResponseParam, &adjustment);
    EXPECT_LT(adjustment.X, 0.f);

    ASSERT_TRUE(Scene.FindTeleportSpot(capsule, location, FQuat::Identity, ECC_Pawn));
    EXPECT_FALSE(Scene.EncroachingBlockingGeometry(capsule, FTransform(location), ECC_Pawn));
    // The nearest way out is back through the near face: x at most 100 - 34, and not much further.
    EXPECT_LE(location.X, 66.5f);
    EXPECT_GE(location.X, 40.f);
    EXPECT_NEAR(location.Y, 0.f, 1.f);
    EXPECT_NEAR(location.Z, 100.f, 15.f);

    // A spot already free is kept.
    FVector free(-200, 0, 100);
    ASSERT_TRUE(Scene.FindTeleportSpot(capsule, free, FQuat::Identity, ECC_Pawn));
    EXPECT_TRUE(free.Equals(FVector(-200, 0, 100)));

    // Deep inside a huge block there is nowhere to go within a few capsule sizes.
    AddStaticBox(Scene, FVector(0, 2000, 0), FVector(1000, 1000, 1000), 3);
    FVector buried(0, 2000, 0);
    EXPECT_FALSE(Scene.FindTeleportSpot(capsule, buried, FQuat::Identity, ECC_Pawn));
    EXPECT_TRUE(buried.Equals(FVector(0, 2000, 0)));
}

TEST_F(SweepOverlapTest, ClosestPointOnBody)
{
    const FPhysicsBodyHandle box = AddStaticBox(Scene, FVector(0, 0, 0), FVector(50, 50, 50), 1);
    FVector closest;
    EXPECT_NEAR(Scene.GetClosestPointOnBody(box, FVector(100, 0, 0), closest), 50.f, 0.1f);
    EXPECT_TRUE(closest.Equals(FVector(50, 0, 0), 0.1f));
    EXPECT_EQ(Scene.GetClosestPointOnBody(box, FVector(10, 0, 0), closest), 0.f);
    EXPECT_TRUE(closest.Equals(FVector(10, 0, 0)));
    EXPECT_EQ(Scene.GetClosestPointOnBody(FPhysicsBodyHandle(), FVector(10, 0, 0), closest), -1.f);
}
}
