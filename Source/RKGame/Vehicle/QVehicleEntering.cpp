// Entering a vehicle: the server checks the seat and tells every machine through the enter calls,
// which run on the server too, so every machine seats the pawn the same way (attached at "bodyJNT",
// hidden unless the seat shows players, its movement stopped, the player's controls restricted and the
// exit bound). A driver's controller takes the vehicle; a co-driver keeps his pawn.
#include "Vehicle/QVehicle.h"

#include "Animation/QAnimGraphInstance.h"
#include "Animation/QVehicleAnimGraphInstance.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/World.h"
#include "GameFramework/InputComponent.h"
#include "GameFramework/PlayerState.h"
#include "Inventory/QInventory.h"
#include "Net/RemoteFunction.h"
#include "Online/QBeaconManager.h"
#include "Pawn/Component/QMovementComp_Character.h"
#include "Pawn/Component/QStaminaComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "RPG/QPlayerCharacterClassComponent.h"
#include "Vehicle/QVehicleMovementComponent.h"
#include "Weapons/QWeapon.h"


namespace QVehicleEntering
{
const FName SeatSocket("bodyJNT");
const FName ExitAction("Vehicle_Exit");
const FName ExitActionAlt("Vehicle_Exit_Alt");

// The restrictions of a seat, QCR_Jump .. QCR_Movement under the vehicle's id: weapons stay free with
// weapon handling, and only a co-driver may still interact.
void RestrictSeatedControls(AQPlayerController& controller, const FQVehicleSeat& seat, bool driver)
{
    const bool weapons = !seat.m_allowWeaponHandling;
    controller.SetControlRestrictions(true, true, true, weapons, true, true, weapons, weapons, weapons, true, driver, true,
                                      AQVehicle::ControlRestrictionsId);
}
}  // namespace QVehicleEntering

void AQVehicle::DeclareEnteringReflection(FClassBuilder& c)
{
    using T = AQVehicle;
    c.Property("Type", &T::Type, CPF_Edit);
    c.Function("DelayedActivateLeaveVehicleBindings", &T::DelayedActivateLeaveVehicleBindings);
    c.Function("OnPlayerLeaveVehicle", &T::OnPlayerLeaveVehicle);
    c.Function("OnDriverLeaveVehicle", &T::OnDriverLeaveVehicle);
    c.Function("OnSetupMeshCompleted", &T::OnSetupMeshCompleted);
    c.Function("OpenCustomizationMenu", &T::OpenCustomizationMenu, FUNC_BlueprintCallable);
    c.Function("CloseCustomizationMenu", &T::CloseCustomizationMenu, FUNC_BlueprintCallable);
    c.Function("IsCustomizationMenuOpen", &T::IsCustomizationMenuOpen, FUNC_BlueprintCallable);
    c.ScriptEvent("OnDriverEntered");
    c.ScriptEvent("OnCoDriverEntered");
}

bool AQVehicle::EnterVehicle(AQPawnPlayer* pawn, EQVehicleSeat seat)
{
    if (!pawn || IsDestroyed() || !(GetHealth() > 0.0f) || !CanEnterSeat(pawn, seat)) return false;
    if (HasAuthority())
    {
        const AQVehicle* elsewhere = pawn->GetVehicle();
        if (elsewhere && elsewhere != this)
        {
            UE_LOG(LogQVehicle, Warning, "AQVehicle::EnterVehicle. %s already sits in %s, not entering %s", *pawn->GetName(), *elsewhere->GetName(),
                   *GetName());
            return false;
        }
        // a driver seat no player takes would be recorded for nobody
        if (seat == QVS_Driver && !pawn->GetControllingPlayerController()) return false;
        if (seat == QVS_Driver) OccupyDriverSeat(pawn);
        else
        {
            ClientHandleCoDriverEnterVehicle(pawn, seat);
            UE_LOG(LogQVehicle, Log, "%s entered %s in seat %d", *pawn->GetName(), *GetName(), static_cast<int32>(seat));
        }
        FQVehicleSeatRep item;
        item.m_pawn = pawn;
        item.m_seat = seat;
        m_seatsRep.SetSeatOccupant(item);
    }
    // hands holstered (a client's inventory asks the server)
    if (AQInventory* inventory = pawn->GetInventory())
    {
        inventory->ActivateNoneInventoryItem(QIST_MainHand, true, true);
        inventory->ActivateNoneInventoryItem(QIST_OffHand, true, true);
    }
    return true;
}

