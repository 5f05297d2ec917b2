// Leaving a vehicle: the server picks where each occupant gets out and tells every machine through
// the leave calls, which run on the server too, so every machine unseats the pawn the same way. A
// driver's controller takes his own pawn again.
#include "Vehicle/QVehicle.h"

#include "Components/CapsuleComponent.h"
#include "Components/QAiPawnGrabComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "Engine/World.h"
#include "Inventory/QInventory.h"
#include "Pawn/Component/QMovementComp_Character.h"
#include "Pawn/QPawnPlayer.h"
#include "Physics/CollisionQueryParams.h"
#include "Physics/CollisionShape.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Statistics/Achievements/QAchievementsSystem.h"
#include "Weapons/QWeapon.h"
#include "Net/UnrealNetwork.h"

namespace QVehicleLeaving
{
// Tag shared by the sweeps and the line trace that look for a place to stand.
const FName TraceTag("ExitGroundTrace");
constexpr ECollisionChannel CapsuleChannel = ECC_GameTraceChannel1;
// Added to the height of whichever place wins, after every sweep is done, so the pawn starts a
// little clear of the surface the sweep touched.
constexpr float RaiseAfterPlacement = 2.5f;

// Pitch and roll gone, the yaw kept.
FRotator Upright(const FRotator& rotation)
{
    // FRotator takes pitch, yaw and roll in that order, so the middle value is the one that
    // survives.
    return FRotator(0.0f, rotation.Yaw, 0.0f);
}

void TurnUpright(AQPawnPlayer& pawn, const FRotator& view, const FRotator& actor)
{
    pawn.SetViewRotation(Upright(view));
    pawn.SetActorRotation(Upright(actor));
}

// 1 upright or upside down, 3 on its side, linear between.
float SideLyingScale(float roll)
{
    // Brings the roll into -180..180 first, so any number of full turns gives the same answer:
    // -450 becomes -90, then 270, then -90 again.
    float r = FMath::Fmod(roll, 360.0f);
    if (r < 0.0f) r += 360.0f;
    if (r > 180.0f) r -= 360.0f;
    // The inner term is the distance from lying exactly on a side. Roll 90 gives 1 + 2 * 90 / 90 =
    // 3, roll 45 gives 1 + 2 * 45 / 90 = 2, and roll 180 gives 1.
    return 1.0f + 2.0f * (90.0f - FMath::Abs(FMath::Abs(r) - 90.0f)) / 90.0f;
}
// Clears the player state's vehicle only while it still names this one, so a link to another
// vehicle survives. A driver's leaving can come through here twice, and the second pass then finds
// nothing to clear.
void ForgetVehicle(const AQPlayerController& controller, const AQVehicle& vehicle)
{
    AQPlayerReplicationInfo* playerState = controller.GetQPRI();
    if (playerState && playerState->m_rvVehicle == &vehicle) playerState->m_rvVehicle = nullptr;
}
}  // namespace QVehicleLeaving

void AQVehicle::DeclareLeavingReflection(FClassBuilder& c)
{
    using T = AQVehicle;
    c.Function("LeaveVehicle", &T::LeaveVehicle, FUNC_BlueprintCallable);
    c.Function("AllLeaveVehicle", &T::AllLeaveVehicle, FUNC_BlueprintCallable);
    c.Function("AllLeaveVehicleAt", &T::AllLeaveVehicleAt, FUNC_BlueprintCallable);
    c.Function("DestroyVehicleOnDisconnect", &T::DestroyVehicleOnDisconnect);
    c.ScriptEvent("OnDriverLeft");
    c.ScriptEvent("OnCoDriverLeft");
}

