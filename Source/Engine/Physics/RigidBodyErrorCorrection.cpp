#include "Physics/RigidBodyErrorCorrection.h"

IMPLEMENT_STRUCT(FRigidBodyErrorCorrection, "/Script/Engine")

void FRigidBodyErrorCorrection::DeclareReflection(FClassBuilder& c)
{
    c.Property("LinearDeltaThresholdSq", &FRigidBodyErrorCorrection::LinearDeltaThresholdSq);
    c.Property("LinearInterpAlpha", &FRigidBodyErrorCorrection::LinearInterpAlpha);
    c.Property("LinearRecipFixTime", &FRigidBodyErrorCorrection::LinearRecipFixTime);
    c.Property("AngularDeltaThreshold", &FRigidBodyErrorCorrection::AngularDeltaThreshold);
    c.Property("AngularInterpAlpha", &FRigidBodyErrorCorrection::AngularInterpAlpha);
    c.Property("AngularRecipFixTime", &FRigidBodyErrorCorrection::AngularRecipFixTime);
    c.Property("BodySpeedThresholdSq", &FRigidBodyErrorCorrection::BodySpeedThresholdSq);
}
