/*
 * Keeps track of who sits where in a vehicle, in three places that must agree: the seat map, the
 * pawn's reference back to its vehicle, and the server's replicated list. A seat has to be
 * declared with SetupSeat first, because lookups, entry checks and seat changes work only on seats
 * in the map. TakeSeat and FreeSeat change the map and the pawn together; on the server they then
 * update the list and multicast the change, which clients apply to their own map. Creating and
 * destroying the vehicle also registers it with the game state and removes it.
 */
#include "Vehicle/QVehicleSeats.h"

#include "Engine/SceneComponent.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "RPG/QPlayerCharacterClassComponent.h"
#include "Vehicle/QVehicle.h"

IMPLEMENT_ENUM(EQVehicleSeatGroup, "/Script/RKGame", QVSG_Driver, QVSG_PassengerFront, QVSG_PassengerBack, QVSG_Special, QVSG_MAX)
IMPLEMENT_STRUCT(FQVehicleSeat, "/Script/RKGame")
IMPLEMENT_STRUCT(FQVehicleSeatRep, "/Script/RKGame")
IMPLEMENT_STRUCT(FQVehicleSeatRepArray, "/Script/RKGame")

void FQVehicleSeat::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_stepoutLocations", &FQVehicleSeat::m_stepoutLocations);
    c.Property("m_pawn", &FQVehicleSeat::m_pawn);
    // Transient, so it is not saved with the record; SetupSeat fills it from the map key.
    c.Property("m_seat", &FQVehicleSeat::m_seat, CPF_Transient);
    c.Property("m_showPlayer", &FQVehicleSeat::m_showPlayer);
    c.Property("m_allowWeaponHandling", &FQVehicleSeat::m_allowWeaponHandling);
    c.Property("m_meshAttachmentOffset", &FQVehicleSeat::m_meshAttachmentOffset);
    c.Property("m_selectedStepoutLocation", &FQVehicleSeat::m_selectedStepoutLocation);
}

void FQVehicleSeatRep::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_pawn", &FQVehicleSeatRep::m_pawn);
    c.Property("m_seat", &FQVehicleSeatRep::m_seat);
}

void FQVehicleSeatRepArray::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_seats", &FQVehicleSeatRepArray::m_seats);
}

// The lists name seats a vehicle may have, not seats it does have, so callers still look each one
// up in the seat map. Order matters: with both back seats free, QVSG_PassengerBack yields the left
// one first.
TArray<EQVehicleSeat> QVehicleSeats::GetGroupSeats(EQVehicleSeatGroup group)
{
    switch (group)
    {
        case QVSG_Driver: return {QVS_Driver};
        case QVSG_PassengerFront: return {QVS_FrontRow_Right};
        case QVSG_PassengerBack: return {QVS_BackRow_Left, QVS_BackRow_Right};
        case QVSG_Special: return {QVS_Special_SeatA, QVS_Special_SeatB, QVS_Special_SeatC, QVS_Special_SeatD};
        default: return {};
    }
}

// Keeps at most one item per seat: an item for a seat already listed overwrites it, and only an
// unlisted seat is appended. If the list holds the driver seat with pawn A, passing the driver
// seat with pawn B leaves one item, now naming B.
void FQVehicleSeatRepArray::SetSeatOccupant(const FQVehicleSeatRep& item)
{
    for (FQVehicleSeatRep& existing : m_seats)
    {
        if (existing.m_seat != item.m_seat) continue;
        if (existing.m_pawn == item.m_pawn) return;
        existing = item;
        MarkItemDirty(existing);
        return;
    }
    const int32 idx = m_seats.Add(item);
    check(idx != INDEX_NONE);
    // Marks the element inside the array, not the parameter, because the array's copy is the one
    // that is replicated.
    MarkItemDirty(m_seats[idx]);
}

void FQVehicleSeatRepArray::RemoveSeat(EQVehicleSeat seat)
{
    const int32 index = m_seats.IndexOfByPredicate([seat](const FQVehicleSeatRep& item) { return item.m_seat == seat; });
    if (index == INDEX_NONE) return;
    m_seats.RemoveAt(index);
    // A removed item can no longer be marked itself, so the array is marked to make the removal
    // show up in the next delta.
    MarkArrayDirty();
}

const FQVehicleSeatRep* FQVehicleSeatRepArray::FindSeat(EQVehicleSeat seat) const
{
    return m_seats.FindByPredicate([seat](const FQVehicleSeatRep& item) { return item.m_seat == seat; });
}

// ---------------------------------------------------------------------------------------------
// declaration and queries