// Server entry point for one occupant. It returns false, with nothing changed, for a pawn that is
// no player pawn, on a machine without authority, or when the pawn has no seat here.
bool AQVehicle::LeaveVehicle(APawn* pawn)
{
    EQVehicleSeat seat;
    AQPawnPlayer* player = Cast<AQPawnPlayer>(pawn);
    if (!player || !HasAuthority() || !GetSeat(player, seat)) return false;
    if (seat == QVS_Driver)
    {
        // The horn and the drive record are closed while the driver is still seated;
        // VacateDriverSeat empties the seat.
        ReleaseHornOnLeave();
        EndDriveRecord();
        VacateDriverSeat();
    }
    else
    {
        VacateCoDriverSeat(seat);
    }
    // Counts accepted requests only, as the refused ones returned above.
    ++m_leaveRequests;
    // the hands holstered on entering are drawn again
    if (AQInventory* inventory = player->GetInventory()) inventory->RestoreCurrentActivatedEquipSlot();
    return true;
}

void AQVehicle::AllLeaveVehicle()
{
    if (!HasAuthority()) return;
    // The occupants are gathered before anyone leaves, because LeaveVehicle changes the seats and
    // that must not happen while the map is being walked.
    TArray<AQPawnPlayer*> occupants;
    for (const auto& entry : m_seatMap)
    {
        if (AQPawnPlayer* occupant = entry.Value.m_pawn.Get()) occupants.Add(occupant);
    }
    for (AQPawnPlayer* occupant : occupants) LeaveVehicle(occupant);
}

// Gets everyone out around a given place instead of around the vehicle. The step-out offsets stay
// as they are; only the point they are measured from changes.
void AQVehicle::AllLeaveVehicleAt(FVector worldLocation)
{
    if (!FMath::IsFinite(worldLocation.X) || !FMath::IsFinite(worldLocation.Y) || !FMath::IsFinite(worldLocation.Z))
    {
        UE_LOG(LogQVehicle, Warning, "AQVehicle::AllLeaveVehicleAt: %s got no usable place; the occupants get out around the vehicle", *GetName());
        AllLeaveVehicle();
        return;
    }
    // ChooseStepOutLocation reads this base while AllLeaveVehicle runs, and the flag is dropped
    // right after, so a later ordinary leave is measured from the vehicle again.
    m_forcedStepOutBase = worldLocation;
    m_hasForcedStepOutBase = true;
    AllLeaveVehicle();
    m_hasForcedStepOutBase = false;
    m_forcedStepOutBase = FVector::ZeroVector;
}

void AQVehicle::VacateCoDriverSeat(EQVehicleSeat seatId)
{
    FQVehicleSeat* seat = FindSeat(seatId);
    if (!HasAuthority() || !seat || !seat->m_pawn.IsValid()) return;
    // The order matters: the place is chosen while the pawn is still in the seat, since the choice
    // needs his capsule and rotation. The leave call then carries that place to the machines and
    // empties the seat, and the replicated entry goes last.
    ChooseStepOutLocation(*seat);
    ClientHandleCoDriverLeaveVehicle(seatId, seat->m_selectedStepoutLocation);
    m_seatsRep.RemoveSeat(seatId);
}

void AQVehicle::VacateDriverSeat()
{
    if (!HasAuthority()) return;
    // Done before the leave call, which hands the controller back to the pawn. The seat has not
    // been looked at yet, so the progress is reset even if it turns out to be empty.
    if (AQPlayerController* player = GetControllingPlayerController())
    {
        UQAchievementsSystem::ResetProgress(player, 0, FName("TheLittleThings"));
        UQAchievementsSystem::ResetProgress(player, 0, FName("Cruiser"));
    }
    FQVehicleSeat* seat = FindSeat(QVS_Driver);
    // Kept in a local because the leave call resets the seat's pawn, while the relevance flag
    // still has to be put back on him afterwards.
    AQPawnPlayer* driver = seat ? seat->m_pawn.Get() : nullptr;
    if (!driver) return;
    ChooseStepOutLocation(*seat);
    ClientHandleDriverLeaveVehicle(seat->m_selectedStepoutLocation);
    driver->bAlwaysRelevant = m_driverWasAlwaysRelevant;
    ClientSetHasDriver(false);
    m_seatsRep.RemoveSeat(QVS_Driver);
}

