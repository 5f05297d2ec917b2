// The player controller's vehicle calls: the upgrades the player bought (the server's list, kept in
// the client's profile), a client's changes of a vehicle's upgrade groups and its AI grabs relayed to
// the server, whether the player sits in a vehicle, the remote-controlled vehicle it steers, and the
// pawns a view from inside a vehicle does not draw.
#include "QPlayerController.h"
#include "QPlayerControllerCallChecks.h"

#include "Components/QAiPawnGrabComponent.h"
#include "AI/Pawns/QPawnAI.h"
#include "Components/PrimitiveComponent.h"
#include "Engine/World.h"
#include "Net/RemoteFunction.h"
#include "Online/QBeaconManager.h"
#include "Pawn/QPawn.h"
#include "Pawn/QPawnPlayer.h"
#include "RKGameModule.h"
#include "SaveGame/QPlayerCharacterSaveData.h"
#include "Vehicle/QVehicle.h"
#include "Vehicle/QVehicleRC.h"

// Keeps the upgrades a player bought and carries a client's vehicle requests to the server, which
// tests them against its own state. A client's purchase is not added locally: the server's
// implementation calls this same method with authority, and the list comes back through
// OnRep_PurchasedVehicleUpgrades into the profile. Mounting a group that is no default looks the
// purchase up in that list. Changes to upgrade groups share one reach test, while a grab needs the
// player in the vehicle. For the view, UpdateHiddenActors keeps HiddenActors in step with the
// camera while the player is in a vehicle.
void AQPlayerController::AddVehicleUpgradePurchase(FName id, TSubclassOf<AQVehicle> vehicleBp)
{
    FQVehicleUpgradePurchase purchase;
    purchase.m_id = id;
    purchase.m_blueprint = vehicleBp;
    // A purchase already listed ends here on a client too, so it costs no call to the server.
    if (m_purchasedVehicleUpgrades.Contains(purchase)) return;
    if (!HasAuthority())
    {
        ServerAddVehicleUpgradePurchase(id, vehicleBp.Get());
        return;
    }
    m_purchasedVehicleUpgrades.Add(purchase);
}

void AQPlayerController::RemoveVehicleUpgradePurchase(FName id)
{
    // Takes out the first entry with this id and returns at once, since RemoveAt moves the later
    // entries down and the index would no longer fit. An unknown id changes nothing.
    for (int32 index = 0; index < m_purchasedVehicleUpgrades.Num(); ++index)
    {
        if (m_purchasedVehicleUpgrades[index].m_id != id) continue;
        m_purchasedVehicleUpgrades.RemoveAt(index);
        return;
    }
}

bool AQPlayerController::ServerAddVehicleUpgradePurchase_Validate(FName id, UClass* vehicleBp)
{
    return true;
}

void AQPlayerController::ServerAddVehicleUpgradePurchase_Implementation(FName id, UClass* vehicleBp)
{
    const char* call = "ServerAddVehicleUpgradePurchase";
    FString reason;
    // The first test that fails gives the reason, and an empty reason means the purchase is
    // accepted. The cap is tested here and not in AddVehicleUpgradePurchase, so it bounds what
    // clients send: with a cap of 50, the fiftieth purchase is taken and the next refused.
    if (id.IsNone())
        reason = "named no upgrade group";
    else if (!vehicleBp || !vehicleBp->IsChildOf(AQVehicle::StaticClass()))
        reason = FString::Printf("named %s, which is no vehicle class", vehicleBp ? *vehicleBp->GetName() : "None");
    else if (m_purchasedVehicleUpgrades.Num() >= m_maxVehicleUpgradePurchases)
        reason = FString::Printf("holds %d purchases already, the most a player keeps", m_purchasedVehicleUpgrades.Num());
    if (!reason.IsEmpty())
    {
        QPlayerControllerCalls::Refuse(this, call, FString::Printf("bought upgrade %s but %s", *id.ToString(), *reason));
        return;
    }
    AddVehicleUpgradePurchase(id, vehicleBp);
}

void AQPlayerController::OnRep_PurchasedVehicleUpgrades()
{
    // a list that comes before the profile is loaded waits for the next change
    if (!m_characterPersistenceComp || !IsProfileInitialized()) return;
    // The whole list is replaced, not merged, so a purchase the server removed leaves the profile
    // as well.
    GetCharacterProfileData(true).m_purchasedVehicleUpgrades = m_purchasedVehicleUpgrades;
}

