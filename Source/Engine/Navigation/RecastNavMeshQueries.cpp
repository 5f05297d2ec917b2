/*
 * Answers navigation questions on one Detour mesh: projections, paths, rays, random points and
 * polygon lookups. The larger queries borrow a context, hold the mesh's read lock, snap positions
 * onto the mesh in Recast coordinates, and then run our own graph search, the ray walk or a Detour
 * box query before converting the results back to world space. Contexts come from a pool and carry
 * scratch buffers from query to query, so nothing in them may be used after the query ends. Calls
 * that take a polygon ref need no context, just the lock: shared to read, exclusive to change
 * flags or areas. The lock is not recursive, so code that holds it must not call another public
 * query.
 */
#include "DetourCommon.h"
#include "DetourNavMesh.h"
#include "DetourNavMeshQuery.h"

#include "Navigation/RecastNavMeshQueries.h"

#include "Core/Stats/FrameParts.h"

#include "Navigation/NavPolyGraphSearch.h"
#include "Navigation/RecastHelpers.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <shared_mutex>

namespace
{
// Our own search does the graph work; Detour's node pool only backs the calls that need one.
constexpr int DetourQueryNodes = 64;
// Rejection sampling for random points in a circle: tries before settling for the origin.
constexpr int32 MaxRandomAttempts = 64;

// Refs wider than 32 bits become 0, which Detour refuses as no polygon. A bare cast would drop the
// high bits and could name some other polygon: 0x100000005 would turn into 5.
dtPolyRef ToDetourRef(NavNodeRef ref) { return ref <= 0xFFFFFFFFull ? static_cast<dtPolyRef>(ref) : 0; }

// Carries over the flags alone. Area rules stay in our filter, so whoever queries with the result
// must still call PassesFilter on the polygons Detour hands back.
void MakeDetourFilter(const FNavigationQueryFilter& filter, dtQueryFilter& out)
{
    out.setIncludeFlags(filter.GetIncludeFlags());
    out.setExcludeFlags(filter.GetExcludeFlags());
}

// The nearest polygon as Detour measures it (a point above a polygon is as near as its height above
// it, less what the agent can step), with our filter's area rules on top of Detour's flag checks.
class FNearestPolyQuery : public dtPolyQuery
{
public:
    // Keeps references and the raw center pointer, not copies, so all three must outlive the box
    // query.
    FNearestPolyQuery(const dtNavMeshQuery& query, const FNavigationQueryFilter& filter, const float* center)
        : m_query(query), m_filter(filter), m_center(center)
    {
    }
    // Detour may deliver the polygons of one query in several batches, so the best distance, ref
    // and point are members and carry on from call to call.
    void process(const dtMeshTile* tile, dtPoly** polys, dtPolyRef* refs, int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            // The cheap flag and area test goes first; closestPointOnPoly is the costly part.
            if (!m_filter.PassesFilter(polys[i]->flags, polys[i]->getArea())) continue;
            float closest[3];
            bool overPoly = false;
            if (dtStatusFailed(m_query.closestPointOnPoly(refs[i], m_center, closest, &overPoly))) continue;
            float diff[3];
            dtVsub(diff, m_center, closest);
            float d;
            if (overPoly)
            {
                // With a climb of 0.5, a point 0.3 above the polygon scores 0 and one 2 above
                // scores 1.5 * 1.5 = 2.25. Clamping before squaring matters: squaring a negative
                // remainder would make ground within a step look far away.
                d = dtAbs(diff[1]) - tile->header->walkableClimb;
                d = d > 0 ? d * d : 0;
            }
            else
            {
                // Beside the polygon, height gets no allowance: the full 3D squared distance
                // counts.
                d = dtVlenSqr(diff);
            }
            // Strictly less, so on a tie the polygon Detour delivered first wins, for instance
            // when two floors both lie within the climb and score 0.
            if (d < m_bestDistance)
            {
                m_bestDistance = d;
                m_bestRef = refs[i];
                dtVcopy(m_bestPoint, closest);
            }
        }
    }
    // Stays 0 when no polygon passed; m_bestPoint means something only when this is set.
    dtPolyRef m_bestRef = 0;
    float m_bestPoint[3] = {0, 0, 0};

private:
    const dtNavMeshQuery& m_query;
    const FNavigationQueryFilter& m_filter;
    const float* m_center;
    float m_bestDistance = FLT_MAX;
};

// Appends the ground polygons that pass our filter and leaves off-mesh links out. Detour compares
// bounding boxes, so a polygon can be collected although its outline misses the query box.
class FPolyCollector : public dtPolyQuery
{
public:
    // The vector is the caller's and is not cleared here, so batches add up; a caller reusing it
    // must empty it first.
    FPolyCollector(const FNavigationQueryFilter& filter, std::vector<dtPolyRef>& out) : m_filter(filter), m_out(out) {}
    void process(const dtMeshTile*, dtPoly** polys, dtPolyRef* refs, int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            if (polys[i]->getType() == DT_POLYTYPE_GROUND && m_filter.PassesFilter(polys[i]->flags, polys[i]->getArea()))
                m_out.push_back(refs[i]);
        }
    }

private:
    const FNavigationQueryFilter& m_filter;
    std::vector<dtPolyRef>& m_out;
};

// Does no checking of the ref, so it is for refs just read from this mesh under the lock. Refs
// handed in from outside go through a checked lookup such as GetPolyVertsRecast.
const dtPoly* GetPolyUnsafe(const dtNavMesh& nav, dtPolyRef ref)
{
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    nav.getTileAndPolyByRefUnsafe(ref, &tile, &poly);
    return poly;
}

// Copies the outline and returns its vertex count, or 0 when Detour refuses the ref. outVerts
// needs room for DT_VERTS_PER_POLYGON * 3 floats. An off-mesh link yields its two end points, so
// callers that need an area must ask for at least 3.
int GetPolyVertsRecast(const dtNavMesh& nav, dtPolyRef ref, float* outVerts)
{
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(nav.getTileAndPolyByRef(ref, &tile, &poly))) return 0;
    for (int i = 0; i < poly->vertCount; ++i) dtVcopy(&outVerts[i * 3], &tile->verts[poly->verts[i] * 3]);
    return poly->vertCount;
}

// At most the squared distance from pos to any point of a polygon with these bounds (x, z and y
// minima, then maxima; each already pushed out for its own rounding: the polygon's surface, detail
// mesh included, lies inside them), less slack for the rounding at pos.
float PolyDistanceSqrLowerBound(const float* bounds, const float* pos, float slack)
{
    // On each axis one of the two differences is positive only when pos lies outside that side:
    // bounds 0 to 10 with pos 13 and slack 0.01 give 2.99, and anywhere inside gives 0. The bounds
    // are stored x, z, y, hence pos[2] against bounds[1].
    const float dx = std::max(std::max(bounds[0] - pos[0], pos[0] - bounds[3]) - slack, 0.f);
    const float dz = std::max(std::max(bounds[1] - pos[2], pos[2] - bounds[4]) - slack, 0.f);
    const float dy = std::max(std::max(bounds[2] - pos[1], pos[1] - bounds[5]) - slack, 0.f);
    return dx * dx + dz * dz + dy * dy;
}

