// FMovementProperties: which kinds of movement an agent may use at all, as the character movement's
// current movement state. What path finding may plan for sits in its navigation agent properties
// (FNavAgentProperties), the one type the navigation matches against its agents.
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
