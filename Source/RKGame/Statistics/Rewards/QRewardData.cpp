/*
 * Registers the grant record with the reflection system, so that its reason, tier and point
 * amounts can be reached by name.
 */
#include "Statistics/Rewards/QRewardData.h"

IMPLEMENT_STRUCT(FQRewardData, "/Script/RKGame")

void FQRewardData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_reason", &FQRewardData::m_reason);
    c.Property("m_tier", &FQRewardData::m_tier);
    c.Property("m_reasonId", &FQRewardData::m_reasonId);
    c.Property("m_asp", &FQRewardData::m_asp);
    c.Property("m_xp", &FQRewardData::m_xp);
    c.Property("m_sp", &FQRewardData::m_sp);
}
