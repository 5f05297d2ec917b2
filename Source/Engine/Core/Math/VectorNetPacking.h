// The bit packings the quantized vector types send over the network, in the engine's scheme.
//
// Packed vectors: each component is multiplied by ScaleFactor and rounded (halves up); the number
// of bits the largest component needs is sent as a small int below MaxBitsPerComponent, then each
// component biased to be non-negative, in that many bits plus one. A component beyond what
// MaxBitsPerComponent allows is clamped to the nearest value that can be sent, and the write
// reports false.
//
// Fixed vectors: each component in [-MaxValue, MaxValue] scaled into NumBits bits; values outside
// are clamped to the ends of the bit range.
//
// Only FArchive::SerializeInt is used, so the packing is exact on a bit archive and merely wasteful
// on a byte archive.
#pragma once

#include "Core/Math/UnrealMathUtility.h"
#include "Core/Math/Vector.h"
#include "Core/Serialization/Archive.h"

namespace VectorNetPacking
{
// The largest magnitude that is pre-clamped before rounding, so the rounding stays within int32.
inline constexpr float MaxPackedMagnitude = static_cast<float>(1 << 30);
}

template <uint32 ScaleFactor, int32 MaxBitsPerComponent>
bool WritePackedVector(FVector Value, FArchive& Ar)
{
    static_assert(MaxBitsPerComponent >= 2 && MaxBitsPerComponent <= 30, "component bits must leave room for the bias");
    Value *= static_cast<float>(ScaleFactor);
    if (Value.ContainsNaN())
    {
        UE_LOG(LogMath, Warning, "WritePackedVector: the value is not finite; sending a zero vector");
        Value = FVector::ZeroVector;
    }
    const float limit = VectorNetPacking::MaxPackedMagnitude;
    const FVector clampedValue = ClampVector(Value, FVector(-limit), FVector(limit));
    bool bClamp = clampedValue != Value;

    const int32 intX = FMath::RoundToInt(clampedValue.X);
    const int32 intY = FMath::RoundToInt(clampedValue.Y);
    const int32 intZ = FMath::RoundToInt(clampedValue.Z);

    const uint32 largest = static_cast<uint32>(FMath::Max3(FMath::Abs(intX), FMath::Abs(intY), FMath::Abs(intZ)));
    uint32 bits = FMath::Clamp<uint32>(FMath::CeilLogTwo(1 + largest), 1, MaxBitsPerComponent) - 1;
    Ar.SerializeInt(bits, MaxBitsPerComponent);

    const int64 bias = int64(1) << (bits + 1);
    const uint32 max = uint32(1) << (bits + 2);
    auto biased = [&](int32 component) {
        int64 delta = int64(component) + bias;
        if (delta < 0 || delta >= int64(max))
        {
            bClamp = true;
            delta = delta < 0 ? 0 : int64(max) - 1;
        }
        return static_cast<uint32>(delta);
    };
    uint32 dx = biased(intX);
    uint32 dy = biased(intY);
    uint32 dz = biased(intZ);
    Ar.SerializeInt(dx, max);
    Ar.SerializeInt(dy, max);
    Ar.SerializeInt(dz, max);
    return !bClamp;
}

// False (and a zero vector) when the stream is broken.
template <uint32 ScaleFactor, int32 MaxBitsPerComponent>
bool ReadPackedVector(FVector& Value, FArchive& Ar)
{
    uint32 bits = 0;
    Ar.SerializeInt(bits, MaxBitsPerComponent);
    if (Ar.IsError() || bits >= static_cast<uint32>(MaxBitsPerComponent))
    {
        UE_LOG(LogMath, Warning, "ReadPackedVector: bad component size %u (limit %d)", bits, MaxBitsPerComponent);
        Ar.SetError();
        Value = FVector::ZeroVector;
        return false;
    }
    const int64 bias = int64(1) << (bits + 1);
    const uint32 max = uint32(1) << (bits + 2);
    uint32 dx = 0, dy = 0, dz = 0;
    Ar.SerializeInt(dx, max);
    Ar.SerializeInt(dy, max);
    Ar.SerializeInt(dz, max);
    if (Ar.IsError())
    {
        Value = FVector::ZeroVector;
        return false;
    }
    const float factor = static_cast<float>(ScaleFactor);
    Value.X = static_cast<float>(int64(dx) - bias) / factor;
    Value.Y = static_cast<float>(int64(dy) - bias) / factor;
    Value.Z = static_cast<float>(int64(dz) - bias) / factor;
    return true;
}

