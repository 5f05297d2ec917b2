/*
 * Tests the scene queries that report bodies whose bounding boxes meet a given box, by object type
 * and by collision channel. The tests fill a scene with bodies that carry known owner ids, run a
 * query, and compare the sorted owners with the expected list. Shape overlaps serve as the
 * reference: the bounds queries may find more than they do, but never less. Further tests cover
 * filtering, bodies that move or are destroyed, the choice between simple and mesh bounds, and
 * boxes that cannot be used.
 */
#include "Core/Logging/LogCapture.h"
#include "Core/Math/RandomStream.h"
#include "Physics/PhysScene.h"
#include "PhysicsTestUtils.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using namespace PhysicsTest;

class BoundsOverlapTest : public FProfileReset
{
protected:
    TArray<uint64> OwnersInBox(const FBox& box, const FCollisionObjectQueryParams& objects = FCollisionObjectQueryParams(FCollisionObjectQueryParams::AllObjects),
                               const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam)
    {
        TArray<FOverlapResult> overlaps;
        Scene.OverlapBoundsMultiByObjectType(overlaps, box, objects, params);
        return SortedOwners(overlaps);
    }
    // Sorting makes the comparisons independent of the order in which the scene reports bodies.
    // Duplicates are kept, so a body reported twice gives {1, 1} and fails against {1}.
    static TArray<uint64> SortedOwners(const TArray<FOverlapResult>& overlaps)
    {
        TArray<uint64> owners;
        for (const FOverlapResult& overlap : overlaps) owners.Add(overlap.OwnerActorId);
        owners.Sort();
        return owners;
    }

    FPhysScene Scene;
};

// The box needs only to meet a body's bounds: a sphere is found by a box in the corner of its
// bounds that a shape overlap misses, and not by one just past them.
TEST_F(BoundsOverlapTest, ABodyCountsWhenItsBoundsMeetTheBox)
{
    const FPhysicsBodyHandle ball = Scene.CreateBody(MakeBody(FName("BlockAll"), 1), SphereGeom(50.f), FTransform(FVector(0, 0, 0)));
    const FBox bounds = Scene.GetBodyBounds(ball);
    ASSERT_TRUE(bounds.IsValid);

    // The point of this box nearest the centre is (40, 40, 0), about 56.6 away, so the sphere of
    // radius 50 does not reach it. The bounds go out to 50 on each axis and do.
    const FBox corner(FVector(40, 40, -5), FVector(60, 60, 5));
    EXPECT_EQ(OwnersInBox(corner), TArray<uint64>({1}));
    TArray<FOverlapResult> shapeOverlaps;
    EXPECT_FALSE(Scene.OverlapMultiByObjectType(shapeOverlaps, corner.GetCenter(), FQuat::Identity,
                                                FCollisionObjectQueryParams(FCollisionObjectQueryParams::AllObjects),
                                                FCollisionShape::MakeBox(corner.GetExtent())));

    // The face is read from the body and not written as 50, so the touching and just-past checks
    // hold even if the scene pads its bounds.
    const float x = bounds.Max.X;
    EXPECT_EQ(OwnersInBox(FBox(FVector(x, -5, -5), FVector(x + 10, 5, 5))), TArray<uint64>({1}));  // touching counts
    EXPECT_TRUE(OwnersInBox(FBox(FVector(x + 0.1f, -5, -5), FVector(x + 10, 5, 5))).IsEmpty());
    // a point box inside
    EXPECT_EQ(OwnersInBox(FBox(FVector(0, 0, 0), FVector(0, 0, 0))), TArray<uint64>({1}));
}

