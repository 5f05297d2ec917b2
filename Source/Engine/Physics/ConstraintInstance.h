// FConstraintInstance: how a joint holds two bodies together: its kind (welded, a hinge, a cone
// with twist, a free ball), its frame in each body's local space (the joint's X axis is the twist
// and hinge axis), its angular limits in degrees, and the force beyond which it breaks. The scene
// keeps a copy as the constraint's record; a physics asset keeps one per joint as its template.
#pragma once

#include "Core/Math/Transform.h"
#include "Core/Strings/NameTypes.h"

namespace EConstraintType
{
enum Type : uint8
{
    Fixed,      // no relative motion
    Hinge,      // turns about the frame's X axis between the twist limits
    ConeTwist,  // swings within a cone (Swing1 about Z, Swing2 about Y) and twists about X
    Ball,       // turns freely about the joint point
};
}

struct FConstraintInstance
{
    FName JointName;
    FName ConstraintBone1;  // the child body's bone (ragdolls)
    FName ConstraintBone2;  // the parent body's bone (ragdolls)
    EConstraintType::Type ConstraintType = EConstraintType::ConeTwist;
    FTransform Frame1;      // the joint in body 1's local space
    FTransform Frame2;      // the joint in body 2's local space

    float Swing1LimitDegrees = 45.f;
    float Swing2LimitDegrees = 45.f;
    float TwistLimitDegrees = 45.f;   // symmetric twist; a hinge turns within +-TwistLimitDegrees

    bool bDisableCollision = true;    // the two bodies do not collide with each other
    bool bLinearBreakable = false;
    float LinearBreakThreshold = 300.f;   // force, kg cm / s^2
    bool bAngularBreakable = false;
    float AngularBreakThreshold = 500.f;  // torque-like force measure, same units
    uint64 UserData = 0;                  // passed back in the broken event
};
