// Everything a navigation mesh is built from, in world space and engine axes: the static geometry as
// a triangle soup, the area each triangle belongs to, the area modifier volumes and the links. The
// world gathers it from the map; tests build it by hand.
//
// Winding: a triangle A, B, C faces up when (B - A) ^ (C - A) points up (+Z). Only faces whose normal
// is within AgentMaxSlope of up are walkable; the others still block (walls, ceilings).
#pragma once

#include "Core/Containers/Array.h"
#include "Core/Math/Box.h"
#include "Core/Math/Transform.h"
#include "Navigation/AreaNavModifier.h"
#include "Navigation/NavigationLink.h"
#include "Navigation/NavigationTypes.h"

struct FNavMeshBuildInput
{
    TArray<FVector> Vertices;
    TArray<int32> Indices;        // three per triangle
    TArray<uint8> TriangleAreas;  // one per triangle, or empty for all NavAreaIds::Default
    TArray<FAreaNavModifier> AreaModifiers;
    TArray<FNavigationLink> Links;

    // ---- adding geometry (all keep TriangleAreas in step when it is in use) -------------------
    void AddTriangle(const FVector& a, const FVector& b, const FVector& c, uint8 areaId = NavAreaIds::Default);
    // A quad a, b, c, d in order around its edge, facing as the triangle a, b, c does.
    void AddQuad(const FVector& a, const FVector& b, const FVector& c, const FVector& d, uint8 areaId = NavAreaIds::Default);
    // A closed box with outward faces: its top is walkable ground, its sides are walls.
    void AddBox(const FBox& box, uint8 areaId = NavAreaIds::Default);
    // A mesh in local space, placed by localToWorld.
    void AddMesh(const TArray<FVector>& vertices, const TArray<int32>& indices, const FTransform& localToWorld,
                 uint8 areaId = NavAreaIds::Default);

    int32 GetNumTriangles() const { return Indices.Num() / 3; }
    // The bounds of the vertices (invalid when there are none).
    FBox GetBounds() const;
    // Whether the triangles reference existing vertices and every number is finite; the reason in outError.
    bool Validate(FString& outError) const;

private:
    void AddTriangleArea(uint8 areaId, int32 count);
};