void AQVehicle::OccupyDriverSeat(AQPawnPlayer* pawn)
{
    if (!pawn || !HasAuthority()) return;
    AQPlayerController* controller = pawn->GetControllingPlayerController();
    if (!controller) return;
    m_isLocallyDriven = controller->IsLocalController();
    controller->Possess(this);
    ClientSetHasDriver(true);
    m_driverWasAlwaysRelevant = pawn->bAlwaysRelevant;
    pawn->bAlwaysRelevant = true;
    ClientHandleDriverEnterVehicle(pawn, controller);
    BeginDriveRecord(*pawn, controller);
    if (GVehicleBeaconsEnabled && m_vehicleMovement) m_vehicleMovement->SetBeaconManager(Cast<AQBeaconManager>(controller->GetTrackedActor()));
}

void AQVehicle::ClientHandleDriverEnterVehicle_Implementation(AQPawnPlayer* pawn, AController* ctrl)
{
    HandleDriverEnterVehicle(pawn, ctrl);
}

void AQVehicle::ClientHandleCoDriverEnterVehicle_Implementation(AQPawnPlayer* pawn, EQVehicleSeat seat)
{
    HandleCoDriverEnterVehicle(pawn, seat);
}

void AQVehicle::ClientSetHasDriver_Implementation(bool hasDriver)
{
    if (!hasDriver) Controller = nullptr;
}

void AQVehicle::HandleDriverEnterVehicle(AQPawnPlayer* pawn, AController* ctrl)
{
    if (!pawn) return;
    FQVehicleSeat* seat = FindSeat(QVS_Driver);
    if (!seat)
    {
        // this machine's content lacks the seat the server seated him in
        UE_LOG(LogQVehicle, Warning, "AQVehicle::HandleDriverEnterVehicle: %s has no driver seat for %s", *GetName(), *pawn->GetName());
        return;
    }
    AQPlayerController* controller = ctrl ? Cast<AQPlayerController>(ctrl) : pawn->GetControllingPlayerController();
    if (controller)
    {
        if (HasAuthority())
        {
            QVehicleEntering::RestrictSeatedControls(*controller, *seat, true);
            if (!m_firstPersonCamera)
            {
                // the view starts where the driving camera turns it (the car's heading), not at the
                // rotation a previous driver left behind
                const FRotator rotation = GetActorRotation();
                m_fixedCamRotation = FRotator(rotation.Pitch + m_cameraPitchAngle, rotation.Yaw, 0.0f);
                controller->SetControlRotation(m_fixedCamRotation);
            }
        }
        else m_isLocallyDriven = controller->IsLocalController();
        controller->ForceEndCrouch();
        controller->ForceEndSprint();
        ArmLeaveVehicleBindings(controller);
        // the driver's player state names the vehicle, so that his leaving the game empties it; a
        // passenger leaving takes nobody else out
        if (AQPlayerReplicationInfo* playerState = controller->GetQPRI()) playerState->m_rvVehicle = this;
    }
    AttachPawn(pawn, *seat);
    SetStateBit(QVSB_DriverVisible, seat->m_showPlayer);
    StartDriving();
    EngageEntryHandbrake();
    // also clears the reversing flag
    ResetDrivingCamera();
    OnDriverEntered(pawn);
    NotifyVehicleEvent(QVE_EnterAsDriver, QVS_Driver, pawn);
}

void AQVehicle::HandleCoDriverEnterVehicle(AQPawnPlayer* pawn, EQVehicleSeat seatId)
{
    if (seatId == QVS_Driver)
    {
        UE_LOG(LogQVehicle, Error, "AQVehicle::HandleCoDriverEnterVehicle. Internal Error. Only non driver seats allowed.");
        return;
    }
    if (!pawn) return;
    FQVehicleSeat* seat = FindSeat(seatId);
    if (!seat)
    {
        UE_LOG(LogQVehicle, Warning, "AQVehicle::HandleCoDriverEnterVehicle: %s has no seat %d for %s", *GetName(), static_cast<int32>(seatId),
               *pawn->GetName());
        return;
    }
    // the server and the co-driver's own machine hold his controller
    if (AQPlayerController* controller = pawn->GetControllingPlayerController())
    {
        controller->SetIgnoreMoveInput(true);
        QVehicleEntering::RestrictSeatedControls(*controller, *seat, false);
        controller->ForceEndCrouch();
        controller->ForceEndSprint();
        ArmLeaveVehicleBindings(controller);
    }
    AttachPawn(pawn, *seat);
    OnCoDriverEntered(pawn, seatId);
    NotifyVehicleEvent(QVE_EnterAsCoDriver, seatId, pawn);
}

