#include <btBulletCollisionCommon.h>

#include "Physics/PhysScene.h"
#include "BulletReferenceWorld.h"
#include "PhysicsTestUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
using namespace PhysicsTest;

class TraceTest : public FProfileReset
{
protected:
    FPhysScene Scene;
};

TEST_F(TraceTest, WallBlocksWithOwnerNormalAndDistance)
{
    // A wall whose near face is at x = 100.
    const FPhysicsBodyHandle wall = AddStaticBox(Scene, FVector(110, 0, 50), FVector(10, 200, 50), 7);
    FHitResult hit;
    ASSERT_TRUE(Scene.LineTraceSingleByChannel(hit, FVector(0, 0, 50), FVector(400, 0, 50), ECC_Visibility));
    EXPECT_TRUE(hit.bBlockingHit);
    EXPECT_FALSE(hit.bStartPenetrating);
    EXPECT_EQ(hit.Body, wall);
    EXPECT_EQ(hit.OwnerActorId, 7u);
    EXPECT_EQ(hit.OwnerComponentId, 70u);
    EXPECT_NEAR(hit.Distance, 100.f, 0.05f);
    EXPECT_NEAR(hit.Time, 0.25f, 1e-3f);
    EXPECT_TRUE(hit.ImpactPoint.Equals(FVector(100, 0, 50), 0.05f));
    EXPECT_TRUE(hit.ImpactNormal.Equals(FVector(-1, 0, 0), 1e-3f));
    EXPECT_TRUE(hit.Normal.Equals(FVector(-1, 0, 0), 1e-3f));
    EXPECT_TRUE(hit.TraceStart.Equals(FVector(0, 0, 50)));
    EXPECT_TRUE(hit.TraceEnd.Equals(FVector(400, 0, 50)));

    // From the other side the far face answers, normal turned.
    ASSERT_TRUE(Scene.LineTraceSingleByChannel(hit, FVector(400, 0, 50), FVector(0, 0, 50), ECC_Visibility));
    EXPECT_NEAR(hit.Distance, 280.f, 0.05f);
    EXPECT_TRUE(hit.ImpactNormal.Equals(FVector(1, 0, 0), 1e-3f));

    // A miss keeps the trace's end.
    EXPECT_FALSE(Scene.LineTraceSingleByChannel(hit, FVector(0, 0, 500), FVector(400, 0, 500), ECC_Visibility));
    EXPECT_FALSE(hit.bBlockingHit);
    EXPECT_FLOAT_EQ(hit.Time, 1.f);
}

TEST_F(TraceTest, ResponsesDecideBlockOverlapOrPass)
{
    // Three walls along +X; the first ignores Visibility, the second overlaps it, the third blocks.
    FBodyInstance ignoring = MakeBody(FName("BlockAll"), 1);
    ignoring.SetResponseToChannel(ECC_Visibility, ECR_Ignore);
    FBodyInstance overlapping = MakeBody(FName("BlockAll"), 2);
    overlapping.SetResponseToChannel(ECC_Visibility, ECR_Overlap);
    Scene.CreateBody(ignoring, BoxGeom(FVector(5, 100, 100)), FTransform(FVector(100, 0, 0)));
    const FPhysicsBodyHandle second = Scene.CreateBody(overlapping, BoxGeom(FVector(5, 100, 100)), FTransform(FVector(200, 0, 0)));
    const FPhysicsBodyHandle third = AddStaticBox(Scene, FVector(300, 0, 0), FVector(5, 100, 100), 3);
    AddStaticBox(Scene, FVector(400, 0, 0), FVector(5, 100, 100), 4);

    FHitResult hit;
    ASSERT_TRUE(Scene.LineTraceSingleByChannel(hit, FVector::ZeroVector, FVector(1000, 0, 0), ECC_Visibility));
    EXPECT_EQ(hit.Body, third);
    EXPECT_NEAR(hit.Distance, 295.f, 0.05f);

    // Multi: the overlap in front, then the block; nothing behind the block.
    TArray<FHitResult> hits;
    ASSERT_TRUE(Scene.LineTraceMultiByChannel(hits, FVector::ZeroVector, FVector(1000, 0, 0), ECC_Visibility));
    ASSERT_EQ(hits.Num(), 2);
    EXPECT_EQ(hits[0].Body, second);
    EXPECT_FALSE(hits[0].bBlockingHit);
    EXPECT_NEAR(hits[0].Distance, 195.f, 0.05f);
    EXPECT_EQ(hits[1].Body, third);
    EXPECT_TRUE(hits[1].bBlockingHit);

    // Camera blocks on all of them.
    ASSERT_TRUE(Scene.LineTraceSingleByChannel(hit, FVector::ZeroVector, FVector(1000, 0, 0), ECC_Camera));
    EXPECT_EQ(hit.OwnerActorId, 1u);

    // The query's own response to an object type counts too: ignoring WorldStatic sees nothing.
    FCollisionResponseParams responses;
    responses.CollisionResponse.SetResponse(ECC_WorldStatic, ECR_Ignore);
    EXPECT_FALSE(Scene.LineTraceTestByChannel(FVector::ZeroVector, FVector(1000, 0, 0), ECC_Camera, FCollisionQueryParams::DefaultQueryParam, responses));
    // ... and an Overlap there turns the blocks into overlaps.
    responses.CollisionResponse.SetResponse(ECC_WorldStatic, ECR_Overlap);
    EXPECT_FALSE(Scene.LineTraceMultiByChannel(hits, FVector::ZeroVector, FVector(1000, 0, 0), ECC_Camera, FCollisionQueryParams::DefaultQueryParam, responses));
    EXPECT_EQ(hits.Num(), 4);
}