template <uint32 ScaleFactor, int32 MaxBitsPerComponent>
bool SerializePackedVector(FVector& Vector, FArchive& Ar)
{
    if (Ar.IsSaving()) return WritePackedVector<ScaleFactor, MaxBitsPerComponent>(Vector, Ar);
    return ReadPackedVector<ScaleFactor, MaxBitsPerComponent>(Vector, Ar);
}

template <int32 MaxValue, int32 NumBits>
bool WriteFixedCompressedFloat(float Value, FArchive& Ar)
{
    static_assert(NumBits >= 2 && NumBits <= 31, "bit count out of range");
    constexpr int64 maxBitValue = (int64(1) << (NumBits - 1)) - 1;  // largest magnitude sent
    constexpr int64 bias = int64(1) << (NumBits - 1);               // pivot for signed values
    constexpr uint32 serIntMax = uint32(1) << NumBits;
    constexpr int64 maxDelta = (int64(1) << NumBits) - 1;

    if (!FMath::IsFinite(Value))
    {
        UE_LOG(LogMath, Warning, "WriteFixedCompressedFloat: the value is not finite; sending 0");
        Value = 0.f;
    }
    int64 scaledValue = 0;
    if constexpr (MaxValue > maxBitValue)
    {
        // More range than bits: scale down, truncating.
        const float scale = static_cast<float>(maxBitValue) / static_cast<float>(MaxValue);
        scaledValue = FMath::TruncToInt(scale * Value);
    }
    else
    {
        // Scale up by a whole number so that whole values survive exactly.
        constexpr int64 scale = maxBitValue / MaxValue;
        scaledValue = FMath::RoundToInt(static_cast<float>(scale) * Value);
    }
    int64 delta = scaledValue + bias;
    bool bClamp = false;
    if (delta < 0 || delta > maxDelta)
    {
        bClamp = true;
        delta = delta < 0 ? 0 : maxDelta;
    }
    uint32 packed = static_cast<uint32>(delta);
    Ar.SerializeInt(packed, serIntMax);
    return !bClamp;
}

template <int32 MaxValue, int32 NumBits>
bool ReadFixedCompressedFloat(float& Value, FArchive& Ar)
{
    constexpr int64 maxBitValue = (int64(1) << (NumBits - 1)) - 1;
    constexpr int64 bias = int64(1) << (NumBits - 1);
    constexpr uint32 serIntMax = uint32(1) << NumBits;

    uint32 packed = 0;
    Ar.SerializeInt(packed, serIntMax);
    if (Ar.IsError())
    {
        Value = 0.f;
        return false;
    }
    const float unscaledValue = static_cast<float>(int64(packed) - bias);
    if constexpr (MaxValue > maxBitValue)
    {
        const float invScale = static_cast<float>(MaxValue) / static_cast<float>(maxBitValue);
        Value = unscaledValue * invScale;
    }
    else
    {
        constexpr int64 scale = maxBitValue / MaxValue;
        const float invScale = 1.f / static_cast<float>(scale);
        Value = unscaledValue * invScale;
    }
    return true;
}

template <int32 MaxValue, int32 NumBits>
bool SerializeFixedVector(FVector& Vector, FArchive& Ar)
{
    if (Ar.IsSaving())
    {
        bool bSuccess = true;
        bSuccess &= WriteFixedCompressedFloat<MaxValue, NumBits>(Vector.X, Ar);
        bSuccess &= WriteFixedCompressedFloat<MaxValue, NumBits>(Vector.Y, Ar);
        bSuccess &= WriteFixedCompressedFloat<MaxValue, NumBits>(Vector.Z, Ar);
        return bSuccess;
    }
    const bool bX = ReadFixedCompressedFloat<MaxValue, NumBits>(Vector.X, Ar);
    const bool bY = ReadFixedCompressedFloat<MaxValue, NumBits>(Vector.Y, Ar);
    const bool bZ = ReadFixedCompressedFloat<MaxValue, NumBits>(Vector.Z, Ar);
    return bX && bY && bZ;
}
