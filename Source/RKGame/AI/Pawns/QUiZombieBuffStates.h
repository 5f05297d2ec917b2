// The zombie buffs a client shows over an AI pawn, and the state of each (the pawn replicates one
// state per buff, indexed by EQUiZombieBuffStates).
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"

enum class EQUiZombieBuffStates : uint8
{
    LessDamage = 0,
    MoreDamage = 1,
    Vulnerability = 2,
    SlowDown = 3,
    ConfusionFear = 4,
    MAX = 5,
};
DECLARE_ENUM(EQUiZombieBuffStates)

enum class EQUiZombieBuffActiveStates : uint8
{
    Inactive = 0,
    Active = 1,
    AboutToGetInactive = 2,
};
DECLARE_ENUM(EQUiZombieBuffActiveStates)
