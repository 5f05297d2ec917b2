/*
 * Registers the mesh with the AI world and the navigation system, then answers position queries on
 * it. The searches for a free spot share one scheme: they first test whether the origin lies on a
 * polygon whose flags the filter excludes. If it does, an escape probe looks past the exclusion
 * for a way out; otherwise straight rays or random points are tried under the filter itself.
 * Position results are only meaningful when the call returns true.
 */
#include "AI/Pathfinding/QRecastNavMesh.h"

#include "AI/Pathfinding/QAIPathFlagManagerComponent.h"
#include "AI/Pathfinding/QNavAreaDefinitions.h"
#include "AI/World/QAIWorld.h"
#include "GameFramework/Pawn.h"
#include "Navigation/NavigationSystem.h"

IMPLEMENT_CLASS(AQRecastNavMesh, "/Script/RKGame", CLASS_None)

void AQRecastNavMesh::PreInitializeComponents()
{
    Super::PreInitializeComponents();
    // the AI world knows the meshes before any agent asks for one
    if (AQAIWorld* aiWorld = AQAIWorld::GetInstance(this)) aiWorld->RegisterNavMesh(this);
    if (UNavigationSystem* navigation = UNavigationSystem::GetNavigationSystem(this)) navigation->RequestRegistration(this);
}

// On failure r_nearestPoint keeps the caller's value. A projection without a polygon behind it
// counts as a failure too.
bool AQRecastNavMesh::GetNearestPoly(const FVector& point, const FVector& extent, const UObject* querier, FVector& r_nearestPoint) const
{
    FNavLocation location;
    if (!ProjectPoint(point, location, extent, nullptr, querier) || !location.HasNodeRef()) return false;
    r_nearestPoint = location.Location;
    return true;
}

// The list is emptied before any check, so a null pawn or a mesh without data leaves it empty
// rather than stale.
void AQRecastNavMesh::GetNavPolysDebugData(TArray<FQS_AIPathPolyDebugData>& outPolys, float radius, const APawn* pawn, int32 maxPolys) const
{
    outPolys.Reset();
    if (!pawn || !HasValidNavmesh()) return;
    TArray<NavNodeRef> polys;
    if (!GetPolysInRadius(pawn->GetActorLocation(), radius, polys)) return;
    for (NavNodeRef poly : polys)
    {
        if (outPolys.Num() >= maxPolys) break;
        FQS_AIPathPolyDebugData data;
        // Polygons without vertices are skipped and do not count towards maxPolys, which limits
        // the entries written, not the polygons looked at.
        if (!GetPolyVerts(poly, data.m_verts)) continue;
        GetPolyCenter(poly, data.m_polyCenter);
        outPolys.Add(std::move(data));
    }
}

