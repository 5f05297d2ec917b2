// The small enumerations of the player state: the hostile state, read by the damage rule and the AI.
#pragma once

#include "CoreUObject/CoreUObject.h"

enum EQHostileState : uint8
{
    QHS_Neutral,
    QHS_Hostile,
    QHS_Passive,
    QHS_MAX
};
DECLARE_ENUM(EQHostileState)
