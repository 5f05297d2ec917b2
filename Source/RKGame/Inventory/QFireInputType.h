// EQFireInputType: which fire input an attack serves, carried from the player's input through the
// pawn and its equippable actor to the weapon and its components.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"

enum EQFireInputType : uint8
{
    QFT_Primary = 0,
    QFT_Secondary = 1,
    QFT_Kick = 2,
    QFT_Fury = 3,
    QFT_DoubleAttack = 4,
    QFT_MAX,
};
DECLARE_ENUM(EQFireInputType)

// Whether a value read from outside (a client's call, a queued action) names a fire input.
inline bool QIsValidFireInputType(int64 value) { return value >= QFT_Primary && value < QFT_MAX; }
