// QE_AIStance: what an AI pawn is busy with, as its animation and speed read it.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"

enum QE_AIStance : uint8
{
    QAIS_Idle = 0,
    QAIS_Roaming = 1,
    QAIS_Searching = 2,
    QAIS_InCombat = 3,
    QAIS_InStuck = 4,
    QAIS_NoneSet = 5,
};
DECLARE_ENUM(QE_AIStance)