TEST_F(TraceTest, IgnoredActorsComponentsAndCollisionModes)
{
    AddStaticBox(Scene, FVector(100, 0, 0), FVector(5, 100, 100), 1);
    AddStaticBox(Scene, FVector(200, 0, 0), FVector(5, 100, 100), 2);
    FBodyInstance physicsOnly = MakeBody(FName("BlockAll"), 3);
    physicsOnly.CollisionEnabled = ECollisionEnabled::PhysicsOnly;
    Scene.CreateBody(physicsOnly, BoxGeom(FVector(5, 100, 100)), FTransform(FVector(50, 0, 0)));
    const FPhysicsBodyHandle last = AddStaticBox(Scene, FVector(300, 0, 0), FVector(5, 100, 100), 4);

    FCollisionQueryParams params(FName("Test"));
    params.AddIgnoredActorId(1);
    params.AddIgnoredComponentId(20);
    FHitResult hit;
    ASSERT_TRUE(Scene.LineTraceSingleByChannel(hit, FVector::ZeroVector, FVector(1000, 0, 0), ECC_Visibility, params));
    EXPECT_EQ(hit.Body, last);

    // Query-only geometry that is turned off answers nothing either.
    Scene.SetCollisionEnabled(last, ECollisionEnabled::NoCollision);
    EXPECT_FALSE(Scene.LineTraceTestByChannel(FVector::ZeroVector, FVector(1000, 0, 0), ECC_Visibility, params));
    Scene.SetCollisionEnabled(last, ECollisionEnabled::QueryOnly);
    EXPECT_TRUE(Scene.LineTraceTestByChannel(FVector::ZeroVector, FVector(1000, 0, 0), ECC_Visibility, params));
}

// The ignore lists keep each id once, in the order added, however long they grow, through copies
// and clears; a null id is never added nor ignored.
TEST(CollisionQueryParamsTest, IgnoreListsPastTheFirstFewIds)
{
    FCollisionQueryParams params(FName("Test"));
    for (uint64 id = 1; id <= 9; ++id)
    {
        params.AddIgnoredActorId(id);
        params.AddIgnoredActorId(id);  // once only
        params.AddIgnoredComponentId(100 + id);
    }
    params.AddIgnoredActorId(0);
    ASSERT_EQ(params.GetIgnoredActors().Num(), 9);
    for (int32 i = 0; i < 9; ++i) EXPECT_EQ(params.GetIgnoredActors()[i], static_cast<uint64>(i + 1));
    EXPECT_TRUE(params.IsActorIgnored(9));
    EXPECT_FALSE(params.IsActorIgnored(0));
    EXPECT_FALSE(params.IsActorIgnored(10));
    EXPECT_TRUE(params.IsComponentIgnored(105));

    const FCollisionQueryParams copy = params;
    params.ClearIgnoredActors();
    EXPECT_FALSE(params.IsActorIgnored(1));
    EXPECT_TRUE(copy.IsActorIgnored(1));
    EXPECT_TRUE(copy.IsActorIgnored(9));
    EXPECT_EQ(copy.GetIgnoredComponents().Num(), 9);

    // short again after a clear, and grown past the first few a second time
    for (uint64 id = 20; id < 26; ++id) params.AddIgnoredActorId(id);
    ASSERT_EQ(params.GetIgnoredActors().Num(), 6);
    EXPECT_EQ(params.GetIgnoredActors()[5], 25u);
    EXPECT_FALSE(params.IsActorIgnored(9));
    FCollisionQueryParams shortOne(FName("Short"));
    shortOne.AddIgnoredActorId(3);
    params = shortOne;
    EXPECT_EQ(params.GetIgnoredActors().Num(), 1);
    EXPECT_TRUE(params.IsActorIgnored(3));
    EXPECT_FALSE(params.IsActorIgnored(20));
}

TEST_F(TraceTest, ZeroLengthAndStartInsideReportPenetration)
{
    const FPhysicsBodyHandle box = AddStaticBox(Scene, FVector::ZeroVector, FVector(50, 50, 50), 1);
    FHitResult hit;
    ASSERT_TRUE(Scene.LineTraceSingleByChannel(hit, FVector(10, 0, 0), FVector(10, 0, 0), ECC_Visibility));
    EXPECT_TRUE(hit.bStartPenetrating);
    EXPECT_EQ(hit.Time, 0.f);
    EXPECT_EQ(hit.Body, box);
    EXPECT_TRUE(hit.Location.Equals(FVector(10, 0, 0)));
    EXPECT_NEAR(hit.PenetrationDepth, 40.f, 0.5f);

    EXPECT_FALSE(Scene.LineTraceSingleByChannel(hit, FVector(100, 0, 0), FVector(100, 0, 0), ECC_Visibility));

    // A trace leaving the box from inside is blocked at its start.
    ASSERT_TRUE(Scene.LineTraceSingleByChannel(hit, FVector(0, 0, 0), FVector(300, 0, 0), ECC_Visibility));
    EXPECT_TRUE(hit.bStartPenetrating);
    EXPECT_EQ(hit.Time, 0.f);
    EXPECT_EQ(hit.Distance, 0.f);
}

