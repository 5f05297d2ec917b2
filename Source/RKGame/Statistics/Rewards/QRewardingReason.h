// EQRewardingReason: what a reward was granted for.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"

enum class EQRewardingReason : uint8
{
    Unknown = 0,
    QuestCompletion,
    AchievementUnlock,
    EmberpactUnlock,
    MAX,
};
DECLARE_ENUM(EQRewardingReason)
