#include "AI/Pathfinding/QRecastNavMesh.h"

#include "GameFramework/Pawn.h"

IMPLEMENT_CLASS(AQRecastNavMesh, "/Script/RKGame", CLASS_None)

bool AQRecastNavMesh::GetNearestPoly(const FVector& point, const FVector& extent, const UObject* querier, FVector& r_nearestPoint) const
{
    FNavLocation location;
    if (!ProjectPoint(point, location, extent, nullptr, querier) || !location.HasNodeRef()) return false;
    r_nearestPoint = location.Location;
    return true;
}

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
        if (!GetPolyVerts(poly, data.m_verts)) continue;
        GetPolyCenter(poly, data.m_polyCenter);
        outPolys.Add(std::move(data));
    }
}
