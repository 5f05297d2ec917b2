// FMovementProperties: which kinds of movement an agent may use at all. The character movement keeps
// one in its navigation agent properties (what path finding may plan for) and one as its current
// movement state; CanEverJump, CanEverCrouch and the like read the latter.
#pragma once

#include "Core/CoreTypes.h"

struct FMovementProperties
{
    bool bCanCrouch = false;
    bool bCanJump = false;
    bool bCanWalk = false;
    bool bCanSwim = false;
    bool bCanFly = false;
};
