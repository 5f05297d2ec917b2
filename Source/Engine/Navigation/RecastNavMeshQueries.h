// The questions agents ask of one built navigation mesh: where is the nearest ground, how do I get
// there, can I walk straight there, give me a random spot, which polygons are around me; and the few
// changes they make to it (polygon flags and areas). Positions are world space, engine axes.
//
// Every query is safe to call from any thread at once: each call borrows its own Detour query object
// and search buffers from a pool, and reads the mesh under its shared lock; flag and area changes take
// the lock alone. A null filter means the default filter (GetDefaultQueryFilter). Random draws come
// from the stream passed in, so a seeded stream repeats its points.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Math/Box.h"
#include "Core/Math/RandomStream.h"
#include "Navigation/NavMeshPath.h"
#include "Navigation/NavigationQueryFilter.h"
#include "Navigation/NavigationTypes.h"
#include "Navigation/RecastNavMeshData.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class FRecastNavMeshQueries
{
public:
    explicit FRecastNavMeshQueries(TSharedPtr<FRecastNavMeshData> navData);
    ~FRecastNavMeshQueries();
    FRecastNavMeshQueries(const FRecastNavMeshQueries&) = delete;
    FRecastNavMeshQueries& operator=(const FRecastNavMeshQueries&) = delete;

    const TSharedPtr<FRecastNavMeshData>& GetNavData() const { return m_navData; }
    bool HasNavData() const { return m_navData.IsValid() && m_navData->GetDetourMesh() != nullptr; }

    // ---- configuration ------------------------------------------------------------------------
    // Half size of the box searched around a point when a query finds its start (and end) polygon.
    const FVector& GetDefaultQueryExtent() const { return m_defaultQueryExtent; }
    void SetDefaultQueryExtent(const FVector& extent) { m_defaultQueryExtent = extent; }
    // Shared, not copied: changing it changes every query made without a filter. Not to be changed
    // while queries run on other threads (async queries copy their filter when they are queued).
    const FSharedNavQueryFilter& GetDefaultQueryFilter() const { return m_defaultFilter; }

    // ---- projection ---------------------------------------------------------------------------
    // The polygon nearest to the point inside the box of half size extent (INVALID_NAVEXTENT: the
    // default extent); INVALID_NAVNODEREF when none.
    NavNodeRef FindNearestPoly(const FVector& location, const FVector& extent, FSharedConstNavQueryFilter filter = nullptr) const;
    // The nearest point on that polygon. False (outLocation at the point, no node) when nothing is
    // within the extent.
    bool ProjectPoint(const FVector& point, FNavLocation& outLocation, const FVector& extent, FSharedConstNavQueryFilter filter = nullptr) const;

    // ---- paths --------------------------------------------------------------------------------
    // Fills outPath from start to end (both found within the default extent). Success with a full
    // path; when the goal is out of reach the path ends at the reachable point closest to it and is
    // partial: Success when bAllowPartial, else Fail. Error when start or end has no polygon.
    ENavigationQueryResult::Type FindPath(const FVector& start, const FVector& end, FNavMeshPath& outPath,
                                          FSharedConstNavQueryFilter filter = nullptr, bool bAllowPartial = true) const;
    // Whether a full path exists, without building its points.
    bool TestPath(const FVector& start, const FVector& end, FSharedConstNavQueryFilter filter = nullptr) const;

    // ---- ray ----------------------------------------------------------------------------------
    // Walks the straight line from start (projected) towards end along the mesh. True when it hits
    // the mesh's edge (a wall, a cut, an excluded polygon) first; outHitLocation is then the point on
    // that edge, else end. A start off the mesh counts as a hit at the start.
    bool Raycast(const FVector& start, const FVector& end, FVector& outHitLocation, FSharedConstNavQueryFilter filter = nullptr) const;

    // ---- random points ------------------------------------------------------------------------
    // Uniform over the whole mesh (by area).
    bool GetRandomPoint(FNavLocation& outLocation, const FRandomStream& stream, FSharedConstNavQueryFilter filter = nullptr) const;
    // Uniform over the ground within radius (horizontally) of origin that can be walked to from it.
    bool GetRandomReachablePointInRadius(const FVector& origin, float radius, FNavLocation& outLocation, const FRandomStream& stream,
                                         FSharedConstNavQueryFilter filter = nullptr) const;
    // Uniform over all ground within radius of origin, connected to it or not.
    bool GetRandomPointInNavigableRadius(const FVector& origin, float radius, FNavLocation& outLocation, const FRandomStream& stream,
                                         FSharedConstNavQueryFilter filter = nullptr) const;
    // The same three drawing from the process-wide generator (FMath::Rand), as the engine's do: as
    // repeatable as FMath's seed, game thread only.
    bool GetRandomPoint(FNavLocation& outLocation, FSharedConstNavQueryFilter filter = nullptr) const;
    bool GetRandomReachablePointInRadius(const FVector& origin, float radius, FNavLocation& outLocation,
                                         FSharedConstNavQueryFilter filter = nullptr) const;
    bool GetRandomPointInNavigableRadius(const FVector& origin, float radius, FNavLocation& outLocation,
                                         FSharedConstNavQueryFilter filter = nullptr) const;

    // ---- polygons -----------------------------------------------------------------------------
    bool GetPolysInBox(const FBox& box, TArray<NavNodeRef>& outPolys, FSharedConstNavQueryFilter filter = nullptr) const;
    // Polygons within radius (horizontally) of origin whose height range is within the default
    // extent's Z of it.
    bool GetPolysInRadius(const FVector& origin, float radius, TArray<NavNodeRef>& outPolys, FSharedConstNavQueryFilter filter = nullptr) const;
    // Polygons reachable from origin's polygon within pathDistance of walking (measured between the
    // middles of the edges crossed, areas' costs ignored).
    bool GetPolysWithinPathingDistance(const FVector& origin, float pathDistance, TArray<NavNodeRef>& outPolys,
                                       FSharedConstNavQueryFilter filter = nullptr) const;
    bool GetPolyCenter(NavNodeRef polyRef, FVector& outCenter) const;
    bool GetPolyVerts(NavNodeRef polyRef, TArray<FVector>& outVerts) const;
    bool GetPolyFlags(NavNodeRef polyRef, uint16& outFlags) const;
    bool SetPolyFlags(NavNodeRef polyRef, uint16 flags);
    bool GetPolyArea(NavNodeRef polyRef, uint8& outAreaId) const;
    bool SetPolyArea(NavNodeRef polyRef, uint8 areaId);
    // The UserId of the navigation link whose polygon this is.
    bool GetNavLinkUserId(NavNodeRef polyRef, uint32& outUserId) const;
    bool IsValidPolyRef(NavNodeRef polyRef) const;

    struct FQueryContext;

private:
    class FScopedContext;

    FQueryContext* AcquireContext() const;
    void ReleaseContext(FQueryContext* context) const;
    const FNavigationQueryFilter& ResolveFilter(const FSharedConstNavQueryFilter& filter) const;
    FVector ResolveExtent(const FVector& extent) const;
    bool PickRandomPoint(FQueryContext& context, const std::vector<uint32>& polys, const float* circleCenter, float radius,
                         const FRandomStream& stream, FNavLocation& outLocation) const;

    TSharedPtr<FRecastNavMeshData> m_navData;
    FSharedNavQueryFilter m_defaultFilter;
    FVector m_defaultQueryExtent = FVector(50.f, 50.f, 250.f);

    // One free context kept outside the lock: a lone thread asking query after query never takes it.
    mutable std::atomic<FQueryContext*> m_spareContext{nullptr};
    mutable std::mutex m_poolMutex;
    mutable std::vector<std::unique_ptr<FQueryContext>> m_contexts;
    mutable std::vector<FQueryContext*> m_freeContexts;
};
