// QE_AIMovementMode: how a behaviour asks an AI pawn to move; QAIMVM_NoneSet asks for no change.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"

enum QE_AIMovementMode : uint8
{
    QAIMVM_Idle = 0,
    QAIMVM_Roaming = 1,
    QAIMVM_Searching = 2,
    QAIMVM_InCombat = 3,
    QAIMVM_InCombatCharging = 4,
    QAIMVM_InCombatOutOfReach = 5,
    QAIMVM_NoneSet = 6,
};
DECLARE_ENUM(QE_AIMovementMode)
