#include "Statistics/Rewards/QRewardingReason.h"

IMPLEMENT_ENUM(EQRewardingReason, "/Script/RKGame", None, Quest, Challenge, Achievement, MAX)
