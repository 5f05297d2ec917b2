// FPhysVehicle: a wheeled vehicle on one simulating chassis body of an FPhysScene (Bullet's raycast
// vehicle underneath). Each wheel casts down from its suspension mount for the ground, springs the
// chassis up and pushes, brakes and steers it where it touches. The movement component above decides
// the forces (engine, gears, brakes); this layer only applies them. It steps with the scene while the
// scene's vehicle manager holds it (FPhysScene::AddVehicle).
//
// Units are the engine's: centimetres, kilograms, seconds; forces in kg cm/s^2; angles in degrees.
#pragma once

#include "Core/Containers/Array.h"
#include "Core/Math/Vector.h"
#include "Physics/PhysicsBodyHandle.h"

#include <memory>

class FPhysScene;
class UPhysicalMaterial;

struct FPhysVehicleWheelSetup
{
    FVector Position = FVector::ZeroVector;  // the wheel's centre at rest, chassis body frame
    float Radius = 30.f;
    float SuspensionMaxRaise = 10.f;  // how far the wheel may rise above its rest place
    float SuspensionMaxDrop = 10.f;   // and drop below it
    float SuspensionStiffness = 40.f;  // spring per kilogram of chassis, 1/s^2
    float SuspensionDamping = 2.5f;    // per kilogram of chassis, 1/s
    float FrictionSlip = 2.0f;         // grip: the most friction per unit of the wheel's load
    float RollInfluence = 0.1f;        // how much side forces roll the chassis (0: none, 1: fully)
};

struct FPhysVehicleWheelState
{
    bool bInContact = false;
    float SuspensionOffset = 0.f;  // above the rest place (positive: compressed)
    float SteerAngle = 0.f;
    float RotationSpeed = 0.f;     // rad/s, positive rolling forward
    float SkidFactor = 1.f;        // 1 while the tyre grips, down to 0 when it slides
    FVector ContactPoint = FVector::ZeroVector;  // world, where it touches
    float LongSlip = 0.f;  // 1 - SkidFactor while in contact
    float LatSlip = 0.f;   // radians between the wheel's heading and its motion over the ground
    UPhysicalMaterial* PhysMaterial = nullptr;  // of the ground touched; none for the default (not owned)
};

class FPhysVehicle
{
public:
    // Null (and logged) when the chassis is not a simulating body of the scene or no wheel is given.
    static std::unique_ptr<FPhysVehicle> Create(FPhysScene& scene, FPhysicsBodyHandle chassis, const TArray<FPhysVehicleWheelSetup>& wheels);
    ~FPhysVehicle();
    FPhysVehicle(const FPhysVehicle&) = delete;
    FPhysVehicle& operator=(const FPhysVehicle&) = delete;

    // The scene, while the scene and the chassis body live (null after either went).
    FPhysScene* GetScene() const;
    FPhysicsBodyHandle GetChassis() const { return m_chassis; }
    int32 GetNumWheels() const;
    // The wheel's input for the next steps: the drive force along its heading (negative backwards),
    // the most braking force it may give (a braking wheel is not driven), its steer angle (positive
    // turns right). Out-of-range wheels and non-finite values are ignored.
    void SetWheelInput(int32 wheel, float driveForce, float brakeForce, float steerAngle);
    FPhysVehicleWheelState GetWheelState(int32 wheel) const;
    // Along the chassis' forward axis, cm/s.
    float GetForwardSpeed() const;
    FVector GetLinearVelocity() const;
    // Mass of the chassis body as the simulation has it (kg).
    float GetChassisMass() const;

    // The scene calls this when the chassis body or the scene itself goes: the vehicle stays an
    // empty shell that steps nothing.
    void Detach();

    struct FVehicleImpl;

private:
    FPhysVehicle() = default;
    friend class FPhysScene;

    FPhysScene* m_scene = nullptr;
    FPhysicsBodyHandle m_chassis;
    std::unique_ptr<FVehicleImpl> m_impl;
};
