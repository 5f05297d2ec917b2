// FVector_NetQuantize10: an FVector that travels over the network as a tenth of a centimetre (1.26 arrives as 1.3); 24 bits a component at most.
// It is an FVector in every other respect.
#pragma once

#include "Core/Math/Vector.h"

class FArchive;
class UPackageMap;

struct FVector_NetQuantize10 : public FVector
{
    constexpr FVector_NetQuantize10() = default;
    explicit constexpr FVector_NetQuantize10(EForceInit E) : FVector(E) {}
    constexpr FVector_NetQuantize10(float InX, float InY, float InZ) : FVector(InX, InY, InZ) {}
    constexpr FVector_NetQuantize10(const FVector& InVec) : FVector(InVec) {}

    // Always handled (true); bOutSuccess is false when a value had to be clamped to fit or the
    // stream was broken.
    bool NetSerialize(FArchive& Ar, class UPackageMap* Map, bool& bOutSuccess);
};
