// UQVehicleAnimGraphInstance: the animation instance of a vehicle's chassis mesh (wheels turning,
// suspension, the steering wheel). The vehicle writes its speed and steering angle into it each frame.
#pragma once

#include "Animation/AnimInstance.h"
#include "CoreTypes/QVehicleTypes.h"

class UQVehicleAnimGraphInstance : public UAnimInstance
{
    DECLARE_CLASS(UQVehicleAnimGraphInstance, UAnimInstance)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    float m_vehicleSpeed = 0.0f;          // forward speed, units per second (negative in reverse)
    float m_vehicleSteeringAngle = 0.0f;  // degrees, the most turned steering wheel's

    // An occupant took or left a seat (the animation blueprint's); the last one is kept.
    virtual void OnVehicleEvent(EQVehicleEvent vehicleEvent, EQVehicleSeat seat, EQVehicleType vehicle)
    {
        m_lastVehicleEvent = vehicleEvent;
        m_lastVehicleEventSeat = seat;
    }
    EQVehicleEvent m_lastVehicleEvent = QVE_MAX;
    EQVehicleSeat m_lastVehicleEventSeat = QVS_MAX;
};