void AQVehicle::ClientHandleCoDriverLeaveVehicle_Implementation(EQVehicleSeat seatId, FVector newLocation)
{
    FQVehicleSeat* seat = FindSeat(seatId);
    if (!seat)
    {
        UE_LOG(LogQVehicle, Warning, "AQVehicle::HandleCoDriverLeaveVehicle: %s has no seat %d", *GetName(), static_cast<int32>(seatId));
        return;
    }
    // DetachPawn reads the place from the seat, so the value that was sent must be stored before
    // the handler runs. On the server this writes back the place it has just chosen.
    seat->m_selectedStepoutLocation = newLocation;
    HandleCoDriverLeaveVehicle(seatId);
}

void AQVehicle::ClientHandleDriverLeaveVehicle_Implementation(FVector newLocation)
{
    FQVehicleSeat* seat = FindSeat(QVS_Driver);
    if (!seat)
    {
        UE_LOG(LogQVehicle, Warning, "AQVehicle::HandleDriverLeaveVehicle: %s has no driver seat", *GetName());
        return;
    }
    seat->m_selectedStepoutLocation = newLocation;
    HandleDriverLeaveVehicle();
}

// Unseats a passenger on this machine. The driver is refused because his leaving also has to hand
// over the controller and stop the driving, which HandleDriverLeaveVehicle does.
void AQVehicle::HandleCoDriverLeaveVehicle(EQVehicleSeat seatId)
{
    if (seatId == QVS_Driver)
    {
        UE_LOG(LogQVehicle, Error, "AQVehicle::HandleCoDriverLeaveVehicle. Internal Error. Only non driver seats allowed.");
        return;
    }
    FQVehicleSeat* seat = FindSeat(seatId);
    AQPawnPlayer* occupant = seat ? seat->m_pawn.Get() : nullptr;
    // An empty seat ends the call here, so a repeated leave for the same seat does nothing.
    if (!occupant) return;
    // Input state is undone only where the passenger's controller is found; elsewhere there is
    // none to restore.
    if (AQPlayerController* controller = occupant->GetControllingPlayerController())
    {
        controller->SetIgnoreMoveInput(false);
        DeactivateLeaveVehicleBindings(controller);
        controller->ClearControlRestrictions(ControlRestrictionsId);
    }
    DetachPawn(occupant, *seat);
    seat->m_pawn.Reset();
    // Cleared only if the pawn still names this vehicle, so that a newer link is not lost.
    if (occupant->GetVehicle() == this) occupant->SetVehicle(nullptr);
    SetForceFullBodyMesh(occupant, false);
    // Comes after the seat is freed, as it asks whether anyone is still aboard.
    ReleaseGrabbersIfEmpty();
    OnCoDriverLeft(occupant, seatId);
    NotifyVehicleEvent(QVE_LeaveAsCoDriver, seatId, occupant);
    // The server already turned the pawn in ChooseStepOutLocation, so only the other machines do
    // it here.
    if (!HasAuthority()) QVehicleLeaving::TurnUpright(*occupant, occupant->GetViewRotation(), occupant->GetActorRotation());
}

void AQVehicle::HandleDriverLeaveVehicle()
{
    FQVehicleSeat* seat = FindSeat(QVS_Driver);
    AQPawnPlayer* occupant = seat ? seat->m_pawn.Get() : nullptr;
    if (!occupant) return;
    // freed first: possessing the pawn again takes the vehicle's controller, whose hook must not
    // unseat him a second time
    seat->m_pawn.Reset();
    AQPlayerController* controller = GetControllingPlayerController();
    // Once the vehicle has lost its controller, the pawn's own controller is the one to clean up.
    if (!controller) controller = occupant->GetControllingPlayerController();
    if (controller)
    {
        controller->ClearControlRestrictions(ControlRestrictionsId);
        // a client's controller may already be off the vehicle when the pawn is detached
        QVehicleLeaving::ForgetVehicle(*controller, *this);
        if (HasAuthority())
        {
            // a controller on its way out (the player left the game) takes nothing
            if (controller->GetPawn() != occupant && !controller->IsPendingKillPending()) controller->Possess(occupant);
        }
        else if (Controller == controller)
        {
            // A client does not possess anything here; it just drops the vehicle's pointer to the
            // controller that left.
            Controller = nullptr;
            MARK_PROPERTY_DIRTY_FROM_NAME(APawn, Controller, this);
        }
        DeactivateLeaveVehicleBindings(controller);
    }
    StopDriving();
    // The seat no longer holds the pawn, so he is passed in from the local copy; the seat still
    // supplies the mesh offset and the chosen place.
    DetachPawn(occupant, *seat);
    SetForceFullBodyMesh(occupant, false);
    m_isLocallyDriven = false;
    SetStateBit(QVSB_DriverVisible, false);
    if (occupant->GetVehicle() == this) occupant->SetVehicle(nullptr);
    ReleaseGrabbersIfEmpty();
    OnDriverLeft(occupant);
    NotifyVehicleEvent(QVE_LeaveAsDriver, QVS_Driver, occupant);
    // Unlike for a passenger, the server turns him again too, because possession has come between
    // the first turn in ChooseStepOutLocation and this point.
    QVehicleLeaving::TurnUpright(*occupant, occupant->GetViewRotation(), occupant->GetActorRotation());
}