// What a shape overlap finds, the bounds query finds too (the fire relies on it), on scattered
// boxes and spheres of all sizes.
TEST_F(BoundsOverlapTest, EverythingAShapeOverlapFindsIsFound)
{
    // The fixed seed makes a failure repeatable with the same build. C++ leaves the order of
    // argument evaluation open, so another compiler may scatter the bodies differently; no check
    // may rest on a particular position.
    FRandomStream random(77);
    for (uint64 i = 1; i <= 200; ++i)
    {
        const FVector at(random.FRandRange(-1000, 1000), random.FRandRange(-1000, 1000), random.FRandRange(-200, 200));
        const FTransform transform(FRotator(random.FRandRange(0, 90), random.FRandRange(0, 90), 0).Quaternion(), at);
        // Every third body is a sphere: ids 3, 6 up to 198, which makes 66 spheres and 134 boxes.
        const FKAggregateGeom geom = i % 3 == 0 ? SphereGeom(random.FRandRange(5, 80))
                                                : BoxGeom(FVector(random.FRandRange(5, 80), random.FRandRange(5, 80), random.FRandRange(5, 80)));
        ASSERT_TRUE(Scene.IsValidBody(Scene.CreateBody(MakeBody(FName("BlockAll"), i), geom, transform)));
    }
    const FCollisionObjectQueryParams all(FCollisionObjectQueryParams::AllObjects);
    int32 found = 0;
    for (int32 q = 0; q < 40; ++q)
    {
        const FVector centre(random.FRandRange(-1000, 1000), random.FRandRange(-1000, 1000), random.FRandRange(-200, 200));
        const FVector extent(random.FRandRange(10, 300), random.FRandRange(10, 300), random.FRandRange(10, 300));
        TArray<FOverlapResult> shapeOverlaps;
        // With an identity rotation, the shape box covers the same space as centre - extent to
        // centre + extent, so both queries ask about one volume.
        Scene.OverlapMultiByObjectType(shapeOverlaps, centre, FQuat::Identity, all, FCollisionShape::MakeBox(extent));
        const TArray<uint64> inBounds = OwnersInBox(FBox(centre - extent, centre + extent));
        // Checked in one direction only: a body's bounds may meet the box where its shape does
        // not, so extra owners in inBounds are correct.
        for (uint64 owner : SortedOwners(shapeOverlaps)) EXPECT_TRUE(inBounds.Contains(owner)) << "query " << q << " owner " << owner;
        found += inBounds.Num();
    }
    // Without this the loop above would also pass if no query met anything. It asks for more than
    // one body per query on average.
    EXPECT_GT(found, 40);  // the queries do meet bodies
}

