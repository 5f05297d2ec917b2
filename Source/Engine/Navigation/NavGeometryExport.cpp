/*
 * Turns a level's static shapes into triangles for the navigation mesh build, choosing a route by
 * shape type. Boxes and triangle meshes go through AddTriangles with their transform, which
 * corrects the winding of mirrored ones. Convex hulls are moved to world space first and
 * triangulated there, so they are added with an identity transform.
 */
#include "Navigation/NavGeometryExport.h"

#include <utility>

namespace
{
// A transform mirrors when its scale flips an odd number of axes; its triangles then turn inside out.
bool IsMirrored(const FTransform& transform)
{
    const FVector scale = transform.GetScale3D();
    // A scale of (-1, 1, 1) gives -1 and mirrors; (-1, -1, 1) gives 1 and is only a half turn.
    return scale.X * scale.Y * scale.Z < 0.f;
}

void AddTriangles(const TArray<FVector>& localVertices, const TArray<int32>& indices, const FTransform& transform, FNavMeshBuildInput& input)
{
    if (!IsMirrored(transform))
    {
        input.AddMesh(localVertices, indices, transform);
        return;
    }
    TArray<int32> flipped = indices;
    // Swapping two corners reverses a triangle, (0, 1, 2) becoming (0, 2, 1), which cancels the
    // mirroring. The bound leaves an incomplete last triple untouched.
    for (int32 i = 0; i + 2 < flipped.Num(); i += 3) std::swap(flipped[i + 1], flipped[i + 2]);
    input.AddMesh(localVertices, flipped, transform);
}

void ExportBox(const FWorldGeometryShape& shape, FNavMeshBuildInput& input)
{
    const FVector& e = shape.BoxExtent;
    // corners: bit 0 X, bit 1 Y, bit 2 Z (set = the positive side)
    TArray<FVector> corners;
    for (int32 i = 0; i < 8; ++i) corners.Add(FVector(i & 1 ? e.X : -e.X, i & 2 ? e.Y : -e.Y, i & 4 ? e.Z : -e.Z));
    // each face as a quad counter-clockwise seen from outside
    const int32 quads[6][4] = {
        {4, 5, 7, 6},  // +Z
        {0, 2, 3, 1},  // -Z
        {0, 1, 5, 4},  // -Y
        {1, 3, 7, 5},  // +X
        {3, 2, 6, 7},  // +Y
        {2, 0, 4, 6},  // -X
    };
    TArray<int32> indices;
    for (const auto& q : quads)
    {
        // The quad {4, 5, 7, 6} becomes 4, 5, 7 and 4, 7, 6, both with the quad's winding.
        const int32 tri[6] = {q[0], q[1], q[2], q[0], q[2], q[3]};
        for (int32 i : tri) indices.Add(i);
    }
    AddTriangles(corners, indices, shape.Transform, input);
}

void ExportConvex(const FWorldGeometryShape& shape, FNavMeshBuildInput& input)
{
    TArray<FVector> world;
    // Working in world space needs no mirror check, because the hull routine finds the outward
    // side from the points themselves.
    for (const FVector& p : shape.Vertices) world.Add(shape.Transform.TransformPosition(p));
    const TArray<int32> indices = FNavGeometryExport::ConvexHullTriangles(world);
    // An empty result skips this one shape; the rest of the level is still exported.
    if (indices.Num() == 0)
    {
        UE_LOG(LogNavigation, Warning, "Navigation: convex hull %s spans no volume; left out", *shape.Name.ToString());
        return;
    }
    input.AddMesh(world, indices, FTransform::Identity);
}
}

