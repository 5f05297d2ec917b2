// FIntPoint: a pair of integers, for grid cells, screen sizes and 2D counts where floats would
// only add rounding.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Serialization/Archive.h"
#include "Core/Strings/UnrealString.h"
#include "Core/Templates/TypeHash.h"

// Holds two int32 coordinates with per-axis arithmetic, exact comparison, hashing and
// serialization. The operators return new points, and the compound forms change the point in
// place. Equality and the hash read the same two fields, which is what lets a point serve as a
// hash key; a field added to one must be added to the other.
struct FIntPoint
{
    int32 X = 0;
    int32 Y = 0;

    static const FIntPoint ZeroValue;
    static const FIntPoint NoneValue;  // (INDEX_NONE, INDEX_NONE): "no point"

    constexpr FIntPoint() = default;
    constexpr FIntPoint(int32 InX, int32 InY) : X(InX), Y(InY) {}
    // Leaves both coordinates at the zeros of their member initializers, the same as the default
    // constructor.
    explicit constexpr FIntPoint(EForceInit) {}

    // arithmetic
    constexpr FIntPoint operator+(const FIntPoint& Other) const { return FIntPoint(X + Other.X, Y + Other.Y); }
    constexpr FIntPoint operator-(const FIntPoint& Other) const { return FIntPoint(X - Other.X, Y - Other.Y); }
    constexpr FIntPoint operator*(int32 Scale) const { return FIntPoint(X * Scale, Y * Scale); }
    // Integer division drops the fraction toward zero, so (-3, 3) / 2 gives (-1, 1). Divisor must
    // not be 0.
    constexpr FIntPoint operator/(int32 Divisor) const { return FIntPoint(X / Divisor, Y / Divisor); }
    FIntPoint& operator+=(const FIntPoint& Other) { X += Other.X; Y += Other.Y; return *this; }
    FIntPoint& operator-=(const FIntPoint& Other) { X -= Other.X; Y -= Other.Y; return *this; }
    FIntPoint& operator*=(int32 Scale) { X *= Scale; Y *= Scale; return *this; }
    FIntPoint& operator/=(int32 Divisor) { X /= Divisor; Y /= Divisor; return *this; }
    constexpr bool operator==(const FIntPoint& Other) const { return X == Other.X && Y == Other.Y; }
    constexpr bool operator!=(const FIntPoint& Other) const { return !(*this == Other); }
    // Index 0 is X and any other value gives Y.
    int32& operator[](int32 Index) { return Index == 0 ? X : Y; }
    int32 operator[](int32 Index) const { return Index == 0 ? X : Y; }

    // queries
    constexpr FIntPoint ComponentMin(const FIntPoint& Other) const { return FIntPoint(X < Other.X ? X : Other.X, Y < Other.Y ? Y : Other.Y); }
    // Chosen per axis, so the result may be neither input: (1, 5) and (3, 2) give (3, 5).
    constexpr FIntPoint ComponentMax(const FIntPoint& Other) const { return FIntPoint(X > Other.X ? X : Other.X, Y > Other.Y ? Y : Other.Y); }
    constexpr int32 GetMax() const { return X > Y ? X : Y; }
    constexpr int32 GetMin() const { return X < Y ? X : Y; }
    // Avoids the square root when only comparing distances. The sum is an int32, unlike the int64
    // in Size, so it fits only for lengths up to 46340.
    constexpr int32 SizeSquared() const { return X * X + Y * Y; }
    int32 Size() const;
    static FIntPoint DivideAndRoundUp(FIntPoint Lhs, int32 Divisor);
    static FIntPoint DivideAndRoundDown(FIntPoint Lhs, int32 Divisor) { return Lhs / Divisor; }

    // "X=%d Y=%d"
    FString ToString() const { return FString::Printf("X=%d Y=%d", X, Y); }
};

// Defined after the struct because a constexpr object needs its type to be complete; inline allows
// the header in many source files.
inline constexpr FIntPoint FIntPoint::ZeroValue(0, 0);
inline constexpr FIntPoint FIntPoint::NoneValue(INDEX_NONE, INDEX_NONE);

// Equal points hash equally, as hash containers require.
inline uint32 GetTypeHash(const FIntPoint& Point) { return HashCombine(GetTypeHash(Point.X), GetTypeHash(Point.Y)); }
// X then Y for both loading and saving, so the order is part of the stored format.
inline FArchive& operator<<(FArchive& Ar, FIntPoint& Point) { return Ar << Point.X << Point.Y; }
