// AQVehicle: a vehicle players drive: a pawn whose root is a simulating skeletal chassis driven by
// the four-wheel movement component. Its mesh's bounds give its box in the game state's vehicle tree;
// it has health (an armoured health component whose damage, destruction and repair state reach every
// machine through its replicated health), seats, mounted upgrade groups (replicated), the AI grab
// component, placement on the ground, and a simulating or parked state that reaches every client
// with the place it was parked at. Clients pull their copy of the chassis towards the server's body
// state. Entering, upgrade meshes and collision damage come with the vehicles.
#pragma once

#include "CoreTypes/QEnemyType.h"
#include "CoreTypes/QTeamIndex.h"
#include "Core/Math/Vector_NetQuantize.h"
#include "Engine/TimerManager.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/RepMovement.h"
#include "Net/RemoteCall.h"
#include "Pawn/QInterface_PawnHealth.h"
#include "Physics/RigidBodyErrorCorrection.h"
#include "Utilities/QRefillingBudget.h"
#include "Vehicle/QVehicleSeats.h"
#include "Vehicle/QVehicleUpgradeData.h"

class AQPawn;
class AQPawnAI;
class AQPawnPlayer;
class AQPlayerController;
class UCurveFloat;
class UInputComponent;
class UQAudioEvent;
class UQDamageType;
class UStaticMeshComponent;
class UQAiPawnGrabComponent;
class USceneComponent;
struct FMinimalViewInfo;
class UQHealthArmorComponent;
class UQVehicleMovementComponent;
class UQVehicleEngineAudioObjectComponent;
class UQVehicleWheelsAudioObjectComponent;
class UMaterialInterface;
struct FQVehicleMaterialVariation;
class USkeletalMeshComponent;

// One steering wheel as the vehicle's movement reports it: its configured lock (0: the wheel does not
// steer) and its current angle, in degrees.
struct FQVehicleWheelSteering
{
    float m_maxSteerAngle = 0.0f;
    float m_steerAngle = 0.0f;
};

// Whether the vehicle simulates physics (driven or rolling) or stands parked, and where it was when
// that was last set. Only the server's wish and the place replicate; each machine keeps what it applied.
struct FQVehicleSimulationStateParams
{
    DECLARE_STRUCT(FQVehicleSimulationStateParams)
public:
    static void DeclareReflection(FClassBuilder& c);

    bool m_currentSimulationState = true;  // not replicated
    bool m_newSimulationState = true;
    FVector_NetQuantize m_deactivationTargetLocation;
    FRotator m_deactivationTargetRotation = FRotator::ZeroRotator;
};

// A chassis body state as the server sent it (the engine's rigid-body state).
using FQVehicleRigidBodyState = FRigidBodyState;

// The bits of the vehicle's state word; all clear at construction.
enum EQVehicleStateBit : uint32
{
    QVSB_Destroyed = 1u << 0,
    QVSB_HasInterpolationTarget = 1u << 1,  // set by the first received physics state, never cleared
    QVSB_HandbrakeHeld = 1u << 2,
    QVSB_Reversing = 1u << 3,
    QVSB_FirstPersonCamera = 1u << 4,
    QVSB_DriverVisible = 1u << 5,  // m_isDriverVisible
};

