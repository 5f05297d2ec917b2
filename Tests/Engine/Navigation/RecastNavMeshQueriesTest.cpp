/*
 * Checks the navigation mesh queries (paths, projection, raycasts, random points, polygon lookups,
 * flags and areas) against places on a test map whose layout is known beforehand. The tests read
 * meshes handed out by GetQueries() and GetStripQueries(); the one that changes flags and areas
 * builds its own, so that its changes can't reach other tests. Expected positions are the map's
 * geometry, moved by the agent radius of 34 where a wall or edge is involved, with slack for the
 * cells the mesh is built from. Random draws run from fixed seeds, so they repeat from run to run.
 */
#include "NavTestMap.h"

#include "Core/Math/RandomStream.h"
#include "Navigation/NavMeshBuilder.h"

#include <gtest/gtest.h>

using namespace NavTestMap;

namespace
{
// The building's bare footprint. The mesh keeps 34 units away from the walls, so even a path that
// hugs a corner stays clear of this rectangle.
const FVector2D BuildingMin(-BuildingHalfSize, -BuildingHalfSize);
const FVector2D BuildingMax(BuildingHalfSize, BuildingHalfSize);

// Tests each leg between neighbouring points, because a leg can cut through the rectangle with
// both its ends outside. A path of fewer than two points enters nothing.
bool PathEntersRect(const FNavMeshPath& path, const FVector2D& min, const FVector2D& max)
{
    for (int32 i = 1; i < path.PathPoints.Num(); ++i)
    {
        if (SegmentEntersRectXY(path.PathPoints[i - 1].Location, path.PathPoints[i].Location, min, max)) return true;
    }
    return false;
}

// The point where the path first crosses the plane X = x (or Y = y), interpolated along its segment.
bool FindCrossing(const FNavMeshPath& path, int32 axis, float value, FVector& out)
{
    for (int32 i = 1; i < path.PathPoints.Num(); ++i)
    {
        const FVector a = path.PathPoints[i - 1].Location;
        const FVector b = path.PathPoints[i].Location;
        // A positive product means both ends lie on the same side of the plane. A leg that runs
        // parallel to the plane is skipped too, as it would divide by zero in the next step.
        if ((a[axis] - value) * (b[axis] - value) > 0.f || a[axis] == b[axis]) continue;
        // For a leg from X = 600 to X = 1200 and the plane X = 900 the fraction is 300 / 600 =
        // 0.5, so a climb from Z = 40 to Z = 160 gives Z = 100 at the crossing.
        out = a + (b - a) * ((value - a[axis]) / (b[axis] - a[axis]));
        return true;
    }
    return false;
}
}

TEST(RecastNavMeshQueries, MapBuildsIntoOneMesh)
{
    TSharedPtr<FRecastNavMeshQueries> queries = GetQueries();
    ASSERT_TRUE(queries->HasNavData());
    EXPECT_GT(queries->GetNavData()->GetNumPolys(), 4);
    EXPECT_FLOAT_EQ(queries->GetNavData()->GetAgentRadius(), 34.f);
    EXPECT_FLOAT_EQ(queries->GetNavData()->GetAgentHeight(), 144.f);
    const FBox bounds = queries->GetNavData()->GetBounds();
    // 40 units leave room for the 34 of the agent radius and for rounding to cells.
    EXPECT_NEAR(bounds.Min.X, -FloorHalfSize, 40.f);
    EXPECT_NEAR(bounds.Max.X, 3600.f, 40.f);
}

