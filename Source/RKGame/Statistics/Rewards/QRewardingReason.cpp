/*
 * Registers the reasons for a grant with the reflection system.
 */
#include "Statistics/Rewards/QRewardingReason.h"

IMPLEMENT_ENUM(EQRewardingReason, "/Script/RKGame", Unknown, QuestCompletion, AchievementUnlock, EmberpactUnlock, MAX)
