#include "AI/Pathfinding/QRecastNavMesh.h"

IMPLEMENT_CLASS(AQRecastNavMesh, "/Script/RKGame", CLASS_None)

bool AQRecastNavMesh::GetNearestPoly(const FVector& point, const FVector& extent, const UObject* querier, FVector& r_nearestPoint) const
{
    FNavLocation location;
    if (!ProjectPoint(point, location, extent, nullptr, querier) || !location.HasNodeRef()) return false;
    r_nearestPoint = location.Location;
    return true;
}