TEST(RecastNavMeshQueries, PathAcrossGoesAroundTheBuilding)
{
    TSharedPtr<FRecastNavMeshQueries> queries = GetQueries();
    const FVector start(-1000, -1000, 0);
    const FVector end(1000, 1000, 0);
    FNavMeshPath path;
    ASSERT_EQ(queries->FindPath(start, end, path), ENavigationQueryResult::Success);
    EXPECT_TRUE(path.IsValid());
    EXPECT_FALSE(path.IsPartial());
    // Fatal, as a path of two points would be a straight line through the building and the checks
    // below would tell little.
    ASSERT_GE(path.PathPoints.Num(), 3);  // at least one corner of the building
    EXPECT_NEAR((path.GetStartLocation() - start).Size(), 0.f, 15.f);
    EXPECT_NEAR((path.GetEndLocation() - end).Size(), 0.f, 15.f);
    EXPECT_FALSE(PathEntersRect(path, BuildingMin, BuildingMax));
    // around one corner: (-1000,-1000) -> about (438, -438)... -> (1000, 1000)
    const float straight = (end - start).Size();
    // The straight line is about 2828 long, so the limit is about 3253. The two legs by way of
    // (438, -438) are about 1544 each, 3088 together, which leaves some 5% of slack.
    EXPECT_GT(path.GetLength(), straight);
    EXPECT_LT(path.GetLength(), straight * 1.15f);
    // the cost is measured through the middles of the edges crossed, never shorter than the taut path
    EXPECT_GE(path.GetCost(), path.GetLength() - 1.f);
    for (const FNavPathPoint& point : path.PathPoints)
    {
        // every point lies on the mesh (Recast's surface sits up to a cell height above the geometry)
        FNavLocation onMesh;
        // The box is just 2 units to each side, so the projection can't slide to some other piece
        // of mesh and hide a point that lies off it. The height gets more room.
        EXPECT_TRUE(queries->ProjectPoint(point.Location, onMesh, FVector(2, 2, 30)));
        EXPECT_NEAR(onMesh.Location.Z, point.Location.Z, 15.f);
        EXPECT_NE(point.NodeRef, INVALID_NAVNODEREF);
        EXPECT_EQ(point.PolyFlags, NavPolyFlags::Walk);
        EXPECT_EQ(point.AreaId, NavAreaIds::Default);
    }
    ASSERT_GE(path.PathCorridor.Num(), 2);
    // INVALID_NAVEXTENT asks for the default query extent. The corridor has to begin and end on
    // the very polygons that this lookup finds for the two ends.
    EXPECT_EQ(path.PathCorridor[0], queries->FindNearestPoly(start, INVALID_NAVEXTENT));
    EXPECT_EQ(path.PathCorridor.Last(), queries->FindNearestPoly(end, INVALID_NAVEXTENT));
}

TEST(RecastNavMeshQueries, PathWithoutStringPullingCrossesEdgeMiddles)
{
    TSharedPtr<FRecastNavMeshQueries> queries = GetQueries();
    FNavMeshPath pulled;
    FNavMeshPath corridor;
    corridor.SetWantsStringPulling(false);
    ASSERT_EQ(queries->FindPath(FVector(-1000, -1000, 0), FVector(1000, 1000, 0), pulled), ENavigationQueryResult::Success);
    ASSERT_EQ(queries->FindPath(FVector(-1000, -1000, 0), FVector(1000, 1000, 0), corridor), ENavigationQueryResult::Success);
    // String pulling comes after the search and changes the points alone, so both paths share one
    // corridor.
    EXPECT_EQ(corridor.PathCorridor, pulled.PathCorridor);
    // start, one point per edge crossed, end
    EXPECT_EQ(corridor.PathPoints.Num(), corridor.PathCorridor.Num() + 1);
    // The pulled path is the shortest within the corridor, so the route by the edge middles can
    // equal it but not beat it, apart from rounding.
    EXPECT_GE(corridor.GetLength(), pulled.GetLength() - 1.f);
    // with every area at cost 1 the cost is the length of exactly this route
    EXPECT_NEAR(corridor.GetCost(), corridor.GetLength(), 1.f);
    // The cost stays that of the searched route even when the points are pulled taut, so it may
    // exceed the pulled path's length.
    EXPECT_NEAR(pulled.GetCost(), corridor.GetCost(), 1.f);
    // Point i lies on the edge into polygon i and carries the polygon being entered. The loop
    // stops before the last point, whose index would be one past the end of the corridor.
    for (int32 i = 1; i + 1 < corridor.PathPoints.Num(); ++i) EXPECT_EQ(corridor.PathPoints[i].NodeRef, corridor.PathCorridor[i]);
}

