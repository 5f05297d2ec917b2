// UQVehicleMovementComponent: the drive of every vehicle, the engine's four-wheel vehicle with what
// the game adds: per wheel the bones that show its rotation and carry its surface effects (derived
// from the wheel bone's name when not set), a stopped state that holds the vehicle braked and makes
// the server ignore late input from the client that drove it, wheel classes swapped at run time, and
// the link to the driver's movement-replication beacons. It also answers what the AI reads of a
// moving vehicle (its speed along its forward axis, how fast its body turns).
#pragma once

#include "Vehicles/WheeledVehicleMovementComponent4W.h"

class AQBeaconClient;
class UCanvas;
class AQBeaconHostObject;
class AQBeaconManager;

struct FQAdditionalWheelSetup
{
    DECLARE_STRUCT(FQAdditionalWheelSetup)
public:
    static void DeclareReflection(FClassBuilder& c);

    FName m_wheelRotationBoneName;
    FName m_particleEffectBoneName;
};

class UQVehicleMovementComponent : public UWheeledVehicleMovementComponent4W
{
    DECLARE_CLASS(UQVehicleMovementComponent, UWheeledVehicleMovementComponent4W)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    void OnRegister() override;
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;

    // The velocity of the moved component along its forward axis (negative in reverse).
    float GetForwardSpeed() const;
    // The angular velocity of the chassis body, world frame, radians per second; zero without a body.
    virtual FVector GetAngularVelocity() const;

    // ---- stopped --------------------------------------------------------------------------
    // Held braked: steering 0, throttle 0, brake 1, handbrake 1, in the replicated state and the
    // physics inputs; the server then ignores the driver's input updates.
    virtual void StopVehicle();
    // Brakes released (in both); steering and throttle stay as they are until the next input.
    virtual void ResumeVehicle();
    bool IsVehicleStopped() const { return m_vehicleStopped; }
    // The driver's input update, ignored while stopped.
    void ServerUpdateState_Implementation(float steeringInput, float throttleInput, float brakeInput, float handbrakeInput,
                                          int32 currentGear) override;

    // The chassis body's velocity; zero without a physics vehicle.
    virtual FVector GetVehicleLinearVelocity() const;
    // The throttle the driver last asked for (-1..1).
    float GetThrottleInput() const { return RawThrottleInput; }
    // Theoretical top speed in a gear (cm/s): gear 0 the last forward gear, negative the reverse gear.
    float GetMaxSpeedForGear(int32 gear) const;

    // Debug lines (speed, RPM, the four inputs, gears, masses) at x 4 from yPos down, each moving yPos
    // by its height; with the scene's telemetry of this vehicle (it becomes the telemetry vehicle),
    // two slip graphs a wheel near the canvas bottom. Nothing at all before the physics vehicle exists.
    void DrawVehicleDebug(UCanvas* canvas, float& yl, float& yPos);

    // Writes the given classes into the wheel setups, in order, while both last; the wheels are made
    // anew only when one changed.
    void SetWheelClasses(const TArray<TSubclassOf<UVehicleWheel>>& wheelClasses);
    int32 GetWheelRebuildCount() const { return m_wheelRebuilds; }
    // EngineSetup and Mass changed: the physics vehicle, when there is one, takes them now.
    void ApplyEngineSetup();
    void ApplyVehicleMass();

    // ---- beacons -----------------------------------------------------------------------------
    // Links the component to the driving player's beacons: the manager (to the owner only) and its
    // client (to everybody), whose vehicle movement becomes this component.
    void SetBeaconManager(AQBeaconManager* manager);
    void OnRep_BeaconManager();
    void OnRep_BeaconClient();

    TArray<FQAdditionalWheelSetup> m_additionalWheelSetups;  // by index of WheelSetups
    AQBeaconManager* m_beaconManager = nullptr;                // replicated to the owner
    AQBeaconClient* m_beaconClient = nullptr;                  // replicated
    TWeakObjectPtr<AQBeaconHostObject> m_beaconHostObject;
    bool m_vehicleStopped = false;

    // A bone name with every "Wheel" (any case) replaced.
    static FName DeriveWheelBoneName(FName boneName, const char* replacement);

    // Gives every wheel setup its extra bone names, derived where not set (on register).
    void CompleteAdditionalWheelSetups();

private:
    int32 m_wheelRebuilds = 0;
};