void AQVehicle::SetupSeat(EQVehicleSeat seat, TArray<USceneComponent*> stepoutLocations, bool sittingShowPlayer, bool coDriverAllowWeaponHandling)
{
    // The index advances only past a valid entry, because RemoveAt shifts the rest down. With {A,
    // null, B}, index 1 is removed, B moves to index 1 and is looked at next.
    for (int32 index = 0; index < stepoutLocations.Num();)
    {
        if (stepoutLocations[index])
        {
            ++index;
            continue;
        }
        UE_LOG(LogQVehicle, Warning, "AQVehicle::SetupSeat: Specified invalid step out location. Location will be ignored. %s", *GetName());
        stepoutLocations.RemoveAt(index);
    }
    // Declaring a seat again changes only its options. The occupant and the stored mesh offset
    // stay, so a seated pawn is not dropped.
    if (FQVehicleSeat* existing = FindSeat(seat))
    {
        existing->m_stepoutLocations = std::move(stepoutLocations);
        existing->m_showPlayer = sittingShowPlayer;
        existing->m_allowWeaponHandling = coDriverAllowWeaponHandling;
        return;
    }
    FQVehicleSeat record;
    record.m_stepoutLocations = std::move(stepoutLocations);
    record.m_seat = seat;
    record.m_showPlayer = sittingShowPlayer;
    record.m_allowWeaponHandling = coDriverAllowWeaponHandling;
    m_seatMap.Add(seat, std::move(record));
}

FQVehicleSeat* AQVehicle::FindSeat(EQVehicleSeat seat)
{
    return m_seatMap.Find(seat);
}

const FQVehicleSeat* AQVehicle::FindSeat(EQVehicleSeat seat) const
{
    return m_seatMap.Find(seat);
}

// Null means either that the vehicle has no such seat or that the seat is free; IsSeatTaken tells
// the two apart.
AQPawnPlayer* AQVehicle::GetSeatOwner(EQVehicleSeat seat) const
{
    const FQVehicleSeat* record = FindSeat(seat);
    return record ? record->m_pawn.Get() : nullptr;
}

// Tests the weak pointers rather than counting records, so a seat whose pawn was destroyed counts
// as empty without anyone having called FreeSeat.
bool AQVehicle::HasDriverOrPassenger() const
{
    for (const auto& entry : m_seatMap)
    {
        if (entry.Value.m_pawn.IsValid()) return true;
    }
    return false;
}

// A false result alone is ambiguous, so seatExist has to be read with it: false with seatExist
// true is a free seat, false with seatExist false is a seat this vehicle lacks.
bool AQVehicle::IsSeatTaken(EQVehicleSeat seat, bool& seatExist) const
{
    const FQVehicleSeat* record = FindSeat(seat);
    seatExist = record != nullptr;
    return record && record->m_pawn.IsValid();
}

bool AQVehicle::IsSeatGroupContainFreeSeat(EQVehicleSeatGroup seatGroup) const
{
    TArray<EQVehicleSeat> freeSeats;
    GetFreeGroupSeats(seatGroup, freeSeats);
    return freeSeats.Num() > 0;
}

// Appends in group order and does not empty freeSeats first, so a caller can collect several
// groups in one array. Seats the vehicle lacks are left out.
void AQVehicle::GetFreeGroupSeats(EQVehicleSeatGroup seatGroup, TArray<EQVehicleSeat>& freeSeats) const
{
    for (EQVehicleSeat seat : QVehicleSeats::GetGroupSeats(seatGroup))
    {
        const FQVehicleSeat* record = FindSeat(seat);
        if (record && !record->m_pawn.IsValid()) freeSeats.Add(seat);
    }
}

// Searches by occupant, which gives one answer because TakeSeat refuses a pawn that already has a
// seat here. outSeat is written only on success. The null test comes first because a free seat's
// pointer is also null and would otherwise match.
bool AQVehicle::GetSeat(const APawn* pawn, EQVehicleSeat& outSeat) const
{
    if (!pawn) return false;
    for (const auto& entry : m_seatMap)
    {
        if (entry.Value.m_pawn.Get() != pawn) continue;
        outSeat = entry.Key;
        return true;
    }
    return false;
}

bool AQVehicle::IsDriver(const APawn* pawn) const
{
    return pawn && GetDriver() == pawn;
}

bool AQVehicle::IsPassenger(const APawn* pawn) const
{
    EQVehicleSeat seat;
    // The order of the two tests matters: seat is uninitialised until GetSeat succeeds.
    return GetSeat(pawn, seat) && seat != QVS_Driver;
}

APawn* AQVehicle::GetDriverPawn() const
{
    return GetDriver();
}

