// FBoxSphereBounds: a component's extent in the world, as a box and a sphere sharing one origin:
// the box for tight tests, the sphere for cheap distance culling. Primitive components keep one up
// to date as they move (Bounds), and actors sum theirs.
#pragma once

#include "Core/Math/Box.h"
#include "Core/Math/Transform.h"

struct FBoxSphereBounds
{
    FBoxSphereBounds() = default;
    FBoxSphereBounds(const FVector& origin, const FVector& boxExtent, float sphereRadius)
        : Origin(origin), BoxExtent(boxExtent), SphereRadius(sphereRadius)
    {
    }
    explicit FBoxSphereBounds(const FBox& box)
    {
        if (!box.IsValid) return;
        box.GetCenterAndExtents(Origin, BoxExtent);
        SphereRadius = BoxExtent.Size();
    }

    FBox GetBox() const { return FBox(Origin - BoxExtent, Origin + BoxExtent); }
    FVector GetBoxExtrema(int32 extrema) const { return extrema ? Origin + BoxExtent : Origin - BoxExtent; }
    // The bounds of the box carried by the transform (rotation grows the box; the sphere scales by
    // the largest axis).
    FBoxSphereBounds TransformBy(const FTransform& transform) const
    {
        FBoxSphereBounds result(GetBox().TransformBy(transform));
        result.SphereRadius = FMath::Min(result.SphereRadius, SphereRadius * transform.GetMaximumAxisScale());
        return result;
    }
    FBoxSphereBounds operator+(const FBoxSphereBounds& other) const
    {
        FBox box = GetBox();
        box += other.GetBox();
        return FBoxSphereBounds(box);
    }

    FVector Origin = FVector::ZeroVector;
    FVector BoxExtent = FVector::ZeroVector;
    float SphereRadius = 0.f;
};
