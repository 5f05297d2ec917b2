// FRigidBodyErrorCorrection: how a client pulls a replicated rigid body back to the server's state
// (the thresholds and rates of the correction), as vehicles configure it.
#pragma once

#include "CoreUObject/CoreUObject.h"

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
