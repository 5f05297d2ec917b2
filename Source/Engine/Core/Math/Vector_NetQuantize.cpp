/*
 * Rounds components to whole units when saving: 2.6 travels as 3.
 */
#include "Core/Math/Vector_NetQuantize.h"

#include "Core/Math/VectorNetPacking.h"

bool FVector_NetQuantize::NetSerialize(FArchive& Ar, UPackageMap* Map, bool& bOutSuccess)
{
    bOutSuccess = SerializePackedVector<1, 20>(*this, Ar);
    return true;
}