// What rounding may move a point near v by (Detour's closest points come out of lerps).
float RoundingSlack(float v) { return 1e-5f * dtAbs(v) + 5e-4f; }

// Measured in the ground plane; height plays no part. Inside the outline the distance is 0,
// otherwise it is that to the nearest edge.
float DistanceSqrToPoly2D(const float* point, const float* verts, int count)
{
    if (dtPointInPolygon(point, verts, count)) return 0.f;
    float best = FLT_MAX;
    // j trails i and starts at the last vertex, so the closing edge is measured too: with 4
    // vertices the pairs are 3-0, 0-1, 1-2, 2-3.
    for (int i = 0, j = count - 1; i < count; j = i++)
    {
        float t = 0.f;
        best = std::min(best, dtDistancePtSegSqr2D(point, &verts[j * 3], &verts[i * 3], t));
    }
    return best;
}
}

// What one query needs to run, reused so that its buffers keep their capacity. It belongs to a
// single query at a time, which is why its members need no locking of their own.
struct FRecastNavMeshQueries::FQueryContext
{
    // Owned, and freed by the destructor; it stays null when Detour could not allocate it.
    dtNavMeshQuery* Query = nullptr;
    dtQueryFilter DetourFilter;  // flags set per query; made once, its constructor is not free
    FNavPolyGraphSearch Search;
    std::vector<dtPolyRef> Corridor;
    std::vector<float> StraightPoints;
    std::vector<unsigned char> StraightFlags;
    std::vector<dtPolyRef> StraightRefs;
    std::vector<dtPolyRef> Polys;
    // Five floats for each candidate polygon, laid out in PickRandomPoint.
    std::vector<float> Weights;

    // Every polygon's bounds (its detail mesh's included), made on the first path that needs them:
    // the mesh's geometry never changes after it is built (flag and area changes leave it alone).
    std::vector<std::array<float, 6>> PolyBounds;
    // Index in PolyBounds of each tile slot's first polygon. Empty means the bounds have not been
    // made yet.
    std::vector<uint32> TileFirstPoly;
    // Lower bound on squared distance, paired with a node index. It may be longer than the current
    // query's node list, and entries past that length are left over from earlier queries.
    std::vector<std::pair<float, int32>> Candidates;

    ~FQueryContext() { dtFreeNavMeshQuery(Query); }

    // Made once; after this the lookups below make no call, so a loop over them stays tight.
    void EnsurePolyBounds(const dtNavMesh& nav)
    {
        // The bounds live in the context, so each context that ever serves a path falling short of
        // its goal makes its own set once.
        if (TileFirstPoly.empty()) MakePolyBounds(nav);
    }
    // Needs EnsurePolyBounds to have run and a ref from this mesh, since neither index is checked.
    // If tile 0 holds 40 polygons, polygon 3 of tile 1 is entry 43.
    const float* GetPolyBounds(const dtNavMesh& nav, dtPolyRef ref) const
    {
        unsigned int salt = 0, tileIndex = 0, polyIndex = 0;
        nav.decodePolyId(ref, salt, tileIndex, polyIndex);
        return PolyBounds[TileFirstPoly[tileIndex] + polyIndex].data();
    }

private:
    void MakePolyBounds(const dtNavMesh& nav)
    {
        TileFirstPoly.assign(static_cast<size_t>(nav.getMaxTiles()), 0);
        for (int t = 0; t < nav.getMaxTiles(); ++t)
        {
            // Recorded for empty slots too, so that a tile index taken from a ref can be used here
            // directly.
            TileFirstPoly[t] = static_cast<uint32>(PolyBounds.size());
            const dtMeshTile* tile = nav.getTile(t);
            if (!tile || !tile->header) continue;
            for (int p = 0; p < tile->header->polyCount; ++p)
            {
                const dtPoly& poly = tile->polys[p];
                // The box starts inside out, so the first vertex added sets both its minima and
                // its maxima.
                std::array<float, 6> bounds = {FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX};
                auto add = [&](const float* v) {
                    bounds[0] = std::min(bounds[0], v[0]);
                    bounds[1] = std::min(bounds[1], v[2]);
                    bounds[2] = std::min(bounds[2], v[1]);
                    bounds[3] = std::max(bounds[3], v[0]);
                    bounds[4] = std::max(bounds[4], v[2]);
                    bounds[5] = std::max(bounds[5], v[1]);
                };
                // An off-mesh link has no detail mesh, so its bounds come from its two end points
                // alone.
                for (int i = 0; i < poly.vertCount; ++i) add(&tile->verts[poly.verts[i] * 3]);
                // Detour places ground polygons before links in a tile, so a ground polygon's
                // index is also that of its detail mesh.
                if (poly.getType() == DT_POLYTYPE_GROUND && p < tile->header->detailMeshCount)
                {
                    const dtPolyDetail& detail = tile->detailMeshes[p];
                    // Detail vertices can rise above or dip below the outline. Without them the
                    // bounds could put a polygon farther away than it is, and the pruning in
                    // FindPath could drop the right one.
                    for (int i = 0; i < detail.vertCount; ++i) add(&tile->detailVerts[(detail.vertBase + i) * 3]);
                }
                // Minima move down and maxima up. A maximum of 100 grows by 0.001 + 0.0005, to
                // 100.0015.
                for (int i = 0; i < 6; ++i) bounds[i] += (i < 3 ? -1.f : 1.f) * RoundingSlack(bounds[i]);
                PolyBounds.push_back(bounds);
            }
        }
    }
};

// A borrowed context and the mesh's read lock, for the length of one query.
class FRecastNavMeshQueries::FScopedContext
{
public:
    // Dereferences the mesh data, so callers check HasNavData first. The lock is taken after the
    // context and waits while a writer holds it; it is taken even when no context could be made.
    explicit FScopedContext(const FRecastNavMeshQueries& owner)
        : m_owner(owner), m_context(owner.AcquireContext()), m_lock(owner.m_navData->GetLock())
    {
    }
    // The body runs before the members are destroyed, so the context goes back while the read lock
    // is still held.
    ~FScopedContext()
    {
        if (m_context) m_owner.ReleaseContext(m_context);
    }
    FScopedContext(const FScopedContext&) = delete;
    FScopedContext& operator=(const FScopedContext&) = delete;

    // Must be checked before * or ->, which do not test for null.
    bool IsValid() const { return m_context != nullptr; }
    FQueryContext& operator*() const { return *m_context; }
    FQueryContext* operator->() const { return m_context; }

private:
    const FRecastNavMeshQueries& m_owner;
    FQueryContext* m_context;
    std::shared_lock<std::shared_mutex> m_lock;
};

// The default filter is made up front so that ResolveFilter has something to refer to when a
// caller passes none.
FRecastNavMeshQueries::FRecastNavMeshQueries(TSharedPtr<FRecastNavMeshData> navData)
    : m_navData(std::move(navData)), m_defaultFilter(MakeShared<FNavigationQueryFilter>())
{
}

// Defined here because destroying the owned contexts needs the full FQueryContext type. No query
// may still be running: its context would be freed beneath it.
FRecastNavMeshQueries::~FRecastNavMeshQueries() = default;