void AQPlayerController::SetSeatVehicle(AQVehicleRC* vehicle)
{
    // Changes only the reference: the vehicle held before is not told, and null clears it.
    m_remoteControlledVehicle = vehicle;
}

bool AQPlayerController::ServerEndRemoteControl_Validate(AQVehicleRC* vehicle)
{
    return true;
}

void AQPlayerController::ServerEndRemoteControl_Implementation(AQVehicleRC* vehicle)
{
    const char* call = "ServerEndRemoteControl";
    if (!vehicle)
    {
        QPlayerControllerCalls::Refuse(this, call, "named no remote vehicle");
        return;
    }
    // The server's record of who steers the vehicle decides, not the client's word. Only the
    // holder's request ends the control.
    const AQPlayerController* holder = vehicle->GetController();
    if (holder == this)
    {
        vehicle->EndRemoteControl();
        return;
    }
    // an exit on its way while the server freed the vehicle (and another player took it since) is an
    // honest client's timing, and naming another's vehicle releases nothing: never counted
    const FString reason = FString::Printf("asked to release %s, which %s", *vehicle->GetName(),
                                           holder ? *FString::Printf("%s controls", *holder->GetName()) : "nobody controls");
    QPlayerControllerCalls::RefuseUncounted(this, call, reason, &LogQVehicle);
}

// ---------------------------------------------------------------------------------------------
// upgrade groups

namespace
{
// The pawn is the vehicle (the player drives it as its pawn) or sits in one of its seats.
bool IsPawnInVehicle(const APawn* pawn, const AQVehicle& vehicle)
{
    // GetSeat needs somewhere to write the seat; only its result is used here, so the value is
    // left unread.
    EQVehicleSeat seat;
    return pawn && (pawn == &vehicle || vehicle.GetSeat(pawn, seat));
}
}  // namespace

// Shared gate for the calls that change upgrade groups. It reports the refusal itself under the
// name in call, so a caller only has to return on false. A dead pawn is turned away before its
// seat or distance is looked at.
bool AQPlayerController::IsVehicleWithinPlayerReach(const AQVehicle& vehicle, const char* call) const
{
    const APawn* pawn = GetPawn();
    FString reason;
    if (!pawn)
        reason = "has no pawn";
    else if (const AQPawn* qpawn = Cast<AQPawn>(pawn); qpawn && qpawn->IsDead())
        reason = "its pawn is dead";
    else
    {
        // Tested before the distance, because a pawn in the vehicle may change it however far
        // apart the two actor locations are.
        if (IsPawnInVehicle(pawn, vehicle)) return true;
        // The tolerance widens the reach, and the limit itself passes: with a reach of 500 and a
        // tolerance of 100, a pawn at 600 is accepted and one at 601 refused.
        const float reach = m_vehicleUpgradeReach + m_vehicleRelayTolerance;
        const float distance = FVector::Dist(pawn->GetActorLocation(), vehicle.GetActorLocation());
        if (distance <= reach) return true;
        reason = FString::Printf("is %.0f from it, farther than %.0f, and not in it", distance, reach);
    }
    QPlayerControllerCalls::Refuse(this, call, FString::Printf("asked to change %s but %s", *vehicle.GetName(), *reason));
    return false;
}

bool AQPlayerController::ServerVehicleMountUpgradeGroup_Validate(AQVehicle* vehicle, FName id)
{
    return true;
}

void AQPlayerController::ServerVehicleMountUpgradeGroup_Implementation(AQVehicle* vehicle, FName id)
{
    const char* call = "ServerVehicleMountUpgradeGroup";
    // A null vehicle ends without a report; a vehicle out of reach has been reported by the gate.
    if (!vehicle || !IsVehicleWithinPlayerReach(*vehicle, call)) return;
    FString reason;
    // The group comes from the server's vehicle, so its type and default flag are not the client's
    // to state. It must be found before either is read.
    const FQVehicleUpgradeGroup* group = vehicle->FindUpgradeGroup(id);
    if (!group)
        reason = "the vehicle has no such group";
    else if (group->m_type >= AQVehicle::UpgradeSlotCount)
        reason = FString::Printf("its type %d has no mount slot", static_cast<int32>(group->m_type));
    else
    {
        // Built with the same two fields that AddVehicleUpgradePurchase fills, so it can be looked
        // up in the list. The class is the vehicle's own. Default groups need no purchase.
        FQVehicleUpgradePurchase purchase;
        purchase.m_id = id;
        purchase.m_blueprint = vehicle->GetClass();
        if (!group->m_isDefault && !m_purchasedVehicleUpgrades.Contains(purchase))
            reason = FString::Printf("it is no default group and the player bought none for %s", *vehicle->GetClass()->GetName());
    }
    if (!reason.IsEmpty())
    {
        QPlayerControllerCalls::Refuse(this, call, FString::Printf("asked to mount %s on %s but %s", *id.ToString(), *vehicle->GetName(), *reason));
        return;
    }
    vehicle->MountUpgradeGroup(id);
}

