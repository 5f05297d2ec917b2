// UWheeledVehicleMovementComponent4W: drives a pawn's simulating chassis on four (or more) wheels
// through the physics layer's vehicle (FPhysVehicle). It owns the engine and gearbox: the driver's raw
// inputs are eased into the physics inputs, the engine's torque follows the throttle up to its top
// speed, the automatic gearbox shifts by engine speed, and the brakes, handbrake and steering go to
// the wheels. The driving client runs its own copy and reports its inputs to the server with the
// reliable ServerUpdateState; the server simulates from them and replicates them (ReplicatedState) so
// every other machine drives its copy alike. No position ever comes from a client.
#pragma once

#include "CoreUObject/SubclassOf.h"
#include "GameFramework/PawnMovementComponent.h"
#include "Net/RemoteCall.h"
#include "Physics/PhysVehicle.h"

#include <memory>

class UPrimitiveComponent;
class UVehicleWheel;

struct FWheelSetup
{
    DECLARE_STRUCT(FWheelSetup)
public:
    static void DeclareReflection(FClassBuilder& c);

    TSubclassOf<UVehicleWheel> WheelClass;
    FName BoneName;  // the wheel's bone in the chassis mesh (its centre at rest)
    FVector AdditionalOffset = FVector::ZeroVector;  // added to the bone's place (the place itself without the bone)
};

struct FVehicleEngineData
{
    DECLARE_STRUCT(FVehicleEngineData)
public:
    static void DeclareReflection(FClassBuilder& c);

    float PeakTorque = 500.f;  // N m
    float MaxRPM = 5000.f;
    float IdleRPM = 800.f;
};

struct FVehicleGearData
{
    DECLARE_STRUCT(FVehicleGearData)
public:
    static void DeclareReflection(FClassBuilder& c);

    float Ratio = 1.f;
    float DownRatio = 0.5f;  // shift down below this share of the top engine speed
    float UpRatio = 0.65f;   // shift up above it
};

struct FVehicleTransmissionData
{
    DECLARE_STRUCT(FVehicleTransmissionData)
public:
    static void DeclareReflection(FClassBuilder& c);

    bool bUseGearAutoBox = true;
    float GearSwitchTime = 0.5f;  // seconds without drive while a shift happens
    float FinalRatio = 4.f;
    TArray<FVehicleGearData> ForwardGears;
    float ReverseGearRatio = -4.f;
};

// What every machine needs of the driver's inputs.
struct FReplicatedVehicleState
{
    DECLARE_STRUCT(FReplicatedVehicleState)
public:
    static void DeclareReflection(FClassBuilder& c);

    float SteeringInput = 0.f;
    float ThrottleInput = 0.f;
    float BrakeInput = 0.f;
    float HandbrakeInput = 0.f;
    int32 CurrentGear = 0;
};

