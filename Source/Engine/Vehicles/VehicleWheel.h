// UVehicleWheel: one wheel of a wheeled vehicle. Its class defaults are the wheel's setup (size,
// steering lock, brakes, suspension, grip); the object made for each wheel setup also reports what
// the wheel does while the vehicle drives (steer angle, rotation, slip).
#pragma once

#include "CoreUObject/Object.h"

class UPhysicalMaterial;
class UWheeledVehicleMovementComponent4W;

class UVehicleWheel : public UObject
{
    DECLARE_CLASS(UVehicleWheel, UObject)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // ---- setup (cm, kg, degrees, N m) ----
    float ShapeRadius = 30.f;
    float ShapeWidth = 10.f;
    float Mass = 20.f;
    float DampingRate = 0.25f;  // rolling resistance: the share of the brake torque a free wheel drags with
    float SteerAngle = 70.f;    // lock at full steering; 0: the wheel does not steer
    bool bAffectedByHandbrake = true;
    float MaxBrakeTorque = 1500.f;
    float MaxHandBrakeTorque = 3000.f;
    float SuspensionMaxRaise = 10.f;
    float SuspensionMaxDrop = 10.f;
    float SuspensionNaturalFrequency = 7.f;  // Hz of the sprung chassis on this wheel
    float SuspensionDampingRatio = 1.f;
    float TireFriction = 2.f;  // the most friction per unit of load

    // ---- while driving ----
    int32 WheelIndex = INDEX_NONE;
    float CurrentSteerAngle = 0.f;  // degrees
    float RotationSpeed = 0.f;      // rad/s, positive rolling forward
    float LongSlip = 0.f;           // share of the tyre's grip used along its heading (0..1)
    float LatSlip = 0.f;            // slip angle, radians, positive sliding right
    bool bInContact = false;

    // The ground material under the wheel as the physics reports it (none in the air or on the default).
    UPhysicalMaterial* GetContactSurfaceMaterial() const { return m_contactSurfaceMaterial; }
    void SetContactSurfaceMaterial(UPhysicalMaterial* material) { m_contactSurfaceMaterial = material; }

private:
    UPhysicalMaterial* m_contactSurfaceMaterial = nullptr;
};
