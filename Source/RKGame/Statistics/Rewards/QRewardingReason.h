// EQRewardingReason: what a reward was granted for.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"

enum class EQRewardingReason : uint8
{
    None = 0,
    Quest,
    Challenge,
    Achievement,
    MAX,
};
DECLARE_ENUM(EQRewardingReason)