// Tries the one-slot spare first, which takes no mutex, then the free list, and only then makes a
// new context. Returns null when Detour's query object cannot be made; otherwise the caller has to
// give the context back through ReleaseContext.
FRecastNavMeshQueries::FQueryContext* FRecastNavMeshQueries::AcquireContext() const
{
    // Exchange empties the slot in one step, so two threads cannot take the same context. The
    // acquire pairs with the release in ReleaseContext, which makes the last user's writes to the
    // buffers visible here.
    if (FQueryContext* spare = m_spareContext.exchange(nullptr, std::memory_order_acquire)) return spare;
    std::lock_guard<std::mutex> lock(m_poolMutex);
    if (!m_freeContexts.empty())
    {
        FQueryContext* context = m_freeContexts.back();
        m_freeContexts.pop_back();
        return context;
    }
    auto context = std::make_unique<FQueryContext>();
    context->Query = dtAllocNavMeshQuery();
    // On failure the unique_ptr destroys the context, whose destructor frees a half-made query
    // object as well.
    if (!context->Query || dtStatusFailed(context->Query->init(m_navData->GetDetourMesh(), DetourQueryNodes)))
    {
        UE_LOG(LogNavigation, Error, "FRecastNavMeshQueries: could not make a Detour query object");
        return nullptr;
    }
    // m_contexts owns every context until this object goes; the spare slot and the free list hold
    // plain pointers into it. Returning a context therefore never frees it.
    m_contexts.push_back(std::move(context));
    return m_contexts.back().get();
}

void FRecastNavMeshQueries::ReleaseContext(FQueryContext* context) const
{
    FQueryContext* none = nullptr;
    // Fills the spare slot only if it is empty, so a context already waiting there is not
    // overwritten and lost. On failure nothing is published through the atomic, and the mutex
    // below does the ordering instead.
    if (m_spareContext.compare_exchange_strong(none, context, std::memory_order_release, std::memory_order_relaxed)) return;
    std::lock_guard<std::mutex> lock(m_poolMutex);
    m_freeContexts.push_back(context);
}

// The result refers to the caller's filter object or to the default one, so the shared pointer
// passed in has to live as long as the reference is used.
const FNavigationQueryFilter& FRecastNavMeshQueries::ResolveFilter(const FSharedConstNavQueryFilter& filter) const
{
    return filter.IsValid() ? *filter : *m_defaultFilter;
}

FVector FRecastNavMeshQueries::ResolveExtent(const FVector& extent) const
{
    // INVALID_NAVEXTENT is a marker for "use the default", matched exactly, and not a size to
    // search with.
    return extent == INVALID_NAVEXTENT ? m_defaultQueryExtent : extent;
}

// ---- projection ---------------------------------------------------------------------------------

namespace
{
// Returns 0 when no polygon in the box passes, and then leaves outPoint alone; outPoint may be
// null. Candidates are picked by their bounds, so the closest point itself can lie outside the
// box, and a caller with a strict limit must measure again.
dtPolyRef FindNearestRecast(const dtNavMeshQuery& query, const FNavigationQueryFilter& filter, const dtQueryFilter& detourFilter,
                            const float* center, const FVector& extent, float* outPoint)
{
    float halfExtents[3];
    Unreal2RecastExtent(extent, halfExtents);
    FNearestPolyQuery nearest(query, filter, center);
    query.queryPolygons(center, halfExtents, &detourFilter, &nearest);
    if (nearest.m_bestRef && outPoint) dtVcopy(outPoint, nearest.m_bestPoint);
    return nearest.m_bestRef;
}

dtPolyRef FindNearestRecast(const dtNavMeshQuery& query, const FNavigationQueryFilter& filter, const float* center, const FVector& extent,
                            float* outPoint)
{
    // Builds a Detour filter for this one lookup. FindPath, which does two, uses the other
    // overload with the filter kept in its context.
    dtQueryFilter detourFilter;
    MakeDetourFilter(filter, detourFilter);
    return FindNearestRecast(query, filter, detourFilter, center, extent, outPoint);
}

// The ground polygons our filter walks that touch a Recast box, into outPolys (cleared first).
void CollectGroundPolys(const dtNavMeshQuery& query, const FNavigationQueryFilter& filter, const float* center, const float* halfExtents,
                        std::vector<dtPolyRef>& outPolys)
{
    dtQueryFilter detourFilter;
    MakeDetourFilter(filter, detourFilter);
    // The vector is usually the context's own and still holds the previous query's refs.
    outPolys.clear();
    FPolyCollector collector(filter, outPolys);
    query.queryPolygons(center, halfExtents, &detourFilter, &collector);
}

// A search from the ground nearest origin that counts distance only, not area costs; false when the
// origin lies off the mesh.
bool PrepareDistanceSearch(const dtNavMeshQuery& query, const dtNavMesh* nav, const FNavigationQueryFilter& filter, const FVector& origin,
                           const FVector& extent, FNavPolyGraphSearch::FParams& outParams)
{
    // outParams ends up pointing at the filter and the mesh, so both must stay alive through the
    // search. StartPos becomes the snapped point, not the origin as given, and the caller still
    // has to set its own limit, a radius or a maximum cost.
    float raw[3];
    Unreal2RecastPoint(origin, raw);
    outParams.NavMesh = nav;
    outParams.Filter = &filter;
    outParams.StartRef = FindNearestRecast(query, filter, raw, extent, outParams.StartPos);
    if (!outParams.StartRef) return false;
    outParams.bUseAreaCosts = false;
    return true;
}
}

// Holds neither lock nor context itself; ProjectPoint takes both.
NavNodeRef FRecastNavMeshQueries::FindNearestPoly(const FVector& location, const FVector& extent, FSharedConstNavQueryFilter filter) const
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_Navigation);
    FNavLocation result;
    return ProjectPoint(location, result, extent, filter) ? result.NodeRef : INVALID_NAVNODEREF;
}

bool FRecastNavMeshQueries::ProjectPoint(const FVector& point, FNavLocation& outLocation, const FVector& extent,
                                         FSharedConstNavQueryFilter filter) const
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_Navigation);
    // Set before the first return, so a failed projection hands the caller's own point back.
    outLocation = FNavLocation(point);
    if (!HasNavData()) return false;
    FScopedContext context(*this);
    if (!context.IsValid()) return false;
    float center[3], closest[3];
    Unreal2RecastPoint(point, center);
    // closest is filled in only when a ref comes back, which is why the ref is tested before the
    // point is read.
    const dtPolyRef ref = FindNearestRecast(*context->Query, ResolveFilter(filter), center, ResolveExtent(extent), closest);
    if (!ref) return false;
    outLocation = FNavLocation(Recast2UnrealPoint(closest), ref);
    return true;
}

// ---- paths --------------------------------------------------------------------------------------

