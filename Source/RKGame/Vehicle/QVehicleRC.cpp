/*
 * Hands one vehicle to one player and takes it back, keeping each machine's restrictions, input
 * bindings and script events in step with two replicated references. StartRemoteControl and
 * EndRemoteControl change those references, and OnRep_ControlledBy brings a client in line with
 * whatever arrived. Both routes meet in ApplyRemoteControlStart and ApplyRemoteControlEnd, which
 * compare the replicated values with a local record of what was already applied, so running them
 * again does no harm. The end clears the replicated values itself, so a caller that still needs
 * them must copy them first.
 */
#include "Vehicle/QVehicleRC.h"

#include "Components/SkeletalMeshComponent.h"
#include "GameFramework/CameraComponent.h"
#include "GameFramework/InputComponent.h"
#include "GameFramework/PlayerState.h"
#include "Net/UnrealNetwork.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(AQVehicleRC, "/Script/RKGame", CLASS_None)

const FName AQVehicleRC::ControlRestrictionsId("controlRestrictionsId_VehicleRC");

AQVehicleRC::AQVehicleRC(const FObjectInitializer& init) : Super(init)
{
    m_mesh = CreateDefaultSubobject<USkeletalMeshComponent>("RCMesh");
    RootComponent = m_mesh;
    m_mesh->SetCollisionObjectType(ECC_Vehicle);
    m_mesh->SetCollisionEnabled(ECollisionEnabled::QueryAndPhysics);
    m_mesh->SetCollisionResponseToAllChannels(ECR_Block);
    m_mesh->BodyInstance.bSimulatePhysics = true;
    m_mesh->BodyInstance.bNotifyRigidBodyCollision = true;
    m_mesh->bCheckAsyncSceneOnMove = true;
    bReplicates = true;
}

