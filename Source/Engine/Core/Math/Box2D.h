// FBox2D: an axis-aligned rectangle that, like FBox, starts empty and grows with +=.
#pragma once

#include "Core/Math/Vector2D.h"
#include "Core/Serialization/Archive.h"
#include "Core/Strings/UnrealString.h"

// Tracks a 2D bounding rectangle as two corners plus a flag that tells an empty box from a single
// point at the origin. Building from two corners marks the box valid at once, while the default,
// EForceInit and int32 forms leave it empty for += to fill. The geometric queries work straight
// from Min and Max without looking at the flag, so a caller that may hold an empty box checks
// bIsValid first.
struct FBox2D
{
    FVector2D Min;
    FVector2D Max;
    bool bIsValid = false;

    constexpr FBox2D() = default;
    explicit constexpr FBox2D(EForceInit) {}
    explicit constexpr FBox2D(int32) {}
    // The corners are taken as given, not sorted, so InMin must not exceed InMax on either axis;
    // the inside and intersection tests depend on that order.
    constexpr FBox2D(const FVector2D& InMin, const FVector2D& InMax) : Min(InMin), Max(InMax), bIsValid(true) {}
    FBox2D(const FVector2D* Points, int32 Count);

    FBox2D& operator+=(const FVector2D& Other);
    FBox2D& operator+=(const FBox2D& Other);
    FBox2D operator+(const FVector2D& Other) const { return FBox2D(*this) += Other; }
    FBox2D operator+(const FBox2D& Other) const { return FBox2D(*this) += Other; }
    FBox2D ExpandBy(float W) const { return FBox2D(Min - FVector2D(W, W), Max + FVector2D(W, W)); }
    FBox2D ShiftBy(const FVector2D& Offset) const { return FBox2D(Min + Offset, Max + Offset); }
    void Init() { *this = FBox2D(); }

    FVector2D GetCenter() const { return (Min + Max) * 0.5f; }
    // Half the size, so center plus or minus extent gives the corners back: 2..6 has center 4 and
    // extent 2.
    FVector2D GetExtent() const { return (Max - Min) * 0.5f; }
    FVector2D GetSize() const { return Max - Min; }
    float GetArea() const { return (Max.X - Min.X) * (Max.Y - Min.Y); }
    // Strictly inside.
    bool IsInside(const FVector2D& Point) const { return Point.X > Min.X && Point.X < Max.X && Point.Y > Min.Y && Point.Y < Max.Y; }
    // Testing two opposite corners is enough for axis-aligned boxes. Because the test is strict, a
    // box is not inside itself.
    bool IsInside(const FBox2D& Other) const { return IsInside(Other.Min) && IsInside(Other.Max); }
    // Touching counts.
    bool Intersect(const FBox2D& Other) const
    {
        return !(Min.X > Other.Max.X || Other.Min.X > Max.X || Min.Y > Other.Max.Y || Other.Min.Y > Max.Y);
    }
    FBox2D Overlap(const FBox2D& Other) const;
    FVector2D GetClosestPointTo(const FVector2D& Point) const;
    // Zero for a point inside or on the edge, since clamping leaves such a point where it is.
    float ComputeSquaredDistanceToPoint(const FVector2D& Point) const { return FVector2D::DistSquared(Point, GetClosestPointTo(Point)); }

    bool operator==(const FBox2D& Other) const { return Min == Other.Min && Max == Other.Max; }
    bool operator!=(const FBox2D& Other) const { return !(*this == Other); }

    // "bIsValid=true, Min=(X=... Y=...), Max=(...)"
    FString ToString() const;
};

// Reading and writing share this field order, so changing it breaks data already written.
inline FArchive& operator<<(FArchive& Ar, FBox2D& Box) { return Ar << Box.Min << Box.Max << Box.bIsValid; }
