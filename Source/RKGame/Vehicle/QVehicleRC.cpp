#include "Vehicle/QVehicleRC.h"

#include "Components/SkeletalMeshComponent.h"
#include "GameFramework/CameraComponent.h"
#include "GameFramework/InputComponent.h"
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
    c.Property("m_controlledBy", &T::m_controlledBy, CPF_Net | CPF_Transient).RepNotify("OnRep_ControlledBy");
    c.Function("StartRemoteControl", &T::StartRemoteControl, FUNC_BlueprintCallable | FUNC_BlueprintAuthorityOnly);
    c.Function("EndRemoteControl", &T::EndRemoteControl, FUNC_BlueprintCallable);
    c.Function("GetController", &T::GetController, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("IsRemoteControlled", &T::IsRemoteControlled, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("OnRep_ControlledBy", &T::OnRep_ControlledBy);
    c.ScriptEvent("OnRemoteControlStarted");
    c.ScriptEvent("OnRemoteControlStopped");
}

void AQVehicleRC::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    DOREPLIFETIME(AQVehicleRC, m_controlledBy);
}

void AQVehicleRC::EndPlay(EEndPlayReason::Type reason)
{
    // a vehicle that goes away while controlled leaves no restrictions or bindings behind
    if (IsRemoteControlled()) ApplyRemoteControlEnd();
    Super::EndPlay(reason);
}

void AQVehicleRC::StartRemoteControl(AQPlayerController* player)
{
    if (!HasAuthority() || !player || IsRemoteControlled()) return;
    if (const AQVehicleRC* other = player->m_remoteControlledVehicle.Get(); other && other != this && other->GetController() == player)
    {
        UE_LOG(LogQVehicle, Warning, "StartRemoteControl: %s already controls %s; %s stays free", *player->GetName(), *other->GetName(), *GetName());
        return;
    }
    m_controlledBy = player;
    ApplyRemoteControlStart();
}

void AQVehicleRC::EndRemoteControl()
{
    if (IsRemoteControlled()) ApplyRemoteControlEnd();
}

AQPlayerController* AQVehicleRC::GetController() const
{
    return m_controlledBy.Get();
}

void AQVehicleRC::OnRep_ControlledBy()
{
    if (IsRemoteControlled())
        ApplyRemoteControlStart();
    else
        ApplyRemoteControlEnd();
}

void AQVehicleRC::OnRemoteControlExitPressed()
{
    AQPlayerController* controller = GetController();
    if (!controller) return;
    if (!HasAuthority()) controller->ServerEndRemoteControl(this);
    ApplyRemoteControlEnd();
}

void AQVehicleRC::CalcCamera(float deltaTime, FMinimalViewInfo& outResult)
{
    if (m_camera) m_camera->GetCameraView(deltaTime, outResult);
}

void AQVehicleRC::SetupRemoteControlInput(UInputComponent* input)
{
    input->BindAction("Vehicle_Exit", IE_Pressed, this, &AQVehicleRC::OnRemoteControlExitPressed);
    input->BindAction("Vehicle_Exit_Alt", IE_Pressed, this, &AQVehicleRC::OnRemoteControlExitPressed);
}

void AQVehicleRC::ApplyRemoteControlStart()
{
    AQPlayerController* controller = GetController();
    if (!controller) return;
    controller->SetSeatVehicle(this);
    // everything but interactions, then the look
    controller->SetControlRestrictions(true, true, true, true, true, true, true, true, true, true, false, true, ControlRestrictionsId);
    controller->SetSingleControlRestriction(QCR_Look, ControlRestrictionsId);
    if (controller->IsLocalPlayerController())
    {
        EnableRemoteControlInput(controller);
        SetupRemoteControlInput(m_inputComponent);
        // bindings made after the push take effect without another push; the second call keeps the
        // component on top of what the set-up may have pushed
        EnableRemoteControlInput(controller);
    }
    OnRemoteControlStarted(controller);
}

void AQVehicleRC::ApplyRemoteControlEnd()
{
    AQPlayerController* controller = GetController();
    if (!controller) return;
    if (controller->m_remoteControlledVehicle.Get() == this) controller->SetSeatVehicle(nullptr);
    controller->ClearControlRestrictions(ControlRestrictionsId);
    DisableRemoteControlInput(controller);
    m_controlledBy = nullptr;
    OnRemoteControlStopped();
}

void AQVehicleRC::EnableRemoteControlInput(AQPlayerController* controller)
{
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
    if (AQPlayerController* holder = m_inputController.Get()) holder->PopInputComponent(m_inputComponent);
    controller->PopInputComponent(m_inputComponent);
    m_inputController = nullptr;
    // the next control binds afresh
    m_inputComponent->ClearActionBindings();
    m_inputComponent->AxisBindings.Reset();
}
