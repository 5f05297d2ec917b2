/*
 * Gives a pawn on a ladder its first-person view and look input, on top of the approach movement
 * of the base. A start passes through OnActivateTrait, where the server puts the ladder's own
 * location in place of a client's, into ActivatedTrait, which readies the camera modifier and
 * switches the input on. The axis handlers then only store the latest look values, and the tick
 * hands them to the modifier until FinishTraitInternal takes both away. The input component has to
 * exist by then, so it is made and bound as soon as the pawn gains a player controller.
 */
#include "Trait/QTrait_LadderClimb.h"

#include "Camera/QCameraModifier_LadderClimb.h"
#include "Engine/Actor.h"
#include "GameFramework/InputComponent.h"
#include "GameFramework/PlayerCameraManager.h"
#include "GameFramework/PlayerController.h"
#include "Inventory/QInterface_Ladder.h"
#include "Net/RemoteFunction.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"
#include "Trait/QTrait_AimAssistRanged.h"
#include "Trait/QTrait_ClimbLedge.h"

IMPLEMENT_CLASS(UQTrait_LadderClimb, "/Script/RKGame", CLASS_Config)

const FName UQTrait_LadderClimb::LookRLAxisName("Ladder LookRL");
// BindAxis finds an axis by its name, so this one and the one above have to match the axis
// mappings of the input settings.
const FName UQTrait_LadderClimb::LookUDAxisName("Ladder LookUD");
const FName UQTrait_LadderClimb::InputComponentName("LadderInputComponent");

UQTrait_LadderClimb::UQTrait_LadderClimb(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("QTrait_LadderClimb");
    m_disableAI = true;
}

void UQTrait_LadderClimb::DeclareReflection(FClassBuilder& c)
{
    using T = UQTrait_LadderClimb;
    constexpr EPropertyFlags Edit = CPF_Edit | CPF_BlueprintVisible;
    c.Property("m_cameraModifier", &T::m_cameraModifier, CPF_Transient);
    c.Property("m_modifiedCamera", &T::m_modifiedCamera, CPF_Transient);
    c.Property("m_maxAngleUD", &T::m_maxAngleUD, Edit);
    c.Property("m_maxAngleLR", &T::m_maxAngleLR, Edit);
    c.Property("m_cameraEaseInTime", &T::m_cameraEaseInTime, Edit);
    c.Property("m_cameraEaseOutTime", &T::m_cameraEaseOutTime, Edit);
    c.Property("m_ladderInputComponent", &T::m_ladderInputComponent, CPF_Transient | CPF_InstancedReference | CPF_Protected);
    // The Config flag takes effect together with CLASS_Config on the class; the default in the
    // header holds when the config names no value.
    c.Property("m_climbStartTolerance", &T::m_climbStartTolerance, CPF_Edit | CPF_Config);
    c.Function("LookRL", &T::LookRL);
    c.Function("LookUD", &T::LookUD);
    c.Function("DisableCameraModifier", &T::DisableCameraModifier, FUNC_BlueprintCallable);
}

APlayerController* UQTrait_LadderClimb::GetTraitPlayerController() const
{
    const AQPawn* pawn = GetTraitPawn();
    return pawn ? Cast<APlayerController>(pawn->GetController()) : nullptr;
}

// ---- input ----------------------------------------------------------------------------------------

void UQTrait_LadderClimb::LookRL(float value)
{
    m_lookInputRL = FMath::IsFinite(value) ? value : 0.0f;
}

void UQTrait_LadderClimb::LookUD(float value)
{
    // Stored negated, so an axis value of 0.5 becomes a pitch input of -0.5. NaN and infinity
    // count as no input, as they would otherwise reach the view rotation.
    m_lookInputUD = FMath::IsFinite(value) ? -value : 0.0f;
}

