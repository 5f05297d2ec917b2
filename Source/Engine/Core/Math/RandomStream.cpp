/*
 * Turns the seed's integer steps into floats, indices and directions. Each draw here goes through
 * GetFraction, so the number and order of calls decide what later draws return.
 */
#include "Core/Math/RandomStream.h"

#include "Core/Math/ConeSampling.h"
#include "Core/Math/UnrealMathUtility.h"

#include <bit>

void FRandomStream::GenerateNewSeed() { Initialize(FMath::Rand()); }

float FRandomStream::GetFraction() const
{
    // The seed advances before it is read: after Initialize(0) the first fraction comes from
    // 907633515, not from 0.
    MutateSeed();
    // The sign and exponent of 1.0 with the seed's low bits as mantissa: a float in [1, 2).
    const uint32 oneBits = std::bit_cast<uint32>(1.0f);
    const float result = std::bit_cast<float>((oneBits & 0xff800000u) | (m_seed & 0x007fffffu));
    return FMath::Fractional(result);
}

int32 FRandomStream::RandHelper(int32 A) const
{
    // A non-positive A returns 0 without advancing the seed. With A = 5 a fraction of 0.5 gives
    // trunc(2.499995) = 2.
    return A > 0 ? FMath::TruncToInt(GetFraction() * (static_cast<float>(A) - DELTA)) : 0;
}

FVector FRandomStream::GetUnitVector() const
{
    FVector result;
    float lengthSquared = 0.f;
    // Points outside the unit ball are redrawn so that the cube's corners add no bias, and points
    // near the centre because they have no reliable direction. Each attempt takes three draws.
    do
    {
        result.X = GetFraction() * 2.f - 1.f;
        result.Y = GetFraction() * 2.f - 1.f;
        result.Z = GetFraction() * 2.f - 1.f;
        lengthSquared = result.SizeSquared();
    } while (lengthSquared > 1.f || lengthSquared < KINDA_SMALL_NUMBER);
    return result.GetUnsafeNormal();
}

FVector FRandomStream::VRandCone(const FVector& Dir, float ConeHalfAngleRad) const
{
    return ConeSampling::RandCone(Dir, ConeHalfAngleRad, [this] { return FRand(); });
}

FVector FRandomStream::VRandCone(const FVector& Dir, float HorizontalConeHalfAngleRad, float VerticalConeHalfAngleRad) const
{
    return ConeSampling::RandCone(Dir, HorizontalConeHalfAngleRad, VerticalConeHalfAngleRad, [this] { return FRand(); });
}
