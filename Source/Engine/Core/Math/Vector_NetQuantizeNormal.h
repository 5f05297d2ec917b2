// FVector_NetQuantizeNormal: an FVector that travels over the network as a direction with components in [-1, 1], 16 bits each (values outside are clamped).
// It is an FVector in every other respect.
#pragma once

#include "Core/Math/Vector.h"

class FArchive;
class UPackageMap;

struct FVector_NetQuantizeNormal : public FVector
{
    constexpr FVector_NetQuantizeNormal() = default;
    explicit constexpr FVector_NetQuantizeNormal(EForceInit E) : FVector(E) {}
    constexpr FVector_NetQuantizeNormal(float InX, float InY, float InZ) : FVector(InX, InY, InZ) {}
    constexpr FVector_NetQuantizeNormal(const FVector& InVec) : FVector(InVec) {}

    // Always handled (true); bOutSuccess is false when a value had to be clamped to fit or the
    // stream was broken.
    bool NetSerialize(FArchive& Ar, class UPackageMap* Map, bool& bOutSuccess);
};