TEST(RecastNavMeshQueries, APathWithinOnePolygonCostsItsWalk)
{
    // Start and goal on one polygon: the search never crosses an edge, yet the walk still costs.
    TSharedPtr<FRecastNavMeshQueries> queries = GetStripQueries();
    // The strip's own polygon, since the filter further down raises the cost of just that area.
    const NavNodeRef poly = queries->FindNearestPoly(FVector(-1200, 0, 0), INVALID_NAVEXTENT);
    TArray<FVector> verts;
    FVector centre;
    ASSERT_TRUE(queries->GetPolyVerts(poly, verts));
    ASSERT_TRUE(queries->GetPolyCenter(poly, centre));
    // two points well inside the (convex) polygon, towards two vertices far apart
    int32 far = 1;
    // Finds the vertex farthest from vertex 0, to make the walk long.
    for (int32 i = 1; i < verts.Num(); ++i)
    {
        if ((verts[i] - verts[0]).Size() > (verts[far] - verts[0]).Size()) far = i;
    }
    // Seven tenths of the way from the centre to a vertex is still inside a convex polygon, and
    // far enough from the border that the nearest-polygon lookup can't pick a neighbour.
    const FVector start = centre + (verts[0] - centre) * 0.7f;
    const FVector end = centre + (verts[far] - centre) * 0.7f;
    // Guards the premise of the test: with two different polygons the search would cross an edge
    // after all.
    ASSERT_EQ(queries->FindNearestPoly(start, INVALID_NAVEXTENT), queries->FindNearestPoly(end, INVALID_NAVEXTENT));
    FNavMeshPath plain;
    ASSERT_EQ(queries->FindPath(start, end, plain), ENavigationQueryResult::Success);
    ASSERT_EQ(plain.PathCorridor.Num(), 1);
    EXPECT_NEAR(plain.GetCost(), plain.GetLength(), 1.f);
    // A walk of almost no length would pass the ratio check below without showing anything.
    EXPECT_GT(plain.GetCost(), 100.f);
    // on the strip painted at ten times the cost, ten times as much
    TSharedPtr<FNavigationQueryFilter> filter = MakeShared<FNavigationQueryFilter>();
    filter->SetAreaCost(StripAreaId, 10.f);
    FNavMeshPath costly;
    ASSERT_EQ(queries->FindPath(start, end, costly, filter), ENavigationQueryResult::Success);
    // The tolerance is ten times that of the plain path, because any deviation is multiplied as
    // well. A walk of 700 has to cost 7000, give or take 10.
    EXPECT_NEAR(costly.GetCost(), 10.f * plain.GetCost(), 10.f);
}

TEST(RecastNavMeshQueries, PathUpTheRampReachesThePlatform)
{
    TSharedPtr<FRecastNavMeshQueries> queries = GetQueries();
    const FVector goal(1500, 0, PlatformHeight);
    FNavMeshPath path;
    ASSERT_EQ(queries->FindPath(FVector(0, -1500, 0), goal, path), ENavigationQueryResult::Success);
    EXPECT_FALSE(path.IsPartial());
    EXPECT_NEAR(path.GetEndLocation().Z, PlatformHeight, 15.f);
    EXPECT_NEAR(path.GetEndLocation().Size2D(), goal.Size2D(), 15.f);
    // halfway up the ramp the path is on it: inside its width, at its height
    FVector crossing;
    // Axis 0 is X. The assertion is fatal because crossing is not written when no leg meets the
    // plane.
    ASSERT_TRUE(FindCrossing(path, 0, 900.f, crossing));
    EXPECT_GT(crossing.Y, -300.f);
    EXPECT_LT(crossing.Y, 300.f);
    EXPECT_NEAR(crossing.Z, 100.f, 20.f);
}

TEST(RecastNavMeshQueries, PathToTheIslandIsPartialAndEndsClosest)
{
    TSharedPtr<FRecastNavMeshQueries> queries = GetQueries();
    const FVector goal(3300, 0, 0);
    FNavMeshPath path;
    // By default a goal out of reach is still a Success, so a caller has to ask IsPartial() to
    // learn that the path stops short.
    ASSERT_EQ(queries->FindPath(FVector(-1000, -1500, 0), goal, path), ENavigationQueryResult::Success);
    EXPECT_TRUE(path.IsPartial());
    EXPECT_TRUE(path.IsValid());
    // the floor's east edge less the agent radius, straight across from the goal
    EXPECT_NEAR(path.GetEndLocation().X, FloorHalfSize - 34.f, 25.f);
    EXPECT_NEAR(path.GetEndLocation().Y, 0.f, 25.f);
    EXPECT_NEAR(path.GetEndLocation().Z, 0.f, 15.f);

    FNavMeshPath strict;
    // With the last argument false the same path is reported as Fail. The path object is filled in
    // all the same, and its partial mark tells the reason.
    EXPECT_EQ(queries->FindPath(FVector(-1000, -1500, 0), goal, strict, nullptr, false), ENavigationQueryResult::Fail);
    EXPECT_TRUE(strict.IsPartial());
    // TestPath counts a partial path as no path. The platform passes, as the ramp joins it to the
    // floor.
    EXPECT_FALSE(queries->TestPath(FVector(-1000, -1500, 0), goal));
    EXPECT_TRUE(queries->TestPath(FVector(-1000, -1500, 0), FVector(1500, 0, PlatformHeight)));
}

