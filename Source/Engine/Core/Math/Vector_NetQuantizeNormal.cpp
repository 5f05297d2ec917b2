/*
 * Sends 16 bits per component: 1 travels as 65535, 0 as 32768.
 */
#include "Core/Math/Vector_NetQuantizeNormal.h"

#include "Core/Math/VectorNetPacking.h"

bool FVector_NetQuantizeNormal::NetSerialize(FArchive& Ar, UPackageMap* Map, bool& bOutSuccess)
{
    bOutSuccess = SerializeFixedVector<1, 16>(*this, Ar);
    return true;
}