namespace
{
constexpr float EscapeDistance = 350.0f;
constexpr float EscapeMargin = 50.0f;
// The order is the priority, since the first direction that passes wins: straight ahead comes
// first, and the way back is tried late.
const FVector EscapeDirections[8] = {{1, 0, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {0, 1, 0}, {-0.5f, 0.5f, 0}, {-1, 0, 0}, {-0.5f, -0.5f, 0}, {0, -1, 0}};
const FVector ClearDirections[8] = {{1, 0, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, {-0.5f, -0.5f, 0}};

// Turns a table direction into the frame of facing; a zero facing keeps the world axes.
// Normalising gives diagonals full length: (0.5, 0.5, 0) becomes about (0.707, 0.707, 0), so a 350
// probe ends about 247 along each axis and not 175.
FVector NavMeshDirection(const FVector& direction, const FVector& facing)
{
    const FVector turned = facing.IsZero() ? direction : facing.Rotation().RotateVector(direction);
    return turned.GetSafeNormal();
}

// A copy of the filter (or of the mesh's default one) that excludes nothing.
FSharedNavQueryFilter UnexcludedFilter(const ARecastNavMesh& navMesh, const FSharedConstNavQueryFilter& filter)
{
    // Filters are shared, so the flags are cleared on a copy; clearing them in place would lift
    // the exclusion for every other holder.
    FSharedNavQueryFilter copy = MakeShared<FNavigationQueryFilter>(filter.IsValid() ? *filter : *navMesh.GetDefaultQueryFilter());
    copy->SetExcludeFlags(0);
    return copy;
}
}

// The three game areas must get the ids the cost profiles refer to; other classes are numbered by
// the base class.
int32 AQRecastNavMesh::GetNewAreaID(const UClass* areaClass) const
{
    if (areaClass == UQNavAreaDefinitionDoor::StaticClass()) return UQNavAreaDefinitionDoor::AreaId;
    if (areaClass == UQNavAreaDefinitionLedge::StaticClass()) return UQNavAreaDefinitionLedge::AreaId;
    if (areaClass == UQNavAreaDefinitionShelf::StaticClass()) return UQNavAreaDefinitionShelf::AreaId;
    return Super::GetNewAreaID(areaClass);
}

// A zero extent selects the mesh's default query extent.
bool AQRecastNavMesh::FindNearestPolyWithExtent(const FVector& point, NavNodeRef& outPolygon, const UObject* querier, FSharedConstNavQueryFilter filter,
                                                const FVector& extent) const
{
    outPolygon = FindNearestPoly(point, extent.IsZero() ? GetDefaultQueryExtent() : extent, filter, querier);
    return outPolygon != INVALID_NAVNODEREF;
}

// True when the polygon nearest to the location has at least one excluded flag; excluded flags 4
// against polygon flags 5 leave 4, so it matches. When the filter excludes nothing, outPolygon
// stays invalid. Otherwise it holds the polygon found, even if the answer is false.
bool AQRecastNavMesh::IsOnExcludedPoly(const FVector& location, FSharedConstNavQueryFilter filter, NavNodeRef& outPolygon, const UObject* querier) const
{
    outPolygon = INVALID_NAVNODEREF;
    const FSharedConstNavQueryFilter used = GetQueryFilter(filter);
    const uint16 excluded = used->GetExcludeFlags();
    if (excluded == 0) return false;
    // The search must ignore the exclusion, because under the original filter it would pass over
    // the very polygon being tested for.
    outPolygon = FindNearestPoly(location, GetDefaultQueryExtent(), UnexcludedFilter(*this, used), querier);
    uint16 flags = 0;
    return outPolygon != INVALID_NAVNODEREF && GetPolyFlags(outPolygon, flags) && (flags & excluded) != 0;
}

// The distance applies only when the origin is not on excluded ground; an escape uses its own
// fixed EscapeDistance.
bool AQRecastNavMesh::FindOpenLocation(const FVector& origin, const FVector& facing, FVector& outLocation, float distance,
                                       FSharedConstNavQueryFilter filter, const UObject* querier) const
{
    NavNodeRef polygon = INVALID_NAVNODEREF;
    if (IsOnExcludedPoly(origin, filter, polygon, querier))
    {
        FNavLocation escape;
        const bool found = FindEscapeLocation(polygon, origin, escape, filter, facing, querier);
        outLocation = found ? escape.Location : FVector::ZeroVector;
        return found;
    }
    return FindClearLocationAround(origin, distance, outLocation, facing, querier, filter);
}

// Probes the eight directions for an end point the mesh reaches in a straight line and the flag
// manager does not object to. Needs a filter and the AI world's flag manager; without either it
// fails with an empty location.
bool AQRecastNavMesh::FindEscapeLocation(NavNodeRef startPolygon, const FVector& origin, FNavLocation& outLocation, FSharedConstNavQueryFilter filter,
                                         const FVector& facing, const UObject* querier) const
{
    outLocation = FNavLocation();
    const AQAIWorld* aiWorld = AQAIWorld::GetInstance(this);
    const UQAIPathFlagManagerComponent* flags = aiWorld ? aiWorld->m_pathFlagManager : nullptr;
    if (!flags || !filter.IsValid()) return false;
    const FSharedNavQueryFilter unexcluded = UnexcludedFilter(*this, filter);
    for (const FVector& direction : EscapeDirections)
    {
        const FVector end = origin + NavMeshDirection(direction, facing) * EscapeDistance;
        FVector hit;
        // A hit means the mesh ends or is blocked before the end point. The unexcluded filter lets
        // the ray leave the excluded polygon it starts on.
        if (Raycast(origin, end, hit, unexcluded, querier)) continue;
        FVector intrusion;
        // A true answer rules the direction out; the point written to intrusion is not used.
        if (flags->GetAlternativeGoal(this, startPolygon, origin, end, EscapeMargin, intrusion)) continue;
        outLocation = FNavLocation(end, startPolygon);
        return true;
    }
    return false;
}

// Unlike the escape probe, the rays run under the caller's filter, so the whole straight line must
// be open to that agent.
bool AQRecastNavMesh::FindClearLocationAround(const FVector& origin, float distance, FVector& outLocation, const FVector& facing, const UObject* querier,
                                              FSharedConstNavQueryFilter filter) const
{
    for (const FVector& direction : ClearDirections)
    {
        const FVector end = origin + NavMeshDirection(direction, facing) * distance;
        FVector hit;
        if (Raycast(origin, end, hit, filter, querier)) continue;
        outLocation = end;
        return true;
    }
    outLocation = FVector::ZeroVector;
    return false;
}

// Gives a random reachable point between the two radii, measured horizontally. From excluded
// ground a successful escape is returned instead, and the radii do not apply to it; if the escape
// fails, the random search still runs.
bool AQRecastNavMesh::GetRandomPointInRing(const FVector& origin, float minRadius, float maxRadius, FVector& outLocation, const UObject* querier,
                                           FSharedConstNavQueryFilter filter) const
{
    const FSharedConstNavQueryFilter used = GetQueryFilter(filter);
    NavNodeRef polygon = INVALID_NAVNODEREF;
    if (used->GetExcludeFlags() != 0 && IsOnExcludedPoly(origin, used, polygon, querier))
    {
        FNavLocation escape;
        if (FindEscapeLocation(polygon, origin, escape, used, FVector::ZeroVector, querier))
        {
            outLocation = escape.Location;
            return true;
        }
    }
    // The engine picks from the whole disc, so points too near the origin are drawn again. With
    // radii 300 and 500, a point 200 away gives 40000, below 90000, and is rejected. After four
    // tries the call fails, even if the ring has walkable ground.
    for (int32 attempt = 0; attempt < 4; ++attempt)
    {
        FNavLocation point;
        if (!GetRandomPointInNavigableRadius(origin, maxRadius, point, used, querier)) continue;
        const float distanceSquared = FVector::DistSquared2D(origin, point.Location);
        if (distanceSquared >= minRadius * minRadius && distanceSquared <= maxRadius * maxRadius)
        {
            outLocation = point.Location;
            return true;
        }
    }
    outLocation = FVector::ZeroVector;
    return false;
}