// Channel responses, object types, collision settings, ignore lists and the touch/block switches
// filter as they do for the shape overlaps.
TEST_F(BoundsOverlapTest, FiltersAndIgnoresAsTheOverlapsDo)
{
    const FVector here(0, 0, 0);
    const FPhysicsBodyHandle wall = AddStaticBox(Scene, here, FVector(10, 10, 10), 1);                               // blocks pawns
    const FPhysicsBodyHandle soft = AddStaticBox(Scene, here, FVector(10, 10, 10), 2, FName("OverlapAll"));          // overlaps them
    FBodyInstance ghost = MakeBody(FName("BlockAll"), 3);
    // Only the response to pawns is changed, so body 3 is missing from the pawn channel results
    // but still turns up by object type.
    ghost.SetResponseToChannel(ECC_Pawn, ECR_Ignore);
    Scene.CreateBody(ghost, BoxGeom(FVector(10, 10, 10)), FTransform(here));                                           // ignores them
    FBodyInstance off = MakeBody(FName("BlockAll"), 4);
    off.SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Scene.CreateBody(off, BoxGeom(FVector(10, 10, 10)), FTransform(here));
    // Body 5 collides for physics only, so like body 4 it belongs in none of the expected lists
    // below.
    FBodyInstance physicsOnly = MakeBody(FName("BlockAll"), 5);
    physicsOnly.SetCollisionEnabled(ECollisionEnabled::PhysicsOnly);
    Scene.CreateBody(physicsOnly, BoxGeom(FVector(10, 10, 10)), FTransform(here));
    Scene.CreateBody(MakeBody(FName("Pawn"), 6), SphereGeom(10.f), FTransform(here));                                // a pawn
    const FBox box(FVector(-1, -1, -1), FVector(1, 1, 1));

    TArray<FOverlapResult> overlaps;
    // The return value tells whether something blocks, not whether something was found; here
    // bodies 1 and 6 block.
    EXPECT_TRUE(Scene.OverlapBoundsMultiByChannel(overlaps, box, ECC_Pawn));
    EXPECT_EQ(SortedOwners(overlaps), TArray<uint64>({1, 2, 6}));
    for (const FOverlapResult& overlap : overlaps)
    {
        EXPECT_EQ(overlap.bBlockingHit, overlap.Body != soft) << overlap.OwnerActorId;
        // The component id is ten times the owner id, which is why the ignored component 60 below
        // removes body 6.
        EXPECT_EQ(overlap.OwnerComponentId, overlap.OwnerActorId * 10);
        EXPECT_TRUE(Scene.IsValidBody(overlap.Body));
    }
    // a query that only overlaps pawns reports no block
    FCollisionResponseParams overlapPawns;
    // The weaker of the two responses wins: bodies 1 and 6 would block, but the query only
    // overlaps, so they are listed as touches and the call returns false.
    overlapPawns.CollisionResponse.SetAllChannels(ECR_Overlap);
    EXPECT_FALSE(Scene.OverlapBoundsMultiByChannel(overlaps, box, ECC_Pawn, FCollisionQueryParams::DefaultQueryParam, overlapPawns));
    // The array still held the last results. Had the query appended to it, this would read {1, 1,
    // 2, 2, 6, 6}.
    EXPECT_EQ(SortedOwners(overlaps), TArray<uint64>({1, 2, 6}));

    struct FCase
    {
        const char* Name;
        FCollisionObjectQueryParams Objects;
        TArray<uint64> IgnoredActors;
        TArray<uint64> IgnoredComponents;
        TArray<uint64> Expected;
    };
    // Object type queries do not look at channel responses, so body 3 appears here although it
    // ignores pawns.
    const FCase cases[] = {
        {"all types", FCollisionObjectQueryParams(FCollisionObjectQueryParams::AllObjects), {}, {}, {1, 2, 3, 6}},
        {"static only", FCollisionObjectQueryParams(ECC_WorldStatic), {}, {}, {1, 2, 3}},
        {"pawns only", FCollisionObjectQueryParams(ECC_Pawn), {}, {}, {6}},
        {"an ignored actor", FCollisionObjectQueryParams(FCollisionObjectQueryParams::AllObjects), {1}, {}, {2, 3, 6}},
        {"an ignored component", FCollisionObjectQueryParams(FCollisionObjectQueryParams::AllObjects), {}, {60}, {1, 2, 3}},
    };
    for (const FCase& c : cases)
    {
        FCollisionQueryParams params;
        for (uint64 id : c.IgnoredActors) params.AddIgnoredActorId(id);
        for (uint64 id : c.IgnoredComponents) params.AddIgnoredComponentId(id);
        EXPECT_EQ(OwnersInBox(box, c.Objects, params), c.Expected) << c.Name;
    }

    FCollisionQueryParams noTouches;
    // Drops body 2, the only one that merely overlaps; the blocking ones stay, so the call still
    // returns true.
    noTouches.bIgnoreTouches = true;
    EXPECT_TRUE(Scene.OverlapBoundsMultiByChannel(overlaps, box, ECC_Pawn, noTouches));
    EXPECT_EQ(SortedOwners(overlaps), TArray<uint64>({1, 6}));
    FCollisionQueryParams noBlocks;
    // The opposite case: only the touch is left, so the result is false with one body in the list.
    noBlocks.bIgnoreBlocks = true;
    EXPECT_FALSE(Scene.OverlapBoundsMultiByChannel(overlaps, box, ECC_Pawn, noBlocks));
    EXPECT_EQ(SortedOwners(overlaps), TArray<uint64>({2}));

    // switching collision off later takes the body out too
    Scene.SetCollisionEnabled(wall, ECollisionEnabled::NoCollision);
    Scene.OverlapBoundsMultiByChannel(overlaps, box, ECC_Pawn);
    EXPECT_EQ(SortedOwners(overlaps), TArray<uint64>({2, 6}));
}

// Bodies are found where they are now: moved by their owner, or by the simulation.
TEST_F(BoundsOverlapTest, BodiesAreFoundWhereTheyAreNow)
{
    const FPhysicsBodyHandle moved = AddStaticBox(Scene, FVector(0, 0, 0), FVector(10, 10, 10), 1, FName("BlockAllDynamic"));
    // Both places are queried after the move, so bounds left behind at the origin would show up as
    // well as bounds missing at x = 500.
    Scene.SetBodyTransform(moved, FTransform(FVector(500, 0, 0)));
    EXPECT_TRUE(OwnersInBox(FBox(FVector(-20, -20, -20), FVector(20, 20, 20))).IsEmpty());
    EXPECT_EQ(OwnersInBox(FBox(FVector(480, -20, -20), FVector(520, 20, 20))), TArray<uint64>({1}));
    Scene.DestroyBody(moved);
    EXPECT_TRUE(OwnersInBox(FBox(FVector(480, -20, -20), FVector(520, 20, 20))).IsEmpty());

    AddFloor(Scene, 2);
    const FPhysicsBodyHandle falling = AddDynamicBox(Scene, FVector(0, 300, 300), FVector(10, 10, 10), 3, 10.f);
    TickSeconds(Scene, 2.f);
    const FVector rest = Scene.GetBodyTransform(falling).GetTranslation();
    // Makes sure the box really fell from z = 300; otherwise the check at the starting place would
    // say nothing about stale bounds.
    ASSERT_LT(rest.Z, 50.f);
    EXPECT_TRUE(OwnersInBox(FBox(FVector(-20, 280, 280), FVector(20, 320, 320))).IsEmpty());
    // The box is built around the position read back from the scene. The object type filter keeps
    // the floor, owner 2, out of the answer.
    EXPECT_EQ(OwnersInBox(FBox(rest - FVector(1, 1, 1), rest + FVector(1, 1, 1)), FCollisionObjectQueryParams(ECC_PhysicsBody)), TArray<uint64>({3}));
}