void AQVehicle::AttachPawn(AQPawnPlayer* pawn, FQVehicleSeat& seat)
{
    if (!pawn) return;
    seat.m_pawn = pawn;
    pawn->SetVehicle(this);
    UQMovementComp_Character* movement = pawn->GetQMovementComponent();
    if (movement) movement->StopMovementImmediately();
    if (UQStaminaComponent* stamina = pawn->FindComponentByClass<UQStaminaComponent>()) stamina->ResetStamina();
    pawn->SetActorEnableCollision(false);
    pawn->SetActorHiddenInGame(true);
    // the rebuilt full-body mesh shows the pawn again (OnSetupMeshCompleted)
    if (seat.m_showPlayer) SetForceFullBodyMesh(pawn, true);
    if (!seat.m_allowWeaponHandling)
    {
        if (const AQInventory* inventory = pawn->GetInventory())
        {
            for (uint8 slot : {static_cast<uint8>(QIST_MainHand), static_cast<uint8>(QIST_OffHand)})
            {
                if (AQWeapon* weapon = inventory->GetActiveWeaponForType(slot)) weapon->SetActorHiddenInGame(true);
            }
        }
    }
    if (USkeletalMeshComponent* mesh = pawn->GetMesh())
    {
        seat.m_meshAttachmentOffset = mesh->GetRelativeTransform();
        mesh->AttachToComponent(GetRootComponent(), FAttachmentTransformRules::SnapToTargetNotIncludingScale, QVehicleEntering::SeatSocket);
    }
    pawn->m_useBaseTranslationOffset = false;
    if (movement) movement->SetMovementMode(MOVE_None);
    pawn->SetReplicateMovement(false);
    pawn->AttachRootComponentTo(GetRootComponent(), QVehicleEntering::SeatSocket, EAttachLocation::SnapToTarget);
    if (movement) movement->m_suspendSimulatedMovement = true;
}

void AQVehicle::NotifyVehicleEvent(EQVehicleEvent vehicleEvent, EQVehicleSeat seat, AQPawnPlayer* pawn)
{
    if (pawn)
    {
        const USkeletalMeshComponent* mesh = pawn->GetMesh();
        if (UQAnimGraphInstance* anim = mesh ? Cast<UQAnimGraphInstance>(mesh->GetAnimInstance()) : nullptr) anim->OnVehicleEvent(vehicleEvent, seat, Type);
    }
    if (UQVehicleAnimGraphInstance* chassis = VehicleMesh ? Cast<UQVehicleAnimGraphInstance>(VehicleMesh->GetAnimInstance()) : nullptr)
    {
        chassis->OnVehicleEvent(vehicleEvent, seat, Type);
    }
}

void AQVehicle::SetForceFullBodyMesh(AQPawnPlayer* pawn, bool value)
{
    UQPlayerCharacterClassComponent* classComponent = pawn ? pawn->FindComponentByClass<UQPlayerCharacterClassComponent>() : nullptr;
    // the component sets the mesh up again when the request changes
    if (classComponent) classComponent->SetForceThirdPersonMesh(value);
}

void AQVehicle::OnSetupMeshCompleted(UQPlayerCharacterClassComponent* component, bool hasMeshChanged)
{
    if (!component) return;
    AQPawnPlayer* pawn = Cast<AQPawnPlayer>(component->GetOwner());
    EQVehicleSeat seatId;
    if (!pawn || !GetSeat(pawn, seatId)) return;
    const FQVehicleSeat* seat = FindSeat(seatId);
    NotifyVehicleEvent(seatId == QVS_Driver ? QVE_EnterAsDriver : QVE_EnterAsCoDriver, seatId, pawn);
    pawn->SetActorHiddenInGame(!seat->m_showPlayer);
}

// ---------------------------------------------------------------------------------------------
// the exit input

void AQVehicle::ArmLeaveVehicleBindings(AQPlayerController* ctrl)
{
    UWorld* world = GetWorld();
    if (m_leaveVehicleBindingDelay <= 0.0f || !world)
    {
        DelayedActivateLeaveVehicleBindings(ctrl);
        return;
    }
    // not kept: a player who left before it fires finds himself in no seat (OnPlayerLeaveVehicle)
    FTimerHandle handle;
    TWeakObjectPtr<AQPlayerController> weakController(ctrl);
    world->GetTimerManager().SetTimer(
        handle, FTimerDelegate::CreateWeakLambda(this, [this, weakController]() { DelayedActivateLeaveVehicleBindings(weakController.Get()); }),
        m_leaveVehicleBindingDelay, false);
}

void AQVehicle::DelayedActivateLeaveVehicleBindings(AQPlayerController* ctrl)
{
    if (!ctrl || !ctrl->InputComponent) return;
    // one press, one leave request, however often the player entered
    DeactivateLeaveVehicleBindings(ctrl);
    ctrl->InputComponent->BindAction(QVehicleEntering::ExitAction, IE_Pressed, this, &AQVehicle::OnPlayerLeaveVehicle);
    ctrl->InputComponent->BindAction(QVehicleEntering::ExitActionAlt, IE_Pressed, this, &AQVehicle::OnPlayerLeaveVehicle);
}

