/*
 * Exposes the movement snapshot to reflection field by field, passing no property flags; a field
 * added to the struct has to be registered here as well to be reflected.
 */
#include "GameFramework/RepMovement.h"

#include "CoreUObject/CoreUObject.h"

IMPLEMENT_STRUCT(FRepMovement, "/Script/Engine")

void FRepMovement::DeclareReflection(FClassBuilder& c)
{
    c.Property("LinearVelocity", &FRepMovement::LinearVelocity);
    c.Property("AngularVelocity", &FRepMovement::AngularVelocity);
    c.Property("Location", &FRepMovement::Location);
    c.Property("Rotation", &FRepMovement::Rotation);
    c.Property("bSimulatedPhysicSleep", &FRepMovement::bSimulatedPhysicSleep);
    c.Property("bRepPhysics", &FRepMovement::bRepPhysics);
}
