/*
 * Builds the geometry of the shared test map and wraps the finished meshes in query objects.
 * GetQueries and GetStripQueries keep theirs in function-local statics, so callers share one mesh
 * and its default filter. A test that changes filter or polygons should build its own from
 * MakeInput and MakeSettings.
 */
#include "NavTestMap.h"

#include "Navigation/NavMeshBuilder.h"

namespace NavTestMap
{
FNavMeshBuildInput MakeInput(bool bWithRamp)
{
    FNavMeshBuildInput input;
    const float f = FloorHalfSize;
    input.AddQuad(FVector(-f, -f, 0), FVector(f, -f, 0), FVector(f, f, 0), FVector(-f, f, 0));
    const float b = BuildingHalfSize;
    input.AddBox(FBox(FVector(-b, -b, 0), FVector(b, b, 400)));
    input.AddBox(FBox(FVector(1200, -300, 0), FVector(1800, 300, PlatformHeight)));
    if (bWithRamp)
    {
        // Rises 200 over a run of 600, about 18 degrees, and its top edge lies on the platform's
        // west edge so the two surfaces join.
        input.AddQuad(FVector(600, -300, 0), FVector(1200, -300, PlatformHeight), FVector(1200, 300, PlatformHeight), FVector(600, 300, 0));
    }
    input.AddQuad(FVector(3000, -300, 0), FVector(3600, -300, 0), FVector(3600, 300, 0), FVector(3000, 300, 0));
    return input;
}

FBox GetStripBox() { return FBox(FVector(-1800, -100, -50), FVector(-600, 100, 50)); }

FNavMeshBuildSettings MakeSettings() { return FNavMeshBuildSettings(); }

TSharedPtr<FRecastNavMeshQueries> GetQueries()
{
    static TSharedPtr<FRecastNavMeshQueries> queries =
        MakeShared<FRecastNavMeshQueries>(FNavMeshBuilder::Build(MakeInput(), MakeSettings()));
    return queries;
}

TSharedPtr<FRecastNavMeshQueries> GetStripQueries()
{
    static TSharedPtr<FRecastNavMeshQueries> queries = [] {
        FNavMeshBuildInput input = MakeInput();
        input.AreaModifiers.Add(FAreaNavModifier(GetStripBox(), StripAreaId));
        return TSharedPtr<FRecastNavMeshQueries>(MakeShared<FRecastNavMeshQueries>(FNavMeshBuilder::Build(input, MakeSettings())));
    }();
    return queries;
}

bool SegmentEntersRectXY(const FVector& a, const FVector& b, const FVector2D& min, const FVector2D& max)
{
    // A 1000 cm segment gives 200 steps of 5 cm. The minimum of 1 keeps the division below valid
    // for segments shorter than 5 cm.
    const int32 steps = FMath::Max(1, static_cast<int32>((b - a).Size2D() / 5.f));
    for (int32 i = 0; i <= steps; ++i)
    {
        const FVector p = a + (b - a) * (static_cast<float>(i) / steps);
        if (p.X > min.X && p.X < max.X && p.Y > min.Y && p.Y < max.Y) return true;
    }
    return false;
}
}