void AQVehicle::DeactivateLeaveVehicleBindings(AQPlayerController* ctrl)
{
    UInputComponent* input = ctrl ? ctrl->InputComponent : nullptr;
    if (!input) return;
    for (int32 index = input->GetNumActionBindings() - 1; index >= 0; --index)
    {
        const FName action = input->GetActionBinding(index).ActionName;
        if (action == QVehicleEntering::ExitAction || action == QVehicleEntering::ExitActionAlt) input->RemoveActionBinding(index);
    }
}

void AQVehicle::OnPlayerLeaveVehicle()
{
    const AQPlayerController* local = AQPlayerController::GetFirstLocalPlayerController(GetWorld());
    AQPawnPlayer* character = local ? local->GetQPawnPlayer() : nullptr;
    if (!character) return;
    if (!IsInside(character))
    {
        UE_LOG(LogQVehicle, Warning, "Pawn is can't leave as he is not sitting on any seat of vehicle: %s", *GetName());
        return;
    }
    // a passenger's machine knows no controller of the vehicle
    if (!GetController()) character->ServerLeaveVehicle(this, character);
    else ServerLeaveVehicle(character);
}

void AQVehicle::OnDriverLeaveVehicle()
{
    OnHornKeyReleased();
    if (AQPawnPlayer* driver = GetDriver()) ServerLeaveVehicle(driver);
}

// ---------------------------------------------------------------------------------------------
// a client that first sees the vehicle

void AQVehicle::OnRep_Seats()
{
    TArray<EQVehicleSeat> seats;
    m_seatMap.GetKeys(seats);
    for (EQVehicleSeat seatId : seats)
    {
        FQVehicleSeat* record = FindSeat(seatId);
        const FQVehicleSeatRep* item = m_seatsRep.FindSeat(seatId);
        AQPawnPlayer* occupant = item ? item->m_pawn : nullptr;
        if (record->m_pawn.Get() == occupant) continue;
        // the one who sat here gets out at the seat's last step-out place
        if (record->m_pawn.IsValid())
        {
            if (seatId == QVS_Driver) HandleDriverLeaveVehicle();
            else HandleCoDriverLeaveVehicle(seatId);
        }
        record->m_pawn.Reset();
        if (!occupant) continue;
        if (seatId == QVS_Driver) HandleDriverEnterVehicle(occupant, nullptr);
        else HandleCoDriverEnterVehicle(occupant, seatId);
    }
    // the server listed a seat this machine's content lacks: nothing to seat the pawn in here
    for (const FQVehicleSeatRep& item : m_seatsRep.m_seats)
    {
        if (FindSeat(item.m_seat)) continue;
        UE_LOG(LogQVehicle, Warning, "AQVehicle::OnRep_Seats: %s has no seat %d for %s", *GetName(), static_cast<int32>(item.m_seat),
               item.m_pawn ? *item.m_pawn->GetName() : "nobody");
    }
}

// ---------------------------------------------------------------------------------------------
// the server's drive record
// ---------------------------------------------------------------------------------------------
void AQVehicle::BeginDriveRecord(const AQPawnPlayer& driver, const AController* controller)
{
    EndDriveRecord();
    m_driveRecorded = true;
    m_driveDistance = 0.0f;
    m_driveLastLocation = GetActorLocation();
    const APlayerState* state = controller ? controller->PlayerState : nullptr;
    m_driveDriverName = state ? state->PlayerName : driver.GetName();
    UE_LOG(LogQVehicle, Log, "%s entered %s as driver", *m_driveDriverName, *GetName());
}

void AQVehicle::UpdateDriveRecord()
{
    if (!m_driveRecorded) return;
    const FVector location = GetActorLocation();
    const float step = FVector::Dist(location, m_driveLastLocation);
    // counted in steps of at least 10 cm, so a parked body's jitter adds nothing
    if (FMath::IsFinite(step) && step < 10.0f) return;
    // a teleport or a broken body is no driving
    if (FMath::IsFinite(step) && step < 10000.0f) m_driveDistance += step;
    m_driveLastLocation = location;
}

void AQVehicle::EndDriveRecord()
{
    if (!m_driveRecorded) return;
    UpdateDriveRecord();
    m_driveRecorded = false;
    UE_LOG(LogQVehicle, Log, "%s drove %s %.1f m", *m_driveDriverName, *GetName(), m_driveDistance / 100.0f);
}