TEST(RecastNavMeshQueries, PathEndsOffTheMeshAreErrors)
{
    TSharedPtr<FRecastNavMeshQueries> queries = GetQueries();
    FNavMeshPath path;
    // Error means the search could not begin because an end has no polygon near it or there is no
    // mesh. That differs from Fail, which the strict search gives for a goal out of reach.
    EXPECT_EQ(queries->FindPath(FVector(-1000, -1000, 0), FVector(9000, 9000, 0), path), ENavigationQueryResult::Error);
    EXPECT_FALSE(path.IsValid());
    EXPECT_EQ(queries->FindPath(FVector(9000, 9000, 0), FVector(-1000, -1000, 0), path), ENavigationQueryResult::Error);
    // Queries without a mesh can be constructed and called; they answer with an error or false
    // instead of touching the missing data.
    FRecastNavMeshQueries empty(nullptr);
    EXPECT_EQ(empty.FindPath(FVector(-1000, -1000, 0), FVector(1000, 1000, 0), path), ENavigationQueryResult::Error);
    FNavLocation location;
    EXPECT_FALSE(empty.ProjectPoint(FVector::ZeroVector, location, INVALID_NAVEXTENT));
}

TEST(RecastNavMeshQueries, ProjectPoint)
{
    struct FCase
    {
        const char* name;
        FVector point;
        FVector extent;
        bool bFound;
        // Read just for the cases that find ground; for the others the 0 is a filler.
        float expectedZ;
    };
    // The extent is a half size. At the ramp, Z = 150 with 100 covers 50 to 250 and so takes in
    // the surface at 100. The wide box around X = 2500 covers 1900 to 3100, which takes in the
    // floor's edge on one side and the island's on the other.
    const FCase cases[] = {
        {"just above the floor", FVector(100, -1500, 50), INVALID_NAVEXTENT, true, 0.f},
        {"on the platform", FVector(1500, 0, 260), INVALID_NAVEXTENT, true, PlatformHeight},
        {"on the building's roof", FVector(0, 0, 450), INVALID_NAVEXTENT, true, 400.f},
        {"halfway up the ramp", FVector(900, 0, 150), FVector(50, 50, 100), true, 100.f},
        {"too high above the floor", FVector(100, -1500, 300), INVALID_NAVEXTENT, false, 0.f},
        {"far away", FVector(10000, 10000, 0), INVALID_NAVEXTENT, false, 0.f},
        {"over the gap", FVector(2500, 0, 0), INVALID_NAVEXTENT, false, 0.f},
        {"near the gap with a wide box", FVector(2500, 0, 0), FVector(600, 50, 50), true, 0.f},
    };
    TSharedPtr<FRecastNavMeshQueries> queries = GetQueries();
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        FNavLocation location;
        ASSERT_EQ(queries->ProjectPoint(c.point, location, c.extent), c.bFound);
        // The two lookups must agree: whenever a point can be projected there is a nearest
        // polygon, and the other way round.
        EXPECT_EQ(queries->FindNearestPoly(c.point, c.extent) != INVALID_NAVNODEREF, c.bFound);
        if (!c.bFound)
        {
            // A failed projection must not leave a polygon reference behind that a caller could
            // take for a result.
            EXPECT_FALSE(location.HasNodeRef());
            continue;
        }
        EXPECT_TRUE(location.HasNodeRef());
        EXPECT_NEAR(location.Location.Z, c.expectedZ, 15.f);
        // INVALID_NAVEXTENT is a marker and not a size, so the real default has to be put in its
        // place before the bounds are checked.
        const FVector extent = c.extent == INVALID_NAVEXTENT ? queries->GetDefaultQueryExtent() : c.extent;
        // The point found must lie inside the search box, with half a unit for rounding.
        EXPECT_LE(FMath::Abs(location.Location.X - c.point.X), extent.X + 0.5f);
        EXPECT_LE(FMath::Abs(location.Location.Y - c.point.Y), extent.Y + 0.5f);
    }
}

