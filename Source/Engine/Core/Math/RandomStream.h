// FRandomStream: a small seeded generator whose sequence is fixed by its seed, so that a weapon's
// spread pattern or a fortification's plank layout comes out the same on the server and on every
// client that knows the seed. Each draw advances seed := seed * 196314165 + 907633515 (mod 2^32);
// the fraction is the float 1.m (m = the low 23 bits of the seed) minus 1, in [0, 1).
//
// Draws do not change the stream's identity, so they are const (the seed is mutable), as in the
// engine. One stream is not meant to be shared between threads.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"
#include "Core/Strings/UnrealString.h"

struct FRandomStream
{
public:
    // Seed 0.
    FRandomStream() = default;
    explicit FRandomStream(int32 InSeed) { Initialize(InSeed); }

    // ---- seeding --------------------------------------------------------------------------
    // Sets both the initial and the current seed.
    void Initialize(int32 InSeed) { m_initialSeed = InSeed; m_seed = static_cast<uint32>(InSeed); }
    // Back to the initial seed: the sequence repeats from its start.
    void Reset() const { m_seed = static_cast<uint32>(m_initialSeed); }
    int32 GetInitialSeed() const { return m_initialSeed; }
    int32 GetCurrentSeed() const { return static_cast<int32>(m_seed); }
    // Reseeds from the process-wide generator (FMath::Rand).
    void GenerateNewSeed();

    // ---- draws ----------------------------------------------------------------------------
    // [0, 1)
    float GetFraction() const;
    float FRand() const { return GetFraction(); }
    // Advances and returns the new seed.
    uint32 GetUnsignedInt() const { MutateSeed(); return m_seed; }
    // An index in [0, A): trunc(fraction * (A - 0.00001)); 0 when A is not positive.
    int32 RandHelper(int32 A) const;
    // Min..Max inclusive.
    int32 RandRange(int32 Min, int32 Max) const { const int32 range = (Max - Min) + 1; return Min + RandHelper(range); }
    // Min + (Max - Min) * fraction
    float FRandRange(float InMin, float InMax) const { return InMin + (InMax - InMin) * FRand(); }
    // Uniform on the unit sphere (rejection sampling in the unit cube).
    FVector GetUnitVector() const;
    FVector VRand() const { return GetUnitVector(); }
    // Uniform within the cone around Dir of the given half angle in radians.
    FVector VRandCone(const FVector& Dir, float ConeHalfAngleRad) const;
    FVector VRandCone(const FVector& Dir, float HorizontalConeHalfAngleRad, float VerticalConeHalfAngleRad) const;

    // "FRandomStream(InitialSeed=%i, Seed=%u)"
    FString ToString() const { return FString::Printf("FRandomStream(InitialSeed=%i, Seed=%u)", m_initialSeed, m_seed); }

private:
    void MutateSeed() const { m_seed = (m_seed * 196314165u) + 907633515u; }

    int32 m_initialSeed = 0;
    mutable uint32 m_seed = 0;  // advanced by every draw
};
