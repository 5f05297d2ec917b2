#include "Engine/QRotator_NetQuantize.h"

#include "Core/Serialization/Archive.h"

namespace
{
// One bit "not zero", then the compressed angle when it is not.
template <typename TCompressed>
void SerializeQuantizedAxis(FArchive& Ar, float& Axis)
{
    constexpr float steps = static_cast<float>(1u << (8 * sizeof(TCompressed)));
    TCompressed compressed = 0;
    if (!Ar.IsLoading()) compressed = static_cast<TCompressed>(FMath::RoundToInt(FRotator::ClampAxis(Axis) * steps / 360.f) & (static_cast<uint32>(steps) - 1));
    uint8 bNonZero = compressed != 0 ? 1 : 0;
    Ar.SerializeBits(&bNonZero, 1);
    if (bNonZero & 1) Ar << compressed;
    else compressed = 0;
    if (Ar.IsLoading()) Axis = FRotator::NormalizeAxis(static_cast<float>(compressed) * 360.f / steps);
}
}

void FQRotator_NetQuantize::SerializeQuantized(FArchive& Ar)
{
    SerializeQuantizedAxis<uint16>(Ar, Pitch);
    SerializeQuantizedAxis<uint16>(Ar, Yaw);
    SerializeQuantizedAxis<uint8>(Ar, Roll);
}

bool FQRotator_NetQuantize::NetSerialize(FArchive& Ar, UPackageMap* Map, bool& bOutSuccess)
{
    SerializeQuantized(Ar);
    bOutSuccess = !Ar.IsError();
    return true;
}