// Seats the pawn without logging a refusal: it returns false for a null pawn, a missing or taken
// seat, a pawn already seated here, or one that belongs to another vehicle. Nothing is changed
// before all of these checks pass.
bool AQVehicle::TakeSeat(AQPawnPlayer* pawn, EQVehicleSeat seat)
{
    FQVehicleSeat* record = FindSeat(seat);
    EQVehicleSeat current;
    if (!pawn || !record || record->m_pawn.IsValid() || GetSeat(pawn, current)) return false;
    const AQVehicle* elsewhere = pawn->GetVehicle();
    // A pawn that already refers to this vehicle but has no seat in the map is let through, so
    // only a different vehicle blocks it.
    if (elsewhere && elsewhere != this) return false;
    record->m_pawn = pawn;
    pawn->SetVehicle(this);
    // Without authority only the local map and pawn change. The server also records the seat for
    // clients that first see the vehicle later, and multicasts it to those that see it now.
    if (HasAuthority())
    {
        FQVehicleSeatRep item;
        item.m_pawn = pawn;
        item.m_seat = seat;
        m_seatsRep.SetSeatOccupant(item);
        MulticastSeatOccupant(pawn, seat, true);
    }
    return true;
}

// Does nothing for a pawn without a seat here, so a repeated call has no effect. The record lookup
// needs no null check, since GetSeat took the key from the same map.
void AQVehicle::FreeSeat(const APawn* pawn)
{
    EQVehicleSeat seat;
    if (!GetSeat(pawn, seat)) return;
    FQVehicleSeat* record = FindSeat(seat);
    // The pawn's reference is cleared only while it still names this vehicle, so a pawn that has
    // since been assigned to another one keeps that link.
    if (AQPawnPlayer* player = record->m_pawn.Get(); player && player->GetVehicle() == this) player->SetVehicle(nullptr);
    // Read before the reset, because the multicast below still has to name the pawn that left.
    AQPawnPlayer* occupant = record->m_pawn.Get();
    record->m_pawn.Reset();
    if (!HasAuthority()) return;
    m_seatsRep.RemoveSeat(seat);
    MulticastSeatOccupant(occupant, seat, false);
}

// Applies the server's seat change to a client's map. The server returns at once because TakeSeat
// or FreeSeat has already updated its own. A pawn that does not resolve on this client arrives as
// null and is ignored.
void AQVehicle::MulticastSeatOccupant_Implementation(AQPawnPlayer* pawn, EQVehicleSeat seat, bool seated)
{
    if (HasAuthority() || !pawn) return;
    FQVehicleSeat* record = FindSeat(seat);
    if (!record)
    {
        UE_LOG(LogQVehicle, Warning, "AQVehicle::MulticastSeatOccupant: %s has no seat %d for %s", *GetName(), static_cast<int32>(seat), *pawn->GetName());
        return;
    }
    if (seated)
    {
        record->m_pawn = pawn;
        pawn->SetVehicle(this);
        return;
    }
    // Both sides are compared before clearing. If the seat already holds pawn B when the message
    // that A left is applied, B stays seated and only A's link to this vehicle is dropped.
    if (record->m_pawn.Get() == pawn) record->m_pawn.Reset();
    if (pawn->GetVehicle() == this) pawn->SetVehicle(nullptr);
}

// ---------------------------------------------------------------------------------------------
// game state registration

void AQVehicle::PostActorCreated()
{
    Super::PostActorCreated();
    const UWorld* world = GetWorld();
    AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    // Without a game state there is nothing to register with yet, so the vehicle is not registered
    // from here.
    if (!gameState)
    {
        UE_LOG(LogQPawn, Verbose, "GameReplicationInfo actor was not spawned yet");
        return;
    }
    UE_LOG(LogQPawn, Verbose, "GameReplicationInfo: Adding vehicle(%s) to GRI(%s)", *GetName(), *gameState->GetName());
    gameState->RegisterVehicle(this);
}

void AQVehicle::Destroyed()
{
    // occupants of a vehicle destroyed by any path get out rather than stay hidden and restricted
    if (HasAuthority() && HasDriverOrPassenger()) AllLeaveVehicle();
    // Looked up again rather than stored, since the game state may already be gone, for instance
    // while the world is torn down; that case is only logged.
    const UWorld* world = GetWorld();
    if (AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr)
    {
        UE_LOG(LogQPawn, Verbose, "GameReplicationInfo: Removing vehicle(%s) from GRI(%s)", *GetName(), *gameState->GetName());
        gameState->RemoveVehicle(this);
    }
    else
    {
        UE_LOG(LogQPawn, Warning, "GameReplicationInfo actor does not exist. Probably destroyed already.");
    }
    // The delegate is shared by the whole class and outlives this vehicle, so the binding has to
    // be taken off here.
    UQPlayerCharacterClassComponent::OnAnyClassMeshSet.Remove(m_meshSetupHandle);
    Super::Destroyed();
}

