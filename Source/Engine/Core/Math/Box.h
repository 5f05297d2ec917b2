// FBox: an axis-aligned bounding box. A box starts out invalid (empty) and grows with += until it
// holds every point and box added; IsValid tells the two apart, since Min == Max == 0 is a real
// (single point) box too.
#pragma once

#include "Core/Containers/Array.h"
#include "Core/Math/Vector.h"
#include "Core/Serialization/Archive.h"
#include "Core/Strings/UnrealString.h"

struct FMatrix;
struct FTransform;

struct FBox
{
    FVector Min;
    FVector Max;
    uint8 IsValid = 0;  // 0 while nothing has been added

    // An empty box.
    constexpr FBox() = default;
    explicit constexpr FBox(EForceInit) {}
    explicit constexpr FBox(int32) {}
    constexpr FBox(const FVector& InMin, const FVector& InMax) : Min(InMin), Max(InMax), IsValid(1) {}
    // The bounds of Count points (empty for none).
    FBox(const FVector* Points, int32 Count);
    explicit FBox(const TArray<FVector>& Points);

    // A box centred on Origin reaching Extent each way.
    static FBox BuildAABB(const FVector& Origin, const FVector& Extent) { return FBox(Origin - Extent, Origin + Extent); }

    // ---- growing --------------------------------------------------------------------------
    FBox& operator+=(const FVector& Other);
    FBox& operator+=(const FBox& Other);
    FBox operator+(const FVector& Other) const { return FBox(*this) += Other; }
    FBox operator+(const FBox& Other) const { return FBox(*this) += Other; }
    // Larger by W (or per axis by V) on every side.
    FBox ExpandBy(float W) const { return FBox(Min - FVector(W, W, W), Max + FVector(W, W, W)); }
    FBox ExpandBy(const FVector& V) const { return FBox(Min - V, Max + V); }
    FBox ExpandBy(const FVector& Neg, const FVector& Pos) const { return FBox(Min - Neg, Max + Pos); }
    FBox ShiftBy(const FVector& Offset) const { return FBox(Min + Offset, Max + Offset); }
    FBox MoveTo(const FVector& Destination) const { const FVector offset = Destination - GetCenter(); return FBox(Min + offset, Max + offset); }
    void Init() { *this = FBox(); }

    // ---- queries --------------------------------------------------------------------------
    FVector GetCenter() const { return (Min + Max) * 0.5f; }
    // Half the size on each axis.
    FVector GetExtent() const { return (Max - Min) * 0.5f; }
    FVector GetSize() const { return Max - Min; }
    float GetVolume() const { return (Max.X - Min.X) * (Max.Y - Min.Y) * (Max.Z - Min.Z); }
    void GetCenterAndExtents(FVector& Center, FVector& Extents) const { Extents = GetExtent(); Center = Min + Extents; }
    // Strictly inside: a point on a face is not inside.
    bool IsInside(const FVector& In) const
    {
        return In.X > Min.X && In.X < Max.X && In.Y > Min.Y && In.Y < Max.Y && In.Z > Min.Z && In.Z < Max.Z;
    }
    bool IsInsideOrOn(const FVector& In) const
    {
        return In.X >= Min.X && In.X <= Max.X && In.Y >= Min.Y && In.Y <= Max.Y && In.Z >= Min.Z && In.Z <= Max.Z;
    }
    bool IsInside(const FBox& Other) const { return IsInside(Other.Min) && IsInside(Other.Max); }
    bool IsInsideXY(const FVector& In) const { return In.X > Min.X && In.X < Max.X && In.Y > Min.Y && In.Y < Max.Y; }
    // Boxes that only touch intersect.
    bool Intersect(const FBox& Other) const;
    bool IntersectXY(const FBox& Other) const;
    // The common part, or an empty box when they do not intersect.
    FBox Overlap(const FBox& Other) const;
    FVector GetClosestPointTo(const FVector& Point) const;
    float ComputeSquaredDistanceToPoint(const FVector& Point) const;
    // Min for 0, Max otherwise.
    const FVector& GetExtrema(int32 PointIndex) const { return PointIndex == 0 ? Min : Max; }

    // ---- transforming ---------------------------------------------------------------------
    // The bounds of the transformed corners.
    FBox TransformBy(const FMatrix& M) const;
    FBox TransformBy(const FTransform& M) const;
    FBox InverseTransformBy(const FTransform& M) const;

    bool operator==(const FBox& Other) const { return Min == Other.Min && Max == Other.Max; }
    bool operator!=(const FBox& Other) const { return !(*this == Other); }

    // "IsValid=true, Min=(X=... Y=... Z=...), Max=(...)"
    FString ToString() const;
};

inline FArchive& operator<<(FArchive& Ar, FBox& Box) { return Ar << Box.Min << Box.Max << Box.IsValid; }
