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

    FQLootDefinition m_lootDefinition;
};