bool AQPlayerController::ServerVehicleMountDefaultUpgradeGroups_Validate(AQVehicle* vehicle)
{
    return true;
}

void AQPlayerController::ServerVehicleMountDefaultUpgradeGroups_Implementation(AQVehicle* vehicle)
{
    if (!vehicle || !IsVehicleWithinPlayerReach(*vehicle, "ServerVehicleMountDefaultUpgradeGroups")) return;
    vehicle->MountDefaultUpgradeGroups(true);
}

bool AQPlayerController::ServerVehicleUnmountUpgradeGroup_Validate(AQVehicle* vehicle, FName id)
{
    return vehicle != nullptr;
}

void AQPlayerController::ServerVehicleUnmountUpgradeGroup_Implementation(AQVehicle* vehicle, FName id)
{
    // The reference is taken without a null test here, because the validate step above has already
    // turned null away.
    if (!IsVehicleWithinPlayerReach(*vehicle, "ServerVehicleUnmountUpgradeGroup")) return;
    vehicle->UnmountUpgradeGroup(id);
}

bool AQPlayerController::ServerVehicleUnmountUpgradeGroupByType_Validate(AQVehicle* vehicle, int8 type)
{
    return true;
}

void AQPlayerController::ServerVehicleUnmountUpgradeGroupByType_Implementation(AQVehicle* vehicle, int8 type)
{
    const char* call = "ServerVehicleUnmountUpgradeGroupByType";
    if (!vehicle || !IsVehicleWithinPlayerReach(*vehicle, call)) return;
    // The type arrives as a signed byte, so both ends are tested before the cast to the enum. With
    // 4 slots, 0 to 3 pass, and -1 and 4 are refused.
    if (type < 0 || type >= AQVehicle::UpgradeSlotCount)
    {
        QPlayerControllerCalls::Refuse(this, call,
                                       FString::Printf("asked to unmount type %d of %s, which has %d mount slots", type, *vehicle->GetName(),
                                                       AQVehicle::UpgradeSlotCount));
        return;
    }
    vehicle->UnmountUpgradeGroupByType(static_cast<EQVehicleUpgradeGroupType>(type));
}

// ---------------------------------------------------------------------------------------------
// AI grabs

bool AQPlayerController::ServerInitiateCarGrab_Validate(UQAiPawnGrabComponent* pawnGrabComponent, AActor* OtherActor, UPrimitiveComponent* OtherComp,
                                                        int32 OtherBodyIndex, bool bFromSweep, FHitResult SweepResult)
{
    return true;
}

void AQPlayerController::ServerInitiateCarGrab_Implementation(UQAiPawnGrabComponent* pawnGrabComponent, AActor* OtherActor, UPrimitiveComponent* OtherComp,
                                                              int32 OtherBodyIndex, bool bFromSweep, FHitResult SweepResult)
{
    const char* call = "ServerInitiateCarGrab";
    FString reason;
    // Both casts accept null and give null, so the chain below can name what is missing. Its order
    // matters: each branch may use only what the earlier ones have found to be there, and the
    // trigger is read only once it has matched a grab location of this component.
    AQVehicle* vehicle = pawnGrabComponent ? Cast<AQVehicle>(pawnGrabComponent->GetOwner()) : nullptr;
    const AQPawnAI* pawn = Cast<AQPawnAI>(OtherActor);
    if (!pawnGrabComponent)
        reason = "named no grab component";
    else if (!vehicle)
        reason = "named a grab component of no vehicle";
    else if (!IsPawnInVehicle(GetPawn(), *vehicle))
        reason = FString::Printf("is not in %s", *vehicle->GetName());
    else if (!pawn || pawn->IsDead())
        reason = FString::Printf("named %s, which is no living AI pawn", OtherActor ? *OtherActor->GetName() : "None");
    else if (!pawnGrabComponent->FindGrabLocationByTrigger(OtherComp))
        reason = FString::Printf("named %s, which is no grab location of %s", OtherComp ? *OtherComp->GetName() : "None", *vehicle->GetName());
    else
    {
        // the trigger's box on the server, as its bounds have it now
        const FBox volume = OtherComp->Bounds.GetBox();
        // The distance is 0 for a pawn whose location is inside the box. A refusal needs both
        // tests to fail: with a tolerance of 50, a pawn 30 away passes without an overlap, and one
        // 80 away passes only if the server sees it overlap. This leaves room for client and
        // server positions that differ.
        const float distance = FMath::Sqrt(volume.ComputeSquaredDistanceToPoint(pawn->GetActorLocation()));
        if (!OtherComp->IsOverlappingActor(pawn) && distance > m_carGrabOverlapTolerance)
            reason = FString::Printf("%s is %.0f from the grab location, farther than %.0f", *pawn->GetName(), distance, m_carGrabOverlapTolerance);
    }
    if (!reason.IsEmpty())
    {
        QPlayerControllerCalls::Refuse(this, call, reason);
        return;
    }
    // From here the grab runs as if the trigger had reported the overlap on the server.
    pawnGrabComponent->OnTriggerOverlap(OtherActor, OtherComp, OtherBodyIndex, bFromSweep, SweepResult);
}

