// EQThemeTag: the theme of a place (a beach, a gas station). Spawn rules and loot needs match it by name ("Beach"), so the names are data.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"

enum class EQThemeTag : uint8
{
    None = 0,
    DefaultSF,
    DefaultRW,
    DefaultLA,
    Ranger,
    Beach,
    GasStation,
    Pharmacy,
};
DECLARE_ENUM(EQThemeTag)
