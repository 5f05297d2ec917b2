/*
 * Grows, tests and transforms axis-aligned boxes. IsValid separates a box that holds something
 * from one that is still empty, and the growing operators rely on it to decide whether Min and Max
 * may be merged or must be replaced. Transforms return the axis-aligned box around the moved one,
 * so turning a box can enlarge it.
 */
#include "Core/Math/Box.h"

#include "Core/Math/Matrix.h"
#include "Core/Math/Transform.h"

FBox::FBox(const FVector* Points, int32 Count)
{
    // A null pointer or a count of zero or less adds no points.
    for (int32 i = 0; Points && i < Count; ++i) *this += Points[i];
}

FBox::FBox(const TArray<FVector>& Points) : FBox(Points.GetData(), Points.Num()) {}

FBox& FBox::operator+=(const FVector& Other)
{
    if (IsValid)
    {
        Min = Min.ComponentMin(Other);
        Max = Max.ComponentMax(Other);
    }
    else
    {
        // The first point becomes both corners; merging it with the old Min and Max would pull in
        // values that were never added.
        Min = Max = Other;
        IsValid = 1;
    }
    return *this;
}

FBox& FBox::operator+=(const FBox& Other)
{
    // An invalid Other changes nothing, and an invalid box takes over a valid Other whole.
    if (IsValid && Other.IsValid)
    {
        Min = Min.ComponentMin(Other.Min);
        Max = Max.ComponentMax(Other.Max);
    }
    else if (Other.IsValid)
    {
        *this = Other;
    }
    return *this;
}

bool FBox::Intersect(const FBox& Other) const
{
    // The comparison is strict, so boxes that only touch, one ending at X 10 and the other
    // starting there, do intersect.
    if (Min.X > Other.Max.X || Other.Min.X > Max.X) return false;
    if (Min.Y > Other.Max.Y || Other.Min.Y > Max.Y) return false;
    if (Min.Z > Other.Max.Z || Other.Min.Z > Max.Z) return false;
    return true;
}

bool FBox::IntersectXY(const FBox& Other) const
{
    if (Min.X > Other.Max.X || Other.Min.X > Max.X) return false;
    if (Min.Y > Other.Max.Y || Other.Min.Y > Max.Y) return false;
    return true;
}

FBox FBox::Overlap(const FBox& Other) const
{
    if (!Intersect(Other)) return FBox();
    return FBox(Min.ComponentMax(Other.Min), Max.ComponentMin(Other.Max));
}

FVector FBox::GetClosestPointTo(const FVector& Point) const
{
    // A point inside the box is returned unchanged, which makes its squared distance 0.
    return FVector(FMath::Clamp(Point.X, Min.X, Max.X), FMath::Clamp(Point.Y, Min.Y, Max.Y), FMath::Clamp(Point.Z, Min.Z, Max.Z));
}

float FBox::ComputeSquaredDistanceToPoint(const FVector& Point) const
{
    return FVector::DistSquared(Point, GetClosestPointTo(Point));
}

namespace
{
template <typename TTransformPoint>
FBox TransformCorners(const FBox& Box, TTransformPoint&& transformPoint)
{
    if (!Box.IsValid) return FBox();
    FBox result;
    for (int32 corner = 0; corner < 8; ++corner)
    {
        // The three bits of corner choose Max or Min for each axis: corner 5 (binary 101) is
        // Max.X, Min.Y, Max.Z.
        const FVector p((corner & 1) ? Box.Max.X : Box.Min.X, (corner & 2) ? Box.Max.Y : Box.Min.Y, (corner & 4) ? Box.Max.Z : Box.Min.Z);
        result += transformPoint(p);
    }
    return result;
}
}

FBox FBox::TransformBy(const FMatrix& M) const
{
    return TransformCorners(*this, [&M](const FVector& p) { return M.TransformPosition(p); });
}

FBox FBox::TransformBy(const FTransform& M) const
{
    if (!IsValid) return FBox();
    // The centre carried over and the half extents through the magnitudes of the scaled turn: the
    // same box as the eight corners', without turning each of them.
    const FVector extent = GetExtent();
    const FVector center = M.TransformPosition(Min + extent);
    const FMatrix m = M.ToMatrixWithScale();
    // Each world axis sums one matrix column, weighted by the local extents; the magnitudes keep
    // opposite signs from cancelling. With a quarter turn about Z, extents (2, 1, 1) become (1, 2,
    // 1).
    const FVector worldExtent(FMath::Abs(m.M[0][0]) * extent.X + FMath::Abs(m.M[1][0]) * extent.Y + FMath::Abs(m.M[2][0]) * extent.Z,
                              FMath::Abs(m.M[0][1]) * extent.X + FMath::Abs(m.M[1][1]) * extent.Y + FMath::Abs(m.M[2][1]) * extent.Z,
                              FMath::Abs(m.M[0][2]) * extent.X + FMath::Abs(m.M[1][2]) * extent.Y + FMath::Abs(m.M[2][2]) * extent.Z);
    return FBox(center - worldExtent, center + worldExtent);
}

FBox FBox::InverseTransformBy(const FTransform& M) const
{
    // Goes through all eight corners, moving each with InverseTransformPosition and enclosing the
    // results.
    return TransformCorners(*this, [&M](const FVector& p) { return M.InverseTransformPosition(p); });
}

FString FBox::ToString() const
{
    return FString::Printf("IsValid=%s, Min=(%s), Max=(%s)", IsValid ? "true" : "false", *Min.ToString(), *Max.ToString());
}