ENavigationQueryResult::Type FRecastNavMeshQueries::FindPath(const FVector& start, const FVector& end, FNavMeshPath& outPath,
                                                             FSharedConstNavQueryFilter filterPtr, bool bAllowPartial) const
{
    // Snaps both ends to the mesh, runs the graph search, settles on a last node, and turns its
    // corridor into points. Error means there was no mesh, no context, or an end off the mesh.
    // Fail means only part of the way was found and the caller did not allow that.
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_Navigation);
    // WantsStringPulling is read further down, so the caller's choice has to survive this reset.
    outPath.ResetForRepath();
    if (!HasNavData()) return ENavigationQueryResult::Error;
    FScopedContext context(*this);
    if (!context.IsValid()) return ENavigationQueryResult::Error;
    const dtNavMesh& nav = *m_navData->GetDetourMesh();
    const dtNavMeshQuery& query = *context->Query;
    const FNavigationQueryFilter& filter = ResolveFilter(filterPtr);

    FNavPolyGraphSearch::FParams params;
    params.NavMesh = &nav;
    params.Filter = &filter;
    float startRaw[3], endRaw[3];
    Unreal2RecastPoint(start, startRaw);
    Unreal2RecastPoint(end, endRaw);
    dtQueryFilter& detourFilter = context->DetourFilter;
    MakeDetourFilter(filter, detourFilter);
    // The path starts and ends at these snapped positions, not at the points passed in.
    params.StartRef = FindNearestRecast(query, filter, detourFilter, startRaw, m_defaultQueryExtent, params.StartPos);
    params.EndRef = FindNearestRecast(query, filter, detourFilter, endRaw, m_defaultQueryExtent, params.EndPos);
    if (!params.StartRef || !params.EndRef)
    {
        UE_LOG(LogNavigation, Verbose, "FRecastNavMeshQueries::FindPath: %s lies off the mesh", params.StartRef ? "the end" : "the start");
        return ENavigationQueryResult::Error;
    }
    FNavPolyGraphSearch& search = context->Search;
    search.Run(params);
    const std::vector<FNavPolyGraphSearch::FNode>& nodes = search.GetNodes();
    const bool reached = search.ReachedGoal();

    // Out of reach: end on the explored polygon that comes closest to the goal.
    int32 lastNode = search.GetResultNode();
    float endPos[3];
    // The goal unless it was not reached, in which case it becomes the closest point on the chosen
    // polygon.
    dtVcopy(endPos, params.EndPos);
    if (!reached)
    {
        // The first explored node whose polygon comes closest. Each polygon's bounds give a floor
        // under its distance: the one with the lowest floor goes first, and the distance it sets
        // spares most others the exact test.
        float bestDistance = FLT_MAX;
        int32 best = -1;
        auto consider = [&](int32 i) {
            float closest[3];
            bool overPoly = false;
            if (dtStatusFailed(query.closestPointOnPoly(nodes[i].Ref, params.EndPos, closest, &overPoly))) return;
            const float distance = dtVdistSqr(closest, params.EndPos);
            // Candidates are tested in order of their floors, not their indices. Preferring the
            // lower index on equal distances gives the same answer as a plain scan through the
            // nodes would.
            if (distance < bestDistance || (distance == bestDistance && i < best))
            {
                bestDistance = distance;
                best = i;
                dtVcopy(endPos, closest);
            }
        };
        // The sum of the three magnitudes is at least as large as any one of them, so a single
        // slack covers every axis. A goal at (100, 20, 300) gives 420 * 1e-5 + 0.0005 = 0.0047.
        const float slack = RoundingSlack(dtAbs(params.EndPos[0]) + dtAbs(params.EndPos[1]) + dtAbs(params.EndPos[2]));
        std::vector<std::pair<float, int32>>& candidates = context->Candidates;
        // grown only: a resize down and up again would fill it anew every query
        const int32 numNodes = static_cast<int32>(nodes.size());
        if (candidates.size() < nodes.size()) candidates.resize(nodes.size());
        context->EnsurePolyBounds(nav);
        const FQueryContext& bounds = *context;
        const FNavPolyGraphSearch::FNode* const nodeData = nodes.data();
        std::pair<float, int32>* const candidateData = candidates.data();
        int32 first = 0;
        for (int32 i = 0; i < numNodes; ++i)
        {
            // The factor lowers the floor a hair, so rounding in the squares and sums cannot lift
            // it above the true distance and prune the closest polygon.
            candidateData[i] = {PolyDistanceSqrLowerBound(bounds.GetPolyBounds(nav, nodeData[i].Ref), params.EndPos, slack) * 0.99999f, i};
            if (candidateData[i].first < candidateData[first].first) first = i;
        }
        // Needs at least one node, the start's. If the exact test fails here, bestDistance stays
        // at FLT_MAX and no other candidate is dropped for its floor.
        consider(first);
        // Drops the node just tested and those whose floor is already beyond the best. With a best
        // of 9, floors 4 and 9 stay and 12 goes; the equal one must stay, because it could tie
        // with a lower index.
        std::pair<float, int32>* const kept =
            std::remove_if(candidateData, candidateData + numNodes,
                           [&](const std::pair<float, int32>& c) { return c.second == first || c.first > bestDistance; });
        std::sort(candidateData, kept);
        for (const std::pair<float, int32>* c = candidateData; c != kept; ++c)
        {
            // Sorted by floor, so the first one above the best ends the work. Best falls as the
            // loop runs: if floor 4 turns out to be distance 6, a following floor of 9 is not
            // tested.
            if (c->first > bestDistance) break;
            consider(c->second);
        }
        // When every exact test failed, the search's own result node stands.
        if (best >= 0) lastNode = best;
    }
    search.GetCorridor(lastNode, context->Corridor);
    const std::vector<dtPolyRef>& corridor = context->Corridor;
    const FNavPolyGraphSearch::FNode& last = nodes[lastNode];
    // Example for a path that falls short: a node cost of 30, with 2 units left to endPos over an
    // area of cost 3, comes to 36. With start and goal in one polygon the node has no parent, and
    // the whole walk is added here.
    float cost = last.Cost;
    if (!reached || last.Parent < 0)
    {
        // the walk on the last polygon; the search measures it only when it enters the goal's
        // polygon, not when it starts there
        cost += dtVdist(last.Pos, endPos) * filter.GetAreaCost(GetPolyUnsafe(nav, last.Ref)->getArea());
    }

    // every ref here is the search's or Detour's, from the mesh read under the lock
    auto addPoint = [&](const float* pos, dtPolyRef ref, bool isLink) {
        FNavPathPoint& point = outPath.PathPoints.Emplace_GetRef(Recast2UnrealPoint(pos), ref);
        // A zero ref leaves the point's flags and area at their defaults.
        if (const dtPoly* poly = ref ? GetPolyUnsafe(nav, ref) : nullptr)
        {
            point.PolyFlags = poly->flags;
            point.AreaId = poly->getArea();
        }
        point.bIsNavLink = isLink;
    };

    if (outPath.WantsStringPulling())
    {
        // A corridor of 5 polygons gets room for 14 points. Detour is told this limit and writes
        // no more than that.
        const int maxPoints = static_cast<int>(corridor.size()) * 2 + 4;
        // grown only: a resize down and up again would fill them anew every query
        if (context->StraightRefs.size() < static_cast<size_t>(maxPoints))
        {
            // Three floats to a point. The three buffers grow together, so the size of
            // StraightRefs speaks for all of them.
            context->StraightPoints.resize(maxPoints * 3);
            context->StraightFlags.resize(maxPoints);
            context->StraightRefs.resize(maxPoints);
        }
        int count = 0;
        query.findStraightPath(params.StartPos, endPos, corridor.data(), static_cast<int>(corridor.size()), context->StraightPoints.data(),
                               context->StraightFlags.data(), context->StraightRefs.data(), &count, maxPoints);
        for (int i = 0; i < count; ++i)
        {
            // Detour leaves the end point without a polygon: it lies on the corridor's last one
            const dtPolyRef ref = context->StraightRefs[i] ? context->StraightRefs[i] : corridor.back();
            // Detour flags the point where an off-mesh link is entered, so a follower finds the
            // link at its near end.
            addPoint(&context->StraightPoints[i * 3], ref, (context->StraightFlags[i] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) != 0);
        }
    }
    else
    {
        std::vector<int32> chain;
        // Parents lead back from the last node to the start, whose parent is negative, so the
        // chain is reversed before use.
        for (int32 i = lastNode; i >= 0; i = nodes[i].Parent) chain.push_back(i);
        std::reverse(chain.begin(), chain.end());
        addPoint(params.StartPos, params.StartRef, false);
        // Begins at 1 because the start was just added from its snapped position. A chain of nodes
        // 0, 3, 7 gives four points: start, node 3, node 7 and the end.
        for (size_t i = 1; i < chain.size(); ++i)
        {
            const FNavPolyGraphSearch::FNode& node = nodes[chain[i]];
            addPoint(node.Pos, node.Ref, GetPolyUnsafe(nav, node.Ref)->getType() == DT_POLYTYPE_OFFMESH_CONNECTION);
        }
        addPoint(endPos, last.Ref, false);
    }
    // The array is left unfilled only until the copy below, which writes every element.
    outPath.PathCorridor.SetNumUninitialized(static_cast<int32>(corridor.size()));
    std::copy(corridor.begin(), corridor.end(), outPath.PathCorridor.GetData());
    outPath.SetCost(cost);
    outPath.SetIsPartial(!reached);
    outPath.MarkReady();
    // bAllowPartial changes only the returned code. A partial path is filled in, flagged and
    // marked ready in either case.
    if (reached || bAllowPartial) return ENavigationQueryResult::Success;
    return ENavigationQueryResult::Fail;
}