// Reverses the seating for drivers and passengers alike: the mesh goes back onto the pawn's own
// root, the root comes off the vehicle, and then the pawn is moved, shown and allowed to move
// again.
void AQVehicle::DetachPawn(AQPawnPlayer* pawn, FQVehicleSeat& seat)
{
    if (!pawn) return;
    if (const AQPlayerController* controller = pawn->GetControllingPlayerController()) QVehicleLeaving::ForgetVehicle(*controller, *this);
    if (USkeletalMeshComponent* mesh = pawn->GetMesh())
    {
        mesh->AttachToComponent(pawn->GetRootComponent(), FAttachmentTransformRules::KeepRelativeTransform);
        // Sets the stored offset outright, so the result does not depend on the relative transform
        // the mesh had in the seat.
        mesh->SetRelativeTransform(seat.m_meshAttachmentOffset);
    }
    pawn->DetachRootComponentFromParent(true);
    // Moved without a sweep, since anything in between, the vehicle included, would stop him
    // short. Collision is turned on only once he has arrived.
    pawn->SetActorLocation(seat.m_selectedStepoutLocation, false, nullptr, ETeleportType::TeleportPhysics);
    pawn->SetActorEnableCollision(true);
    pawn->SetActorHiddenInGame(false);
    // Cleared here and on the movement component below, so he does not carry the vehicle's speed
    // away with him.
    if (USceneComponent* root = pawn->GetRootComponent()) root->ComponentVelocity = FVector::ZeroVector;
    pawn->m_useBaseTranslationOffset = true;
    if (const AQInventory* inventory = pawn->GetInventory())
    {
        for (uint8 slot : {static_cast<uint8>(QIST_MainHand), static_cast<uint8>(QIST_OffHand)})
        {
            if (AQWeapon* weapon = inventory->GetActiveWeaponForType(slot)) weapon->SetActorHiddenInGame(false);
        }
    }
    UQMovementComp_Character* movement = pawn->GetQMovementComponent();
    if (movement)
    {
        movement->Velocity = FVector::ZeroVector;
        // Falling lets the pawn drop the small distance left by the raise, or further if no ground
        // was found. The server alone sets the mode.
        if (HasAuthority()) movement->SetMovementMode(MOVE_Falling);
    }
    pawn->SetReplicateMovement(true);
    // Released last, once the place, velocity and mode are settled, so simulated movement does not
    // start from the seat.
    if (movement) movement->m_suspendSimulatedMovement = false;
}

void AQVehicle::ReleaseGrabbersIfEmpty()
{
    // One remaining occupant is enough to keep the grabbers attached.
    if (HasDriverOrPassenger()) return;
    if (m_pawnGrabComponent) m_pawnGrabComponent->DetachAll();
}

void AQVehicle::UnPossessed()
{
    Super::UnPossessed();
    // the engine took the controller (the player possessed something else): the server unseats the
    // driver where he last got out, telling nobody
    const FQVehicleSeat* seat = FindSeat(QVS_Driver);
    const AQPawnPlayer* driver = seat ? seat->m_pawn.Get() : nullptr;
    // With the vehicle's controller gone, the handler goes by the pawn's own, which is why one is
    // required here. When the handler itself caused this call by possessing the pawn, the seat is
    // already empty and nothing happens.
    if (HasAuthority() && driver && driver->GetControllingPlayerController()) HandleDriverLeaveVehicle();
}

