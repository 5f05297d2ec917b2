/*
 * Builds the prism a modifier volume covers and reports its bounds. A world box gives its
 * footprint directly, while a placed local box has its eight corners transformed and flattened
 * through ConvexHull2D. Height is kept apart in MinZ and MaxZ, so footprint points carry a Z of 0.
 */
#include "Navigation/AreaNavModifier.h"

#include <algorithm>
#include <vector>

FAreaNavModifier::FAreaNavModifier(const FBox& worldBox, uint8 areaId) : MinZ(worldBox.Min.Z), MaxZ(worldBox.Max.Z), AreaId(areaId)
{
    // Corners run counter-clockwise from the minimum: a 2 by 1 box at the origin gives (0,0),
    // (2,0), (2,1), (0,1).
    Footprint.Add(FVector(worldBox.Min.X, worldBox.Min.Y, 0.f));
    Footprint.Add(FVector(worldBox.Max.X, worldBox.Min.Y, 0.f));
    Footprint.Add(FVector(worldBox.Max.X, worldBox.Max.Y, 0.f));
    Footprint.Add(FVector(worldBox.Min.X, worldBox.Max.Y, 0.f));
}

FAreaNavModifier::FAreaNavModifier(const FBox& localBox, const FTransform& localToWorld, uint8 areaId) : AreaId(areaId)
{
    TArray<FVector> corners;
    MinZ = FLT_MAX;
    MaxZ = -FLT_MAX;
    for (int32 i = 0; i < 8; ++i)
    {
        // Bits 0, 1 and 2 of i pick the maximum side on X, Y and Z, so i = 5 takes Max.X, Min.Y,
        // Max.Z.
        const FVector local((i & 1) ? localBox.Max.X : localBox.Min.X, (i & 2) ? localBox.Max.Y : localBox.Min.Y,
                            (i & 4) ? localBox.Max.Z : localBox.Min.Z);
        const FVector world = localToWorld.TransformPosition(local);
        corners.Add(world);
        MinZ = FMath::Min(MinZ, world.Z);
        MaxZ = FMath::Max(MaxZ, world.Z);
    }
    Footprint = ConvexHull2D(corners);
}

FBox FAreaNavModifier::GetBounds() const
{
    if (!IsValid()) return FBox();
    FVector lo(FLT_MAX, FLT_MAX, MinZ);
    FVector hi(-FLT_MAX, -FLT_MAX, MaxZ);
    for (const FVector& p : Footprint)
    {
        lo.X = FMath::Min(lo.X, p.X);
        lo.Y = FMath::Min(lo.Y, p.Y);
        hi.X = FMath::Max(hi.X, p.X);
        hi.Y = FMath::Max(hi.Y, p.Y);
    }
    return FBox(lo, hi);
}

// Points on one line come back as their two ends, which IsValid then rejects.
TArray<FVector> FAreaNavModifier::ConvexHull2D(const TArray<FVector>& points)
{
    // Andrew's monotone chain
    std::vector<FVector> sorted;
    for (const FVector& p : points) sorted.push_back(FVector(p.X, p.Y, 0.f));
    // Sorting puts equal points side by side, as std::unique needs, and gives the chain its
    // left-to-right order.
    std::sort(sorted.begin(), sorted.end(), [](const FVector& a, const FVector& b) { return a.X < b.X || (a.X == b.X && a.Y < b.Y); });
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    TArray<FVector> hull;
    if (sorted.size() < 3)
    {
        for (const FVector& p : sorted) hull.Add(p);
        return hull;
    }
    auto cross = [](const FVector& o, const FVector& a, const FVector& b) { return (a.X - o.X) * (b.Y - o.Y) - (a.Y - o.Y) * (b.X - o.X); };
    std::vector<FVector> chain(sorted.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < sorted.size(); ++i)
    {
        while (k >= 2 && cross(chain[k - 2], chain[k - 1], sorted[i]) <= 0.f) --k;
        chain[k++] = sorted[i];
    }
    // The bound lower = k + 1 keeps this backward pass from popping the finished lower chain.
    for (size_t i = sorted.size() - 1, lower = k + 1; i > 0; --i)
    {
        while (k >= lower && cross(chain[k - 2], chain[k - 1], sorted[i - 1]) <= 0.f) --k;
        chain[k++] = sorted[i - 1];
    }
    // The last entry repeats the first point, so it is left out.
    for (size_t i = 0; i + 1 < k; ++i) hull.Add(chain[i]);
    return hull;
}