void UQTrait_LadderClimb::OnPawnGainedController()
{
    Super::OnPawnGainedController();
    APlayerController* controller = GetTraitPlayerController();
    if (!controller) return;
    // a component made for a controller that possessed the pawn before is not reused
    if (m_ladderInputComponent && (m_ladderInputComponent->GetOuter() != controller || m_ladderInputComponent->IsPendingKill()))
        m_ladderInputComponent = nullptr;
    // The controller is the component's outer, which is how the check above tells whom it was made
    // for. A repeated call for the same controller keeps the component and only renews its
    // bindings.
    if (!m_ladderInputComponent)
    {
        m_ladderInputComponent = NewObject<UInputComponent>(controller, UInputComponent::StaticClass(), InputComponentName);
        m_ladderInputComponent->RegisterComponent();
    }
    // the controller replicates more than once: bind afresh, not on top
    m_ladderInputComponent->AxisBindings.Reset();
    // Consuming the axis keeps it from the input components lower on the controller's stack while
    // this one is pushed.
    m_ladderInputComponent->BindAxis(LookRLAxisName, this, &UQTrait_LadderClimb::LookRL).bConsumeInput = true;
    m_ladderInputComponent->BindAxis(LookUDAxisName, this, &UQTrait_LadderClimb::LookUD).bConsumeInput = true;
}

void UQTrait_LadderClimb::SetLadderInputEnabled(bool enable)
{
    // Making the component in OnPawnGainedController does not push it; it takes input only after a
    // call here with enable set.
    APlayerController* controller = GetTraitPlayerController();
    if (!controller || !m_ladderInputComponent) return;
    if (enable)
        controller->PushInputComponent(m_ladderInputComponent);
    else
        controller->PopInputComponent(m_ladderInputComponent);
}

// ---- camera ---------------------------------------------------------------------------------------

void UQTrait_LadderClimb::DisableCameraModifier()
{
    // False lets the modifier blend out over its ease-out time, whereas the finish of the trait
    // cuts it off at once.
    if (m_modifiedCamera && m_cameraModifier) m_cameraModifier->DisableModifier(false);
}

void UQTrait_LadderClimb::UpdateCameraModifier()
{
    // FRotator takes pitch, yaw, roll: up/down goes to the pitch, right/left to the yaw. Machines
    // that made no modifier have nothing to update.
    if (m_cameraModifier) m_cameraModifier->UpdateViewRotation(FRotator(m_lookInputUD, m_lookInputRL, 0.0f));
}

// ---- activation, tick and finish ------------------------------------------------------------------

void UQTrait_LadderClimb::OnActivateTrait(FQS_TraitExecutionData& data)
{
    Super::OnActivateTrait(data);
    AQPawn* pawn = GetTraitPawn();
    const IQInterface_Ladder* ladder = Cast<IQInterface_Ladder>(data.m_actorParam1);
    // Holds only on the server for a start that came from a client; a start the server made itself
    // keeps its location.
    if (pawn && ladder && data.m_createdOnClient && pawn->HasAuthority())
    {
        // the server walks the pawn to where the ladder takes it, not to where a client says
        data.m_vecParam1 = ladder->GetClimbLocation(pawn);
        // The trait's own record needs the new location as well as the caller's, because the next
        // call reads the target from it. Changing the field alone would leave the approach heading
        // for the old target.
        m_traitExecutionData.m_vecParam1 = data.m_vecParam1;
        ApplyTraitExecutionData(m_traitExecutionData);
    }
    ActivatedTrait();
}

