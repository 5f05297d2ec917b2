// Our path search against Detour's own findPath on the test map. For a goal in reach the corridor,
// the string-pulled points and the cost are Detour's. For a goal out of reach Detour explores the
// same polygons; our path then ends on the explored polygon whose closest point is nearest the goal
// (Detour would stop on the one whose entry point is nearest), so the reference picks that polygon
// from Detour's own node pool and pulls the string along Detour's corridor to it.
#include "DetourCommon.h"
#include "DetourNavMesh.h"
#include "DetourNavMeshQuery.h"
#include "DetourNode.h"

#include "NavTestMap.h"

#include "Core/Math/RandomStream.h"
#include "Navigation/RecastHelpers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

using namespace NavTestMap;

namespace
{
// The reference result, with points converted back to Unreal coordinates. bFound stays false when
// an end has no polygon in reach of the default extent or when findPath fails; the other fields
// then hold nothing to compare.
struct FDetourPath
{
    bool bFound = false;
    bool bPartial = false;
    std::vector<NavNodeRef> Corridor;
    std::vector<FVector> Points;
    float Cost = 0.f;
};

// Owns a Detour query with its own node pool, created afresh for each test. DetourFindPath builds
// the reference from that pool, and ExpectSamePath holds our path against it.
class PathsAgainstDetour : public ::testing::Test
{
protected:
    // Equal to our filter's default node limit, so that neither search gives up earlier than the
    // other. It is also the capacity of the corridor and point buffers below.
    static constexpr int MaxNodes = FNavigationQueryFilter::DefaultMaxSearchNodes;

    void SetUp() override
    {
        m_query = dtAllocNavMeshQuery();
        // A fatal failure here makes gtest skip the test body, but TearDown still runs and frees
        // the query.
        ASSERT_TRUE(dtStatusSucceed(m_query->init(GetQueries()->GetNavData()->GetDetourMesh(), MaxNodes)));
    }
    void TearDown() override { dtFreeNavMeshQuery(m_query); }

