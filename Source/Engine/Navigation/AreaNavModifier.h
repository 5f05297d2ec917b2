// A volume that paints an area id onto the mesh: a high-cost strip, an obstacle, or (with the null
// area) a hole. The build marks every voxel whose floor lies inside the prism: a convex footprint in
// the engine's XY plane extruded from MinZ to MaxZ, all in world space.
#pragma once

#include "Core/Containers/Array.h"
#include "Core/Math/Box.h"
#include "Core/Math/Transform.h"
#include "Navigation/NavigationTypes.h"

struct FAreaNavModifier
{
    TArray<FVector> Footprint;  // convex, counter-clockwise in XY; Z ignored
    float MinZ = 0.f;
    float MaxZ = 0.f;
    uint8 AreaId = NavAreaIds::Default;

    FAreaNavModifier() = default;
    // An axis-aligned box in world space.
    FAreaNavModifier(const FBox& worldBox, uint8 areaId);
    // A box given in local space and placed by localToWorld (rotated boxes become their footprint's
    // convex hull, the Z range that of the corners).
    FAreaNavModifier(const FBox& localBox, const FTransform& localToWorld, uint8 areaId);

    // A footprint of at least three points and a non-empty height range.
    bool IsValid() const { return Footprint.Num() >= 3 && MaxZ >= MinZ; }
    FBox GetBounds() const;

    // The convex hull of the points' XY (Z of the output is 0), counter-clockwise, no collinear points.
    static TArray<FVector> ConvexHull2D(const TArray<FVector>& points);
};