TEST(RecastNavMeshQueries, RaycastStopsAtTheMeshEdge)
{
    struct FCase
    {
        const char* name;
        FVector start;
        FVector end;
        bool bHit;
        // For a ray that is not stopped this is the ray's end, as hit is filled in either way.
        FVector expectedHit;
    };
    // Expected stops lie 34 units short of the wall or edge, where the mesh ends. The ray toward
    // the building aims at a point off the mesh, so only its start needs ground under it. The ramp
    // case shows that height follows the surface and a slope is no obstacle.
    const FCase cases[] = {
        {"toward the building", FVector(-1000, 0, 0), FVector(0, 0, 0), true, FVector(-BuildingHalfSize - 34.f, 0, 0)},
        {"off the floor's edge", FVector(1900, -1000, 0), FVector(2600, -1000, 0), true, FVector(FloorHalfSize - 34.f, -1000, 0)},
        {"along open floor", FVector(-1000, -1000, 0), FVector(-1000, 1000, 0), false, FVector(-1000, 1000, 0)},
        {"up the ramp onto the platform", FVector(520, 0, 0), FVector(1500, 0, PlatformHeight), false, FVector(1500, 0, PlatformHeight)},
    };
    TSharedPtr<FRecastNavMeshQueries> queries = GetQueries();
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        FVector hit;
        ASSERT_EQ(queries->Raycast(c.start, c.end, hit), c.bHit);
        EXPECT_NEAR(hit.X, c.expectedHit.X, 20.f);
        EXPECT_NEAR(hit.Y, c.expectedHit.Y, 20.f);
        EXPECT_NEAR(hit.Z, c.expectedHit.Z, 15.f);
    }
    FVector hit;
    // A ray that starts off the mesh counts as stopped at once, and the hit is its own start,
    // unchanged.
    EXPECT_TRUE(queries->Raycast(FVector(9000, 9000, 0), FVector(0, 0, 0), hit));
    EXPECT_EQ(hit, FVector(9000, 9000, 0));
}

TEST(RecastNavMeshQueries, RandomReachablePointsStayInRadiusOnTheMesh)
{
    TSharedPtr<FRecastNavMeshQueries> queries = GetQueries();
    // The circle covers X and Y from -1700 to -700, which is open floor on one level, so height
    // and radius can be checked without walls getting in the way.
    const FVector origin(-1200, -1200, 0);
    const float radius = 500.f;
    FRandomStream stream(42);
    TArray<FVector> first;
    float farthest = 0.f;
    for (int32 i = 0; i < 200; ++i)
    {
        FNavLocation location;
        ASSERT_TRUE(queries->GetRandomReachablePointInRadius(origin, radius, location, stream));
        const float distance = (location.Location - origin).Size2D();
        // Measured in the plane, with a hundredth of a unit for rounding. The polygons reached may
        // stick out of the circle, but the points drawn may not.
        EXPECT_LE(distance, radius + 0.01f);
        farthest = FMath::Max(farthest, distance);
        EXPECT_NEAR(location.Location.Z, 0.f, 15.f);
        FNavLocation projected;
        EXPECT_TRUE(queries->ProjectPoint(location.Location, projected, FVector(2, 2, 20)));
        first.Add(location.Location);
    }
    // With draws spread evenly over the area, 1 - 0.8 * 0.8 = 36% of them fall beyond four fifths
    // of the radius, so 200 draws without a single one there are practically impossible.
    EXPECT_GT(farthest, radius * 0.8f);  // the draws spread over the circle, not only near its middle

    // the same seed draws the same points
    stream.Reset();
    for (int32 i = 0; i < first.Num(); ++i)
    {
        FNavLocation location;
        ASSERT_TRUE(queries->GetRandomReachablePointInRadius(origin, radius, location, stream));
        EXPECT_EQ(location.Location, first[i]);
    }
}

TEST(RecastNavMeshQueries, RandomPointsWithoutAStreamFollowTheGlobalSeed)
{
    TSharedPtr<FRecastNavMeshQueries> queries = GetQueries();
    const FVector origin(-1200, -1200, 0);
    TArray<FVector> first;
    // Calls without a stream draw from the global generator, so seeding that one twice alike has
    // to repeat the points.
    FMath::RandInit(99);
    for (int32 i = 0; i < 20; ++i)
    {
        FNavLocation location;
        ASSERT_TRUE(queries->GetRandomReachablePointInRadius(origin, 400.f, location));
        EXPECT_LE((location.Location - origin).Size2D(), 400.01f);
        first.Add(location.Location);
    }
    FMath::RandInit(99);
    for (int32 i = 0; i < 20; ++i)
    {
        FNavLocation location;
        ASSERT_TRUE(queries->GetRandomReachablePointInRadius(origin, 400.f, location));
        EXPECT_EQ(location.Location, first[i]);
    }
    FNavLocation anywhere;
    EXPECT_TRUE(queries->GetRandomPoint(anywhere));
    EXPECT_TRUE(queries->GetRandomPointInNavigableRadius(origin, 400.f, anywhere));
    // The generator is shared by the whole process, so the seed set here must not carry over into
    // tests that run later.
    FMath::ResetRandForTests();
}

