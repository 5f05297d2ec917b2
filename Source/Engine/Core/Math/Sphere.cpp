/*
 * Builds, transforms and merges bounding spheres, with radius 0 standing for an empty sphere when
 * another is added to it.
 */
#include "Core/Math/Sphere.h"

#include "Core/Math/Box.h"
#include "Core/Math/Transform.h"

FSphere::FSphere(const FVector* Points, int32 Count)
{
    if (!Points || Count <= 0) return;
    const FBox box(Points, Count);
    Center = box.GetCenter();
    float radiusSquared = 0.f;
    for (int32 i = 0; i < Count; ++i) radiusSquared = FMath::Max(radiusSquared, FVector::DistSquared(Points[i], Center));
    // A hair larger so that the farthest point is inside despite rounding.
    W = FMath::Sqrt(radiusSquared) * 1.001f;
}

FSphere FSphere::TransformBy(const FTransform& M) const
{
    // The largest axis scale keeps the stretched shape enclosed: scale (1, 3, 2) turns radius 2
    // into 6.
    return FSphere(M.TransformPosition(Center), M.GetMaximumAxisScale() * W);
}

FSphere& FSphere::operator+=(const FSphere& Other)
{
    if (W == 0.f)
    {
        *this = Other;
        return *this;
    }
    const FVector toOther = Other.Center - Center;
    const float distSquared = toOther.SizeSquared();
    // The added constant also catches coinciding centres, so dist is never zero in the division
    // below.
    if (FMath::Square(W - Other.W) + KINDA_SMALL_NUMBER >= distSquared)
    {
        // One sphere holds the other.
        if (W < Other.W) *this = Other;
        return *this;
    }
    const float dist = FMath::Sqrt(distSquared);
    const float newRadius = (dist + Other.W + W) * 0.5f;
    // Radii 1 and 2 with centres 5 apart give radius 4 and move the centre by 3, so the span runs
    // from -1 to 7.
    Center = Center + toOther * ((newRadius - W) / dist);
    W = newRadius;
    return *this;
}
