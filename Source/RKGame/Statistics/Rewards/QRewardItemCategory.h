// EQRewardItemCategory: the kind of item a reward package grants.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"

enum class EQRewardItemCategory : uint8
{
    Melee = 0,
    Ranged,
    Blade,
    Blunt,
    Weapons,
    Recipes,
    Mods,
    Explosives,
    Miscellaneous,
    Unknown,
};
DECLARE_ENUM(EQRewardItemCategory)