TEST(RecastNavMeshQueries, RandomPointsReachableVersusNavigable)
{
    TSharedPtr<FRecastNavMeshQueries> queries = GetQueries();
    FRandomStream stream(7);
    // from the island only the island can be reached
    for (int32 i = 0; i < 100; ++i)
    {
        FNavLocation location;
        // The radius reaches back to X = 1800, well onto the floor, so it is the missing
        // connection and not the distance that keeps the draws on the island.
        ASSERT_TRUE(queries->GetRandomReachablePointInRadius(FVector(3300, 0, 0), 1500.f, location, stream));
        // Nothing but the island lies beyond X = 2990, so this one bound is enough to tell it
        // apart here and in the tests below.
        EXPECT_GT(location.Location.X, 2990.f);
    }
    // from the floor's edge, ground within the radius includes the island when connectivity does not count
    int32 onIsland = 0;
    int32 reachableOnIsland = 0;
    // From X = 1900 the radius reaches to 3400, across the gap and over part of the island. Both
    // kinds of draw share this circle, so the difference in the counts comes from connectivity
    // alone.
    const FVector origin(1900, 0, 0);
    for (int32 i = 0; i < 200; ++i)
    {
        FNavLocation navigable;
        ASSERT_TRUE(queries->GetRandomPointInNavigableRadius(origin, 1500.f, navigable, stream));
        EXPECT_LE((navigable.Location - origin).Size2D(), 1500.01f);
        onIsland += navigable.Location.X > 2990.f ? 1 : 0;
        FNavLocation reachable;
        ASSERT_TRUE(queries->GetRandomReachablePointInRadius(origin, 1500.f, reachable, stream));
        reachableOnIsland += reachable.Location.X > 2990.f ? 1 : 0;
    }
    EXPECT_GT(onIsland, 0);
    EXPECT_EQ(reachableOnIsland, 0);
    FNavLocation none;
    // Without ground under the origin there is nothing to start from, and the call says so instead
    // of returning some point.
    EXPECT_FALSE(queries->GetRandomReachablePointInRadius(FVector(9000, 9000, 0), 100.f, none, stream));
}

TEST(RecastNavMeshQueries, RandomPointAnywhereCoversTheMesh)
{
    TSharedPtr<FRecastNavMeshQueries> queries = GetQueries();
    FRandomStream stream(3);
    int32 onPlatform = 0;
    int32 onIsland = 0;
    for (int32 i = 0; i < 400; ++i)
    {
        FNavLocation location;
        ASSERT_TRUE(queries->GetRandomPoint(location, stream));
        FNavLocation projected;
        EXPECT_TRUE(queries->ProjectPoint(location.Location, projected, FVector(2, 2, 20)));
        // The height alone decides; the roof at 400 and the floor at 0 are far outside the band.
        onPlatform += location.Location.Z > PlatformHeight - 15.f && location.Location.Z < PlatformHeight + 15.f ? 1 : 0;
        onIsland += location.Location.X > 2990.f ? 1 : 0;
    }
    // by area: the island is about 2% of the ground, the platform top about 2%, the roof 4%
    EXPECT_GT(onPlatform, 0);
    EXPECT_GT(onIsland, 0);
    // About 2% of 400 draws is 8, so 40 leaves a factor of five. A draw that gave small polygons
    // the same chance as large ones could put far more points on the island.
    EXPECT_LT(onIsland, 40);
}

