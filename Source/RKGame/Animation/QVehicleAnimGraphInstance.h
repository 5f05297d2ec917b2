// UQVehicleAnimGraphInstance: the animation instance of a vehicle's chassis mesh (wheels turning,
// suspension, the steering wheel). The vehicle writes its speed and steering angle into it each frame.
#pragma once

#include "Animation/AnimInstance.h"

class UQVehicleAnimGraphInstance : public UAnimInstance
{
    DECLARE_CLASS(UQVehicleAnimGraphInstance, UAnimInstance)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    float m_vehicleSpeed = 0.0f;          // forward speed, units per second (negative in reverse)
    float m_vehicleSteeringAngle = 0.0f;  // degrees, the most turned steering wheel's
};