// Tries every triple of points as a face plane and keeps those with all points on one side, then
// triangulates each face once. The indices returned refer to the input array. Work grows with
// about the fourth power of the point count: 32 points make 4960 triples, and a triple that spans
// a plane is tested against all 32 points.
TArray<int32> FNavGeometryExport::ConvexHullTriangles(const TArray<FVector>& points)
{
    TArray<int32> result;
    const int32 n = points.Num();
    if (n < 4) return result;
    FBox bounds;
    for (const FVector& p : points) bounds += p;
    // Grows with the size of the hull to absorb rounding: a diagonal of 1000 gives 0.01, and below
    // 100 the floor of 0.001 applies.
    const float tolerance = FMath::Max(1e-3f, (bounds.Max - bounds.Min).Size() * 1e-5f);

    struct FPlaneFound
    {
        FVector Normal;
        float D;
    };
    TArray<FPlaneFound> planes;
    for (int32 i = 0; i < n; ++i)
    {
        for (int32 j = i + 1; j < n; ++j)
        {
            for (int32 k = j + 1; k < n; ++k)
            {
                FVector normal = (points[j] - points[i]) ^ (points[k] - points[i]);
                const float length = normal.Size();
                // A tiny cross product means the three points are nearly on one line and span no
                // plane; skipping them also avoids dividing by almost zero.
                if (length < tolerance * tolerance) continue;
                normal /= length;
                float d = normal | points[i];
                float above = -FLT_MAX, below = FLT_MAX;
                for (const FVector& p : points)
                {
                    const float distance = (normal | p) - d;
                    above = FMath::Max(above, distance);
                    below = FMath::Min(below, distance);
                }
                if (above > tolerance && below < -tolerance) continue;  // points on both sides: no face
                if (above <= tolerance && below >= -tolerance) return TArray<int32>();  // all on one plane: no volume
                if (above > tolerance)
                {
                    normal = -normal;  // the others lie above: the outside is the other way
                    // The offset changes sign with the normal so that both still describe the same
                    // plane.
                    d = -d;
                }
                bool known = false;
                for (const FPlaneFound& plane : planes)
                {
                    // Several triples can find the same face, four of them for a box side. Without
                    // this test its triangles would be added once per triple.
                    if ((plane.Normal | normal) > 1.f - 1e-4f && FMath::Abs(plane.D - d) <= tolerance) known = true;
                }
                if (known) continue;
                planes.Add({normal, d});

                // the face: every point on the plane, ordered counter-clockwise around the outward normal
                const FVector u = (FMath::Abs(normal.Z) < 0.9f ? FVector(0, 0, 1) ^ normal : FVector(1, 0, 0) ^ normal).GetSafeNormal();
                // With this order u ^ v points along the normal, so counter-clockwise in (u, v) is
                // counter-clockwise around the outward side.
                const FVector v = normal ^ u;
                struct FFacePoint
                {
                    float U, V;
                    int32 Index;
                };
                TArray<FFacePoint> face;
                for (int32 p = 0; p < n; ++p)
                {
                    // Gathers all points on the plane, not just the triple, so a face with many
                    // corners is handled whole.
                    if (FMath::Abs((normal | points[p]) - d) <= tolerance) face.Add({points[p] | u, points[p] | v, p});
                }
                face.Sort([](const FFacePoint& a, const FFacePoint& b) { return a.U < b.U || (a.U == b.U && a.V < b.V); });
                // monotone chain: lower then upper hull, counter-clockwise in (u, v)
                auto cross = [](const FFacePoint& o, const FFacePoint& a, const FFacePoint& b) {
                    return (a.U - o.U) * (b.V - o.V) - (a.V - o.V) * (b.U - o.U);
                };
                TArray<FFacePoint> hull;
                for (int32 pass = 0; pass < 2; ++pass)
                {
                    // Marks where this pass begins, so the second pass cannot pop points that the
                    // first one kept.
                    const int32 start = hull.Num();
                    for (int32 s = 0; s < face.Num(); ++s)
                    {
                        const FFacePoint& p = face[pass == 0 ? s : face.Num() - 1 - s];
                        while (hull.Num() >= start + 2 && cross(hull[hull.Num() - 2], hull[hull.Num() - 1], p) <= 0.f) hull.Pop();
                        hull.Add(p);
                    }
                    hull.Pop();  // the chain's last point starts the other one
                }
                // Fans out from the first corner: four corners give 0, 1, 2 and 0, 2, 3, and m
                // corners give m - 2 triangles.
                for (int32 t = 1; t + 1 < hull.Num(); ++t)
                {
                    result.Add(hull[0].Index);
                    result.Add(hull[t].Index);
                    result.Add(hull[t + 1].Index);
                }
            }
        }
    }
    return result;
}

void FNavGeometryExport::ExportShape(const FWorldGeometryShape& shape, FNavMeshBuildInput& input)
{
    // A type outside these three cases adds nothing.
    switch (shape.Type)
    {
    case EWorldGeometryType::Box:
        ExportBox(shape, input);
        break;
    case EWorldGeometryType::ConvexHull:
        ExportConvex(shape, input);
        break;
    case EWorldGeometryType::TriangleMesh:
        // The mesh's own winding is taken as given and only reversed for a mirroring transform.
        AddTriangles(shape.Vertices, shape.Indices, shape.Transform, input);
        break;
    }
}

void FNavGeometryExport::ExportLevel(const ULevel& level, FNavMeshBuildInput& input)
{
    // The input is not cleared here, and shapes are handed over in the level's order.
    for (const FWorldGeometryShape& shape : level.StaticGeometry) ExportShape(shape, input);
}