// A ramp-like triangle mesh (complex) wrapped in a box (simple): complex traces see the mesh.
TEST_F(TraceTest, ComplexTracesUseTheMeshWithFaceAndMaterial)
{
    UPhysicalMaterial* grass = NewObject<UPhysicalMaterial>();
    grass->SurfaceType = SurfaceType3;
    UPhysicalMaterial* metal = NewObject<UPhysicalMaterial>();
    metal->SurfaceType = SurfaceType5;

    // Two triangles forming a square at z = 0 from x 0..100, y -50..50, plus one at x 100..200 of another material.
    FTriMeshCollisionData mesh;
    mesh.Vertices = {FVector(0, -50, 0), FVector(100, -50, 0), FVector(100, 50, 0), FVector(0, 50, 0), FVector(200, -50, 0), FVector(200, 50, 0)};
    mesh.Indices = {FTriIndices{0, 1, 2}, FTriIndices{0, 2, 3}, FTriIndices{1, 4, 5}, FTriIndices{1, 5, 2}};
    mesh.MaterialIndices = {0, 0, 1, 1};
    FBodyInstance body = MakeBody(FName("BlockAll"), 9);
    FKAggregateGeom simple = BoxGeom(FVector(100, 50, 50));
    simple.BoxElems[0].Center = FVector(100, 0, 0);
    const FPhysicsBodyHandle handle = Scene.CreateBody(body, simple, FTransform::Identity, &mesh, {grass, metal});
    ASSERT_TRUE(Scene.IsValidBody(handle));

    FCollisionQueryParams complexParams(FName("Complex"), true);
    complexParams.bReturnFaceIndex = true;
    complexParams.bReturnPhysicalMaterial = true;
    FHitResult hit;
    ASSERT_TRUE(Scene.LineTraceSingleByChannel(hit, FVector(150, 10, 100), FVector(150, 10, -100), ECC_Visibility, complexParams));
    EXPECT_NEAR(hit.ImpactPoint.Z, 0.f, 0.05f);
    EXPECT_TRUE(hit.ImpactNormal.Equals(FVector(0, 0, 1), 1e-3f));
    EXPECT_TRUE(hit.FaceIndex == 2 || hit.FaceIndex == 3) << hit.FaceIndex;
    EXPECT_EQ(hit.PhysMaterial.Get(), metal);
    EXPECT_EQ(UPhysicalMaterial::DetermineSurfaceType(hit.PhysMaterial.Get()), SurfaceType5);

    // The simple box's top is at z = 50.
    FHitResult simpleHit;
    ASSERT_TRUE(Scene.LineTraceSingleByChannel(simpleHit, FVector(150, 10, 100), FVector(150, 10, -100), ECC_Visibility));
    EXPECT_NEAR(simpleHit.ImpactPoint.Z, 50.f, 0.05f);
    EXPECT_EQ(simpleHit.FaceIndex, INDEX_NONE);

    // A mesh traced from below still faces the trace.
    ASSERT_TRUE(Scene.LineTraceSingleByChannel(hit, FVector(50, 0, -30), FVector(50, 0, 30), ECC_Visibility, complexParams));
    EXPECT_TRUE(hit.ImpactNormal.Equals(FVector(0, 0, -1), 1e-3f));
    EXPECT_EQ(hit.PhysMaterial.Get(), grass);
}

TEST_F(TraceTest, ByObjectTypeIgnoresResponses)
{
    FBodyInstance pawn = MakeBody(FName("Pawn"), 1);
    pawn.SetResponseToAllChannels(ECR_Ignore);
    const FPhysicsBodyHandle pawnBody = Scene.CreateBody(pawn, SphereGeom(20), FTransform(FVector(100, 0, 0)));
    const FPhysicsBodyHandle wall = AddStaticBox(Scene, FVector(200, 0, 0), FVector(5, 100, 100), 2);
    AddStaticBox(Scene, FVector(300, 0, 0), FVector(5, 100, 100), 3);

    FHitResult hit;
    ASSERT_TRUE(Scene.LineTraceSingleByObjectType(hit, FVector::ZeroVector, FVector(1000, 0, 0), FCollisionObjectQueryParams(ECC_Pawn)));
    EXPECT_EQ(hit.Body, pawnBody);
    EXPECT_NEAR(hit.Distance, 80.f, 0.05f);
    ASSERT_TRUE(Scene.LineTraceSingleByObjectType(hit, FVector::ZeroVector, FVector(1000, 0, 0),
                                                  FCollisionObjectQueryParams(FCollisionObjectQueryParams::AllStaticObjects)));
    EXPECT_EQ(hit.Body, wall);

    TArray<FHitResult> hits;
    ASSERT_TRUE(Scene.LineTraceMultiByObjectType(hits, FVector::ZeroVector, FVector(1000, 0, 0),
                                                 FCollisionObjectQueryParams(FCollisionObjectQueryParams::AllObjects)));
    ASSERT_EQ(hits.Num(), 3);
    EXPECT_LT(hits[0].Distance, hits[1].Distance);
    EXPECT_LT(hits[1].Distance, hits[2].Distance);
    EXPECT_FALSE(Scene.LineTraceTestByObjectType(FVector::ZeroVector, FVector(1000, 0, 0), FCollisionObjectQueryParams(ECC_Vehicle)));
}

