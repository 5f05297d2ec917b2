// EQAttackLimb: the arm an AI melee attack is made with. A pawn that lost an arm attacks with the
// other one; one without arms falls back to attacks that need none.
#pragma once

#include "CoreUObject/Enum.h"

enum class EQAttackLimb : uint8
{
    RightArm = 0,
    LeftArm = 1,
    NoArms = 2,
};
DECLARE_ENUM(EQAttackLimb)
