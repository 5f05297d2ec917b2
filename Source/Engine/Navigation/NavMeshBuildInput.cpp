/*
 * Gathers triangles into one vertex and one index array and checks the finished input before a
 * build. The methods that add geometry append vertices, then indices offset by the vertex count
 * they found, and last call AddTriangleArea, which reads the new triangle count. The arrays are
 * public and may also be filled by hand, so Validate tests sizes, ranges and numbers without
 * assuming how they got there.
 */
#include "Navigation/NavMeshBuildInput.h"

#include <cmath>

namespace
{
bool IsFiniteVector(const FVector& v) { return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z); }
}

// Runs after the indices are in, since it subtracts count from the new total to find how many
// triangles came before. After four default triangles, a quad of area 5 makes six: four Default
// entries are filled in, then two 5s. From then on default triangles get an entry too, which keeps
// one area per triangle.
void FNavMeshBuildInput::AddTriangleArea(uint8 areaId, int32 count)
{
    // areas stay implicit (empty) until a triangle needs a non-default one
    const int32 trianglesBefore = GetNumTriangles() - count;
    if (TriangleAreas.Num() == 0 && areaId == NavAreaIds::Default) return;
    if (TriangleAreas.Num() == 0)
    {
        for (int32 i = 0; i < trianglesBefore; ++i) TriangleAreas.Add(NavAreaIds::Default);
    }
    for (int32 i = 0; i < count; ++i) TriangleAreas.Add(areaId);
}

void FNavMeshBuildInput::AddTriangle(const FVector& a, const FVector& b, const FVector& c, uint8 areaId)
{
    const int32 base = Vertices.Num();
    Vertices.Add(a);
    Vertices.Add(b);
    Vertices.Add(c);
    Indices.Add(base);
    Indices.Add(base + 1);
    Indices.Add(base + 2);
    AddTriangleArea(areaId, 1);
}

void FNavMeshBuildInput::AddQuad(const FVector& a, const FVector& b, const FVector& c, const FVector& d, uint8 areaId)
{
    const int32 base = Vertices.Num();
    Vertices.Add(a);
    Vertices.Add(b);
    Vertices.Add(c);
    Vertices.Add(d);
    // Both triangles share the diagonal from a to c and are wound alike; with base 8 the indices
    // are 8, 9, 10 and 8, 10, 11.
    const int32 quad[6] = {0, 1, 2, 0, 2, 3};
    for (int32 i : quad) Indices.Add(base + i);
    AddTriangleArea(areaId, 2);
}

void FNavMeshBuildInput::AddBox(const FBox& box, uint8 areaId)
{
    const FVector& lo = box.Min;
    const FVector& hi = box.Max;
    // The digits stand for X, Y and Z, 0 for the low side and 1 for the high one. Corner order
    // decides the facing: the top's first triangle gives +X ^ (+X +Y), which is +Z.
    const FVector c000(lo.X, lo.Y, lo.Z), c100(hi.X, lo.Y, lo.Z), c110(hi.X, hi.Y, lo.Z), c010(lo.X, hi.Y, lo.Z);
    const FVector c001(lo.X, lo.Y, hi.Z), c101(hi.X, lo.Y, hi.Z), c111(hi.X, hi.Y, hi.Z), c011(lo.X, hi.Y, hi.Z);
    AddQuad(c001, c101, c111, c011, areaId);  // top, up
    AddQuad(c000, c010, c110, c100, areaId);  // bottom, down
    AddQuad(c000, c100, c101, c001, areaId);  // -Y
    AddQuad(c100, c110, c111, c101, areaId);  // +X
    AddQuad(c110, c010, c011, c111, areaId);  // +Y
    AddQuad(c010, c000, c001, c011, areaId);  // -X
}

// The index order is kept, so a localToWorld that mirrors turns the faces over unless the caller
// swaps two indices of each triangle.
void FNavMeshBuildInput::AddMesh(const TArray<FVector>& vertices, const TArray<int32>& indices, const FTransform& localToWorld, uint8 areaId)
{
    const int32 base = Vertices.Num();
    for (const FVector& v : vertices) Vertices.Add(localToWorld.TransformPosition(v));
    // Leftover indices are dropped: 7 indices give 2 triangles and copy 6.
    const int32 triangles = indices.Num() / 3;
    for (int32 i = 0; i < triangles * 3; ++i) Indices.Add(base + indices[i]);
    AddTriangleArea(areaId, triangles);
}

FBox FNavMeshBuildInput::GetBounds() const
{
    FBox bounds;
    for (const FVector& v : Vertices) bounds += v;
    return bounds;
}

bool FNavMeshBuildInput::Validate(FString& outError) const
{
    // Comes before the area count is compared, because GetNumTriangles rounds down and would hide
    // a partial triangle.
    if (Indices.Num() % 3 != 0)
    {
        outError = FString::Printf("%d indices do not make whole triangles", Indices.Num());
        return false;
    }
    if (TriangleAreas.Num() != 0 && TriangleAreas.Num() != GetNumTriangles())
    {
        outError = FString::Printf("%d triangle areas for %d triangles", TriangleAreas.Num(), GetNumTriangles());
        return false;
    }
    for (int32 i = 0; i < Vertices.Num(); ++i)
    {
        if (!IsFiniteVector(Vertices[i]))
        {
            outError = FString::Printf("vertex %d is not finite", i);
            return false;
        }
    }
    for (int32 i = 0; i < Indices.Num(); ++i)
    {
        if (Indices[i] < 0 || Indices[i] >= Vertices.Num())
        {
            outError = FString::Printf("index %d (%d) is outside the %d vertices", i, Indices[i], Vertices.Num());
            return false;
        }
    }
    for (const uint8 area : TriangleAreas)
    {
        // Null is accepted by name, even where it lies above MaxUsable.
        if (area > NavAreaIds::MaxUsable && area != NavAreaIds::Null)
        {
            outError = FString::Printf("triangle area %d is not an area id", area);
            return false;
        }
    }
    for (int32 i = 0; i < AreaModifiers.Num(); ++i)
    {
        const FAreaNavModifier& modifier = AreaModifiers[i];
        bool finite = std::isfinite(modifier.MinZ) && std::isfinite(modifier.MaxZ);
        for (const FVector& p : modifier.Footprint) finite = finite && IsFiniteVector(p);
        if (!modifier.IsValid() || !finite || (modifier.AreaId > NavAreaIds::MaxUsable && modifier.AreaId != NavAreaIds::Null))
        {
            outError = FString::Printf("area modifier %d is not a convex volume with an area id", i);
            return false;
        }
    }
    for (int32 i = 0; i < Links.Num(); ++i)
    {
        const FNavigationLink& link = Links[i];
        // Links get no such exception for Null, and a zero snap radius is refused along with a
        // negative one.
        if (!IsFiniteVector(link.Left) || !IsFiniteVector(link.Right) || !std::isfinite(link.SnapRadius) || link.SnapRadius <= 0.f ||
            link.AreaId > NavAreaIds::MaxUsable)
        {
            outError = FString::Printf("navigation link %d has bad ends, snap radius or area", i);
            return false;
        }
    }
    return true;
}
