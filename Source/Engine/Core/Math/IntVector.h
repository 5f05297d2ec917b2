// FIntVector: three integers, for voxel and grid coordinates (the fire grid, navigation tiles)
// that must compare and hash exactly.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Serialization/Archive.h"
#include "Core/Strings/UnrealString.h"
#include "Core/Templates/TypeHash.h"

// Holds three int32 coordinates with per-axis arithmetic, exact comparison, hashing and
// serialization. The operators return new vectors, and the compound forms change the vector in
// place and return it for chaining. Comparison, hash and archive each cover all three fields, so
// two vectors that compare equal also hash equally; a new field would have to join each of them.
struct FIntVector
{
    int32 X = 0;
    int32 Y = 0;
    int32 Z = 0;

    static const FIntVector ZeroValue;
    static const FIntVector NoneValue;  // all INDEX_NONE: "no cell"

    constexpr FIntVector() = default;
    constexpr FIntVector(int32 InX, int32 InY, int32 InZ) : X(InX), Y(InY), Z(InZ) {}
    // Sets all three axes, so FIntVector(3) is (3, 3, 3). Being explicit, it keeps a plain integer
    // from turning into a vector unnoticed.
    explicit constexpr FIntVector(int32 InValue) : X(InValue), Y(InValue), Z(InValue) {}
    explicit constexpr FIntVector(EForceInit) {}

    // arithmetic
    constexpr FIntVector operator+(const FIntVector& Other) const { return FIntVector(X + Other.X, Y + Other.Y, Z + Other.Z); }
    constexpr FIntVector operator-(const FIntVector& Other) const { return FIntVector(X - Other.X, Y - Other.Y, Z - Other.Z); }
    constexpr FIntVector operator*(int32 Scale) const { return FIntVector(X * Scale, Y * Scale, Z * Scale); }
    // Truncates toward zero on each axis: (-7, 7, 8) / 4 gives (-1, 1, 2). Divisor must not be 0.
    constexpr FIntVector operator/(int32 Divisor) const { return FIntVector(X / Divisor, Y / Divisor, Z / Divisor); }
    FIntVector& operator+=(const FIntVector& Other) { X += Other.X; Y += Other.Y; Z += Other.Z; return *this; }
    FIntVector& operator-=(const FIntVector& Other) { X -= Other.X; Y -= Other.Y; Z -= Other.Z; return *this; }
    FIntVector& operator*=(int32 Scale) { X *= Scale; Y *= Scale; Z *= Scale; return *this; }
    FIntVector& operator/=(int32 Divisor) { X /= Divisor; Y /= Divisor; Z /= Divisor; return *this; }
    constexpr bool operator==(const FIntVector& Other) const { return X == Other.X && Y == Other.Y && Z == Other.Z; }
    constexpr bool operator!=(const FIntVector& Other) const { return !(*this == Other); }
    // Index 0 is X, 1 is Y and any other value gives Z.
    int32& operator[](int32 Index) { return Index == 0 ? X : (Index == 1 ? Y : Z); }
    int32 operator[](int32 Index) const { return Index == 0 ? X : (Index == 1 ? Y : Z); }

    // queries
    constexpr int32 GetMax() const { return X > Y ? (X > Z ? X : Z) : (Y > Z ? Y : Z); }
    // Compares X with Y, then the smaller with Z: for (4, 2, 7) Y beats X, then 2 beats 7. The
    // signed value counts, not the magnitude, so (-9, 1, 2) gives -9.
    constexpr int32 GetMin() const { return X < Y ? (X < Z ? X : Z) : (Y < Z ? Y : Z); }
    // Exact, with no tolerance, since the coordinates are integers.
    constexpr bool IsZero() const { return X == 0 && Y == 0 && Z == 0; }
    int32 Size() const;
    static FIntVector DivideAndRoundUp(FIntVector Lhs, int32 Divisor);

    // "X=%d Y=%d Z=%d"
    FString ToString() const { return FString::Printf("X=%d Y=%d Z=%d", X, Y, Z); }
};

inline constexpr FIntVector FIntVector::ZeroValue(0, 0, 0);
// An ordinary value to the arithmetic operators, so test for it before computing with a vector
// that may hold it.
inline constexpr FIntVector FIntVector::NoneValue(INDEX_NONE, INDEX_NONE, INDEX_NONE);

// Z is folded into the combined hash of X and Y, so the hash draws on the same fields as
// operator==.
inline uint32 GetTypeHash(const FIntVector& V)
{
    return HashCombine(HashCombine(GetTypeHash(V.X), GetTypeHash(V.Y)), GetTypeHash(V.Z));
}
// Loading and saving both go through this X, Y, Z order; reordering would swap axes in stored
// data.
inline FArchive& operator<<(FArchive& Ar, FIntVector& V) { return Ar << V.X << V.Y << V.Z; }