// ---------------------------------------------------------------------------------------------
// step-out placement

void AQVehicle::ChooseStepOutLocation(FQVehicleSeat& seat)
{
    using namespace QVehicleLeaving;
    // Places are tried in three rounds: the seat's own locations in their order, the same ones
    // mirrored to the other side, and finally the top of the vehicle, which is taken without a
    // validity check.
    if (seat.m_stepoutLocations.Num() == 0)
    {
        UE_LOG(LogQVehicle, Warning, "Missing exit location for vehicle: %s. Use the SetupSeats Kismet node to set these exit locations.", *GetName());
        return;
    }
    AQPawnPlayer* occupant = seat.m_pawn.Get();
    if (!occupant) return;
    const bool driver = seat.m_seat == QVS_Driver && IsDriver(occupant);
    const USceneComponent* root = GetRootComponent();
    // A driver controls the vehicle and not his pawn, so his view comes from the vehicle, and
    // below he also faces the way its root points.
    const FRotator viewRotation = Upright(driver ? GetViewRotation() : occupant->GetViewRotation());
    const USceneComponent* actorRoot = driver ? root : occupant->GetRootComponent();
    const FRotator actorRotation = Upright(actorRoot ? actorRoot->GetComponentRotation() : occupant->GetActorRotation());

    // Both sizes stay zero if the pawn has no capsule.
    float halfHeight = 0.0f;
    float radius = 0.0f;
    if (const UCapsuleComponent* capsule = occupant->GetCapsuleComponent()) capsule->GetScaledCapsuleSize(radius, halfHeight);
    const FRotator vehicleRotation = root ? root->GetComponentRotation() : GetActorRotation();
    const FVector vehicleLocation = root ? root->GetComponentLocation() : GetActorLocation();
    // Roll is left out so that the offsets do not swing with the body: on a vehicle lying on its
    // roof they would otherwise point into the ground.
    const FRotator placement(vehicleRotation.Pitch, vehicleRotation.Yaw, 0.0f);
    const float scale = SideLyingScale(vehicleRotation.Roll);

    const auto candidateAt = [&](const USceneComponent& location, bool mirrored) {
        // All three axes grow together. With roll 90 an offset of (0, 150, 50) becomes (0, 450,
        // 150), and mirrored (0, -450, 150).
        FVector offset = location.RelativeLocation * scale;
        if (mirrored) offset.Y = -offset.Y;
        FVector candidate = vehicleLocation + placement.RotateVector(offset);
        // Keeps the rotated offset and swaps its origin: with the vehicle at X 1000, a candidate
        // at 1150 and a base at 5000, the result is 5150.
        if (m_hasForcedStepOutBase) candidate = candidate - vehicleLocation + m_forcedStepOutBase;
        return candidate;
    };
    const auto firstValid = [&](bool mirrored, FVector& found) {
        for (int32 index = 0; index < seat.m_stepoutLocations.Num();)
        {
            const USceneComponent* location = seat.m_stepoutLocations[index];
            if (!location || location->IsPendingKill())
            {
                // A dead component is removed from the seat for good. The index stays put because
                // the next entry has moved into its slot.
                seat.m_stepoutLocations.RemoveAt(index);
                continue;
            }
            FVector candidate = candidateAt(*location, mirrored);
            // Advanced before the checks below, so that skipping a candidate cannot loop on it
            // forever.
            ++index;
            // a degenerate chassis or component gives no usable place
            if (!FMath::IsFinite(candidate.X) || !FMath::IsFinite(candidate.Y) || !FMath::IsFinite(candidate.Z)) continue;
            // The check may move the candidate onto the ground, and it is that adjusted place
            // which is handed back.
            if (IsStepOutLocationValid(candidate, occupant, halfHeight, radius))
            {
                found = candidate;
                return true;
            }
        }
        return false;
    };

    FVector position = FVector::ZeroVector;
    bool placed = firstValid(false, position);
    if (!placed)
    {
        UE_LOG(LogQVehicle, Warning, "No valid step out position found for player in vehicle: %s. Falling back to mirroring positions. Consider to set more exit locations.",
               *GetName());
        placed = firstValid(true, position);
    }
    if (!placed)
    {
        UE_LOG(LogQVehicle, Warning,
               "No valid step out position found for player in vehicle: %s. Falling back to last lucky shot (above vehicle). Consider to set more exit locations.",
               *GetName());
        const FBoxSphereBounds bounds = VehicleMesh ? VehicleMesh->Bounds : FBoxSphereBounds(vehicleLocation, FVector::ZeroVector, 0.0f);
        // The middle of the mesh's upper face: an origin at height 120 with an extent of 80 gives
        // 200. Without a mesh the extent is zero and this is the vehicle's own location.
        position = bounds.Origin + FVector(0.0f, 0.0f, bounds.BoxExtent.Z);
        if (!FMath::IsFinite(position.X) || !FMath::IsFinite(position.Y) || !FMath::IsFinite(position.Z)) position = vehicleLocation;
        // Applied after the finite check, so the replacement position is shifted to the forced
        // base as well.
        if (m_hasForcedStepOutBase) position = position - vehicleLocation + m_forcedStepOutBase;
        if (UWorld* world = GetWorld())
        {
            FHitResult hit;
            const FCollisionQueryParams params(TraceTag, true, this);
            // The sweep covers one half height up and one down. A miss, or a start inside
            // something, leaves the position unchanged, so this round still ends with a place.
            const FVector up(0.0f, 0.0f, halfHeight);
            if (world->SweepSingleByChannel(hit, position + up, position - up, FQuat::Identity, CapsuleChannel, FCollisionShape::MakeCapsule(radius, halfHeight),
                                            params) &&
                hit.bBlockingHit && !hit.bStartPenetrating)
            {
                position = hit.Location;
            }
        }
    }
    seat.m_selectedStepoutLocation = position + FVector(0.0f, 0.0f, RaiseAfterPlacement);
    TurnUpright(*occupant, viewRotation, actorRotation);
}