// Queries pass over a body by the collision settings its broadphase entry carries, so each change of
// the settings after the body was made must reach every kind of query, the mesh of a body that has
// one included.
TEST_F(TraceTest, SettingsChangedAfterCreationReachEveryKindOfQuery)
{
    FTriMeshCollisionData mesh;
    mesh.Vertices = {FVector(-10, -100, -100), FVector(-10, 100, -100), FVector(-10, 100, 100), FVector(-10, -100, 100)};
    mesh.Indices = {FTriIndices{0, 1, 2}, FTriIndices{0, 2, 3}};
    const FPhysicsBodyHandle wall =
        Scene.CreateBody(MakeBody(FName("NoCollision"), 5), BoxGeom(FVector(10, 100, 100)), FTransform(FVector(200, 0, 0)), &mesh, {});
    const FPhysicsBodyHandle capsule = Scene.CreateBody(MakeBody(FName("Pawn"), 6), CapsuleGeom(20, 50), FTransform(FVector::ZeroVector));
    ASSERT_TRUE(Scene.IsValidBody(wall) && Scene.IsValidBody(capsule));

    const FVector from(0, 0, 0), to(400, 0, 0);
    const FCollisionQueryParams complexParams(FName("Complex"), true);
    struct FSeen
    {
        bool simple, complex, sweep, overlap, bounds, bodySweep, worldStatic, pawn;
    };
    auto look = [&]() {
        FSeen seen;
        FHitResult hit;
        seen.simple = Scene.LineTraceSingleByChannel(hit, from, to, ECC_Visibility) && hit.Body == wall;
        seen.complex = Scene.LineTraceSingleByChannel(hit, from, to, ECC_Visibility, complexParams) && hit.Body == wall;
        seen.sweep = Scene.SweepSingleByChannel(hit, from, to, FQuat::Identity, ECC_Visibility, FCollisionShape::MakeSphere(10)) && hit.Body == wall;
        seen.overlap = Scene.OverlapAnyTestByChannel(FVector(200, 0, 0), FQuat::Identity, ECC_Visibility, FCollisionShape::MakeSphere(10));
        TArray<FOverlapResult> inBox;
        seen.bounds = Scene.OverlapBoundsMultiByChannel(inBox, FBox(FVector(190, -10, -10), FVector(210, 10, 10)), ECC_Visibility) || !inBox.IsEmpty();
        TArray<FHitResult> hits;
        seen.bodySweep = Scene.ComponentSweepMulti(hits, capsule, from, to, FQuat::Identity) && hits.Last().Body == wall;
        // from past the capsule, itself a pawn
        seen.worldStatic = Scene.LineTraceTestByObjectType(FVector(100, 0, 0), to, FCollisionObjectQueryParams(ECC_WorldStatic));
        seen.pawn = Scene.LineTraceTestByObjectType(FVector(100, 0, 0), to, FCollisionObjectQueryParams(ECC_Pawn));
        return seen;
    };
    auto expectSeen = [&](const char* step, const FSeen& want) {
        const FSeen seen = look();
        EXPECT_EQ(seen.simple, want.simple) << step;
        EXPECT_EQ(seen.complex, want.complex) << step;
        EXPECT_EQ(seen.sweep, want.sweep) << step;
        EXPECT_EQ(seen.overlap, want.overlap) << step;
        EXPECT_EQ(seen.bounds, want.bounds) << step;
        EXPECT_EQ(seen.bodySweep, want.bodySweep) << step;
        EXPECT_EQ(seen.worldStatic, want.worldStatic) << step;
        EXPECT_EQ(seen.pawn, want.pawn) << step;
    };
    expectSeen("made without collision", {false, false, false, false, false, false, false, false});
    ASSERT_TRUE(Scene.SetCollisionProfileName(wall, FName("BlockAll")));
    expectSeen("blocking all", {true, true, true, true, true, true, true, false});
    Scene.SetResponseToChannel(wall, ECC_Visibility, ECR_Ignore);
    expectSeen("ignoring visibility", {false, false, false, false, false, true, true, false});
    Scene.SetResponseToChannel(wall, ECC_Visibility, ECR_Block);
    Scene.SetResponseToChannel(wall, ECC_Pawn, ECR_Ignore);
    expectSeen("ignoring pawns", {true, true, true, true, true, false, true, false});
    Scene.SetResponseToChannel(wall, ECC_Pawn, ECR_Block);
    // the moving body's own settings count as they are at the sweep
    Scene.SetResponseToChannel(capsule, ECC_WorldStatic, ECR_Ignore);
    expectSeen("the mover ignoring the world", {true, true, true, true, true, false, true, false});
    Scene.SetResponseToChannel(capsule, ECC_WorldStatic, ECR_Block);
    Scene.SetObjectType(wall, ECC_PhysicsBody);
    expectSeen("a physics body", {true, true, true, true, true, true, false, false});
    Scene.SetObjectType(wall, ECC_Pawn);
    Scene.SetResponseToAllChannels(wall, ECR_Ignore);
    // object queries read no responses
    expectSeen("ignoring all, a pawn", {false, false, false, false, false, false, false, true});
    ASSERT_TRUE(Scene.SetCollisionProfileName(wall, FName("BlockAll")));
    expectSeen("the profile again", {true, true, true, true, true, true, true, false});
    Scene.SetCollisionEnabled(wall, ECollisionEnabled::NoCollision);
    expectSeen("no collision", {false, false, false, false, false, false, false, false});
    Scene.SetCollisionEnabled(wall, ECollisionEnabled::QueryOnly);
    Scene.SetBodyScale3D(wall, FVector(1, 1, 1.5f));
    expectSeen("rebuilt at a new scale", {true, true, true, true, true, true, true, false});
}

TEST_F(TraceTest, OwnerResolverFillsTheResultAndDestroyedBodiesVanish)
{
    const FPhysicsBodyHandle wall = AddStaticBox(Scene, FVector(100, 0, 0), FVector(5, 100, 100), 5);
    TArray<uint64> resolved;
    Scene.SetOwnerResolver(FPhysicsOwnerResolver::CreateLambda(
        [&resolved](const FBodyInstance& body, TWeakObjectPtr<AActor>&, TWeakObjectPtr<UPrimitiveComponent>&) { resolved.Add(body.OwnerActorId); }));
    FHitResult hit;
    ASSERT_TRUE(Scene.LineTraceSingleByChannel(hit, FVector::ZeroVector, FVector(1000, 0, 0), ECC_Visibility));
    EXPECT_EQ(resolved, TArray<uint64>({5}));

    Scene.DestroyBody(wall);
    EXPECT_FALSE(Scene.IsValidBody(wall));
    EXPECT_FALSE(Scene.LineTraceTestByChannel(FVector::ZeroVector, FVector(1000, 0, 0), ECC_Visibility));
    // The slot is reused with a new serial; the old handle stays dead.
    const FPhysicsBodyHandle other = AddStaticBox(Scene, FVector(100, 0, 0), FVector(5, 100, 100), 6);
    EXPECT_EQ(other.Index, wall.Index);
    EXPECT_FALSE(Scene.IsValidBody(wall));
    EXPECT_EQ(Scene.GetBodyInstance(wall), nullptr);
}

