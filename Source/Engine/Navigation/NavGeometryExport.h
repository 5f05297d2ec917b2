// Turns a level's static geometry into the triangle soup the navigation mesh is built from, every
// triangle facing out of its solid (up for ground): a box becomes its 12 triangles, a convex hull
// the triangles of its hull faces (points inside the hull are ignored), a triangle mesh is taken as
// given. Mirroring transforms (a negative scale) keep the faces pointing out.
#pragma once

#include "Engine/Level.h"
#include "Navigation/NavMeshBuildInput.h"

class FNavGeometryExport
{
public:
    static void ExportShape(const FWorldGeometryShape& shape, FNavMeshBuildInput& input);
    static void ExportLevel(const ULevel& level, FNavMeshBuildInput& input);
    // The outward triangles of the convex hull of points (world space), three indices each into
    // points; empty when the points span no volume.
    static TArray<int32> ConvexHullTriangles(const TArray<FVector>& points);
};
