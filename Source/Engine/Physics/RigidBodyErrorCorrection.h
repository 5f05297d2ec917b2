// FRigidBodyErrorCorrection: how a client pulls a replicated rigid body back to the server's state
// (the thresholds and rates of the correction), as vehicles configure it.
#pragma once

#include "Core/Math/Quat.h"
#include "CoreUObject/CoreUObject.h"
#include "Physics/PhysicsBodyHandle.h"

class FPhysScene;

struct FRigidBodyErrorCorrection
{
    DECLARE_STRUCT(FRigidBodyErrorCorrection)
public:
    static void DeclareReflection(FClassBuilder& c);

    float LinearDeltaThresholdSq = 5.0f;
    float LinearInterpAlpha = 0.2f;
    float LinearRecipFixTime = 1.0f;
    float AngularDeltaThreshold = 0.2f * 3.14159265f;
    float AngularInterpAlpha = 0.1f;
    float AngularRecipFixTime = 1.0f;
    float BodySpeedThresholdSq = 0.2f;
};

// A rigid body's state as the server sent it: position, orientation, velocities (angular in degrees
// per second) and whether the body sleeps.
struct FRigidBodyState
{
    FVector Position = FVector::ZeroVector;
    FQuat Quaternion = FQuat::Identity;
    FVector LinVel = FVector::ZeroVector;
    FVector AngVel = FVector::ZeroVector;
    bool bSleeping = false;
};

namespace UE::Physics
{
// Pulls the body towards target with fix: a position off by LinearDeltaThresholdSq or more, or a body
// slower than BodySpeedThresholdSq, snaps (with the orientation); a nearer one gets a fix velocity of
// delta * LinearRecipFixTime; an orientation off by less than AngularDeltaThreshold gets an angular
// fix velocity. The target's velocities are set with the fixes added; a sleeping target puts a body
// that needs no fix to sleep. A zero or non-unit quaternion warns on LogPhysics (ownerName) and
// changes nothing: false then, and for a body that is not there.
bool ApplyRigidBodyState(FPhysScene& scene, FPhysicsBodyHandle body, const FRigidBodyState& target, const FRigidBodyErrorCorrection& fix,
                         const FString& ownerName);
}
