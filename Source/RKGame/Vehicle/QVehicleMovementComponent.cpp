#include "Vehicle/QVehicleMovementComponent.h"

#include "Components/PrimitiveComponent.h"
#include "Physics/PhysScene.h"

IMPLEMENT_CLASS(UQVehicleMovementComponent, "/Script/RKGame", CLASS_None)

float UQVehicleMovementComponent::GetForwardSpeed() const
{
    if (!UpdatedComponent) return 0.0f;
    return FVector::DotProduct(UpdatedComponent->GetComponentVelocity(), UpdatedComponent->GetForwardVector());
}

FVector UQVehicleMovementComponent::GetAngularVelocity() const
{
    const UPrimitiveComponent* chassis = Cast<UPrimitiveComponent>(UpdatedComponent);
    FPhysScene* scene = chassis ? chassis->GetPhysicsScene() : nullptr;
    const FPhysicsBodyHandle body = chassis ? chassis->GetBodyHandle() : FPhysicsBodyHandle();
    return scene && scene->IsValidBody(body) ? scene->GetAngularVelocityInRadians(body) : FVector::ZeroVector;
}