void AQVehicleRC::DeclareReflection(FClassBuilder& c)
{
    using T = AQVehicleRC;
    c.Property("m_mesh", &T::m_mesh, CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_camera", &T::m_camera, CPF_BlueprintVisible);
    // Both references share one notify because either can become valid first; each arrival runs
    // the same comparison again.
    c.Property("m_controlledBy", &T::m_controlledBy, CPF_Net | CPF_Transient).RepNotify("OnRep_ControlledBy");
    c.Property("m_controlledByPlayerState", &T::m_controlledByPlayerState, CPF_Net | CPF_Transient).RepNotify("OnRep_ControlledBy");
    c.Function("StartRemoteControl", &T::StartRemoteControl, FUNC_BlueprintCallable | FUNC_BlueprintAuthorityOnly);
    c.Function("EndRemoteControl", &T::EndRemoteControl, FUNC_BlueprintCallable);
    c.Function("GetController", &T::GetController, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("GetControllerPlayerState", &T::GetControllerPlayerState, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("IsRemoteControlled", &T::IsRemoteControlled, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("OnRep_ControlledBy", &T::OnRep_ControlledBy);
    c.ScriptEvent("OnRemoteControlStarted");
    c.ScriptEvent("OnRemoteControlStopped");
}

void AQVehicleRC::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    DOREPLIFETIME(AQVehicleRC, m_controlledBy);
    DOREPLIFETIME(AQVehicleRC, m_controlledByPlayerState);
}

void AQVehicleRC::EndPlay(EEndPlayReason::Type reason)
{
    // a vehicle that goes away while controlled leaves no restrictions or bindings behind
    if (HasRemoteControlApplied()) ApplyRemoteControlEnd();
    Super::EndPlay(reason);
}

void AQVehicleRC::StartRemoteControl(AQPlayerController* player)
{
    // On the server IsRemoteControlled looks at the controller alone, so a vehicle whose player
    // has left passes this check even while his player state is still set.
    if (!HasAuthority() || !player || IsRemoteControlled()) return;
    // A link to another vehicle counts only while that vehicle still names this player as its
    // controller; a stale link does not block the start.
    if (const AQVehicleRC* other = player->m_remoteControlledVehicle.Get(); other && other != this && other->GetController() == player)
    {
        UE_LOG(LogQVehicle, Warning, "StartRemoteControl: %s already controls %s; %s stays free", *player->GetName(), *other->GetName(), *GetName());
        return;
    }
    // a player who left without a release leaves his start behind: end it first
    if (HasRemoteControlApplied()) ApplyRemoteControlEnd();
    // Both references are set before the start is applied, since ApplyRemoteControlStart reads
    // them rather than taking the player as a parameter.
    m_controlledBy = player;
    m_controlledByPlayerState = player->PlayerState;
    ApplyRemoteControlStart();
}

void AQVehicleRC::EndRemoteControl()
{
    if (HasRemoteControlApplied()) ApplyRemoteControlEnd();
}

AQPlayerController* AQVehicleRC::GetController() const
{
    return m_controlledBy.Get();
}

APlayerState* AQVehicleRC::GetControllerPlayerState() const
{
    return m_controlledByPlayerState.Get();
}

bool AQVehicleRC::IsRemoteControlled() const
{
    // With no controller but a valid player state, a watching client answers true and the server
    // answers false.
    return m_controlledBy.IsValid() || (!HasAuthority() && m_controlledByPlayerState.IsValid());
}

void AQVehicleRC::OnRep_ControlledBy()
{
    // an update can carry an end and another player's start at once: end the old one first, keeping
    // the values that just arrived
    const bool bOtherPlayer = (m_appliedController.IsValid() && m_appliedController.Get() != GetController()) ||
                              (m_bRemoteControlStartRaised && m_startedPlayerState.Get() != GetControllerPlayerState());
    if (bOtherPlayer || !IsRemoteControlled())
    {
        // ApplyRemoteControlEnd sets both references to none, so the arrived values are copied and
        // put back. When control passes from one player to another in a single update, a watching
        // client raises the stop event for the first, then the start event for the second.
        const TWeakObjectPtr<AQPlayerController> controller = m_controlledBy;
        const TWeakObjectPtr<APlayerState> playerState = m_controlledByPlayerState;
        ApplyRemoteControlEnd();
        m_controlledBy = controller;
        m_controlledByPlayerState = playerState;
    }
    if (IsRemoteControlled()) ApplyRemoteControlStart();
}

void AQVehicleRC::OnRemoteControlExitPressed()
{
    AQPlayerController* controller = GetController();
    if (!controller) return;
    // The request names the vehicle, and the release below does not wait for the server to answer.
    if (!HasAuthority()) controller->ServerEndRemoteControl(this);
    ApplyRemoteControlEnd();
}

void AQVehicleRC::CalcCamera(float deltaTime, FMinimalViewInfo& outResult)
{
    if (m_camera) m_camera->GetCameraView(deltaTime, outResult);
}

// Runs only for a local controller, once per applied start. An override that calls this first
// keeps the exit keys beside its own bindings.
void AQVehicleRC::SetupRemoteControlInput(UInputComponent* input)
{
    input->BindAction("Vehicle_Exit", IE_Pressed, this, &AQVehicleRC::OnRemoteControlExitPressed);
    input->BindAction("Vehicle_Exit_Alt", IE_Pressed, this, &AQVehicleRC::OnRemoteControlExitPressed);
}

void AQVehicleRC::ApplyRemoteControlStart()
{
    // the controller can resolve a notify later than the player state on the controlling client
    AQPlayerController* controller = GetController();
    // This half needs the controller and runs once for each one applied, so a second notify does
    // not bind the inputs twice.
    if (controller && m_appliedController.Get() != controller)
    {
        m_appliedController = controller;
        controller->SetSeatVehicle(this);
        // everything but interactions, then the look
        controller->SetControlRestrictions(true, true, true, true, true, true, true, true, true, true, false, true, ControlRestrictionsId);
        // Both restriction calls use ControlRestrictionsId, the one id by which the end clears
        // them.
        controller->SetSingleControlRestriction(QCR_Look, ControlRestrictionsId);
        // The server also gets here for a player on another machine; it applies the restrictions
        // but binds no input.
        if (controller->IsLocalPlayerController())
        {
            // Comes before the set-up because it creates m_inputComponent on first use;
            // SetupRemoteControlInput would otherwise be handed null.
            EnableRemoteControlInput(controller);
            SetupRemoteControlInput(m_inputComponent);
            // bindings made after the push take effect without another push; the second call keeps the
            // component on top of what the set-up may have pushed
            EnableRemoteControlInput(controller);
        }
    }
    // From here on no controller is needed: a watching client raises the event with a null
    // controller.
    if (!IsRemoteControlled() || m_bRemoteControlStartRaised) return;
    // Set before the event, so a script that ends control inside its start handler still gets the
    // stop event.
    m_bRemoteControlStartRaised = true;
    // Kept apart from the replicated value, which the next update overwrites, so
    // OnRep_ControlledBy can tell that the player changed.
    m_startedPlayerState = m_controlledByPlayerState;
    OnRemoteControlStarted(controller);
}

void AQVehicleRC::ApplyRemoteControlEnd()
{
    // a client's m_controlledBy is already none when the server's end arrives
    AQPlayerController* controller = m_appliedController.Get();
    if (!controller) controller = GetController();
    if (controller)
    {
        // A controller that already points at another vehicle keeps that link.
        if (controller->m_remoteControlledVehicle.Get() == this) controller->SetSeatVehicle(nullptr);
        controller->ClearControlRestrictions(ControlRestrictionsId);
    }
    // also when the controller went away: the next control binds afresh
    DisableRemoteControlInput(controller);
    // All references and the flag are cleared before the stop event, so its handler sees a free
    // vehicle and a nested EndRemoteControl finds nothing to do.
    m_appliedController = nullptr;
    m_controlledBy = nullptr;
    m_controlledByPlayerState = nullptr;
    if (!m_bRemoteControlStartRaised) return;
    m_bRemoteControlStartRaised = false;
    m_startedPlayerState = nullptr;
    OnRemoteControlStopped();
}

void AQVehicleRC::EnableRemoteControlInput(AQPlayerController* controller)
{
    // Created once and reused for later controls; only its bindings are thrown away in between.
    if (!m_inputComponent)
    {
        m_inputComponent = NewObject<UInputComponent>(this, UInputComponent::StaticClass());
        m_inputComponent->RegisterComponent();
    }
    controller->PushInputComponent(m_inputComponent);
    m_inputController = controller;
}

void AQVehicleRC::DisableRemoteControlInput(AQPlayerController* controller)
{
    if (!m_inputComponent) return;
    // The component is popped from the controller it was pushed to, which may differ from the one
    // passed in; popping a component that is not on the stack does nothing.
    if (AQPlayerController* holder = m_inputController.Get()) holder->PopInputComponent(m_inputComponent);
    if (controller) controller->PopInputComponent(m_inputComponent);
    m_inputController = nullptr;
    // the next control binds afresh
    m_inputComponent->ClearActionBindings();
    // Axis bindings must go as well, or after a second set-up each axis would call its handler
    // twice per frame.
    m_inputComponent->AxisBindings.Reset();
}