// Runs the full search but skips string pulling, since only the result code matters. Partial paths
// are not allowed, so falling short of the goal gives false.
bool FRecastNavMeshQueries::TestPath(const FVector& start, const FVector& end, FSharedConstNavQueryFilter filter) const
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_Navigation);
    FNavMeshPath path;
    path.SetWantsStringPulling(false);
    return FindPath(start, end, path, filter, false) == ENavigationQueryResult::Success;
}

// ---- ray ----------------------------------------------------------------------------------------

namespace
{
// The walk of Detour's raycast, polygon to polygon across the edges the segment leaves through, with
// two differences: polygons are admitted by our whole filter (so an unwalkable area stops the ray at
// its border), and the walk is bounded, so damaged geometry that makes two polygons hand the ray back
// and forth cannot hold a thread forever. True when something stops the ray: outT is then the
// fraction of the segment walked and outLastRef the last polygon entered.
bool WalkRay(const dtNavMesh& nav, const FNavigationQueryFilter& filter, dtPolyRef startRef, const float* startPos, const float* endPos,
             float& outT, dtPolyRef& outLastRef)
{
    constexpr int MaxSteps = 4096;
    float verts[DT_VERTS_PER_POLYGON * 3];
    dtPolyRef currentRef = startRef;
    // Set before the walk, so the outputs hold sensible values even if the first polygon already
    // ends it.
    outT = 0.f;
    outLastRef = startRef;
    for (int step = 0; step < MaxSteps && currentRef; ++step)
    {
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        nav.getTileAndPolyByRefUnsafe(currentRef, &tile, &poly);
        const int count = poly->vertCount;
        for (int i = 0; i < count; ++i) dtVcopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
        float tmin = 0.f, tmax = 0.f;
        int segMin = -1, segMax = -1;
        // Works in the ground plane and finds the edges where the segment enters and leaves, with
        // tmax the fraction at the exit. If the segment misses the polygon altogether, the ray
        // counts as stopped at the fraction reached so far.
        if (!dtIntersectSegmentPoly2D(startPos, endPos, verts, count, tmin, tmax, segMin, segMax)) return true;
        // The maximum keeps progress from slipping back when rounding puts a later polygon's exit
        // slightly before the previous one.
        outT = std::max(outT, tmax);
        outLastRef = currentRef;
        if (segMax == -1) return false;  // the segment ends inside this polygon

        dtPolyRef nextRef = 0;
        // One edge can have several links, because the neighbouring tile may meet it with more
        // than one polygon. The first one that fits is taken.
        for (unsigned int li = poly->firstLink; li != DT_NULL_LINK; li = tile->links[li].next)
        {
            const dtLink& link = tile->links[li];
            if (static_cast<int>(link.edge) != segMax) continue;
            const dtMeshTile* nextTile = nullptr;
            const dtPoly* nextPoly = nullptr;
            nav.getTileAndPolyByRefUnsafe(link.ref, &nextTile, &nextPoly);
            // Links are passed over since a ray follows connected ground and does not jump.
            if (nextPoly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION || !filter.PassesFilter(nextPoly->flags, nextPoly->getArea())) continue;
            // Side 0xff marks a neighbour in the same tile, which shares the whole edge; a range
            // of 0 to 255 also covers all of it. Either way the exit point needs no test.
            if (link.side == 0xff || (link.bmin == 0 && link.bmax == 255))
            {
                nextRef = link.ref;
                break;
            }
            // a link across a tile border covers only part of the edge: is the exit point on it?
            const float* left = &verts[link.edge * 3];
            const float* right = &verts[((link.edge + 1) % count) * 3];
            // Sides 0 and 4 are the tile borders facing along x, so an edge on them runs along z;
            // on the other borders it runs along x.
            const int axis = (link.side == 0 || link.side == 4) ? 2 : 0;
            const float s = 1.0f / 255.0f;
            // bmin and bmax are 255ths of the edge. On an edge from 0 to 10, the values 51 and 204
            // cover 2 to 8: an exit at 5 goes through this link, one at 9 looks for another.
            float lo = left[axis] + (right[axis] - left[axis]) * (link.bmin * s);
            float hi = left[axis] + (right[axis] - left[axis]) * (link.bmax * s);
            // The edge may run towards smaller coordinates, which would leave the range reversed
            // and match nothing.
            if (lo > hi) std::swap(lo, hi);
            const float exit = startPos[axis] + (endPos[axis] - startPos[axis]) * tmax;
            if (exit >= lo && exit <= hi)
            {
                nextRef = link.ref;
                break;
            }
        }
        if (!nextRef) return true;  // a wall, a cut, or ground the filter does not walk
        currentRef = nextRef;
    }
    UE_LOG(LogNavigation, Warning, "FRecastNavMeshQueries::Raycast: gave up after %d polygons: the mesh may be damaged", MaxSteps);
    return true;
}
}

