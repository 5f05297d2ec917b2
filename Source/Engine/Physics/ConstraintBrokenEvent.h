// FConstraintBrokenEvent: a breakable constraint took more than its threshold and let go. The
// constraint stays in the scene, inactive, until destroyed.
#pragma once

#include "Core/Strings/NameTypes.h"
#include "Physics/PhysicsBodyHandle.h"
#include "Physics/PhysicsConstraintHandle.h"

struct FConstraintBrokenEvent
{
    FPhysicsConstraintHandle Constraint;
    FPhysicsBodyHandle Body1;
    FPhysicsBodyHandle Body2;
    FName JointName;
    uint64 UserData = 0;
};
