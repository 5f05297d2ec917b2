// AQRecastNavMesh: the game's navigation mesh; the game mode registers the world's main one with the
// AI world. It adds the nearest-point question the AI's cheap movement asks every step.
#pragma once

#include "Navigation/RecastNavMesh.h"
#include "QPlayerControllerAIDebugData.h"

class APawn;

class AQRecastNavMesh : public ARecastNavMesh
{
    DECLARE_CLASS(AQRecastNavMesh, ARecastNavMesh)

public:
    using Super::Super;

    // Whether a polygon of the mesh lies within the box of half size extent around point; then
    // r_nearestPoint is the nearest point on it (else left as it is). querier [opt]: who asks.
    bool GetNearestPoly(const FVector& point, const FVector& extent, const UObject* querier, FVector& r_nearestPoint) const;
    // Replaces outPolys with the polygons within radius of the pawn's location (none without a pawn
    // or a mesh), at most maxPolys of them. Links are not part of this mesh: none are listed.
    void GetNavPolysDebugData(TArray<FQS_AIPathPolyDebugData>& outPolys, float radius, const APawn* pawn, int32 maxPolys) const;
};