    // The node pool is read after findPath, so no other search may run on m_query in between.
    // closestPointOnPoly and findStraightPath leave the pool as it is.
    FDetourPath DetourFindPath(const FRecastNavMeshQueries& queries, const FVector& start, const FVector& end, const dtQueryFilter& filter)
    {
        FDetourPath result;
        float startRaw[3], endRaw[3], extent[3], startPos[3], endPos[3];
        Unreal2RecastPoint(start, startRaw);
        Unreal2RecastPoint(end, endRaw);
        Unreal2RecastExtent(queries.GetDefaultQueryExtent(), extent);
        dtPolyRef startRef = 0, endRef = 0;
        // When no polygon lies within the extent the reference stays 0, which the check below
        // relies on instead of the status. The snapped positions, not the raw ones, feed both the
        // search and the string pulling.
        m_query->findNearestPoly(startRaw, extent, &filter, &startRef, startPos);
        m_query->findNearestPoly(endRaw, extent, &filter, &endRef, endPos);
        if (!startRef || !endRef) return result;

        std::vector<dtPolyRef> corridor(MaxNodes);
        int corridorSize = 0;
        // An unreachable goal is no failure for Detour: it reports success with a partial-result
        // detail bit, so such paths carry on below.
        if (dtStatusFailed(m_query->findPath(startRef, endRef, startPos, endPos, &filter, corridor.data(), &corridorSize, MaxNodes)))
            return result;
        corridor.resize(corridorSize);
        result.bFound = true;
        result.bPartial = corridor.empty() || corridor.back() != endRef;

        dtNodePool& pool = *m_query->getNodePool();
        // Null if the search never touched the goal's polygon. When start and goal share a polygon
        // findPath returns before it clears the pool, so a node found here may be left from an
        // earlier search; that branch does not read it.
        const dtNode* last = pool.findNode(endRef, 0);
        float pathEnd[3];
        dtVcopy(pathEnd, endPos);
        if (result.bPartial)
        {
            // the explored polygon (in the order Detour met them) whose closest point is nearest
            float best = FLT_MAX;
            // Pool indices start at 1 because 0 means "no node", in pidx as well.
            for (int i = 1; i <= pool.getNodeCount(); ++i)
            {
                const dtNode* node = pool.getNodeAtIdx(i);
                float closest[3];
                if (dtStatusFailed(m_query->closestPointOnPoly(node->id, endPos, closest, nullptr))) continue;
                const float distance = dtVdistSqr(closest, endPos);
                // Strictly less, so of two polygons equally near the goal the one met first stays.
                // Squared distances are enough for an ordering.
                if (distance < best)
                {
                    best = distance;
                    last = node;
                    dtVcopy(pathEnd, closest);
                }
            }
            corridor.clear();
            // Following pidx leads from the last polygon back to the start, whose parent index 0
            // yields null and ends the loop. Inserting at the front turns the order round:
            // visiting C, B, A leaves A, B, C.
            for (const dtNode* node = last; node; node = pool.getNodeAtIdx(node->pidx)) corridor.insert(corridor.begin(), node->id);
            const dtMeshTile* tile = nullptr;
            const dtPoly* poly = nullptr;
            m_query->getAttachedNavMesh()->getTileAndPolyByRefUnsafe(last->id, &tile, &poly);
            // The node's cost reaches only to the point where its polygon was entered, so the last
            // leg is added at that polygon's area cost. With 1200 at the entry, 50 units left and
            // area cost 1 this gives 1250.
            result.Cost = last->cost + dtVdist(last->pos, pathEnd) * filter.getAreaCost(poly->getArea());
        }
        else if (startRef == endRef)
        {
            // Detour returns at once, without a node: the walk is the straight line on the polygon
            const dtMeshTile* tile = nullptr;
            const dtPoly* poly = nullptr;
            m_query->getAttachedNavMesh()->getTileAndPolyByRefUnsafe(startRef, &tile, &poly);
            result.Cost = dtVdist(startPos, endPos) * filter.getAreaCost(poly->getArea());
        }
        else
        {
            // On reaching the goal's polygon Detour has already added the walk from the last edge
            // to the goal, so nothing is added here. The -1 lies outside the tolerance of any real
            // cost, so a missing node fails the comparison.
            result.Cost = last ? last->cost : -1.f;
        }
        for (dtPolyRef ref : corridor) result.Corridor.push_back(ref);

        std::vector<float> points(MaxNodes * 3);
        std::vector<unsigned char> flags(MaxNodes);
        std::vector<dtPolyRef> refs(MaxNodes);
        int count = 0;
        // Pulls to pathEnd, which on a partial path lies on the corridor's last polygon, while
        // endPos would lie off the corridor. Without options Detour returns just the start, the
        // corners and the end.
        m_query->findStraightPath(startPos, pathEnd, corridor.data(), static_cast<int>(corridor.size()), points.data(), flags.data(), refs.data(),
                                  &count, MaxNodes);
        for (int i = 0; i < count; ++i) result.Points.push_back(Recast2UnrealPoint(&points[i * 3]));
        return result;
    }

    // Our path and Detour's, point for point.
    void ExpectSamePath(const FRecastNavMeshQueries& queries, const FVector& start, const FVector& end, const dtQueryFilter& detourFilter,
                        FSharedConstNavQueryFilter filter = nullptr)
    {
        // ASSERT in this helper leaves the helper alone; the calling test goes on with its next
        // pair.
        const FDetourPath expected = DetourFindPath(queries, start, end, detourFilter);
        ASSERT_TRUE(expected.bFound);
        FNavMeshPath path;
        ASSERT_EQ(queries.FindPath(start, end, path, filter), ENavigationQueryResult::Success);
        EXPECT_EQ(path.IsPartial(), expected.bPartial);
        // Fatal, because the loop below indexes the reference with our count.
        ASSERT_EQ(path.PathCorridor.Num(), static_cast<int32>(expected.Corridor.size()));
        for (int32 i = 0; i < path.PathCorridor.Num(); ++i) EXPECT_EQ(path.PathCorridor[i], expected.Corridor[i]) << "corridor " << i;
        ASSERT_EQ(path.PathPoints.Num(), static_cast<int32>(expected.Points.size()));
        for (int32 i = 0; i < path.PathPoints.Num(); ++i) EXPECT_EQ(path.PathPoints[i].Location, expected.Points[i]) << "point " << i;
        // The slack grows with the cost, since rounding adds up over the edges: a cost of 4000 may
        // differ by 0.01 + 0.04 = 0.05.
        EXPECT_NEAR(path.GetCost(), expected.Cost, 0.01f + expected.Cost * 1e-5f);
    }

    // Null until SetUp. It must come from and go back to Detour's own alloc and free pair.
    dtNavMeshQuery* m_query = nullptr;
};
}