bool FRecastNavMeshQueries::Raycast(const FVector& start, const FVector& end, FVector& outHitLocation, FSharedConstNavQueryFilter filterPtr) const
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_Navigation);
    // True means blocked. Without a mesh, a context or ground near the start, the ray counts as
    // blocked at the start point itself.
    outHitLocation = start;
    if (!HasNavData()) return true;
    FScopedContext context(*this);
    if (!context.IsValid()) return true;
    const dtNavMesh& nav = *m_navData->GetDetourMesh();
    const dtNavMeshQuery& query = *context->Query;
    const FNavigationQueryFilter& filter = ResolveFilter(filterPtr);

    float startRaw[3], startPos[3], endPos[3];
    Unreal2RecastPoint(start, startRaw);
    Unreal2RecastPoint(end, endPos);
    const dtPolyRef startRef = FindNearestRecast(query, filter, startRaw, m_defaultQueryExtent, startPos);
    if (!startRef) return true;
    outHitLocation = Recast2UnrealPoint(startPos);

    float t = 0.f;
    dtPolyRef lastRef = startRef;
    if (!WalkRay(nav, filter, startRef, startPos, endPos, t, lastRef))
    {
        // A clear ray returns the end exactly as given, not snapped to the ground.
        outHitLocation = end;
        return false;
    }
    float hitPos[3];
    dtVlerp(hitPos, startPos, endPos, t);
    float height = 0.f;
    // The walk ignores height, so the interpolated y may float above the ground or sink below it
    // and is replaced by the polygon's own. If neither lookup succeeds, the interpolated height
    // stays.
    if (dtStatusSucceed(query.getPolyHeight(lastRef, hitPos, &height))) hitPos[1] = height;
    else
    {
        // on the edge itself the height lookup may miss: take the closest point of the last polygon
        float closest[3];
        bool overPoly = false;
        if (dtStatusSucceed(query.closestPointOnPoly(lastRef, hitPos, closest, &overPoly))) hitPos[1] = closest[1];
    }
    outHitLocation = Recast2UnrealPoint(hitPos);
    return true;
}

// ---- random points ------------------------------------------------------------------------------

bool FRecastNavMeshQueries::PickRandomPoint(FQueryContext& context, const std::vector<uint32>& polys, const float* circleCenter,
                                            float radius, const FRandomStream& stream, FNavLocation& outLocation) const
{
    // The caller must hold the mesh's read lock and have the context to itself. A null
    // circleCenter means anywhere on the given polygons, and radius is then not read. False means
    // there was nothing to draw from or no attempt succeeded.
    const dtNavMesh& nav = *m_navData->GetDetourMesh();
    const dtNavMeshQuery& query = *context.Query;
    float verts[DT_VERTS_PER_POLYGON * 3];
    float triAreas[DT_VERTS_PER_POLYGON];

    // Weights: a polygon's area, or, within a circle, the area of its bounds clipped to the circle's
    // square; uniform draws in that rectangle kept only inside both polygon and circle are then
    // uniform over the ground in the circle.
    std::vector<float>& weights = context.Weights;
    // Zeroed throughout, so a polygon skipped below keeps weight 0 and cannot be drawn.
    weights.assign(polys.size() * 5, 0.f);  // weight, min x, min z, max x, max z
    float totalWeight = 0.f;
    for (size_t i = 0; i < polys.size(); ++i)
    {
        const int count = GetPolyVertsRecast(nav, polys[i], verts);
        if (count < 3) continue;
        float* w = &weights[i * 5];
        if (circleCenter)
        {
            float lo[2] = {FLT_MAX, FLT_MAX}, hi[2] = {-FLT_MAX, -FLT_MAX};
            for (int v = 0; v < count; ++v)
            {
                lo[0] = std::min(lo[0], verts[v * 3 + 0]);
                lo[1] = std::min(lo[1], verts[v * 3 + 2]);
                hi[0] = std::max(hi[0], verts[v * 3 + 0]);
                hi[1] = std::max(hi[1], verts[v * 3 + 2]);
            }
            // A polygon spanning x 0 to 10 and z 0 to 4, with a circle of radius 3 at (8, 2), is
            // clipped to x 5 to 10 and z 0 to 4: weight 5 * 4 = 20.
            w[1] = std::max(lo[0], circleCenter[0] - radius);
            w[2] = std::max(lo[1], circleCenter[2] - radius);
            w[3] = std::min(hi[0], circleCenter[0] + radius);
            w[4] = std::min(hi[1], circleCenter[2] + radius);
            // Both sides are checked because two negative lengths would multiply into a positive
            // weight for a polygon outside the square.
            w[0] = (w[3] > w[1] && w[4] > w[2]) ? (w[3] - w[1]) * (w[4] - w[2]) : 0.f;
        }
        else
        {
            // Adds up a fan of triangles around vertex 0. dtTriArea2D gives twice the signed area:
            // the factor is the same for every polygon and so does not skew the draw, and the sign
            // is removed below.
            for (int v = 2; v < count; ++v) w[0] += dtTriArea2D(&verts[0], &verts[(v - 1) * 3], &verts[v * 3]);
            w[0] = dtAbs(w[0]);
        }
        totalWeight += w[0];
    }
    // Covers an empty polygon list as well as one where no polygon has any area in range.
    if (totalWeight <= 0.f) return false;

    for (int32 attempt = 0; attempt < MaxRandomAttempts; ++attempt)
    {
        // Walks along the weights until the pick falls within one. For weights 20, 0, 5 and a pick
        // of 22, the first leaves 2, the second is skipped, and the third is chosen because 2 < 5.
        float pick = stream.FRand() * totalWeight;
        size_t chosen = 0;
        for (size_t i = 0; i < polys.size(); ++i)
        {
            const float w = weights[i * 5];
            if (w <= 0.f) continue;
            // Noted before the test, so if rounding carries the pick past the end, the last
            // polygon with a weight is still used.
            chosen = i;
            if (pick < w) break;
            pick -= w;
        }
        const int count = GetPolyVertsRecast(nav, polys[chosen], verts);
        float point[3];
        if (circleCenter)
        {
            const float* w = &weights[chosen * 5];
            point[0] = w[1] + (w[3] - w[1]) * stream.FRand();
            point[1] = circleCenter[1];
            point[2] = w[2] + (w[4] - w[2]) * stream.FRand();
            // A miss starts over with a new polygon as well. Redrawing only the point would favour
            // slivers that fill little of their rectangle, and the result would no longer be
            // uniform.
            if (!dtPointInPolygon(point, verts, count) || dtVdist2DSqr(point, circleCenter) > radius * radius) continue;
        }
        else
        {
            const float s = stream.FRand();
            const float t = stream.FRand();
            // Splits the polygon into triangles and uses triAreas as scratch, one float for each
            // vertex. s and t together select the triangle and the place within it.
            dtRandomPointInConvexPoly(verts, count, triAreas, s, t, point);
        }
        float height = 0.f;
        // The draw is flat, so the real height is looked up here. If that misses, as it can on an
        // edge, the closest point is used, and if that fails too the attempt is spent.
        if (dtStatusSucceed(query.getPolyHeight(polys[chosen], point, &height))) point[1] = height;
        else
        {
            float closest[3];
            bool overPoly = false;
            if (dtStatusFailed(query.closestPointOnPoly(polys[chosen], point, closest, &overPoly))) continue;
            dtVcopy(point, closest);
        }
        outLocation = FNavLocation(Recast2UnrealPoint(point), polys[chosen]);
        return true;
    }
    return false;
}

