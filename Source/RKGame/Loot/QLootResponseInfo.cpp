#include "Loot/QLootResponseInfo.h"

IMPLEMENT_STRUCT(FQLootResponseInfo, "/Script/RKGame")

void FQLootResponseInfo::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_lootDefinition", &FQLootResponseInfo::m_lootDefinition);
}