TEST_F(TraceTest, AsyncTraceDeliversOnNextTick)
{
    AddStaticBox(Scene, FVector(100, 0, 0), FVector(5, 100, 100), 5);
    int32 calls = 0;
    FTraceHandle delivered;
    FTraceDelegate delegate = FTraceDelegate::CreateLambda([&](const FTraceHandle& handle, FTraceDatum& datum) {
        ++calls;
        delivered = handle;
        ASSERT_EQ(datum.OutHits.Num(), 1);
        EXPECT_NEAR(datum.OutHits[0].Distance, 95.f, 0.05f);
        EXPECT_EQ(datum.UserData, 42u);
    });
    const FTraceHandle handle =
        Scene.AsyncLineTraceByChannel(EAsyncTraceType::Single, FVector::ZeroVector, FVector(1000, 0, 0), ECC_Visibility,
                                      FCollisionQueryParams::DefaultQueryParam, FCollisionResponseParams::DefaultResponseParam, &delegate, 42);
    const FTraceHandle other = Scene.AsyncLineTraceByChannel(EAsyncTraceType::Multi, FVector(0, 500, 0), FVector(1000, 500, 0), ECC_Visibility);
    EXPECT_TRUE(Scene.IsTraceHandleValid(handle));
    FTraceDatum datum;
    EXPECT_FALSE(Scene.QueryTraceData(handle, datum));
    EXPECT_EQ(calls, 0);

    Scene.Tick(1.f / 30.f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(delivered, handle);
    ASSERT_TRUE(Scene.QueryTraceData(other, datum));
    EXPECT_TRUE(datum.bDone);
    EXPECT_TRUE(datum.OutHits.IsEmpty());
    ASSERT_TRUE(Scene.QueryTraceData(handle, datum));
    EXPECT_EQ(datum.OutHits.Num(), 1);

    Scene.Tick(1.f / 30.f);
    EXPECT_FALSE(Scene.QueryTraceData(handle, datum));
    EXPECT_EQ(calls, 1);
}
}

