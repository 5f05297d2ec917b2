// FQDynamicLootPosition: loot placed at run time rather than by a level (a dropped item, a thrown
// weapon), as the loot manager publishes it. So far a default record; what a position holds comes
// with the loot manager's dynamic loot.
#pragma once

#include "CoreUObject/CoreUObject.h"

struct FQDynamicLootPosition
{
    DECLARE_STRUCT(FQDynamicLootPosition)
public:
    static void DeclareReflection(FClassBuilder& c) {}
};