bool FRecastNavMeshQueries::GetRandomPoint(FNavLocation& outLocation, const FRandomStream& stream, FSharedConstNavQueryFilter filterPtr) const
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_Navigation);
    outLocation = FNavLocation();
    if (!HasNavData()) return false;
    FScopedContext context(*this);
    if (!context.IsValid()) return false;
    const dtNavMesh& nav = *m_navData->GetDetourMesh();
    const FNavigationQueryFilter& filter = ResolveFilter(filterPtr);
    std::vector<dtPolyRef>& polys = context->Polys;
    // Scans the whole mesh on each call, because flags, areas and the filter may differ from last
    // time.
    polys.clear();
    for (int t = 0; t < nav.getMaxTiles(); ++t)
    {
        const dtMeshTile* tile = nav.getTile(t);
        if (!tile || !tile->header) continue;
        const dtPolyRef base = nav.getPolyRefBase(tile);
        for (int p = 0; p < tile->header->polyCount; ++p)
        {
            const dtPoly& poly = tile->polys[p];
            // A polygon's index sits in the low bits of its ref, so joining it to the tile's base
            // ref names the polygon.
            if (poly.getType() == DT_POLYTYPE_GROUND && filter.PassesFilter(poly.flags, poly.getArea())) polys.push_back(base | p);
        }
    }
    return PickRandomPoint(*context, polys, nullptr, 0.f, stream, outLocation);
}

bool FRecastNavMeshQueries::GetRandomReachablePointInRadius(const FVector& origin, float radius, FNavLocation& outLocation,
                                                            const FRandomStream& stream, FSharedConstNavQueryFilter filterPtr) const
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_Navigation);
    outLocation = FNavLocation();
    // Written as a negated comparison so that NaN is turned away along with negative radii; the
    // other radius and distance checks do the same.
    if (!HasNavData() || !(radius >= 0.f)) return false;
    FScopedContext context(*this);
    if (!context.IsValid()) return false;
    FNavPolyGraphSearch::FParams params;
    if (!PrepareDistanceSearch(*context->Query, m_navData->GetDetourMesh(), ResolveFilter(filterPtr), origin, m_defaultQueryExtent, params))
        return false;
    // Limits the search to polygons near the start. Whatever it explored can be reached from
    // there, which sets this query apart from GetRandomPointInNavigableRadius.
    params.CircleRadius = radius;
    context->Search.Run(params);
    std::vector<dtPolyRef>& polys = context->Polys;
    polys.clear();
    for (const FNavPolyGraphSearch::FNode& node : context->Search.GetNodes())
    {
        // The search also visits off-mesh links, which have no surface to stand on.
        if (GetPolyUnsafe(*params.NavMesh, node.Ref)->getType() == DT_POLYTYPE_GROUND) polys.push_back(node.Ref);
    }
    // The circle is centred on the snapped start. When nothing can be drawn, as with radius 0, the
    // start itself is the answer, so the call succeeds whenever the origin is on the mesh.
    if (PickRandomPoint(*context, polys, params.StartPos, radius, stream, outLocation)) return true;
    outLocation = FNavLocation(Recast2UnrealPoint(params.StartPos), params.StartRef);
    return true;
}

bool FRecastNavMeshQueries::GetRandomPointInNavigableRadius(const FVector& origin, float radius, FNavLocation& outLocation,
                                                            const FRandomStream& stream, FSharedConstNavQueryFilter filterPtr) const
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_Navigation);
    outLocation = FNavLocation();
    if (!HasNavData() || !(radius >= 0.f)) return false;
    FScopedContext context(*this);
    if (!context.IsValid()) return false;
    const FNavigationQueryFilter& filter = ResolveFilter(filterPtr);
    float center[3], halfExtents[3];
    Unreal2RecastPoint(origin, center);
    // The box reaches up and down by at least the default extent, so a small radius still finds
    // ground somewhat above or below the origin. Nothing here tests whether a path leads to the
    // ground found.
    Unreal2RecastExtent(FVector(radius, radius, FMath::Max(radius, m_defaultQueryExtent.Z)), halfExtents);
    std::vector<dtPolyRef>& polys = context->Polys;
    CollectGroundPolys(*context->Query, filter, center, halfExtents, polys);
    if (PickRandomPoint(*context, polys, center, radius, stream, outLocation)) return true;
    // nothing drawn: settle for the nearest ground, when there is some within the radius
    float closest[3];
    const dtPolyRef ref = FindNearestRecast(*context->Query, filter, center, FVector(radius, radius, m_defaultQueryExtent.Z), closest);
    // Measured again because the lookup works on bounds, and the closest point may lie outside the
    // circle. With radius 0 this still accepts an origin directly above ground.
    if (!ref || dtVdist2DSqr(closest, center) > radius * radius) return false;
    outLocation = FNavLocation(Recast2UnrealPoint(closest), ref);
    return true;
}

namespace
{
// One draw goes above bit 15 and the other fills the low bits: 1 and 2 give 32770. Where the
// generator yields just 15 bits, a single draw would allow no more than 32768 seeds.
FRandomStream MakeStreamFromGlobalRand() { return FRandomStream((FMath::Rand() << 15) | FMath::Rand()); }
}

// The overloads without a stream seed a new one on each call; pass a stream to get repeatable
// results.
bool FRecastNavMeshQueries::GetRandomPoint(FNavLocation& outLocation, FSharedConstNavQueryFilter filter) const
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_Navigation);
    return GetRandomPoint(outLocation, MakeStreamFromGlobalRand(), filter);
}

bool FRecastNavMeshQueries::GetRandomReachablePointInRadius(const FVector& origin, float radius, FNavLocation& outLocation,
                                                            FSharedConstNavQueryFilter filter) const
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_Navigation);
    return GetRandomReachablePointInRadius(origin, radius, outLocation, MakeStreamFromGlobalRand(), filter);
}

bool FRecastNavMeshQueries::GetRandomPointInNavigableRadius(const FVector& origin, float radius, FNavLocation& outLocation,
                                                            FSharedConstNavQueryFilter filter) const
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_Navigation);
    return GetRandomPointInNavigableRadius(origin, radius, outLocation, MakeStreamFromGlobalRand(), filter);
}

// ---- polygons -----------------------------------------------------------------------------------

bool FRecastNavMeshQueries::GetPolysInBox(const FBox& box, TArray<NavNodeRef>& outPolys, FSharedConstNavQueryFilter filterPtr) const
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_Navigation);
    outPolys.Reset();
    if (!HasNavData() || !box.IsValid) return false;
    FScopedContext context(*this);
    if (!context.IsValid()) return false;
    const FNavigationQueryFilter& filter = ResolveFilter(filterPtr);
    float center[3], halfExtents[3];
    Unreal2RecastPoint(box.GetCenter(), center);
    Unreal2RecastExtent(box.GetExtent(), halfExtents);
    std::vector<dtPolyRef>& polys = context->Polys;
    // The match is by bounds, so a slanted polygon can be listed although it only passes near a
    // corner of the box. GetPolysInRadius does an exact test on top.
    CollectGroundPolys(*context->Query, filter, center, halfExtents, polys);
    for (dtPolyRef ref : polys) outPolys.Add(ref);
    return outPolys.Num() > 0;
}