namespace
{
TEST(HitResultTest, ReflectedFieldsRoundTripThroughText)
{
    FHitResult hit(FVector(1, 2, 3), FVector(4, 5, 6));
    hit.bBlockingHit = true;
    hit.Time = 0.5f;
    hit.Distance = 12.5f;
    hit.ImpactNormal = FVector(0, 0, 1);
    hit.BoneName = FName("head");
    hit.FaceIndex = 7;
    UScriptStruct* type = FHitResult::StaticStruct();
    ASSERT_NE(type, nullptr);
    EXPECT_NE(type->FindPropertyByName(FName("ImpactPoint")), nullptr);
    EXPECT_NE(type->FindPropertyByName(FName("Actor")), nullptr);
    FString text;
    type->ExportText(text, &hit);
    FHitResult copy;
    const char* buffer = *text;
    ASSERT_TRUE(type->ImportText(buffer, &copy)) << *text;
    EXPECT_TRUE(copy.bBlockingHit);
    EXPECT_FLOAT_EQ(copy.Time, 0.5f);
    EXPECT_FLOAT_EQ(copy.Distance, 12.5f);
    EXPECT_TRUE(copy.TraceEnd.Equals(FVector(4, 5, 6)));
    EXPECT_TRUE(copy.ImpactNormal.Equals(FVector(0, 0, 1)));
    EXPECT_EQ(copy.BoneName, FName("head"));
    EXPECT_EQ(copy.FaceIndex, 7);

    // Reversed: normals turn, bones swap.
    hit.MyBoneName = FName("hand");
    const FHitResult reversed = FHitResult::GetReversedHit(hit);
    EXPECT_TRUE(reversed.ImpactNormal.Equals(FVector(0, 0, -1)));
    EXPECT_EQ(reversed.BoneName, FName("hand"));
    EXPECT_EQ(reversed.MyBoneName, FName("head"));
}

// Capsules (characters and their bones) answer rays in closed form; Bullet alone, asked the same ray
// of the same capsule, is the reference for whether and where the ray enters (its convex cast stops a
// little short, and its normal is rougher than the surface's, which the point on the capsule gives).
TEST_F(TraceTest, CapsulesAnswerRaysAsBulletAloneDoes)
{
    struct FCase
    {
        const char* name;
        FRotator rotation;  // of the capsule, radius 20 and half height 50 at (0, 0, 100)
        FVector from, to;
        float expectDistance;  // < 0: a miss; 0: as Bullet says
        FVector expectNormal;  // zero: the surface's at the point
    };
    const FCase cases[] = {
        {"side", FRotator::ZeroRotator, FVector(-200, 0, 100), FVector(200, 0, 100), 180.f, FVector(-1, 0, 0)},
        {"top cap", FRotator::ZeroRotator, FVector(0, 0, 300), FVector(0, 0, -100), 150.f, FVector(0, 0, 1)},
        {"bottom cap from below, off the axis", FRotator::ZeroRotator, FVector(10, 0, -100), FVector(10, 0, 300), 152.679f, FVector(0.5f, 0, -0.866025f)},
        {"slanting into a cap", FRotator::ZeroRotator, FVector(-200, 0, 180), FVector(200, 0, 100), 0.f, FVector::ZeroVector},
        {"grazing past", FRotator::ZeroRotator, FVector(-200, 21, 100), FVector(200, 21, 100), -1.f, FVector::ZeroVector},
        {"ending short", FRotator::ZeroRotator, FVector(-200, 0, 100), FVector(-30, 0, 100), -1.f, FVector::ZeroVector},
        {"lying along Y, across", FRotator(0, 0, 90), FVector(0, 0, 300), FVector(0, 0, -100), 180.f, FVector(0, 0, 1)},
        {"lying along Y, end on", FRotator(0, 0, 90), FVector(0, -300, 100), FVector(0, 300, 100), 250.f, FVector(0, -1, 0)},
        {"tilted, slanting", FRotator(30, 45, 10), FVector(-150, -120, 40), FVector(160, 140, 170), 0.f, FVector::ZeroVector},
    };
    for (const FCase& c : cases)
    {
        FPhysScene scene;
        const FTransform placed(c.rotation.Quaternion(), FVector(0, 0, 100));
        const FPhysicsBodyHandle body = scene.CreateBody(MakeBody(FName("BlockAll"), 9), CapsuleGeom(20, 50), placed);
        ASSERT_TRUE(scene.IsValidBody(body)) << c.name;
        FHitResult hit;
        const bool bHit = scene.LineTraceSingleByChannel(hit, c.from, c.to, ECC_Visibility);

        FBulletReferenceWorld reference;
        reference.Add(std::make_unique<btCapsuleShapeZ>(0.2f, 0.6f), ToBulletTransform(placed));
        const btVector3 from = ToBulletMetres(c.from), to = ToBulletMetres(c.to);
        btCollisionWorld::ClosestRayResultCallback bullet(from, to);
        reference.World.rayTest(from, to, bullet);

        EXPECT_EQ(bHit, bullet.hasHit()) << c.name;
        if (c.expectDistance < 0.f)
        {
            EXPECT_FALSE(bHit) << c.name;
        }
        if (!bHit || !bullet.hasHit()) continue;
        EXPECT_FALSE(hit.bStartPenetrating) << c.name;
        EXPECT_NEAR(hit.Distance, bullet.m_closestHitFraction * FVector::Dist(c.from, c.to), 0.5f) << c.name;
        const FVector axis = placed.GetRotation().RotateVector(FVector(0, 0, 30));
        const FVector onAxis = FMath::ClosestPointOnSegment(hit.ImpactPoint, placed.GetTranslation() - axis, placed.GetTranslation() + axis);
        EXPECT_NEAR(FVector::Dist(hit.ImpactPoint, onAxis), 20.f, 0.01f) << c.name;
        const FVector normal = c.expectNormal.IsZero() ? (hit.ImpactPoint - onAxis).GetSafeNormal() : c.expectNormal;
        EXPECT_TRUE(hit.ImpactNormal.Equals(normal, 1e-3f)) << c.name << ": " << *hit.ImpactNormal.ToString();
        if (c.expectDistance > 0.f)
        {
            EXPECT_NEAR(hit.Distance, c.expectDistance, 0.01f) << c.name;
        }
    }

    // A ray that starts inside reports the start, as against any other body.
    FPhysScene scene;
    scene.CreateBody(MakeBody(FName("BlockAll"), 9), CapsuleGeom(20, 50), FTransform(FVector(0, 0, 100)));
    FHitResult hit;
    ASSERT_TRUE(scene.LineTraceSingleByChannel(hit, FVector(0, 0, 100), FVector(200, 0, 100), ECC_Visibility));
    EXPECT_TRUE(hit.bStartPenetrating);
    EXPECT_FLOAT_EQ(hit.Time, 0.f);
}

// A seeded stream of numbers, the same on every run.
struct FTraceRandom
{
    float operator()(float low, float high)
    {
        Seed = Seed * 1664525u + 1013904223u;
        return low + (high - low) * static_cast<float>(Seed >> 8) / static_cast<float>(1u << 24);
    }
    uint32 Seed = 12345u;
};

// A crowd of bodies (capsules and boxes, turned every way, some of them ignoring the channel the
// way a walker's bones do, some overlapping it, some moved after they were made), and each body
// again alone in a scene of its own: what the crowd answers a ray is held to what the bodies alone do.
struct FTraceCrowd
{
    explicit FTraceCrowd(FPhysScene& scene)
    {
        uint64 owner = 100;
        for (int32 row = 0; row < 14; ++row)
        {
            for (int32 column = 0; column < 14; ++column)
            {
                ++owner;
                const float x = column * 45.f + Random(-8.f, 8.f);
                const float y = row * 45.f + Random(-8.f, 8.f);
                const float z = Random(40.f, 160.f);
                const float pitch = Random(-90.f, 90.f);
                const float yaw = Random(-180.f, 180.f);
                const float roll = Random(-90.f, 90.f);
                const FTransform placed(FRotator(pitch, yaw, roll).Quaternion(), FVector(x, y, z));
                FBodyInstance body = MakeBody(FName("BlockAll"), owner);
                if (owner % 3 == 0) body.SetResponseToChannel(ECC_Visibility, ECR_Ignore);
                else if (owner % 3 == 1) body.SetResponseToChannel(ECC_Visibility, ECR_Overlap);
                const float radius = Random(6.f, 14.f);
                const FKAggregateGeom geom = owner % 2 == 0 ? CapsuleGeom(radius, radius + Random(2.f, 20.f))
                                                            : BoxGeom(FVector(Random(4.f, 14.f), Random(4.f, 14.f), Random(4.f, 14.f)));
                // made somewhere else and moved into place, or made in place
                const bool bMove = owner % 5 == 0;
                const FPhysicsBodyHandle handle = scene.CreateBody(body, geom, bMove ? FTransform(FVector(x, y, z + 1000.f)) : placed);
                EXPECT_TRUE(scene.IsValidBody(handle));
                if (bMove) scene.SetBodyTransform(handle, placed);
                Alone.push_back(std::make_unique<FPhysScene>());
                EXPECT_TRUE(Alone.back()->IsValidBody(Alone.back()->CreateBody(body, geom, placed)));
            }
        }
        // the scene sorts its bodies between its trees as it ticks
        scene.Tick(1.f / 30.f);
    }

    // From outside the crowd, across it, some ending inside it.
    void NextRay(FVector& outFrom, FVector& outTo)
    {
        outFrom = FVector(Random(-200.f, -60.f), Random(-100.f, 700.f), Random(0.f, 200.f));
        outTo = FVector(Random(300.f, 900.f), Random(-100.f, 700.f), Random(0.f, 200.f));
    }