TEST_F(PathsAgainstDetour, ChosenPairsInReachAndOutOfReach)
{
    struct FCase
    {
        const char* Name;
        FVector Start;
        FVector End;
        // Checked against the reference rather than our path, so that a change to the map that
        // opens or closes a route shows up as such.
        bool bPartial;
    };
    const FCase cases[] = {
        {"around the building", FVector(-1000, -1000, 0), FVector(1000, 1000, 0), false},
        {"straight through the building's shadow", FVector(-600, 0, 0), FVector(600, 0, 0), false},
        {"corner to corner", FVector(-1800, 1800, 0), FVector(1800, -1800, 0), false},
        {"up the ramp", FVector(0, -1500, 0), FVector(1500, 0, PlatformHeight), false},
        {"down the ramp", FVector(1500, 100, PlatformHeight), FVector(-1500, -200, 0), false},
        {"within one polygon", FVector(-1500, -1500, 0), FVector(-1450, -1480, 0), false},
        {"start and goal on one spot", FVector(-1200, 700, 0), FVector(-1200, 700, 0), false},
        {"to the island", FVector(-1000, -1500, 0), FVector(3300, 0, 0), true},
        {"from the island", FVector(3300, 100, 0), FVector(-1000, 0, 0), true},
        {"platform to the island", FVector(1500, 0, PlatformHeight), FVector(3500, -200, 0), true},
        {"onto the roof", FVector(-1000, -1500, 0), FVector(130, -70, 400), true},
    };
    // Detour's default filter charges 1 per unit in every area and excludes no flags; our side
    // runs with a null filter.
    dtQueryFilter detourFilter;
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(DetourFindPath(*GetQueries(), c.Start, c.End, detourFilter).bPartial, c.bPartial);
        ExpectSamePath(*GetQueries(), c.Start, c.End, detourFilter);
    }
}

TEST_F(PathsAgainstDetour, RandomPairsAcrossTheMap)
{
    // The fixed seed gives the same 150 pairs on each run, so a failing pair can be found again by
    // its number.
    FRandomStream stream(515);
    dtQueryFilter detourFilter;
    int32 partial = 0;
    for (int32 i = 0; i < 150; ++i)
    {
        FNavLocation a, b;
        ASSERT_TRUE(GetQueries()->GetRandomPoint(a, stream));
        ASSERT_TRUE(GetQueries()->GetRandomPoint(b, stream));
        SCOPED_TRACE(testing::Message() << "pair " << i << " (" << a.Location.X << ", " << a.Location.Y << ", " << a.Location.Z << ") -> ("
                                        << b.Location.X << ", " << b.Location.Y << ", " << b.Location.Z << ")");
        ExpectSamePath(*GetQueries(), a.Location, b.Location, detourFilter);
        // ExpectSamePath keeps its reference to itself, so the search runs once more just to count
        // partial paths.
        partial += DetourFindPath(*GetQueries(), a.Location, b.Location, detourFilter).bPartial ? 1 : 0;
    }
    EXPECT_GT(partial, 0);  // the island and the roof are drawn too
}

TEST_F(PathsAgainstDetour, AreaCostsAsDetourWeighsThem)
{
    // The strip costs ten times the floor per unit: both searches go around it.
    ASSERT_TRUE(dtStatusSucceed(m_query->init(GetStripQueries()->GetNavData()->GetDetourMesh(), MaxNodes)));
    // The two filters have to be kept in step by hand: a cost set on one side alone would make the
    // paths differ for no fault of the search.
    TSharedPtr<FNavigationQueryFilter> filter = MakeShared<FNavigationQueryFilter>();
    filter->SetAreaCost(StripAreaId, 10.f);
    dtQueryFilter detourFilter;
    detourFilter.setAreaCost(StripAreaId, 10.f);
    ExpectSamePath(*GetStripQueries(), FVector(-1200, -1000, 0), FVector(-1200, 1000, 0), detourFilter, filter);
    ExpectSamePath(*GetStripQueries(), FVector(-1700, -900, 0), FVector(-700, 900, 0), detourFilter, filter);
    // Joins the costly strip with a goal out of reach, so the weighted costs also decide the
    // partial path.
    ExpectSamePath(*GetStripQueries(), FVector(-1200, -1000, 0), FVector(3300, 0, 0), detourFilter, filter);
}