// A body with both geometries answers once: with its simple bounds, or its mesh's for complex queries.
TEST_F(BoundsOverlapTest, ComplexQueriesUseTheMeshBounds)
{
    FTriMeshCollisionData mesh;  // a flat square at z = 0, x and y in -50..50
    mesh.Vertices = {FVector(-50, -50, 0), FVector(50, -50, 0), FVector(50, 50, 0), FVector(-50, 50, 0)};
    // Two triangles that share the diagonal from vertex 0 to vertex 2 make up the square.
    mesh.Indices = {FTriIndices{0, 1, 2}, FTriIndices{0, 2, 3}};
    const FPhysicsBodyHandle body = Scene.CreateBody(MakeBody(FName("BlockAll"), 1), BoxGeom(FVector(50, 50, 50)), FTransform::Identity, &mesh);
    ASSERT_TRUE(Scene.IsValidBody(body));
    // From z = 20 to 40 this lies within the simple box but clear of the flat mesh, so the two
    // kinds of query must give different answers.
    const FBox above(FVector(-10, -10, 20), FVector(10, 10, 40));
    const FBox onTheMesh(FVector(-10, -10, -1), FVector(10, 10, 1));
    // The second argument asks for complex geometry.
    const FCollisionQueryParams complex(FName("Complex"), true);

    TArray<FOverlapResult> overlaps;
    Scene.OverlapBoundsMultiByChannel(overlaps, above, ECC_Visibility);
    ASSERT_EQ(overlaps.Num(), 1);
    EXPECT_EQ(overlaps[0].Body, body);
    Scene.OverlapBoundsMultiByChannel(overlaps, above, ECC_Visibility, complex);
    EXPECT_TRUE(overlaps.IsEmpty());
    // The mesh bounds have no thickness in z, and must still be met by a box that spans -1 to 1.
    Scene.OverlapBoundsMultiByChannel(overlaps, onTheMesh, ECC_Visibility, complex);
    ASSERT_EQ(overlaps.Num(), 1);
    EXPECT_EQ(overlaps[0].Body, body);
}

TEST_F(BoundsOverlapTest, AnUnusableBoxFindsNothingAndSaysSo)
{
    // A body this large surrounds the origin, so an empty result below comes from the box being
    // refused and not from an empty scene.
    AddStaticBox(Scene, FVector(0, 0, 0), FVector(1000, 1000, 1000), 1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const FBox boxes[] = {
        FBox(ForceInit),
        FBox(FVector(nan, 0, 0), FVector(1, 1, 1)),
        FBox(FVector(-inf, -1, -1), FVector(1, 1, 1)),
        FBox(FVector(1, 1, 1), FVector(-1, -1, -1)),  // inside out
    };
    for (const FBox& box : boxes)
    {
        // A fresh capture for each box keeps the warning count separate from box to box.
        FLogCapture log;
        TArray<FOverlapResult> overlaps;
        // Two stale entries go in first, to show that a refused query still empties the caller's
        // array.
        overlaps.AddDefaulted(2);
        EXPECT_FALSE(Scene.OverlapBoundsMultiByChannel(overlaps, box, ECC_Pawn));
        EXPECT_TRUE(overlaps.IsEmpty());
        EXPECT_FALSE(Scene.OverlapBoundsMultiByObjectType(overlaps, box, FCollisionObjectQueryParams(FCollisionObjectQueryParams::AllObjects)));
        EXPECT_TRUE(overlaps.IsEmpty());
        // Two queries ran on this box, one by channel and one by object type, and each must warn
        // once. The captured texts are printed if the count is off.
        EXPECT_EQ(log.Count("Bounds overlap with an invalid box", "LogCollision", ELogVerbosity::Warning), 2) << *FString::Join(log.Texts(), "\n");
    }
}
}
