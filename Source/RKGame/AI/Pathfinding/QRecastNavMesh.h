// AQRecastNavMesh: the game's navigation mesh; it registers itself with the AI world (and the
// navigation system) as it initialises. It gives the game's areas their fixed ids (door 1, ledge 2, shelf 3) and adds the
// questions the AI asks: the nearest point its cheap movement asks every step, whether a point stands
// on a flagged (hazard) polygon, a way out of a hazard, a clear spot around, a random point in a ring.
// Every query takes the caller's filter (null: the mesh's default one) and never changes it.
#pragma once

#include "Navigation/RecastNavMesh.h"
#include "AI/Debug/QPlayerControllerAIDebugData.h"

class APawn;

class AQRecastNavMesh : public ARecastNavMesh
{
    DECLARE_CLASS(AQRecastNavMesh, ARecastNavMesh)

public:
    using Super::Super;

    // Registers the mesh with the AI world under its agent index, then with the navigation system.
    void PreInitializeComponents() override;

    // 1, 2, 3 for the game's door, ledge and shelf areas; the engine's choice for every other class.
    int32 GetNewAreaID(const UClass* areaClass) const override;

    // Whether a polygon of the mesh lies within the box of half size extent around point; then
    // r_nearestPoint is the nearest point on it (else left as it is). querier [opt]: who asks.
    bool GetNearestPoly(const FVector& point, const FVector& extent, const UObject* querier, FVector& r_nearestPoint) const;
    // The polygon nearest to point within extent (the zero vector: the default query extent).
    bool FindNearestPolyWithExtent(const FVector& point, NavNodeRef& outPolygon, const UObject* querier, FSharedConstNavQueryFilter filter,
                                   const FVector& extent) const;
    // Whether location stands on a polygon whose flags the filter excludes (found ignoring those
    // flags); false when the filter excludes nothing. outPolygon: the polygon found.
    bool IsOnExcludedPoly(const FVector& location, FSharedConstNavQueryFilter filter, NavNodeRef& outPolygon, const UObject* querier) const;
    // Out of a hazard when origin stands on an excluded polygon (FindEscapeLocation), else a clear
    // spot distance away (FindClearLocationAround). facing [zero: none] turns the directions tried.
    bool FindOpenLocation(const FVector& origin, const FVector& facing, FVector& outLocation, float distance, FSharedConstNavQueryFilter filter,
                          const UObject* querier) const;
    // The first of eight points 350 away (facing first when given) that a mesh ray reaches and whose
    // line from origin stays clear of every hazard on startPolygon (AI world's path-flag manager).
    bool FindEscapeLocation(NavNodeRef startPolygon, const FVector& origin, FNavLocation& outLocation, FSharedConstNavQueryFilter filter,
                            const FVector& facing, const UObject* querier) const;
    // The first of eight points distance away that a mesh ray from origin reaches unobstructed.
    bool FindClearLocationAround(const FVector& origin, float distance, FVector& outLocation, const FVector& facing, const UObject* querier,
                                 FSharedConstNavQueryFilter filter) const;
    // A navigable point whose horizontal distance from origin lies in [minRadius, maxRadius] (four
    // draws), or the way out when origin stands on an excluded polygon.
    bool GetRandomPointInRing(const FVector& origin, float minRadius, float maxRadius, FVector& outLocation, const UObject* querier,
                              FSharedConstNavQueryFilter filter) const;
    // Replaces outPolys with the polygons within radius of the pawn's location (none without a pawn
    // or a mesh), at most maxPolys of them. Links are not part of this mesh: none are listed.
    void GetNavPolysDebugData(TArray<FQS_AIPathPolyDebugData>& outPolys, float radius, const APawn* pawn, int32 maxPolys) const;
};
