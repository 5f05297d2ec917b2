// EQNameColor: the colour of a weapon's name, by its power.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"

enum EQNameColor : uint8
{
    QNC_White = 0,
    QNC_Green,
    QNC_Blue,
    QNC_Purple,
    QNC_Orange,
};
DECLARE_ENUM(EQNameColor)