bool FRecastNavMeshQueries::GetPolysInRadius(const FVector& origin, float radius, TArray<NavNodeRef>& outPolys,
                                             FSharedConstNavQueryFilter filterPtr) const
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_Navigation);
    outPolys.Reset();
    if (!HasNavData() || !(radius >= 0.f)) return false;
    FScopedContext context(*this);
    if (!context.IsValid()) return false;
    const dtNavMesh& nav = *m_navData->GetDetourMesh();
    const FNavigationQueryFilter& filter = ResolveFilter(filterPtr);
    float center[3], halfExtents[3];
    Unreal2RecastPoint(origin, center);
    // Height is limited only by this box. The distance test below is flat, so the area searched is
    // an upright cylinder rather than a sphere.
    Unreal2RecastExtent(FVector(radius, radius, m_defaultQueryExtent.Z), halfExtents);
    std::vector<dtPolyRef>& polys = context->Polys;
    CollectGroundPolys(*context->Query, filter, center, halfExtents, polys);
    float verts[DT_VERTS_PER_POLYGON * 3];
    for (dtPolyRef ref : polys)
    {
        const int count = GetPolyVertsRecast(nav, ref, verts);
        // The box also catches polygons beyond the circle at its corners. Touching the rim counts:
        // distance 5 with radius 5 is in.
        if (count >= 3 && DistanceSqrToPoly2D(center, verts, count) <= radius * radius) outPolys.Add(ref);
    }
    return outPolys.Num() > 0;
}

bool FRecastNavMeshQueries::GetPolysWithinPathingDistance(const FVector& origin, float pathDistance, TArray<NavNodeRef>& outPolys,
                                                          FSharedConstNavQueryFilter filterPtr) const
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_Navigation);
    outPolys.Reset();
    if (!HasNavData() || !(pathDistance >= 0.f)) return false;
    FScopedContext context(*this);
    if (!context.IsValid()) return false;
    FNavPolyGraphSearch::FParams params;
    if (!PrepareDistanceSearch(*context->Query, m_navData->GetDetourMesh(), ResolveFilter(filterPtr), origin, m_defaultQueryExtent, params))
        return false;
    // The search counts plain distance here, so its cost limit is a walking distance.
    params.MaxCost = pathDistance;
    context->Search.Run(params);
    // Links the search passed through are listed along with the ground, so a caller wanting only
    // ground has to check the type.
    for (const FNavPolyGraphSearch::FNode& node : context->Search.GetNodes()) outPolys.Add(node.Ref);
    return outPolys.Num() > 0;
}

bool FRecastNavMeshQueries::GetPolyCenter(NavNodeRef polyRef, FVector& outCenter) const
{
    outCenter = FVector::ZeroVector;
    if (!HasNavData()) return false;
    // No Detour query object is needed to read a polygon, so the lock is taken without borrowing a
    // context.
    std::shared_lock<std::shared_mutex> lock(m_navData->GetLock());
    float verts[DT_VERTS_PER_POLYGON * 3];
    const int count = GetPolyVertsRecast(*m_navData->GetDetourMesh(), ToDetourRef(polyRef), verts);
    // Returns before the division below, which would otherwise be by zero for an unknown ref.
    if (count == 0) return false;
    float center[3] = {0, 0, 0};
    for (int i = 0; i < count; ++i) dtVadd(center, center, &verts[i * 3]);
    // The average of the vertices, not the centre of area. It lies within the convex outline, but
    // its height can differ from that of the detailed surface.
    dtVscale(center, center, 1.f / count);
    outCenter = Recast2UnrealPoint(center);
    return true;
}

bool FRecastNavMeshQueries::GetPolyVerts(NavNodeRef polyRef, TArray<FVector>& outVerts) const
{
    outVerts.Reset();
    if (!HasNavData()) return false;
    std::shared_lock<std::shared_mutex> lock(m_navData->GetLock());
    float verts[DT_VERTS_PER_POLYGON * 3];
    const int count = GetPolyVertsRecast(*m_navData->GetDetourMesh(), ToDetourRef(polyRef), verts);
    for (int i = 0; i < count; ++i) outVerts.Add(Recast2UnrealPoint(&verts[i * 3]));
    // A bad ref leaves the array empty and gives false. A link gives its two end points.
    return count > 0;
}

bool FRecastNavMeshQueries::GetPolyFlags(NavNodeRef polyRef, uint16& outFlags) const
{
    // Zeroed first, so a refused ref does not leave the caller's old value in place.
    outFlags = 0;
    if (!HasNavData()) return false;
    std::shared_lock<std::shared_mutex> lock(m_navData->GetLock());
    return dtStatusSucceed(m_navData->GetDetourMesh()->getPolyFlags(ToDetourRef(polyRef), &outFlags));
}

bool FRecastNavMeshQueries::SetPolyFlags(NavNodeRef polyRef, uint16 flags)
{
    if (!HasNavData()) return false;
    // Waits for running queries to finish and holds off new ones. A thread that already holds the
    // read lock must not come here, as it would wait for itself.
    std::unique_lock<std::shared_mutex> lock(m_navData->GetLock());
    return dtStatusSucceed(m_navData->GetDetourMesh()->setPolyFlags(ToDetourRef(polyRef), flags));
}

bool FRecastNavMeshQueries::GetPolyArea(NavNodeRef polyRef, uint8& outAreaId) const
{
    outAreaId = 0;
    if (!HasNavData()) return false;
    std::shared_lock<std::shared_mutex> lock(m_navData->GetLock());
    return dtStatusSucceed(m_navData->GetDetourMesh()->getPolyArea(ToDetourRef(polyRef), &outAreaId));
}

bool FRecastNavMeshQueries::SetPolyArea(NavNodeRef polyRef, uint8 areaId)
{
    // Detour keeps the area in six bits, so a larger id would be cut down without an error: 64
    // would be stored as 0.
    if (!HasNavData() || areaId > NavAreaIds::MaxUsable) return false;
    std::unique_lock<std::shared_mutex> lock(m_navData->GetLock());
    return dtStatusSucceed(m_navData->GetDetourMesh()->setPolyArea(ToDetourRef(polyRef), areaId));
}

bool FRecastNavMeshQueries::GetNavLinkUserId(NavNodeRef polyRef, uint32& outUserId) const
{
    outUserId = 0;
    if (!HasNavData()) return false;
    std::shared_lock<std::shared_mutex> lock(m_navData->GetLock());
    const dtNavMesh& nav = *m_navData->GetDetourMesh();
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    const dtPolyRef ref = ToDetourRef(polyRef);
    // The checked lookup goes first because the ref comes from the caller. Ground polygons carry
    // no user id, so they give false with outUserId at 0.
    if (dtStatusFailed(nav.getTileAndPolyByRef(ref, &tile, &poly)) || poly->getType() != DT_POLYTYPE_OFFMESH_CONNECTION) return false;
    const dtOffMeshConnection* link = nav.getOffMeshConnectionByRef(ref);
    if (!link) return false;
    outUserId = link->userId;
    return true;
}

bool FRecastNavMeshQueries::IsValidPolyRef(NavNodeRef polyRef) const
{
    if (!HasNavData()) return false;
    std::shared_lock<std::shared_mutex> lock(m_navData->GetLock());
    // Zero and refs too wide for Detour both arrive as 0 and give false.
    return m_navData->GetDetourMesh()->isValidPolyRef(ToDetourRef(polyRef));
}
