// FVector_NetQuantize: an FVector that travels over the network as whole centimetres; 20 bits a component at most, so about +-10 km.
// It is an FVector in every other respect.
#pragma once

#include "Core/Math/Vector.h"

class FArchive;
class UPackageMap;

struct FVector_NetQuantize : public FVector
{
    constexpr FVector_NetQuantize() = default;
    explicit constexpr FVector_NetQuantize(EForceInit E) : FVector(E) {}
    constexpr FVector_NetQuantize(float InX, float InY, float InZ) : FVector(InX, InY, InZ) {}
    constexpr FVector_NetQuantize(const FVector& InVec) : FVector(InVec) {}

    // Always handled (true); bOutSuccess is false when a value had to be clamped to fit or the
    // stream was broken.
    bool NetSerialize(FArchive& Ar, class UPackageMap* Map, bool& bOutSuccess);
};