    FTraceRandom Random;
    std::vector<std::unique_ptr<FPhysScene>> Alone;
};

// The crowd's walk stops looking past the nearest block found so far: this holds it to finding the
// nearest one all the same.
TEST_F(TraceTest, RaysThroughACrowdFindTheNearestOfEachBodysOwnBlock)
{
    FTraceCrowd crowd(Scene);
    int32 decided = 0;
    for (int32 i = 0; i < 300; ++i)
    {
        FVector from, to;
        crowd.NextRay(from, to);
        FHitResult hit;
        const bool bHit = Scene.LineTraceSingleByChannel(hit, from, to, ECC_Visibility);
        EXPECT_EQ(Scene.LineTraceTestByChannel(from, to, ECC_Visibility), bHit) << i;

        float nearest = BT_LARGE_FLOAT;
        uint64 nearestOwner = 0;
        bool bTied = false;
        for (const std::unique_ptr<FPhysScene>& one : crowd.Alone)
        {
            FHitResult own;
            if (!one->LineTraceSingleByChannel(own, from, to, ECC_Visibility)) continue;
            if (own.Distance == nearest) bTied = true;
            if (own.Distance >= nearest) continue;
            nearest = own.Distance;
            nearestOwner = own.OwnerActorId;
            bTied = false;
        }
        ASSERT_EQ(bHit, nearestOwner != 0) << i;
        if (!bHit) continue;
        EXPECT_FLOAT_EQ(hit.Distance, nearest) << i;
        if (bTied) continue;
        EXPECT_EQ(hit.OwnerActorId, nearestOwner) << i;
        ++decided;
    }
    // the crowd is dense enough that most rays meet it
    EXPECT_GT(decided, 100);
}

// A multi trace through the crowd: every overlap in front of the nearest block, nearest first, then
// that block; the overlaps the walk meets before it finds the block and those after it alike.
TEST_F(TraceTest, MultiTracesThroughACrowdReportEveryOverlapInFrontOfTheNearestBlock)
{
    FTraceCrowd crowd(Scene);
    int32 withOverlaps = 0;
    for (int32 i = 0; i < 300; ++i)
    {
        FVector from, to;
        crowd.NextRay(from, to);
        TArray<FHitResult> hits;
        const bool bBlocked = Scene.LineTraceMultiByChannel(hits, from, to, ECC_Visibility);

        // each body's own answer, nearest first
        std::vector<FHitResult> own;
        for (const std::unique_ptr<FPhysScene>& one : crowd.Alone)
        {
            TArray<FHitResult> ownHits;
            one->LineTraceMultiByChannel(ownHits, from, to, ECC_Visibility);
            for (const FHitResult& hit : ownHits) own.push_back(hit);
        }
        std::stable_sort(own.begin(), own.end(), [](const FHitResult& a, const FHitResult& b) {
            if (a.Distance != b.Distance) return a.Distance < b.Distance;
            return !a.bBlockingHit && b.bBlockingHit;
        });
        bool bTied = false;
        std::vector<FHitResult> expected;
        for (const FHitResult& hit : own)
        {
            if (!expected.empty() && expected.back().Distance == hit.Distance) bTied = true;
            expected.push_back(hit);
            if (hit.bBlockingHit) break;
        }
        EXPECT_EQ(bBlocked, !expected.empty() && expected.back().bBlockingHit) << i;
        ASSERT_EQ(hits.Num(), static_cast<int32>(expected.size())) << i;
        for (int32 h = 0; h < hits.Num(); ++h)
        {
            EXPECT_FLOAT_EQ(hits[h].Distance, expected[h].Distance) << i << " hit " << h;
            EXPECT_EQ(hits[h].bBlockingHit, expected[h].bBlockingHit) << i << " hit " << h;
            if (!bTied)
            {
                EXPECT_EQ(hits[h].OwnerActorId, expected[h].OwnerActorId) << i << " hit " << h;
            }
        }
        if (hits.Num() > 1) ++withOverlaps;
    }
    // enough rays pass overlapping bodies before they stop
    EXPECT_GT(withOverlaps, 20);
}

// Bodies met at the very same distance: the block there does not hide the overlaps beside it, and a
// single trace reports the block a multi trace ends with, whichever of them was made first.
TEST_F(TraceTest, BodiesAtTheSameDistanceAsTheBlockAllAnswer)
{
    struct FCase
    {
        const char* name;
        ECollisionResponse responses[3];  // of three boxes in one place, in the order they are made
    };
    const FCase cases[] = {
        {"block first", {ECR_Block, ECR_Overlap, ECR_Overlap}},
        {"block between", {ECR_Overlap, ECR_Block, ECR_Overlap}},
        {"block last", {ECR_Overlap, ECR_Overlap, ECR_Block}},
        {"two blocks", {ECR_Block, ECR_Overlap, ECR_Block}},
    };
    const FVector from(-300, 5, 20), to(300, 5, 20);
    for (const FCase& c : cases)
    {
        FPhysScene scene;
        // bodies in front and behind the place, so that the walk has more than the tie to go through
        AddStaticBox(scene, FVector(150, 0, 0), FVector(10, 50, 50), 50);
        FBodyInstance before = MakeBody(FName("BlockAll"), 51);
        before.SetResponseToChannel(ECC_Visibility, ECR_Overlap);
        scene.CreateBody(before, BoxGeom(FVector(10, 50, 50)), FTransform(FVector(-150, 0, 0)));
        int32 blocks = 0;
        for (int32 b = 0; b < 3; ++b)
        {
            FBodyInstance body = MakeBody(FName("BlockAll"), 1 + b);
            body.SetResponseToChannel(ECC_Visibility, c.responses[b]);
            if (c.responses[b] == ECR_Block) ++blocks;
            ASSERT_TRUE(scene.IsValidBody(scene.CreateBody(body, BoxGeom(FVector(10, 50, 50)), FTransform(FVector::ZeroVector))));
        }
        for (const bool bTicked : {false, true})
        {
            if (bTicked) scene.Tick(1.f / 30.f);
            TArray<FHitResult> hits;
            ASSERT_TRUE(scene.LineTraceMultiByChannel(hits, from, to, ECC_Visibility)) << c.name;
            // the overlap in front, the tie's overlaps, its block; nothing behind it
            ASSERT_EQ(hits.Num(), 1 + (3 - blocks) + 1) << c.name;
            EXPECT_EQ(hits[0].OwnerActorId, 51u) << c.name;
            for (int32 h = 1; h < hits.Num(); ++h)
            {
                EXPECT_NEAR(hits[h].Distance, 290.f, 0.05f) << c.name;
                EXPECT_EQ(hits[h].bBlockingHit, h == hits.Num() - 1) << c.name;
                EXPECT_LE(hits[h].OwnerActorId, 3u) << c.name;
            }
            FHitResult hit;
            ASSERT_TRUE(scene.LineTraceSingleByChannel(hit, from, to, ECC_Visibility)) << c.name;
            EXPECT_EQ(hit.OwnerActorId, hits.Last().OwnerActorId) << c.name;
            EXPECT_FLOAT_EQ(hit.Distance, hits.Last().Distance) << c.name;
            EXPECT_TRUE(scene.LineTraceTestByChannel(from, to, ECC_Visibility)) << c.name;
        }
    }
}

// A long row of bodies made one after another, before the scene has ticked: the broadphase's tree of
// it is then as deep as the row is long, deeper than the walks keep in hand. Rays along it, across it
// and from inside it answer from the row's own layout all the same, and again once the scene has
// ticked and sorted its trees.
TEST_F(TraceTest, RaysAlongALongRowMadeInOrderAnswerFromItsLayout)
{
    // box i is centred at x = 30 i, 20 cm wide: blocks on i % 4 == 0 or 2, overlaps on 1, ignores 3
    constexpr int32 Count = 300;
    const auto response = [](int32 i) { return i % 4 == 1 ? ECR_Overlap : i % 4 == 3 ? ECR_Ignore : ECR_Block; };
    for (int32 i = 0; i < Count; ++i)
    {
        FBodyInstance body = MakeBody(FName("BlockAll"), 1000 + i);
        body.SetResponseToChannel(ECC_Visibility, response(i));
        ASSERT_TRUE(Scene.IsValidBody(Scene.CreateBody(body, BoxGeom(FVector(10, 10, 10)), FTransform(FVector(30.f * i, 0, 0)))));
    }
    for (const bool bTicked : {false, true})
    {
        if (bTicked) TickSeconds(Scene, 1.f);
        const char* when = bTicked ? "ticked" : "fresh";
        for (int32 k = 0; k < Count; k += 7)
        {
            // forward from the gap after box k: the next block, the overlaps before it
            const FVector from(30.f * k + 15.f, 1, 2);
            const FVector to(30.f * Count + 100.f, 1, 2);
            int32 block = k + 1;
            int32 overlaps = 0;
            for (; response(block) != ECR_Block; ++block) overlaps += response(block) == ECR_Overlap ? 1 : 0;
            ASSERT_LT(block, Count);
            FHitResult hit;
            ASSERT_TRUE(Scene.LineTraceSingleByChannel(hit, from, to, ECC_Visibility)) << when << " " << k;
            EXPECT_EQ(hit.OwnerActorId, 1000u + block) << when << " " << k;
            EXPECT_NEAR(hit.Distance, 30.f * block - 10.f - from.X, 0.05f) << when << " " << k;
            EXPECT_TRUE(Scene.LineTraceTestByChannel(from, to, ECC_Visibility)) << when << " " << k;
            TArray<FHitResult> hits;
            ASSERT_TRUE(Scene.LineTraceMultiByChannel(hits, from, to, ECC_Visibility)) << when << " " << k;
            ASSERT_EQ(hits.Num(), overlaps + 1) << when << " " << k;
            EXPECT_EQ(hits.Last().OwnerActorId, 1000u + block) << when << " " << k;

            // backward from beyond the gap: the nearest block below it
            const FVector back(30.f * k + 15.f, -1, -2);
            int32 below = k;
            while (response(below) != ECR_Block) --below;
            ASSERT_TRUE(Scene.LineTraceSingleByChannel(hit, back, FVector(-100, -1, -2), ECC_Visibility)) << when << " " << k;
            EXPECT_EQ(hit.OwnerActorId, 1000u + below) << when << " " << k;
            EXPECT_NEAR(hit.Distance, back.X - (30.f * below + 10.f), 0.05f) << when << " " << k;

            // across box k, and from inside it
            const bool bAnswers = response(k) != ECR_Ignore;
            const FVector across(30.f * k, -100, 3);
            EXPECT_EQ(Scene.LineTraceMultiByChannel(hits, across, FVector(30.f * k, 100, 3), ECC_Visibility), response(k) == ECR_Block) << when << " " << k;
            ASSERT_EQ(hits.Num(), bAnswers ? 1 : 0) << when << " " << k;
            if (bAnswers)
            {
                EXPECT_EQ(hits[0].OwnerActorId, 1000u + k) << when << " " << k;
                EXPECT_NEAR(hits[0].Distance, 90.f, 0.05f) << when << " " << k;
            }
            const FVector inside(30.f * k + 2.f, 3, 4);
            ASSERT_EQ(Scene.LineTraceMultiByChannel(hits, inside, FVector(30.f * k + 2.f, 3, 200), ECC_Visibility), response(k) == ECR_Block)
                << when << " " << k;
            ASSERT_EQ(hits.Num(), bAnswers ? 1 : 0) << when << " " << k;
            if (bAnswers)
            {
                EXPECT_TRUE(hits[0].bStartPenetrating) << when << " " << k;
                EXPECT_EQ(hits[0].OwnerActorId, 1000u + k) << when << " " << k;
            }
        }
    }
}
}