class UWheeledVehicleMovementComponent4W : public UPawnMovementComponent
{
    DECLARE_CLASS(UWheeledVehicleMovementComponent4W, UPawnMovementComponent)

public:
    explicit UWheeledVehicleMovementComponent4W(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void OnRegister() override;
    void OnUnregister() override;
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;

    // ---- setup ----
    TArray<FWheelSetup> WheelSetups;
    float Mass = 1500.f;  // kg of the chassis body while the vehicle exists
    FVehicleEngineData EngineSetup;
    FVehicleTransmissionData TransmissionSetup;
    float MaxEngineRPM = 0.f;  // the engine's top speed, from EngineSetup when the vehicle is made
    float SteeringRiseRate = 2.5f, SteeringFallRate = 5.f;  // input units per second
    float ThrottleRiseRate = 6.f, ThrottleFallRate = 10.f;
    float BrakeRiseRate = 6.f, BrakeFallRate = 10.f;
    float HandbrakeRiseRate = 12.f, HandbrakeFallRate = 12.f;
    bool bReverseAsBrake = true;  // a negative throttle brakes while rolling forward, then reverses
    float StopThreshold = 10.f;   // cm/s below which the vehicle counts as stopped for reversing

    // ---- the driver's inputs (clamped: steering and throttle -1..1) ----
    void SetThrottleInput(float throttle);
    void SetSteeringInput(float steering);
    void SetBrakeInput(float brake);
    void SetHandbrakeInput(bool bNewHandbrake);
    void SetUseAutoGears(bool bUseAuto) { TransmissionSetup.bUseGearAutoBox = bUseAuto; }
    // A gear within the gearbox (-1 reverse, 0 neutral); out of range is ignored.
    void SetTargetGear(int32 gearNum, bool bImmediate);
    float RawSteeringInput = 0.f;
    float RawThrottleInput = 0.f;
    float RawBrakeInput = 0.f;
    bool bRawHandbrakeInput = false;

    // ---- what goes to the physics, eased from the raw inputs ----
    float SteeringInput = 0.f;
    float ThrottleInput = 0.f;
    float BrakeInput = 0.f;
    float HandbrakeInput = 0.f;
    FReplicatedVehicleState ReplicatedState;  // replicated

    // ---- the drive ----
    int32 GetCurrentGear() const { return m_currentGear; }
    int32 GetTargetGear() const { return m_targetGear; }
    bool GetUseAutoGears() const { return TransmissionSetup.bUseGearAutoBox; }
    float GetEngineRotationSpeed() const { return m_engineRPM; }
    float GetEngineMaxRotationSpeed() const { return MaxEngineRPM; }
    // Along the chassis' forward axis (cm/s); 0 without a physics vehicle.
    float GetForwardSpeed() const;
    // The ratio of a gear (-1 reverse, 0 neutral: 0); 0 outside the gearbox.
    float GetGearRatio(int32 gear) const;
    int32 GetNumForwardGears() const { return TransmissionSetup.ForwardGears.Num(); }
    bool IsValidGear(int32 gear) const { return gear >= -1 && gear <= GetNumForwardGears(); }

    // ---- the wheels and the physics vehicle ----
    TArray<UVehicleWheel*> Wheels;  // one per wheel setup, made from its class
    // Makes the wheel objects anew from WheelSetups, and the physics vehicle with them when one exists.
    void RecreateWheels();
    // Makes the physics vehicle on the moved component's body (it must simulate, with wheel setups),
    // replacing one made before; false when it can not. Made by itself on the first tick it can.
    bool CreateVehicle();
    void DestroyPhysicsVehicle();
    FPhysVehicle* GetPhysicsVehicle() const { return m_physVehicle ? m_physVehicle.get() : nullptr; }
    // The physics vehicle exists and the scene's vehicle manager steps it.
    bool IsVehicleInScene() const;
    // Where each wheel setup puts its wheel in the moved component's frame (bone place plus offset).
    virtual FVector GetWheelRestingPosition(const FWheelSetup& setup) const;

    // The driving client's inputs. The server takes them only from the connection of the pawn's
    // driver, finite and in range, the gear within the gearbox; anything else is refused.
    DECLARE_SERVER_RPC(ServerUpdateState, Reliable, WithValidation, float, steeringInput, float, throttleInput, float, brakeInput,
                       float, handbrakeInput, int32, currentGear)

protected:
    // The inputs of this frame: eased from the raw ones where the driver sits, from the replicated
    // state elsewhere.
    void UpdateInputs(float deltaTime);
    // Engine, gearbox and brakes to wheel forces for the next steps.
    void UpdateDrive(float deltaTime);
    void UpdateWheelReadings();
    // Whether this machine decides the inputs: the pawn is driven from here.
    bool IsDrivenHere() const;
    // Whether the call comes from the driver's connection (the server takes calls only from the
    // pawn's owning connection; the pawn must also be driven by a player).
    bool CheckDriverCall(const char* call) const;
    UPrimitiveComponent* GetUpdatedPrimitive() const;

    std::unique_ptr<FPhysVehicle> m_physVehicle;
    int32 m_currentGear = 0;
    int32 m_targetGear = 0;
    float m_gearSwitchTimeLeft = 0.f;
    float m_engineRPM = 0.f;
    bool m_reportedState = false;
    FReplicatedVehicleState m_lastSentState;
};
