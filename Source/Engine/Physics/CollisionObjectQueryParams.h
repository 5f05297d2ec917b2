// FCollisionObjectQueryParams: the object types a query by object type looks for. Such a query
// ignores responses altogether: any body whose object type is in the set is found (and blocks).
#pragma once

#include "Physics/EngineTypes.h"

#define ECC_TO_BITFIELD(x) (1u << static_cast<uint32>(x))

struct FCollisionObjectQueryParams
{
    enum InitType
    {
        AllObjects,
        AllStaticObjects,
        AllDynamicObjects,
    };

    FCollisionObjectQueryParams() = default;
    explicit FCollisionObjectQueryParams(ECollisionChannel objectType) { AddObjectTypesToQuery(objectType); }
    explicit FCollisionObjectQueryParams(InitType initType);
    explicit FCollisionObjectQueryParams(uint32 objectTypesToQuery) : ObjectTypesToQuery(objectTypesToQuery) {}

    void AddObjectTypesToQuery(ECollisionChannel objectType)
    {
        if (objectType < 32) ObjectTypesToQuery |= ECC_TO_BITFIELD(objectType);
    }
    void RemoveObjectTypesToQuery(ECollisionChannel objectType)
    {
        if (objectType < 32) ObjectTypesToQuery &= ~ECC_TO_BITFIELD(objectType);
    }
    bool Contains(ECollisionChannel objectType) const { return objectType < 32 && (ObjectTypesToQuery & ECC_TO_BITFIELD(objectType)) != 0; }
    bool IsValid() const { return ObjectTypesToQuery != 0; }
    uint32 GetQueryBitfield() const { return ObjectTypesToQuery; }

    uint32 ObjectTypesToQuery = 0;  // bit per ECollisionChannel

    static const FCollisionObjectQueryParams DefaultObjectQueryParam;
};
