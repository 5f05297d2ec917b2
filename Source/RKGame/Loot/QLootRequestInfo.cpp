#include "Loot/QLootRequestInfo.h"

#include "Engine/Level.h"

IMPLEMENT_STRUCT(FQLootRequestInfo, "/Script/RKGame")

void FQLootRequestInfo::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_level", &FQLootRequestInfo::m_level);
    c.Property("m_positionID", &FQLootRequestInfo::m_positionID);
}
