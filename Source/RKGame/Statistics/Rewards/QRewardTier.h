// EQRewardTier: the reward tier a quest or challenge reaches.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"

enum class EQRewardTier : uint8
{
    None = 0,
    Gold,
    Silver,
    Bronze,
    MAX,
};
DECLARE_ENUM(EQRewardTier)