// The position is both input and result. It may already be changed when the answer is false, so
// callers should pass a copy they can discard.
bool AQVehicle::IsStepOutLocationValid(FVector& position, const AQPawnPlayer* pawn, float halfHeight, float radius) const
{
    using namespace QVehicleLeaving;
    UWorld* world = GetWorld();
    if (!world || !pawn) return false;
    const FCollisionQueryParams params(TraceTag, true, this);
    FHitResult hit;
    // Reaches two half heights each way: for a half height of 90, the capsule's centre travels
    // from 180 above the candidate to 180 below it. The vehicle itself is ignored.
    const FVector probe(0.0f, 0.0f, 2.0f * halfHeight);
    const bool blocked = world->SweepSingleByChannel(hit, position + probe, position - probe, FQuat::Identity, CapsuleChannel,
                                                     FCollisionShape::MakeCapsule(radius, halfHeight), params) &&
                         hit.bBlockingHit;
    // A capsule that begins inside something has no room, and the candidate is given up without
    // looking for a spot nearby.
    if (blocked && hit.bStartPenetrating) return false;
    if (blocked)
    {
        // For a capsule sweep this is the centre of the capsule where it touched, not the contact
        // point, so it can serve directly as the actor's location.
        position = hit.Location;
    }
    else
    {
        FVector spot = position;
        // With nothing to stand on within reach, the engine is asked whether the pawn fits here or
        // close by. It works on a copy, so a failure leaves the position alone.
        if (!world->FindTeleportSpot(const_cast<AQPawnPlayer*>(pawn), spot, FRotator::ZeroRotator)) return false;
        position = spot;
    }
    // the pawn would get out through a wall
    const FVector from = VehicleMesh ? VehicleMesh->Bounds.Origin : GetActorLocation();
    return !world->LineTraceTestByChannel(from, position, ECC_Visibility, params);
}
