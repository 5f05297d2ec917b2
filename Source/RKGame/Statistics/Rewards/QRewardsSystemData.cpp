/*
 * Registers the reward table pointer for reflection, with no edit or script flags.
 */
#include "Statistics/Rewards/QRewardsSystemData.h"

IMPLEMENT_STRUCT(FQRewardsSystemData, "/Script/RKGame")

void FQRewardsSystemData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_rewardPackageDataTable", &FQRewardsSystemData::m_rewardPackageDataTable);
}