void UQTrait_LadderClimb::ActivatedTrait()
{
    // Read from the trait's stored record, so that record has to be filled before this runs.
    m_initialRotation = m_traitExecutionData.m_rotParam1;
    const AQPawn* pawn = GetTraitPawn();
    if (pawn && pawn->IsLocallyControlled())
    {
        APlayerController* controller = GetTraitPlayerController();
        // an AI pawn is locally controlled on the server too: it climbs without a view
        if (!controller || !controller->PlayerCameraManager)
        {
            UE_LOG(LogQTrait, Warning, "UQTrait_LadderClimb::ActivatedTrait: %s climbs without a player camera, the ladder view stays off",
                   *pawn->GetName());
        }
        else
        {
            // The angle limits and blend times are handed over only when the modifier is made, so
            // changing those properties later does not reach a modifier that is kept. If the
            // camera takes none, the pointer stays null and the next climb tries again.
            if (!m_cameraModifier)
            {
                m_cameraModifier = Cast<UQCameraModifier_LadderClimb>(
                    controller->PlayerCameraManager->AddNewCameraModifier(UQCameraModifier_LadderClimb::StaticClass()));
                if (m_cameraModifier)
                {
                    m_cameraModifier->SetTargets(m_maxAngleUD, m_maxAngleLR);
                    m_cameraModifier->SetBlendTimes(m_cameraEaseInTime, m_cameraEaseOutTime);
                    m_modifiedCamera = controller->PlayerCameraManager;
                }
                else
                {
                    UE_LOG(LogQTrait, Error, "UQTrait_LadderClimb::ActivatedTrait: the camera of %s took no ladder view", *pawn->GetName());
                }
            }
            if (m_cameraModifier)
            {
                // A kept modifier still holds the rotation of the previous climb, so it is set for
                // each climb, and before the modifier is enabled.
                m_cameraModifier->SetInitialRotation(m_initialRotation);
                m_cameraModifier->EnableModifier();
            }
        }
    }
    SetLadderInputEnabled(true);
    Super::ActivatedTrait();
}

void UQTrait_LadderClimb::OnTickTrait(float deltaSeconds, bool isInBackground)
{
    Super::OnTickTrait(deltaSeconds, isInBackground);
    UpdateCameraModifier();
}

void UQTrait_LadderClimb::FinishTraitInternal()
{
    Super::FinishTraitInternal();
    SetLadderInputEnabled(false);
    // The modifier is only disabled here, not removed, so the next climb can enable it again. A
    // blend-out that DisableCameraModifier began and that is still running does not count as
    // disabled yet and is ended here.
    if (m_cameraModifier && !m_cameraModifier->IsDisabled()) m_cameraModifier->DisableModifier(true);
}

// ---- client starts --------------------------------------------------------------------------------

bool UQTrait_LadderClimb::AcceptClientStart(const UObject* caller, const FQS_TraitExecutionData& data)
{
    AQPawn* pawn = GetTraitPawn();
    if (!pawn) return false;
    const AActor* ladder = data.m_actorParam1;
    // The first check that fails gives the reason, and a reason left empty means the start is
    // accepted. The order matters: the cast also turns away a null ladder before the reach and
    // sight checks use it, and the budget comes last so that a start refused for another reason
    // never gets to it. With a tolerance of 200, a ladder 150 units beyond the normal reach still
    // passes the reach check.
    FString reason;
    if (!UQTrait_ClimbLedge::IsClimbingPlayersPawn(pawn))
        reason = "concerns no player's pawn";
    else if (!IsCallerPawnsPlayer(caller, pawn))
        reason = FString::Printf("asked by %s, not the player who controls it", caller ? *caller->GetName() : TEXT("None"));
    else if (!Cast<IQInterface_Ladder>(ladder))
        reason = "names no ladder";
    else if (!UQTrait_ClimbLedge::IsWithinClimbReach(pawn, ladder->GetComponentsBoundingBox(), m_climbStartTolerance))
        reason = FString::Printf("names ladder %s, out of the pawn's reach", *ladder->GetName());
    else if (!UQTrait_AimAssistRanged::HasLineOfSight(pawn, ladder))
        reason = FString::Printf("names ladder %s, which the pawn can not see", *ladder->GetName());
    else if (!UQTrait_ClimbLedge::TakeClimbStartBudget(pawn))
        reason = "beyond the climbs a player may start per second";
    if (reason.IsEmpty()) return true;
    return RefuseClientRecord(caller, "ServerOnActivatedTrait", FString::Printf("ladder climb of %s %s", *pawn->GetName(), *reason), &LogQLedgeClimb);
}
