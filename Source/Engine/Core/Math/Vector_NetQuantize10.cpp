/*
 * Sends components in tenths when saving: 2.34 is rounded to the integer 23.
 */
#include "Core/Math/Vector_NetQuantize10.h"

#include "Core/Math/VectorNetPacking.h"

bool FVector_NetQuantize10::NetSerialize(FArchive& Ar, UPackageMap* Map, bool& bOutSuccess)
{
    bOutSuccess = SerializePackedVector<10, 24>(*this, Ar);
    return true;
}
