// FPhysicsOverlapEvent: two bodies that both generate overlap events, and whose responses to each
// other are at least Overlap, began or stopped overlapping. Owner ids are copied in, so an end event
// for a body destroyed since still says whose it was.
#pragma once

#include "Physics/PhysicsBodyHandle.h"

struct FPhysicsOverlapEvent
{
    FPhysicsBodyHandle BodyA;
    FPhysicsBodyHandle BodyB;
    uint64 OwnerActorIdA = 0;
    uint64 OwnerComponentIdA = 0;
    uint64 OwnerActorIdB = 0;
    uint64 OwnerComponentIdB = 0;
    bool bBegin = true;  // false: the overlap ended
};