TEST(RecastNavMeshQueries, PolygonsAroundAPoint)
{
    TSharedPtr<FRecastNavMeshQueries> queries = GetQueries();
    const FVector origin(-1200, -1200, 0);
    TArray<NavNodeRef> inRadius;
    ASSERT_TRUE(queries->GetPolysInRadius(origin, 300.f, inRadius));
    EXPECT_TRUE(inRadius.Contains(queries->FindNearestPoly(origin, INVALID_NAVEXTENT)));
    // Only the height of the centre is checked: a large polygon may touch the circle and still
    // have its centre far outside it.
    for (NavNodeRef ref : inRadius)
    {
        TArray<FVector> verts;
        ASSERT_TRUE(queries->GetPolyVerts(ref, verts));
        ASSERT_GE(verts.Num(), 3);
        FVector center;
        ASSERT_TRUE(queries->GetPolyCenter(ref, center));
        EXPECT_NEAR(center.Z, 0.f, 15.f);
    }

    TArray<NavNodeRef> everywhere;
    // The distance is far longer than any walk on this map, so the result is everything that can
    // be reached from the origin, the platform included.
    ASSERT_TRUE(queries->GetPolysWithinPathingDistance(origin, 100000.f, everywhere));
    TArray<NavNodeRef> near;
    // The same query with a short walk has to return fewer polygons, which shows that the distance
    // does limit it.
    ASSERT_TRUE(queries->GetPolysWithinPathingDistance(origin, 200.f, near));
    EXPECT_LT(near.Num(), everywhere.Num());
    for (NavNodeRef ref : everywhere)
    {
        FVector center;
        ASSERT_TRUE(queries->GetPolyCenter(ref, center));
        EXPECT_LT(center.X, 2990.f);  // never the island
    }
    EXPECT_TRUE(everywhere.Contains(queries->FindNearestPoly(FVector(1500, 0, PlatformHeight), INVALID_NAVEXTENT)));
    EXPECT_FALSE(near.Contains(queries->FindNearestPoly(FVector(1500, 0, PlatformHeight), INVALID_NAVEXTENT)));

    TArray<NavNodeRef> inBox;
    // The box begins at X = 2900, in the gap, and is only 100 units high, so the island is the one
    // piece of ground it can touch.
    ASSERT_TRUE(queries->GetPolysInBox(FBox(FVector(2900, -100, -50), FVector(3700, 100, 50)), inBox));
    for (NavNodeRef ref : inBox)
    {
        FVector center;
        ASSERT_TRUE(queries->GetPolyCenter(ref, center));
        EXPECT_GT(center.X, 2990.f);
    }
    EXPECT_FALSE(queries->IsValidPolyRef(INVALID_NAVNODEREF));
    // A reference that belongs to no polygon of this mesh has to be refused, as well as the
    // invalid marker itself.
    EXPECT_FALSE(queries->IsValidPolyRef(0xFFFFFFFFFFull));
    FVector center;
    EXPECT_FALSE(queries->GetPolyCenter(0xFFFFFFFFFFull, center));
}

TEST(RecastNavMeshQueries, FlaggedPolygonsAreAvoidedByExcludingFilters)
{
    // a private mesh: this test changes flags
    TSharedPtr<FRecastNavMeshQueries> queries = MakeShared<FRecastNavMeshQueries>(FNavMeshBuilder::Build(MakeInput(), MakeSettings()));
    const FVector start(-1200, -1000, 0);
    const FVector end(-1200, 1000, 0);
    // A bit of its own beside Walk, so a polygon can be walkable and flagged at once.
    constexpr uint16 FireFlag = 1 << 1;

    TArray<NavNodeRef> hazard;
    ASSERT_TRUE(queries->GetPolysInRadius(FVector(-1200, 0, 0), 150.f, hazard));
    for (NavNodeRef ref : hazard)
    {
        // The old flags are read first and handed back with the new bit added, so the polygon
        // keeps Walk. It then stays open to filters that do not exclude the new bit.
        uint16 flags = 0;
        ASSERT_TRUE(queries->GetPolyFlags(ref, flags));
        ASSERT_TRUE(queries->SetPolyFlags(ref, flags | FireFlag));
        ASSERT_TRUE(queries->GetPolyFlags(ref, flags));
        EXPECT_EQ(flags, NavPolyFlags::Walk | FireFlag);
    }

    FNavMeshPath ignoring;
    ASSERT_EQ(queries->FindPath(start, end, ignoring), ENavigationQueryResult::Success);
    // The default filter does not exclude the new bit, so the path is just the start and the end.
    EXPECT_EQ(ignoring.PathPoints.Num(), 2);  // straight through

    FSharedNavQueryFilter avoiding = MakeShared<FNavigationQueryFilter>();
    avoiding->SetExcludeFlags(FireFlag);
    FNavMeshPath around;
    ASSERT_EQ(queries->FindPath(start, end, around, avoiding), ENavigationQueryResult::Success);
    EXPECT_FALSE(around.IsPartial());
    // Avoidance has to hold for the whole corridor, not merely for the pulled points, which could
    // skip over a polygon they pass through.
    for (const NavNodeRef ref : around.PathCorridor) EXPECT_FALSE(hazard.Contains(ref));
    EXPECT_GT(around.GetLength(), ignoring.GetLength());
    // nearest-polygon queries skip excluded polygons too
    EXPECT_FALSE(hazard.Contains(queries->FindNearestPoly(FVector(-1200, 0, 0), INVALID_NAVEXTENT, avoiding)));

    // Starts from a value other than the expected one, so a call that wrote nothing would be
    // noticed.
    uint8 area = 0xFF;
    ASSERT_TRUE(queries->GetPolyArea(hazard[0], area));
    EXPECT_EQ(area, NavAreaIds::Default);
    ASSERT_TRUE(queries->SetPolyArea(hazard[0], 9));
    ASSERT_TRUE(queries->GetPolyArea(hazard[0], area));
    EXPECT_EQ(area, 9);
    // Turning a polygon into the Null area is refused, and so is writing flags through a reference
    // that belongs to no polygon.
    EXPECT_FALSE(queries->SetPolyArea(hazard[0], NavAreaIds::Null));
    EXPECT_FALSE(queries->SetPolyFlags(0xFFFFFFFFFFull, 1));
}

