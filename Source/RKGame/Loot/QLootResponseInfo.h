// FQLootResponseInfo: a loot position and the definition its player gets there, as the loot manager
// answers a player's request for the loot around him.
#pragma once

#include "Loot/QLootDefinition.h"
#include "Loot/QLootRequestInfo.h"

struct FQLootResponseInfo : public FQLootRequestInfo
{
    DECLARE_STRUCT_DERIVED(FQLootResponseInfo, FQLootRequestInfo)
public:
    static void DeclareReflection(FClassBuilder& c);
    // The position as FQLootRequestInfo sends it, then the definition as its members travel.
    bool NetSerialize(FArchive& ar, UPackageMap* map, bool& bOutSuccess);

    FQLootDefinition m_lootDefinition;
};
