// FPlane: the plane of points P with Normal | P == W. It is an FVector (the normal) plus W, as in the
// engine, so a plane can be handed wherever its normal is wanted.
#pragma once

#include "Core/Math/Vector.h"
#include "Core/Math/Vector4.h"

struct FMatrix;

struct FPlane : public FVector
{
    float W = 0.f;

    constexpr FPlane() = default;
    constexpr FPlane(float InX, float InY, float InZ, float InW) : FVector(InX, InY, InZ), W(InW) {}
    constexpr FPlane(const FVector4& V) : FVector(V.X, V.Y, V.Z), W(V.W) {}
    constexpr FPlane(const FVector& InNormal, float InW) : FVector(InNormal), W(InW) {}
    // Through InBase with the given unit normal.
    constexpr FPlane(const FVector& InBase, const FVector& InNormal) : FVector(InNormal), W(InBase | InNormal) {}
    // Through three points; the normal follows (B - A) ^ (C - A).
    FPlane(const FVector& A, const FVector& B, const FVector& C);
    explicit constexpr FPlane(EForceInit) {}

    // Signed distance of P from the plane (for a unit normal): positive on the normal's side.
    constexpr float PlaneDot(const FVector& P) const { return X * P.X + Y * P.Y + Z * P.Z - W; }
    FVector GetNormal() const { return FVector(X, Y, Z); }
    FVector GetOrigin() const { return GetNormal() * W; }
    constexpr FPlane Flip() const { return FPlane(-X, -Y, -Z, -W); }
    // The plane through the transformed points, its normal renormalized.
    FPlane TransformBy(const FMatrix& M) const;
    bool IsValid() const { return !IsNearlyZero(); }

    constexpr bool operator==(const FPlane& V) const { return X == V.X && Y == V.Y && Z == V.Z && W == V.W; }
    constexpr bool operator!=(const FPlane& V) const { return !(*this == V); }
    bool Equals(const FPlane& V, float Tolerance = KINDA_SMALL_NUMBER) const
    {
        return FVector::Equals(V, Tolerance) && FMath::Abs(W - V.W) <= Tolerance;
    }
    // 4D dot product with another plane; with a plain vector, the 3D dot product with the normal.
    using FVector::operator|;
    constexpr float operator|(const FPlane& V) const { return X * V.X + Y * V.Y + Z * V.Z + W * V.W; }
    constexpr FPlane operator+(const FPlane& V) const { return FPlane(X + V.X, Y + V.Y, Z + V.Z, W + V.W); }
    constexpr FPlane operator-(const FPlane& V) const { return FPlane(X - V.X, Y - V.Y, Z - V.Z, W - V.W); }
    constexpr FPlane operator*(float Scale) const { return FPlane(X * Scale, Y * Scale, Z * Scale, W * Scale); }
};

inline FArchive& operator<<(FArchive& Ar, FPlane& P) { return Ar << P.X << P.Y << P.Z << P.W; }