TEST(RecastNavMeshQueries, AreaCostsChooseTheWayAroundTheStrip)
{
    struct FCase
    {
        const char* name;
        // Multiplies the length walked inside the strip, while enteringCost is a single charge for
        // stepping into it, whatever the length.
        float travelCost;
        float enteringCost;
        bool bCrossesStrip;
    };
    // The entering case keeps the strip as cheap per unit as the floor, so nothing but the single
    // charge of 100000 can send the path around. In the last case the cost is the marker for
    // ground that may not be walked, and the way around still has to give a complete path.
    const FCase cases[] = {
        {"default costs", 1.f, 0.f, true},
        {"cheap strip", 0.5f, 0.f, true},
        {"expensive strip", 1000.f, 0.f, false},
        {"expensive to enter", 1.f, 100000.f, false},
        {"excluded strip", NAV_UNWALKABLE_AREA_COST, 0.f, false},
    };
    TSharedPtr<FRecastNavMeshQueries> queries = GetStripQueries();
    const FVector start(-1200, -1000, 0);
    const FVector end(-1200, 1000, 0);
    const FBox strip = GetStripBox();
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        FSharedNavQueryFilter filter = MakeShared<FNavigationQueryFilter>();
        filter->SetAreaCost(StripAreaId, c.travelCost);
        filter->SetFixedAreaEnteringCost(StripAreaId, c.enteringCost);
        FNavMeshPath path;
        ASSERT_EQ(queries->FindPath(start, end, path, filter), ENavigationQueryResult::Success);
        EXPECT_FALSE(path.IsPartial());
        // cell-sized slack at the strip's border
        const bool crosses = PathEntersRect(path, FVector2D(strip.Min.X + 20, strip.Min.Y + 20), FVector2D(strip.Max.X - 20, strip.Max.Y - 20));
        EXPECT_EQ(crosses, c.bCrossesStrip);
        // The straight way from Y = -1000 to Y = 1000 is 2000 long, so 2100 separates a path
        // through the strip from one that goes around it.
        if (c.bCrossesStrip) EXPECT_LT(path.GetLength(), 2100.f);
        else EXPECT_GT(path.GetLength(), 2100.f);
    }
}

TEST(RecastNavMeshQueries, RaycastStopsWhereAnExcludedAreaBegins)
{
    TSharedPtr<FRecastNavMeshQueries> queries = GetStripQueries();
    FVector hit;
    // Without a filter the strip is ordinary ground to the ray, whatever its area, and the ray
    // gets through. This makes the stop below the work of the exclusion.
    EXPECT_FALSE(queries->Raycast(FVector(-1200, -1000, 0), FVector(-1200, 1000, 0), hit));
    FSharedNavQueryFilter filter = MakeShared<FNavigationQueryFilter>();
    filter->SetExcludedArea(StripAreaId);
    ASSERT_TRUE(queries->Raycast(FVector(-1200, -1000, 0), FVector(-1200, 1000, 0), hit, filter));
    EXPECT_NEAR(hit.X, -1200.f, 1.f);
    // The ray travels toward growing Y, so it meets the strip at its lower border. No agent radius
    // is taken off, since the mesh goes on there and only the area changes.
    EXPECT_NEAR(hit.Y, GetStripBox().Min.Y, 20.f);
    EXPECT_NEAR(hit.Z, 0.f, 15.f);
    // and nothing inside the excluded strip is ground for that filter
    FNavLocation location;
    // The box reaches 10 units to each side of the strip's middle, too little to find the floor
    // beside it, which the filter would accept.
    EXPECT_FALSE(queries->ProjectPoint(FVector(-1200, 0, 0), location, FVector(10, 10, 100), filter));
    EXPECT_TRUE(queries->ProjectPoint(FVector(-1200, 0, 0), location, FVector(10, 10, 100)));
    uint8 area = 0;
    // The reference comes from the unfiltered projection just above, so this shows that the ground
    // found there is the strip itself.
    ASSERT_TRUE(queries->GetPolyArea(location.NodeRef, area));
    EXPECT_EQ(area, StripAreaId);
}
