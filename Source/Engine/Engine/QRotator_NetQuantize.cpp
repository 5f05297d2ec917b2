/*
 * Sends or reads a rotator through one symmetric routine per axis, in the order pitch, yaw, roll,
 * which both ends must share; NetSerialize adds the error report.
 */
#include "Engine/QRotator_NetQuantize.h"

#include "Core/Serialization/Archive.h"

namespace
{
// One bit "not zero", then the axis in FRotator's compressed form when it is not; read back within
// [-180, 180].
template <typename TCompressed>
void SerializeQuantizedAxis(FArchive& Ar, float& Axis, TCompressed (*compress)(float), float (*decompress)(uint16))
{
    // Compression comes before the zero test, so an angle that rounds to 0, such as 0.001 degrees
    // in 16 bits, costs just the one bit.
    TCompressed compressed = Ar.IsLoading() ? TCompressed(0) : compress(Axis);
    uint8 bNonZero = compressed != 0 ? 1 : 0;
    Ar.SerializeBits(&bNonZero, 1);
    if (bNonZero & 1) Ar << compressed;
    else compressed = 0;
    // Saving leaves Axis at full precision.
    if (Ar.IsLoading()) Axis = FRotator::NormalizeAxis(decompress(compressed));
}
}

void FQRotator_NetQuantize::SerializeQuantized(FArchive& Ar)
{
    SerializeQuantizedAxis<uint16>(Ar, Pitch, &FRotator::CompressAxisToShort, &FRotator::DecompressAxisFromShort);
    SerializeQuantizedAxis<uint16>(Ar, Yaw, &FRotator::CompressAxisToShort, &FRotator::DecompressAxisFromShort);
    SerializeQuantizedAxis<uint8>(Ar, Roll, &FRotator::CompressAxisToByte, &FRotator::DecompressAxisFromByte);
}

bool FQRotator_NetQuantize::NetSerialize(FArchive& Ar, UPackageMap* Map, bool& bOutSuccess)
{
    SerializeQuantized(Ar);
    bOutSuccess = !Ar.IsError();
    return true;
}
