// AQVehicleRC: a vehicle a player steers from where he stands (an actor, not a pawn). Taking control
// restricts the player's own actions, binds the vehicle's inputs on his machine and raises script
// events; releasing it undoes all of that. Both run on the server (StartRemoteControl,
// EndRemoteControl) and on every client (OnRep_ControlledBy). A player controller reaches only its own
// machine, so the controlling player's state replicates beside it: the other clients raise the script
// events from it, while restrictions and input stay with the machines that hold the controller.
#pragma once

#include "Engine/Actor.h"
#include "GameFramework/MinimalViewInfo.h"

class APlayerState;
class AQPlayerController;
class UCameraComponent;
class UInputComponent;
class USkeletalMeshComponent;

class AQVehicleRC : public AActor
{
    DECLARE_CLASS(AQVehicleRC, AActor)

public:
    explicit AQVehicleRC(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;
    void EndPlay(EEndPlayReason::Type reason) override;

    static const FName ControlRestrictionsId;  // "controlRestrictionsId_VehicleRC"

    // Authority only. Takes a player when one is given and nobody controls the vehicle; refused with a
    // warning for a player who already controls another remote vehicle (he keeps that one).
    void StartRemoteControl(AQPlayerController* player);
    // Releases control when controlled.
    void EndRemoteControl();
    // none on a client other than the controlling one; the player state is there on every machine
    AQPlayerController* GetController() const;
    APlayerState* GetControllerPlayerState() const;
    // the server goes by the controller: a player state outlives a player who left
    bool IsRemoteControlled() const;
    void OnRep_ControlledBy();

    // The exit keys on the controlling machine: a client also asks the server to end its control,
    // so the server's m_controlledBy is freed too, then releases here.
    void OnRemoteControlExitPressed();

    // The view while controlling: the camera component's when one is set, else untouched.
    virtual void CalcCamera(float deltaTime, FMinimalViewInfo& outResult);

    // script events
    virtual void OnRemoteControlStarted(AQPlayerController* controller) {}
    virtual void OnRemoteControlStopped() {}

    UInputComponent* GetRemoteControlInput() const { return m_inputComponent; }

    USkeletalMeshComponent* m_mesh = nullptr;  // default subobject "RCMesh", root
    UCameraComponent* m_camera = nullptr;      // set by the script class
    TWeakObjectPtr<AQPlayerController> m_controlledBy;  // replicated, transient
    TWeakObjectPtr<APlayerState> m_controlledByPlayerState;  // replicated, transient: m_controlledBy's

    // Binds the inputs on this vehicle's own input component (the exit keys here).
    virtual void SetupRemoteControlInput(UInputComponent* input);
    virtual void ApplyRemoteControlStart();
    virtual void ApplyRemoteControlEnd();

private:
    // The vehicle's inputs sit on the controller's input stack while enabled.
    void EnableRemoteControlInput(AQPlayerController* controller);
    void DisableRemoteControlInput(AQPlayerController* controller);

    UInputComponent* m_inputComponent = nullptr;
    // the controller whose input stack holds m_inputComponent
    TWeakObjectPtr<AQPlayerController> m_inputController;
    // What this machine applied, so both replicated values notifying raise each event once and an end
    // from the server still finds the controller to release after m_controlledBy turned none.
    TWeakObjectPtr<AQPlayerController> m_appliedController;
    bool m_bRemoteControlStartRaised = false;
    TWeakObjectPtr<APlayerState> m_startedPlayerState;
    bool HasRemoteControlApplied() const { return IsRemoteControlled() || m_appliedController.IsValid() || m_bRemoteControlStartRaised; }
};
