/*
 * Sends components in hundredths when saving: 1.234 is rounded to the integer 123.
 */
#include "Core/Math/Vector_NetQuantize100.h"

#include "Core/Math/VectorNetPacking.h"

bool FVector_NetQuantize100::NetSerialize(FArchive& Ar, UPackageMap* Map, bool& bOutSuccess)
{
    bOutSuccess = SerializePackedVector<100, 30>(*this, Ar);
    return true;
}
