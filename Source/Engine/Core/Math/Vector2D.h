// FVector2D: a point or direction in a plane (screen positions, ranges given as (min, max), the XY
// part of world positions).
#pragma once

#include "Core/Math/IntPoint.h"
#include "Core/Math/UnrealMathUtility.h"
#include "Core/Serialization/Archive.h"
#include "Core/Strings/UnrealString.h"
#include "Core/Templates/TypeHash.h"

struct FVector;

struct FVector2D
{
    float X = 0.f;
    float Y = 0.f;

    static const FVector2D ZeroVector;
    static const FVector2D UnitVector;  // (1, 1)

    constexpr FVector2D() = default;
    constexpr FVector2D(float InX, float InY) : X(InX), Y(InY) {}
    explicit constexpr FVector2D(EForceInit) {}
    constexpr FVector2D(FIntPoint Point) : X(static_cast<float>(Point.X)), Y(static_cast<float>(Point.Y)) {}
    // The X and Y of a 3D vector.
    explicit FVector2D(const FVector& V);

    // arithmetic
    constexpr FVector2D operator+(const FVector2D& V) const { return FVector2D(X + V.X, Y + V.Y); }
    constexpr FVector2D operator-(const FVector2D& V) const { return FVector2D(X - V.X, Y - V.Y); }
    constexpr FVector2D operator*(float Scale) const { return FVector2D(X * Scale, Y * Scale); }
    friend constexpr FVector2D operator*(float Scale, const FVector2D& Value) { return Value * Scale; }
    FVector2D operator/(float Scale) const { const float rScale = 1.f / Scale; return FVector2D(X * rScale, Y * rScale); }
    constexpr FVector2D operator+(float A) const { return FVector2D(X + A, Y + A); }
    constexpr FVector2D operator-(float A) const { return FVector2D(X - A, Y - A); }
    constexpr FVector2D operator*(const FVector2D& V) const { return FVector2D(X * V.X, Y * V.Y); }
    constexpr FVector2D operator/(const FVector2D& V) const { return FVector2D(X / V.X, Y / V.Y); }
    constexpr FVector2D operator-() const { return FVector2D(-X, -Y); }
    // dot product
    constexpr float operator|(const FVector2D& V) const { return X * V.X + Y * V.Y; }
    // 2D cross product: the Z of the 3D cross product
    constexpr float operator^(const FVector2D& V) const { return X * V.Y - Y * V.X; }
    FVector2D& operator+=(const FVector2D& V) { X += V.X; Y += V.Y; return *this; }
    FVector2D& operator-=(const FVector2D& V) { X -= V.X; Y -= V.Y; return *this; }
    FVector2D& operator*=(float Scale) { X *= Scale; Y *= Scale; return *this; }
    FVector2D& operator/=(float V) { const float rV = 1.f / V; X *= rV; Y *= rV; return *this; }
    FVector2D& operator*=(const FVector2D& V) { X *= V.X; Y *= V.Y; return *this; }
    FVector2D& operator/=(const FVector2D& V) { X /= V.X; Y /= V.Y; return *this; }
    constexpr bool operator==(const FVector2D& V) const { return X == V.X && Y == V.Y; }
    constexpr bool operator!=(const FVector2D& V) const { return X != V.X || Y != V.Y; }
    float& operator[](int32 Index) { return Index == 0 ? X : Y; }
    float operator[](int32 Index) const { return Index == 0 ? X : Y; }
    static constexpr float DotProduct(const FVector2D& A, const FVector2D& B) { return A | B; }
    static constexpr float CrossProduct(const FVector2D& A, const FVector2D& B) { return A ^ B; }

    // size and distance
    float Size() const { return FMath::Sqrt(X * X + Y * Y); }
    constexpr float SizeSquared() const { return X * X + Y * Y; }
    static constexpr float DistSquared(const FVector2D& A, const FVector2D& B) { return FMath::Square(B.X - A.X) + FMath::Square(B.Y - A.Y); }
    static float Distance(const FVector2D& A, const FVector2D& B) { return FMath::Sqrt(DistSquared(A, B)); }

    // direction
    // Zero when the squared size is below Tolerance.
    FVector2D GetSafeNormal(float Tolerance = SMALL_NUMBER) const;
    // Leaves the vector alone (and says false) when its squared size is not above Tolerance.
    bool Normalize(float Tolerance = SMALL_NUMBER);
    // Turned by AngleDeg degrees, counter-clockwise when X is right and Y is up.
    FVector2D GetRotated(float AngleDeg) const;
    void ToDirectionAndLength(FVector2D& OutDir, float& OutLength) const;

    // comparison
    bool Equals(const FVector2D& V, float Tolerance = KINDA_SMALL_NUMBER) const { return FMath::Abs(X - V.X) <= Tolerance && FMath::Abs(Y - V.Y) <= Tolerance; }
    bool IsNearlyZero(float Tolerance = KINDA_SMALL_NUMBER) const { return FMath::Abs(X) <= Tolerance && FMath::Abs(Y) <= Tolerance; }
    constexpr bool IsZero() const { return X == 0.f && Y == 0.f; }
    bool ContainsNaN() const { return !FMath::IsFinite(X) || !FMath::IsFinite(Y); }

    // components
    void Set(float InX, float InY) { X = InX; Y = InY; }
    constexpr float GetMax() const { return FMath::Max(X, Y); }
    constexpr float GetMin() const { return FMath::Min(X, Y); }
    float GetAbsMax() const { return FMath::Max(FMath::Abs(X), FMath::Abs(Y)); }
    FVector2D GetAbs() const { return FVector2D(FMath::Abs(X), FMath::Abs(Y)); }
    FVector2D ClampAxes(float MinAxisVal, float MaxAxisVal) const
    {
        return FVector2D(FMath::Clamp(X, MinAxisVal, MaxAxisVal), FMath::Clamp(Y, MinAxisVal, MaxAxisVal));
    }
    FIntPoint IntPoint() const { return FIntPoint(FMath::RoundToInt(X), FMath::RoundToInt(Y)); }

    // text: "X=%3.3f Y=%3.3f"
    FString ToString() const { return FString::Printf("X=%3.3f Y=%3.3f", X, Y); }
    // True when both X= and Y= were found; the vector is only changed then.
    bool InitFromString(const FString& SourceString);
};

inline constexpr FVector2D FVector2D::ZeroVector(0.f, 0.f);
inline constexpr FVector2D FVector2D::UnitVector(1.f, 1.f);

inline uint32 GetTypeHash(const FVector2D& V) { return HashCombine(GetTypeHash(V.X), GetTypeHash(V.Y)); }
inline FArchive& operator<<(FArchive& Ar, FVector2D& V) { return Ar << V.X << V.Y; }