// Scripts reach these functions by the quoted names, so renaming a string breaks script callers
// even if the C++ name stays. TakeSeat and FreeSeat are not declared here.
void AQVehicle::DeclareSeatReflection(FClassBuilder& c)
{
    using T = AQVehicle;
    c.Function("SetupSeat", &T::SetupSeat, FUNC_BlueprintCallable);
    c.Function("GetSeatOwner", &T::GetSeatOwner, FUNC_BlueprintCallable);
    c.Function("GetDriver", &T::GetDriver, FUNC_BlueprintCallable);
    c.Function("HasDriver", &T::HasDriver, FUNC_BlueprintCallable);
    c.Function("HasDriverOrPassenger", &T::HasDriverOrPassenger, FUNC_BlueprintCallable);
    c.Function("IsHavingSeat", &T::IsHavingSeat, FUNC_BlueprintCallable);
    c.Function("IsSeatTaken", &T::IsSeatTaken, FUNC_BlueprintCallable);
    c.Function("IsSeatGroupContainFreeSeat", &T::IsSeatGroupContainFreeSeat, FUNC_BlueprintCallable);
    c.Function("GetFreeGroupSeats", &T::GetFreeGroupSeats, FUNC_BlueprintCallable);
    c.Function("GetSeat", &T::GetSeat, FUNC_BlueprintCallable);
    c.Function("IsDriver", &T::IsDriver, FUNC_BlueprintCallable);
    c.Function("IsPassenger", &T::IsPassenger, FUNC_BlueprintCallable);
    c.Function("IsInside", &T::IsInside, FUNC_BlueprintCallable);
    c.Function("EnterVehicle", &T::EnterVehicle, FUNC_BlueprintCallable);
    c.Function("EnterVehicleBySeatGroup", &T::EnterVehicleBySeatGroup, FUNC_BlueprintCallable);
}

// Set for an occupant of any seat, not just the driver, because TakeSeat sets it whatever the
// seat.
AQVehicle* AQPawnPlayer::GetVehicle() const
{
    return m_vehicleDriving.Get();
}

// Changes only the pawn's side of the link. The seat record has to be changed with it, as TakeSeat
// and FreeSeat do.
void AQPawnPlayer::SetVehicle(AQVehicle* vehicle)
{
    m_vehicleDriving = vehicle;
}

// ---------------------------------------------------------------------------------------------
// entering

const FName AQVehicle::ControlRestrictionsId("controlRestrictionsId_Vehicle");

// Checks without changing anything and logs the first reason that applies. The chain must keep
// this order, because the later tests use the record that the first one proves to exist. A null
// pawn counts as not seated, so this function alone does not reject one.
bool AQVehicle::CanEnterSeat(const AQPawnPlayer* pawn, EQVehicleSeat seat) const
{
    const FQVehicleSeat* record = FindSeat(seat);
    EQVehicleSeat current;
    if (!record)
        UE_LOG(LogQVehicle, Warning, "AQVehicle::EnterVehicle. The seat that is tried to enter at does not exist on this vehicle.");
    else if (record->m_pawn.IsValid())
        UE_LOG(LogQVehicle, Warning, "AQVehicle::EnterVehicle. The seat is already taken in this vehicle: %s", *GetName());
    else if (GetSeat(pawn, current))
        UE_LOG(LogQVehicle, Warning, "AQVehicle::EnterVehicle. Pawn is already a passenger in this vehicle: %s", *GetName());
    else
        return true;
    return false;
}

// Server only. The health test is written as a negated comparison so that NaN is refused as well
// as zero and below.
bool AQVehicle::EnterVehicleBySeatGroup(AQPawnPlayer* pawn, EQVehicleSeatGroup seatGroup)
{
    if (!pawn || !HasAuthority() || IsDestroyed() || !(GetHealth() > 0.0f)) return false;
    for (EQVehicleSeat seat : QVehicleSeats::GetGroupSeats(seatGroup))
    {
        const FQVehicleSeat* record = FindSeat(seat);
        // The first free seat decides the result: if EnterVehicle refuses it, later seats of the
        // group are not tried. With the left back seat taken, QVSG_PassengerBack goes on to the
        // right one.
        if (record && !record->m_pawn.IsValid()) return EnterVehicle(pawn, seat);
    }
    return false;
}