class AQVehicle : public APawn, public IQInterface_PawnHealth
{
    DECLARE_CLASS(AQVehicle, APawn)

public:
    explicit AQVehicle(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    static void DeclareSeatReflection(FClassBuilder& c);

    static const FName HealthComponentName;

    // Health at m_maxHealth; the class's armour maximum becomes the base of the upgrades' armour.
    void PostInitProperties() override;
    // Registers and mounts the upgrades, starts parked, listens for the chassis' overlaps.
    void PostInitializeComponents() override;
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;
    // Nothing while not damageable; the damage the game's rules leave (ModifyIncomingDamage) goes
    // through armour into health unless the vehicle is a wreck (QVehicleDamage.cpp).
    float TakeDamage(float damage, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser) override;

    // The driver's client asks to get out; only the driver-seat occupant may be named.
    DECLARE_SERVER_RPC(ServerLeaveVehicle, Reliable, WithValidation, APawn*, pawn)
    // The player controller that controls the vehicle, or null.
    AQPlayerController* GetControllingPlayerController() const;

    // ---- leaving (QVehicleLeaving.cpp) -------------------------------------------------------
    // Server: the pawn gets out at the step-out place the server chose, on every machine; false
    // without authority or for a pawn not seated here.
    bool LeaveVehicle(APawn* pawn);
    // Server: every occupant leaves; At places them around worldLocation instead of the vehicle.
    void AllLeaveVehicle();
    void AllLeaveVehicleAt(FVector worldLocation);
    // The unseating on every machine (the server runs them too).
    DECLARE_MULTICAST_RPC(ClientHandleDriverLeaveVehicle, Reliable, FVector, newLocation)
    DECLARE_MULTICAST_RPC(ClientHandleCoDriverLeaveVehicle, Reliable, EQVehicleSeat, seat, FVector, newLocation)
    void HandleDriverLeaveVehicle();
    void HandleCoDriverLeaveVehicle(EQVehicleSeat seat);
    void VacateDriverSeat();
    void VacateCoDriverSeat(EQVehicleSeat seat);
    // Undoes AttachPawn: mesh and root back on the pawn, put at the seat's step-out place, shown,
    // colliding and moving again.
    void DetachPawn(AQPawnPlayer* pawn, FQVehicleSeat& seat);
    // The grabbing AI lets go once no seat holds anyone.
    void ReleaseGrabbersIfEmpty();
    // Server: the seat's m_selectedStepoutLocation, the first free step-out place (mirrored next,
    // the chassis top last); the occupant turns upright.
    void ChooseStepOutLocation(FQVehicleSeat& seat);
    bool IsStepOutLocationValid(FVector& position, const AQPawnPlayer* pawn, float halfHeight, float radius) const;
    // The server's own unseating when the engine takes the vehicle's controller away.
    void UnPossessed() override;
    // Script events.
    virtual void OnDriverLeft(AQPawn* oldDriver) {}
    virtual void OnCoDriverLeft(AQPawn* oldCoDriver, EQVehicleSeat seat) {}
    static void DeclareLeavingReflection(FClassBuilder& c);
    FVector m_forcedStepOutBase = FVector::ZeroVector;
    bool m_hasForcedStepOutBase = false;

    // ---- health, armour, destruction and repair (QVehicleDamage.cpp) -------------------------
    // The health component's m_health; 0 without one.
    float GetHealth() const override;
    float GetArmor() const;
    // The mean armour multiplier of the mounted groups times the base armour maximum.
    float GetMaxArmor() const;
    // The replicated health arrived: repaired at full health, damaged above 0, destroyed at 0 or below.
    void OnHealthReplicated() override;
    // A hit the vehicle survives does nothing more.
    void OnDamaged(float damageTaken, const FDamageEvent& damageEvent, APawn* instigatedBy, AActor* damageCauser) override {}
    // Before the match nothing; a repairable vehicle becomes a wreck; any other dies through its health.
    bool Die(float killingDamage, const FDamageEvent& damageEvent, AController* killer, AActor* damageCauser) override;
    // The health's kill: everyone out, OnVehicleDestroyed(false) once, then the component's death.
    void PlayDying(float killingDamage, const FDamageEvent& damageEvent, APawn* instigatingPawn, AActor* damageCauser) override;
    // Everyone gets out; the destruction is announced once (OnVehicleDestroyed) and marked.
    void HandleDestroyed(bool notRepairable);
    bool IsDestroyed() const;
    bool IsEnterable() const;
    // Server: the armour maximum follows the mounted groups, and the armour is refilled.
    void RestoreArmor();
    // Server, repairable only: full health, armour refilled, the wreck mark cleared.
    void SetRepaired();
    // Every AI pawn holding on to the vehicle lets go.
    void DetachGrabbingZombies();
    // Script events.
    virtual void OnRepaired() {}
    virtual void OnDamaged() {}
    virtual void OnVehicleDestroyed(bool isRepairable) {}
    bool m_isDamageable = true;

    // ---- collision damage (QVehicleDamage.cpp) ------------------------------------------------
    // Server: an AI pawn the driven chassis runs into takes speed-scaled damage and stability damage,
    // the vehicle a little itself.
    void OnChassisBeginOverlap(UPrimitiveComponent* overlappedComponent, AActor* otherActor, UPrimitiveComponent* otherComp, int32 otherBodyIndex,
                               bool bFromSweep, const FHitResult& sweepResult);
    // A fast enough blocking hit with anything but a pawn damages the vehicle (throttled).
    void NotifyHit(UPrimitiveComponent* myComp, AActor* other, UPrimitiveComponent* otherComp, bool bSelfMoved, FVector hitLocation, FVector hitNormal,
                   FVector normalImpulse, const FHitResult& hit) override;
    // 1 - mean + curve for damage and for stability; false (both 0) when a curve gave a value that is
    // not finite.
    bool GetCollisionDamageMultipliers(float speed, float& damageFactor, float& stabilityFactor) const;
    // The explosion type for listed enemies by the probability curve, else the hitting type; null
    // when the chosen class is not the game's damage type.
    const UQDamageType* ChooseHittingDamageType(float speed, const AQPawnAI* pawn) const;
    DECLARE_CLIENT_RPC(ClientTriggerHittingSoundEvent, Unreliable)
    float m_hittingPawnDamage = 100.0f;
    float m_hittingPawnStabilityDamage = 100.0f;
    float m_hitByPawnDamage = 2.0f;
    TSubclassOf<UQDamageType> m_hittingDamageType;
    TSubclassOf<UQDamageType> m_hitByPawnDamageType;
    TSubclassOf<UQDamageType> m_explosionDamageType;
    TArray<QE_EnemyType> m_explosionEnemies;
    UCurveFloat* m_explosionProbability = nullptr;     // percent by speed [opt]
    UCurveFloat* m_damageSpeedMultiplier = nullptr;    // [opt]
    UCurveFloat* m_stabilitySpeedMultiplier = nullptr; // [opt]
    UQAudioEvent* m_hittingSoundEvent = nullptr;       // [opt]
    float m_minHitInterval = 0.25f;
    float m_hitActorDamage = 2.0f;
    float m_minimumHittingActorSpeed = 2000.0f;
    float m_lastWorldHitTime = 1.17549435e-38f;
    static void DeclareDamageReflection(FClassBuilder& c);

    // ---- tick --------------------------------------------------------------------------------
    // Each frame: clients glide towards their interpolation target; the server refreshes the body
    // state it replicates; where the vehicle is seen, the occupant animation.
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
    // The driver seat holds a live occupant.
    bool IsControlled() const { return GetDriverPawn() != nullptr; }

    // ---- seats (QVehicleSeats.cpp) -------------------------------------------------------
    // Declares the seat, or changes the step-out places and options of one declared before (its
    // occupant stays). Empty step-out references are dropped with a warning. Every machine declares
    // the same seats.
    void SetupSeat(EQVehicleSeat seat, TArray<USceneComponent*> stepoutLocations, bool sittingShowPlayer, bool coDriverAllowWeaponHandling);
    // Queries; an undeclared seat is neither taken nor free.
    AQPawnPlayer* GetSeatOwner(EQVehicleSeat seat) const;
    AQPawnPlayer* GetDriver() const { return GetSeatOwner(QVS_Driver); }
    bool HasDriver() const { return GetDriver() != nullptr; }
    bool HasDriverOrPassenger() const;
    bool IsHavingSeat(EQVehicleSeat seat) const { return FindSeat(seat) != nullptr; }
    bool IsSeatTaken(EQVehicleSeat seat, bool& seatExist) const;
    bool IsSeatGroupContainFreeSeat(EQVehicleSeatGroup seatGroup) const;
    // Appends the declared free seats of the group, in group order.
    void GetFreeGroupSeats(EQVehicleSeatGroup seatGroup, TArray<EQVehicleSeat>& freeSeats) const;
    // Whether the pawn sits in the vehicle, and in which seat (first in declaration order).
    bool GetSeat(const APawn* pawn, EQVehicleSeat& outSeat) const;
    bool IsDriver(const APawn* pawn) const;
    bool IsPassenger(const APawn* pawn) const;
    bool IsInside(const APawn* pawn) const { return IsDriver(pawn) || IsPassenger(pawn); }
    FQVehicleSeat* FindSeat(EQVehicleSeat seat);
    const FQVehicleSeat* FindSeat(EQVehicleSeat seat) const;
    // Server bookkeeping without the entry steps: records the pawn in the seat map, the seat list
    // and its vehicle reference (false for an undeclared or taken seat, or a pawn seated anywhere).
    bool TakeSeat(AQPawnPlayer* pawn, EQVehicleSeat seat);
    // Frees the pawn's seat here (map, list, its vehicle reference).
    void FreeSeat(const APawn* pawn);
    // The server's bare seat change for connected clients (seated false: the pawn left the seat).
    DECLARE_MULTICAST_RPC(MulticastSeatOccupant, Reliable, AQPawnPlayer*, pawn, EQVehicleSeat, seat, bool, seated)
    // The server seats the pawn through the enter calls below, which seat it on every machine; the
    // pawn's hands are holstered. False, changing nothing, without a pawn, for a destroyed vehicle, a
    // refused seat, a pawn in another vehicle, or a driver without a player controller. On a client
    // occupancy does not change: only the hands are holstered, and the result is true.
    bool EnterVehicle(AQPawnPlayer* pawn, EQVehicleSeat seat);
    // The first declared free seat of the group (authority only).
    bool EnterVehicleBySeatGroup(AQPawnPlayer* pawn, EQVehicleSeatGroup seatGroup);
    bool CanEnterSeat(const AQPawnPlayer* pawn, EQVehicleSeat seat) const;
    static const FName ControlRestrictionsId;
    // A client that first sees the vehicle seats the occupants the server listed.
    void OnRep_Seats();
    // ---- entering (QVehicleEntering.cpp) -----------------------------------------------------
    // The seating of a driver and of a co-driver; they run on the server and on every client.
    DECLARE_MULTICAST_RPC(ClientHandleDriverEnterVehicle, Reliable, AQPawnPlayer*, pawn, AController*, ctrl)
    DECLARE_MULTICAST_RPC(ClientHandleCoDriverEnterVehicle, Reliable, AQPawnPlayer*, pawn, EQVehicleSeat, seat)
    // The driver's client: false means the driver left (the controller reference goes).
    DECLARE_CLIENT_RPC(ClientSetHasDriver, Reliable, bool, hasDriver)
    void HandleDriverEnterVehicle(AQPawnPlayer* pawn, AController* ctrl);
    void HandleCoDriverEnterVehicle(AQPawnPlayer* pawn, EQVehicleSeat seat);
    // Binds "Vehicle_Exit" and "Vehicle_Exit_Alt" on the controller's input component to
    // OnPlayerLeaveVehicle; Deactivate removes every binding of the two.
    void DelayedActivateLeaveVehicleBindings(AQPlayerController* ctrl);
    static void DeactivateLeaveVehicleBindings(AQPlayerController* ctrl);
    // The exit input on the occupant's machine: asks the server to let the local player out.
    void OnPlayerLeaveVehicle();
    // The driver's machine: the horn lets go first, then the server is asked to let the driver out.
    void OnDriverLeaveVehicle();
    // A seated player's mesh was set up again: its animation hears the seat again, hidden unless the
    // seat shows players.
    void OnSetupMeshCompleted(class UQPlayerCharacterClassComponent* component, bool hasMeshChanged);
    // Forces (or no longer forces) the full-body mesh of a player; the mesh is set up again on change.
    static void SetForceFullBodyMesh(AQPawnPlayer* pawn, bool value);
    void NotifyVehicleEvent(EQVehicleEvent vehicleEvent, EQVehicleSeat seat, AQPawnPlayer* pawn);
    // Script events.
    virtual void OnDriverEntered(AQPawn* newDriver) {}
    virtual void OnCoDriverEntered(AQPawn* newCoDriver, EQVehicleSeat seat) {}
    static void DeclareEnteringReflection(FClassBuilder& c);
    EQVehicleType Type = QVT_Berserker;
    bool m_isLocallyDriven = false;
    bool m_driverWasAlwaysRelevant = false;
    FDelegateHandle m_meshSetupHandle;
    // Registers with the game state on every machine (and leaves it when destroyed).
    void PostActorCreated() override;
    void Destroyed() override;
    TMap<EQVehicleSeat, FQVehicleSeat> m_seatMap;  // each machine's own, in declaration order
    FQVehicleSeatRepArray m_seatsRep;              // replicated with the first replication only

    // ---- camera and driving presentation (QVehicleCamera.cpp) ----------------------------------
    // Critically damped smoothing of current toward target over smoothTime; velocity carries between
    // frames. Rotations wrap each axis of the difference, so they take the short way.
    static float SmoothValue(float current, float target, float& velocity, float smoothTime, float deltaTime);
    static FRotator SmoothRotation(const FRotator& current, const FRotator& target, FRotator& velocity, float smoothTime, float deltaTime);
    // The driver's view: first person at m_firstPersonCam, else behind the pivot, pulled in by walls.
    virtual void CalcCamera(float deltaTime, FMinimalViewInfo& outResult);
    // A passenger's view, straight along his own view rotation; without a pawn the driver's.
    virtual void CalcPassengerCamera(APawn* pawn, float deltaTime, FMinimalViewInfo& outResult);
    // Smoothed speed, the driver's turning view and the driving achievements of a locally driven vehicle.
    void TickDrivingPresentation(float deltaSeconds);
    // The vehicle was the damage causer of a kill.
    void OnKilledWithVehicle();
    // A driver got in: the camera starts behind the vehicle at its full distance.
    void ResetDrivingCamera();
    float GetSmoothedSpeed() const { return m_smoothedSpeed; }
    float GetCameraDistance() const { return m_currentCamDistance; }
    bool IsReversing() const { return HasStateBit(QVSB_Reversing); }
    static void DeclareCameraReflection(FClassBuilder& c);
    FVector m_cameraRotationCenterOffset = FVector(0.0f, 0.0f, 50.0f);
    float m_cameraOffsetDistance = 1000.0f;
    float m_cameraOffsetHeight = 90.0f;
    float m_cameraPitchAngle = -22.0f;
    float m_camOffsetDistSmoothing = 0.25f;
    FRotator m_fixedCamRotation = FRotator::ZeroRotator;
    UCurveFloat* m_camInterpSpeed = nullptr;
    USceneComponent* m_firstPersonCam = nullptr;
    float m_smoothedVelocitySmoothingValue = 0.25f;
    float m_smoothedCamRotationSmoothingValue = 0.25f;
    float m_smoothedCamRotationSmoothingValueIdle = 0.05f;
    float m_idleSpeedThreshold = 5.0f;
    float m_smoothedSpeed = 0.0f;
    float m_smoothedSpeedVelocity = 0.0f;
    FRotator m_smoothedCamRotation = FRotator::ZeroRotator;
    FRotator m_smoothedCamRotationVelocity = FRotator::ZeroRotator;
    float m_currentCamDistance = 1000.0f;
    float m_currentCamDistanceVelocity = 0.0f;

    // ---- driving controls (QVehicleControls.cpp) ----------------------------------------------
    // Forward and backward inputs: a set entry handbrake is released first, then the throttle follows.
    void OnMoveForward(float value);
    void OnMoveBackward(float value);
    void OnMoveForwardPressed();
    void OnMoveForwardReleased();
    void OnMoveBackwardPressed();
    void OnMoveBackwardReleased();
    // Keys steer fully; the axis counts only while no turn key is held.
    void OnTurnRight();
    void OnTurnRightReleased();
    void OnTurnLeft();
    void OnTurnLeftReleased();
    void OnAxisTurn(float value);
    void OnHandbrakePressed();
    void OnHandbrakeReleased();
    // The horn sounds here; a client also tells the server, which keeps its own time of the press.
    void OnHornKeyPressed();
    void OnHornKeyReleased();
    // The driver leaves: a horn still held here, or held on the server for him, lets go.
    void ReleaseHornOnLeave();
    void OnDPadUpKeyPressed();
    void OnDPadUpKeyReleased();
    void OnDPadDownKeyPressed();
    void OnDPadDownKeyReleased();
    void OnDPadLeftKeyPressed();
    void OnDPadLeftKeyReleased();
    void OnDPadRightKeyPressed();
    void OnDPadRightKeyReleased();
    void OnSwitchCameraPressed() { m_firstPersonCamera = !m_firstPersonCamera; }
    void OnLookBackwardsPressed() { m_lookBack = true; }
    void OnLookBackwardsReleased() { m_lookBack = false; }
    bool IsHandbrakeActive() const { return m_handbrake; }
    // Absolute forward speed (cm/s); 0 without movement.
    float GetVehicleSpeed() const;
    // A driver takes the wheel: overlaps on, handbrake off, the movement resumes.
    virtual void StartDriving();
    // The driver left: neutral inputs, handbrake on, the movement holds the vehicle braked.
    virtual void StopDriving();
    // The handbrake a fresh driver starts with, released by the first drive input.
    void EngageEntryHandbrake();
    // The possessing player's inputs (its input component must exist).
    void SetupPlayerInputComponent(UInputComponent* input) override;
    // The customisation screen of the player's HUD; false without a HUD (open: or while one is open).
    bool OpenCustomizationMenu(AQPlayerController* player);
    bool CloseCustomizationMenu(AQPlayerController* player);
    bool IsCustomizationMenuOpen(AQPlayerController* player) const;
    // Only from the driver's connection while it drives; presses bounded by m_maxHornPressesPerSecond.
    DECLARE_SERVER_RPC(ServerOnHornPressed, Reliable, WithValidation)
    // The server measures the duration from its own time of the press; the client's value is only logged.
    DECLARE_SERVER_RPC(ServerOnHornReleased, Reliable, WithValidation, float, duration)
    // Script events.
    virtual void OnHornPressed() {}
    virtual void OnHornReleased(float duration) {}
    virtual void OnDPadUpPressed() {}
    virtual void OnDPadUpReleased(float duration) {}
    virtual void OnDPadDownPressed() {}
    virtual void OnDPadDownReleased(float duration) {}
    virtual void OnDPadLeftPressed() {}
    virtual void OnDPadLeftReleased(float duration) {}
    virtual void OnDPadRightPressed() {}
    virtual void OnDPadRightReleased(float duration) {}
    static void DeclareControlsReflection(FClassBuilder& c);

    float m_minimumThrottleWhenDriving = 0.1f;
    float m_maximumThrottleWhenDriving = 1.0f;
    float m_leaveVehicleBindingDelay = 0.5f;
    float m_hornPressedStartTime = 0.0f;
    float m_dpadUpPressedStartTime = 0.0f;
    float m_dpadDownPressedStartTime = 0.0f;
    float m_dpadLeftPressedStartTime = 0.0f;
    float m_dpadRightPressedStartTime = 0.0f;
    float m_maxHornPressesPerSecond = 4.0f;  // config: a driver's horn presses the server takes
    float m_turnAxisValue = 0.0f;
    float m_forwardAxisValue = 0.0f;
    float m_backwardAxisValue = 0.0f;
    bool m_firstPersonCamera = false;
    bool m_handbrake = false;
    bool m_keySteering = false;
    bool m_turnLeftHeld = false;
    bool m_turnRightHeld = false;
    bool m_forwardHeld = false;
    bool m_backwardHeld = false;
    bool m_entryHandbrake = false;
    bool m_lookBack = false;

    // ---- upgrade groups (QVehicleUpgrades.cpp) ----------------------------------------------
    static constexpr int32 UpgradeSlotCount = QVUGT_MAX;
    // Registers the class's groups and base movement (the instance's m_upgrades is emptied after),
    // then mounts the defaults here and applies them once.
    void InitializeUpgrades();
    // Mounts the group in its type's slot, replacing what was there. Without authority the server is
    // asked through the first local player controller; the change comes back with the id list.
    void MountUpgradeGroup(FName id) { MountUpgradeGroup(id, true, true); }
    void MountUpgradeGroup(FName id, bool replicate, bool updateVariations);
    void MountUpgradeGroup(const FQVehicleUpgradeGroup* group, bool replicate, bool updateVariations);
    void MountDefaultUpgradeGroups() { MountDefaultUpgradeGroups(true); }
    void MountDefaultUpgradeGroups(bool replicate);
    // Empties the slot that holds the group (with authority; else the server is asked).
    void UnmountUpgradeGroup(FName id);
    void UnmountUpgradeGroupByType(EQVehicleUpgradeGroupType type) { UnmountUpgradeGroupByCategory(type, true); }
    void UnmountUpgradeGroupByCategory(int32 type, bool replicate);
    // This machine's slot: its parts destroyed, its id off the server's list, the slot empty.
    void UnmountUpgradeGroupBySlot(int32 index);
    // Torque, mass and wheels from the mounted groups; armour refilled (server); grab locations.
    void HandleChangedUpgrades();
    // The grab component's blocked locations become those of the mounted groups, slot by slot.
    void UpdateBlockedGrabLocations();
    // Loads the variations' materials that are not there yet, then applies them (at once when all are
    // there; else once the load completes, if the vehicle still exists).
    void UpdateMountedUpgradeMeshVariations();
    // Every mounted group's variations, slot 0 to 3, on every upgrade mesh and then the chassis.
    void UpdateMountedUpgradeMeshVariationsInternal();
    // One variation's parameter on one material (a dynamic instance, or the collection it reads).
    void ApplyMaterialVariation(const FQVehicleMaterialVariation& variation, UMaterialInterface* material, int32 slot);
    // Clients: the slots follow the server's list.
    void OnRep_MountedUpgradeIds();
    bool IsUpgradeGroupMounted(FName id) const;
    bool IsUpgradeGroupMountedByType(EQVehicleUpgradeGroupType type) const;
    // Means over the occupied slots, 1.0 with none.
    float GetUpgradeArmorMultiplier() const;
    float GetUpgradeMean(float FQVehicleUpgradeGroup::*field) const;
    // The live static mesh parts of the occupied slots, slot 0 to 3, in creation order.
    int32 GetAllAttachedUpgradeMeshes(TArray<UStaticMeshComponent*>& meshes) const;
    // The first of the class's groups with that id, or null.
    const FQVehicleUpgradeGroup* FindUpgradeGroup(FName id) const;
    // The id mounted in the type's slot; none when empty or out of range.
    FName GetMountedUpgradeGroup(int32 type) const;
    const FQVehicleMountedSlot& GetMountedSlot(int32 type) const { return m_mountedSlots[FMath::Clamp(type, 0, UpgradeSlotCount - 1)]; }
    // Script event: the mounted groups changed.
    virtual void OnMountedUpgradesChanged() {}
    TArray<FQVehicleUpgradeGroup> m_upgrades;      // class defaults; empty once registered
    FQVehicleMountedGroupsArray m_mountedUpgradeIdsRep;  // replicated
    FQVehicleMountedSlot m_mountedSlots[UpgradeSlotCount];
    float m_baseMaxArmor = 0.0f;  // the health component's armour maximum as the class sets it
    static void DeclareUpgradeReflection(FClassBuilder& c);

    USkeletalMeshComponent* VehicleMesh = nullptr;  // default subobject "VehicleMesh", the simulating chassis
    UQAiPawnGrabComponent* m_pawnGrabComponent = nullptr;  // default subobject, replicated
    UQVehicleMovementComponent* m_vehicleMovement = nullptr;  // default subobject "MovementComp"
    UQVehicleEngineAudioObjectComponent* m_engineAudioObject = nullptr;  // transient, set by its registration
    UQVehicleWheelsAudioObjectComponent* m_wheelsAudioObject = nullptr;  // transient, set by its registration
    float m_wheelFXSpeedThreshold = 5.0f;  // wheel surface effects show above this speed
    // The speed wheel effects compare with the threshold (signed: negative in reverse).
    float GetWheelEffectSpeed() const;
    // Each UQVehicleWheel checks its surface (while simulated).
    void UpdateWheelSurfaceEffects(float deltaSeconds);
    TArray<FQVehicleWheelSteering> m_wheelSteering;  // filled by the vehicle's movement; empty until it has one
    UQHealthArmorComponent* m_health = nullptr;     // default subobject
    float m_maxHealth = 100.0f;
    bool m_isRepairable = true;
    int32 m_leaveRequests = 0;                       // pawns taken out since spawn
    // the view pitch limits of the player camera while the player sits in the vehicle, degrees
    float m_camMinPitch = -70.0f;
    float m_camMaxPitch = 18.0f;

    // The controlling player controller's team; QTI_NoTeam without one (no controller, or an AI's).
    QE_TeamIndex GetTeamIndex() const;
    // Everyone gets out and the vehicle goes half a second later (one timer, however often it falls).
    void FellOutOfWorld(const UDamageType& damageType) override;
    void DestroyVehicleOnDisconnect();
    FTimerHandle m_fallOutDestructionTimer;

    // ---- placing on the ground ---------------------------------------------------------------
    // Probes the ground under the wheels (or fallback points), fits a plane through the three highest
    // hits and moves the vehicle onto it under location, heading along rotation's yaw up the slope.
    // Authority only; a non-finite input, a degenerate plane or a failed intersection warns and
    // moves nothing. enablePhysics has no effect.
    void PlaceOnGround(FVector location, FRotator rotation, bool enablePhysics);

    // ---- simulation state and physics replication --------------------------------------------
    // Server or standalone: simulate (true) or park (false) the chassis, remembering where it was.
    void SetSimulated(bool simulated);
    // Applies a pending change of the simulation state (chassis body, vehicle manager, animation).
    void UpdateKinematicState();
    void OnRep_SimStateParams();
    void OnRep_StartupTransform();
    // The chassis body exists and sleeps.
    bool IsAtRest() const;
    // Client: corrects the local chassis body towards a received body state with
    // m_physicsErrorCorrection, and glides the actor there.
    void ApplyRigidBodyState(const FQVehicleRigidBodyState& state);
    // The net layer brought the server's chassis body state with the transform: the correction
    // above, with the vehicle's own settings.
    void PostNetReceivePhysicState(const FRepMovement& state) override;
    FQVehicleSimulationStateParams m_simStateParams;  // replicated
    FRepMovement m_StartupTransform;                   // replicated: location and rotation
    FVector m_interpTargetLocation = FVector::ZeroVector;
    FRotator m_interpTargetRotation = FRotator::ZeroRotator;

    // ---- state word ---------------------------------------------------------------------------
    bool HasStateBit(EQVehicleStateBit bit) const { return (m_stateWord & bit) != 0; }
    void SetStateBit(EQVehicleStateBit bit, bool value) { m_stateWord = value ? (m_stateWord | bit) : (m_stateWord & ~static_cast<uint32>(bit)); }
    uint32 m_stateWord = 0;
    float m_targetLocationInterpSpeed = 5.0f;
    float m_targetRotationInterpSpeed = 2.0f;
    float m_targetLocationInterpSpeedDeactivation = 15.0f;
    float m_targetRotationInterpSpeedDeactivation = 9.0f;

    // ---- physics error correction -------------------------------------------------------------
    // How a client pulls its copy of the body back to the server's state (config, file "Vehicle").
    FRigidBodyErrorCorrection m_physicsErrorCorrection;
    // Sets the field the key names, any case: "LDTS", "LIA", "LRFT", "ADT", "AIA", "ARFT", "BSTS";
    // false, changing nothing, for another key or a value that is not finite.
    bool SetErrorCorrectionValue(const FString& key, float value);

    // The grabbing AI pawns let go as the vehicle leaves the world.
    void EndPlay(EEndPlayReason::Type reason) override;

    // ---- the server's drive record (log lines for the host) ------------------------------------
    // A drive runs from a driver's entering to his leaving (or the vehicle's end): its entering is
    // logged, then "<driver> drove <vehicle> <m> m" at its end.
    bool IsDriveRecorded() const { return m_driveRecorded; }
    float GetDriveDistance() const { return m_driveDistance; }  // cm along the way, of the running or last drive

private:
    void ReleaseEntryHandbrake();
    void UpdateThrottle();
    void ApplySteering();
    // Whether the server takes a horn call from this caller (the driver's connection while driving).
    bool IsHornCallFromDriver(const char* call) const;
    float WorldSeconds() const;
    FQRefillingBudget m_hornBudget;
    float m_serverHornPressTime = -1.0f;  // server: world time of the driver's press, below zero when none
    bool m_hornHeld = false;              // this machine's horn key is down
    // The seat's occupant becomes the pawn on this machine: the map, the pawn's vehicle reference, the
    // attachment.
    void AttachPawn(AQPawnPlayer* pawn, FQVehicleSeat& seat);
    void OccupyDriverSeat(AQPawnPlayer* pawn);
    // The exit binding now, or after m_leaveVehicleBindingDelay.
    void ArmLeaveVehicleBindings(AQPlayerController* ctrl);

    void BeginDriveRecord(const AQPawnPlayer& driver, const AController* controller);
    void UpdateDriveRecord();
    void EndDriveRecord();
    bool m_driveRecorded = false;
    float m_driveDistance = 0.0f;
    FVector m_driveLastLocation = FVector::ZeroVector;
    FString m_driveDriverName;

    // A group id this machine's class table lacks: one warning per id.
    void WarnUnknownUpgradeGroup(FName id, const char* where);
    TSet<FName> m_warnedUpgradeIds;
};
