/*
 * Sends a loot answer as the base class's position followed by the definition, so both sides must
 * keep that order.
 */
#include "Loot/QLootResponseInfo.h"

#include "Net/NetSerialization.h"

IMPLEMENT_STRUCT(FQLootResponseInfo, "/Script/RKGame")

void FQLootResponseInfo::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_lootDefinition", &FQLootResponseInfo::m_lootDefinition);
}

bool FQLootResponseInfo::NetSerialize(FArchive& ar, UPackageMap* map, bool& bOutSuccess)
{
    Super::NetSerialize(ar, map, bOutSuccess);
    UE::Net::SerializeNetValue(ar, m_lootDefinition);
    bOutSuccess = !ar.IsError();
    return bOutSuccess;
}
