// FSphere: a bounding sphere, Center plus radius W.
#pragma once

#include "Core/Math/Vector.h"
#include "Core/Serialization/Archive.h"

struct FTransform;

struct FSphere
{
    FVector Center;
    float W = 0.f;  // radius

    constexpr FSphere() = default;
    explicit constexpr FSphere(int32) {}
    constexpr FSphere(const FVector& InCenter, float InW) : Center(InCenter), W(InW) {}
    // A sphere around Count points (centre of their bounds, radius to the farthest); empty for none.
    FSphere(const FVector* Points, int32 Count);

    bool Equals(const FSphere& Sphere, float Tolerance = KINDA_SMALL_NUMBER) const
    {
        return Center.Equals(Sphere.Center, Tolerance) && FMath::Abs(W - Sphere.W) <= Tolerance;
    }
    // Whether all of Other lies within this sphere (grown by Tolerance).
    bool IsInside(const FSphere& Other, float Tolerance = KINDA_SMALL_NUMBER) const
    {
        if (W < Other.W - Tolerance) return false;
        return (Other.Center - Center).SizeSquared() <= FMath::Square(W + Tolerance - Other.W);
    }
    bool IsInside(const FVector& In, float Tolerance = KINDA_SMALL_NUMBER) const
    {
        return (Center - In).SizeSquared() <= FMath::Square(W + Tolerance);
    }
    bool Intersects(const FSphere& Other, float Tolerance = KINDA_SMALL_NUMBER) const
    {
        return (Center - Other.Center).SizeSquared() <= FMath::Square(FMath::Max(0.f, Other.W + W + Tolerance));
    }
    // Moved and scaled (by the largest axis scale) with the transform.
    FSphere TransformBy(const FTransform& M) const;
    float GetVolume() const { return (4.f / 3.f) * PI * (W * W * W); }
    // Grows to enclose Other as well.
    FSphere& operator+=(const FSphere& Other);
    FSphere operator+(const FSphere& Other) const { return FSphere(*this) += Other; }
};

inline FArchive& operator<<(FArchive& Ar, FSphere& Sphere) { return Ar << Sphere.Center << Sphere.W; }
