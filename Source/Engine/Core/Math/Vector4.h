// FVector4: four floats, for homogeneous coordinates in matrix maths (W = 1 a point, W = 0 a direction).
#pragma once

#include "Core/Math/Vector.h"

// Plain value type whose arithmetic treats W like the other three components, so callers must keep
// track of whether a result is still a point or a direction. Nothing here divides by W.
struct FVector4
{
    float X = 0.f;
    float Y = 0.f;
    float Z = 0.f;
    float W = 0.f;

    constexpr FVector4() = default;
    constexpr FVector4(float InX, float InY, float InZ, float InW = 1.f) : X(InX), Y(InY), Z(InZ), W(InW) {}
    // Converts implicitly, and as a point unless told otherwise: pass InW = 0 for a direction, or
    // a matrix's translation will move it.
    constexpr FVector4(const FVector& V, float InW = 1.f) : X(V.X), Y(V.Y), Z(V.Z), W(InW) {}
    explicit constexpr FVector4(EForceInit) {}

    constexpr FVector4 operator+(const FVector4& V) const { return FVector4(X + V.X, Y + V.Y, Z + V.Z, W + V.W); }
    // Subtracting two points gives W = 1 - 1 = 0, a direction; adding them gives W = 2.
    constexpr FVector4 operator-(const FVector4& V) const { return FVector4(X - V.X, Y - V.Y, Z - V.Z, W - V.W); }
    constexpr FVector4 operator*(float Scale) const { return FVector4(X * Scale, Y * Scale, Z * Scale, W * Scale); }
    constexpr FVector4 operator*(const FVector4& V) const { return FVector4(X * V.X, Y * V.Y, Z * V.Z, W * V.W); }
    constexpr FVector4 operator-() const { return FVector4(-X, -Y, -Z, -W); }
    constexpr bool operator==(const FVector4& V) const { return X == V.X && Y == V.Y && Z == V.Z && W == V.W; }
    constexpr bool operator!=(const FVector4& V) const { return !(*this == V); }
    // Any index other than 0, 1 or 2 selects W.
    float& operator[](int32 Index) { return Index == 0 ? X : (Index == 1 ? Y : (Index == 2 ? Z : W)); }
    float operator[](int32 Index) const { return Index == 0 ? X : (Index == 1 ? Y : (Index == 2 ? Z : W)); }

    bool Equals(const FVector4& V, float Tolerance = KINDA_SMALL_NUMBER) const
    {
        // The tolerance applies to each component separately and is inclusive.
        return FMath::Abs(X - V.X) <= Tolerance && FMath::Abs(Y - V.Y) <= Tolerance && FMath::Abs(Z - V.Z) <= Tolerance &&
               FMath::Abs(W - V.W) <= Tolerance;
    }
    // "X=%3.3f Y=%3.3f Z=%3.3f W=%3.3f"
    FString ToString() const { return FString::Printf("X=%3.3f Y=%3.3f Z=%3.3f W=%3.3f", X, Y, Z, W); }
};

// Leaves W out: (1, 2, 3, 1) and (4, 5, 6, 1) give 32 here but 33 from Dot4.
inline constexpr float Dot3(const FVector4& V1, const FVector4& V2) { return V1.X * V2.X + V1.Y * V2.Y + V1.Z * V2.Z; }
inline constexpr float Dot4(const FVector4& V1, const FVector4& V2) { return V1.X * V2.X + V1.Y * V2.Y + V1.Z * V2.Z + V1.W * V2.W; }
// The X, Y, Z, W order is the stream layout; changing it breaks data already saved.
inline FArchive& operator<<(FArchive& Ar, FVector4& V) { return Ar << V.X << V.Y << V.Z << V.W; }