// ---------------------------------------------------------------------------------------------
// vehicle state and references

AQVehicle* AQPlayerController::GetPassengerVehicle() const
{
    // the pawn's vehicle reference names the one vehicle it may sit in
    const AQPawnPlayer* pawn = Cast<AQPawnPlayer>(GetPawn());
    // The reference alone is not enough: the vehicle must also count the pawn as a passenger, or
    // the result is null.
    AQVehicle* vehicle = pawn ? pawn->GetVehicle() : nullptr;
    return vehicle && vehicle->IsPassenger(pawn) ? vehicle : nullptr;
}

bool AQPlayerController::IsInVehicle() const
{
    // Two cases count: the vehicle is itself the controlled pawn, or the player's pawn rides in it
    // as a passenger.
    return Cast<AQVehicle>(GetPawn()) != nullptr || GetPassengerVehicle() != nullptr;
}

AActor* AQPlayerController::GetTrackedActor() const
{
    return m_beaconManager.Get();
}

void AQPlayerController::UpdateHiddenActors(const FVector& viewLocation)
{
    // Out of a vehicle nothing stays hidden: the whole list is emptied, so the pawns are drawn
    // again.
    if (!IsInVehicle())
    {
        HiddenActors.Reset();
        return;
    }
    const UWorld* world = GetWorld();
    if (!world) return;
    // Compares the live actors behind the weak pointers, so an entry whose actor is gone matches
    // no pawn.
    const auto isHidden = [this](const AActor* actor)
    { return HiddenActors.ContainsByPredicate([actor](const TWeakObjectPtr<AActor>& hidden) { return hidden.Get() == actor; }); };
    for (APawn* other : world->GetPawns())
    {
        AQPawn* pawn = Cast<AQPawn>(other);
        if (!pawn) continue;
        const bool wasHidden = isHidden(pawn);
        FVector2D extents = pawn->m_camInvisibilityExtents;  // X half-height, Y radius
        // A hidden pawn must be left by a wider margin than it was entered, or a camera resting on
        // the edge would make it flicker. With a radius of 40 and a hysteresis of 10, it hides
        // below 40 and shows again from 50.
        if (wasHidden) extents += FVector2D(m_invisiblePawnHysteresisValue, m_invisiblePawnHysteresisValue);
        const FVector root = pawn->GetActorLocation();
        // The volume is an upright cylinder centred on the pawn's location. With a half-height of
        // 90 and a radius of 40, a view 30 to the side and 80 above is inside, and one 95 above is
        // outside.
        const bool inside = FVector::Dist2D(viewLocation, root) < extents.Y && viewLocation.Z > root.Z - extents.X && viewLocation.Z < root.Z + extents.X;
        // A pawn that is neither inside nor hidden needs no change, which skips gathering its
        // attached actors.
        if (!inside && !wasHidden) continue;
        TArray<AActor*> actors;
        pawn->GetAttachedActors(actors);
        // The pawn and what is attached to it are hidden and shown together, or its attachments
        // would be left floating in view.
        actors.Insert(pawn, 0);
        for (AActor* actor : actors)
        {
            // Tested for each actor and not only for the pawn: something attached while the pawn
            // is already hidden is still added, and nothing is listed twice.
            if (inside && !isHidden(actor))
                HiddenActors.Add(actor);
            else if (!inside)
                HiddenActors.RemoveAll([actor](const TWeakObjectPtr<AActor>& hidden) { return hidden.Get() == actor; });
        }
    }
}
