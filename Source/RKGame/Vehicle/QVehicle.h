// AQVehicle: a vehicle players drive. So far the mesh whose bounds give its box in the game state's
// vehicle tree, leaving it, and its health: an armoured health component whose damage, destruction
// and repair state reach every machine through its replicated health. Seats, upgrades, collision
// damage and movement come with the vehicles.
#pragma once

#include "GameFramework/Pawn.h"
#include "Net/RemoteCall.h"
#include "Pawn/QInterface_PawnHealth.h"

class AQPlayerController;
class UQHealthArmorComponent;
class USkeletalMeshComponent;

// One steering wheel as the vehicle's movement reports it: its configured lock (0: the wheel does not
// steer) and its current angle, in degrees.
struct FQVehicleWheelSteering
{
    float m_maxSteerAngle = 0.0f;
    float m_steerAngle = 0.0f;
};

class AQVehicle : public APawn, public IQInterface_PawnHealth
{
    DECLARE_CLASS(AQVehicle, APawn)

public:
    explicit AQVehicle(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    static const FName HealthComponentName;

    // Starts at full health and armour (authority).
    void PostInitializeComponents() override;
    // The damage the game's rules leave (ModifyIncomingDamage) goes to the health component.
    float TakeDamage(float damage, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser) override;

    // Takes the pawn out of its seat. So far the driver only: it stops driving this vehicle (seats
    // come with the vehicles).
    DECLARE_SERVER_RPC(ServerLeaveVehicle, Reliable, WithValidation, APawn*, pawn)
    // The player controller that controls the vehicle, or null.
    AQPlayerController* GetControllingPlayerController() const;
    // Every occupant leaves (so far the driver).
    void AllLeaveVehicle();

    // ---- health ----------------------------------------------------------------------------
    // The health component's m_health; 0 without one.
    float GetHealth() const override;
    // The replicated health arrived: repaired at full health, damaged above 0, destroyed at 0 or below.
    void OnHealthReplicated() override;
    // A hit the vehicle survives does nothing more.
    void OnDamaged(float damageTaken, const FDamageEvent& damageEvent, APawn* instigatedBy, AActor* damageCauser) override {}
    // A repairable vehicle is only destroyed (it may come back); any other dies through its health.
    bool Die(float killingDamage, const FDamageEvent& damageEvent, AController* killer, AActor* damageCauser) override;
    void PlayDying(float killingDamage, const FDamageEvent& damageEvent, APawn* instigatingPawn, AActor* damageCauser) override;
    // Everyone gets out; the destruction is announced once (OnVehicleDestroyed) and marked.
    void HandleDestroyed(bool notRepairable);
    bool IsDestroyed() const;
    // Script events.
    virtual void OnRepaired() {}
    virtual void OnDamaged() {}
    virtual void OnVehicleDestroyed(bool isRepairable) {}

    // ---- occupant animation -----------------------------------------------------------------
    // Each frame where the vehicle is seen (never on a dedicated server): the occupant animation.
    void Tick(float deltaSeconds) override;
    // The velocity along the vehicle's forward axis (negative in reverse).
    float GetForwardSpeed() const;
    // Of the wheels that steer, the current angle of larger magnitude (the positive one on a tie); 0
    // without such wheels.
    float GetSteeringAngle() const;
    // Speed and steering angle to the chassis mesh's UQVehicleAnimGraphInstance and to the driver's
    // UQAnimGraphInstance, where there are such instances.
    void UpdateOccupantAnimation();
    // The pawn that drives this vehicle, or null.
    APawn* GetDriverPawn() const;

    USkeletalMeshComponent* VehicleMesh = nullptr;  // default subobject, the root
    TArray<FQVehicleWheelSteering> m_wheelSteering;  // filled by the vehicle's movement; empty until it has one
    UQHealthArmorComponent* m_health = nullptr;     // default subobject
    float m_maxHealth = 100.0f;
    bool m_isRepairable = false;
    int32 m_leaveRequests = 0;                       // pawns taken out since spawn
    // the view pitch limits of the player camera while the player sits in the vehicle, degrees
    float m_camMinPitch = -89.9f;
    float m_camMaxPitch = 89.9f;

private:
    bool m_destroyedMark = false;
};
