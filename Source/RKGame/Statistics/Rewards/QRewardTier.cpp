/*
 * Registers the reward tiers, None to MAX, with the reflection system.
 */
#include "Statistics/Rewards/QRewardTier.h"

IMPLEMENT_ENUM(EQRewardTier, "/Script/RKGame", None, Gold, Silver, Bronze, MAX)
