/*
 * Grows, intersects and prints FBox2D rectangles. Both += overloads turn on bIsValid: an empty box
 * adopts the first thing added and a valid one widens, and the constructor from points relies on
 * that by adding them one at a time.
 */
#include "Core/Math/Box2D.h"

FBox2D::FBox2D(const FVector2D* Points, int32 Count)
{
    // A null Points, or a Count of zero or less, leaves the box empty.
    for (int32 i = 0; Points && i < Count; ++i) *this += Points[i];
}

FBox2D& FBox2D::operator+=(const FVector2D& Other)
{
    if (bIsValid)
    {
        Min = FVector2D(FMath::Min(Min.X, Other.X), FMath::Min(Min.Y, Other.Y));
        Max = FVector2D(FMath::Max(Max.X, Other.X), FMath::Max(Max.Y, Other.Y));
    }
    else
    {
        // The first point becomes both corners; a min and max against the unset ones would let
        // values nobody added into the bounds.
        Min = Max = Other;
        bIsValid = true;
    }
    return *this;
}

FBox2D& FBox2D::operator+=(const FBox2D& Other)
{
    if (bIsValid && Other.bIsValid)
    {
        Min = FVector2D(FMath::Min(Min.X, Other.Min.X), FMath::Min(Min.Y, Other.Min.Y));
        Max = FVector2D(FMath::Max(Max.X, Other.Max.X), FMath::Max(Max.Y, Other.Max.Y));
    }
    else if (Other.bIsValid)
    {
        *this = Other;
    }
    return *this;
}

FBox2D FBox2D::Overlap(const FBox2D& Other) const
{
    // Must come first: for disjoint spans such as 0..1 and 2..3 the corners below would cross (Min
    // 2, Max 1) in a box marked valid.
    if (!Intersect(Other)) return FBox2D();
    return FBox2D(FVector2D(FMath::Max(Min.X, Other.Min.X), FMath::Max(Min.Y, Other.Min.Y)),
                  FVector2D(FMath::Min(Max.X, Other.Max.X), FMath::Min(Max.Y, Other.Max.Y)));
}

FVector2D FBox2D::GetClosestPointTo(const FVector2D& Point) const
{
    return FVector2D(FMath::Clamp(Point.X, Min.X, Max.X), FMath::Clamp(Point.Y, Min.Y, Max.Y));
}

FString FBox2D::ToString() const
{
    return FString::Printf("bIsValid=%s, Min=(%s), Max=(%s)", bIsValid ? "true" : "false", *Min.ToString(), *Max.ToString());
}
