// UQVehicleMovementComponent: moves the vehicle's chassis. So far what the AI reads of a moving
// vehicle: its speed along its forward axis and how fast its body turns. Wheels, gears and the
// driver's inputs come with the vehicles.
#pragma once

#include "GameFramework/PawnMovementComponent.h"

class UQVehicleMovementComponent : public UPawnMovementComponent
{
    DECLARE_CLASS(UQVehicleMovementComponent, UPawnMovementComponent)

public:
    using Super::Super;

    // The velocity of the moved component along its forward axis (negative in reverse).
    float GetForwardSpeed() const;
    // The angular velocity of the chassis body, world frame, radians per second; zero without a body.
    virtual FVector GetAngularVelocity() const;
};
