// EQContextAttackInput: the input that triggers an aligned attack offered as a context attack; it
// indexes the context attack manager's per-input lists.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"

enum EQContextAttackInput : uint8
{
    PrimaryAttack = 0,
    SecondaryAttack = 1,
    KickAttack = 2,
    FuryAttack = 3,
    JumpAttack = 4,
    DoubleAttack = 5,
    InstantTrigger = 6,  // executes as soon as a victim is found, without input
    EQContextAttackInput_MAX = 7,
};
DECLARE_ENUM(EQContextAttackInput)
