/*
 * Checks how vehicles keep their seats: declaring them with step-out places, taking them, and
 * asking about them by seat, pawn or group. FSeatWorld gives each test a world in which vehicles,
 * pawns and attached places are made. The first two tests work through the vehicle, where
 * SetupSeat has to come before TakeSeat for a seat. The last one uses the replicated list of
 * occupied seats directly, without a vehicle, and watches its replication keys.
 */
#include "Engine/SceneComponent.h"
#include "Core/Logging/LogCapture.h"
#include "Engine/World.h"
#include "Pawn/QPawnPlayer.h"
#include "Vehicle/QVehicle.h"
#include "Vehicle/QVehicleSeats.h"

#include <gtest/gtest.h>

namespace QVehicleSeatsTest
{
// The world lives as long as this object. Its destructor also runs when a failed ASSERT leaves the
// test early, so the world is taken down in that case too.
struct FSeatWorld
{
    FSeatWorld()
    {
        World = UWorld::CreateWorld(EWorldType::Game, FString("/Game/Tests/VehicleSeats"));
        World->BeginPlay();
    }
    ~FSeatWorld()
    {
        World->DestroyWorld();
        CollectGarbage();
    }
    // The default position is the origin; the tests pass others to keep pawns and vehicles apart.
    // bNoFail makes the spawn go ahead even when the place is occupied.
    template <typename T>
    T* Spawn(const FVector& at = FVector::ZeroVector)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        const FTransform transform(at);
        return Cast<T>(World->SpawnActor(T::StaticClass(), &transform, params));
    }
    USceneComponent* Place(AQVehicle* vehicle, const char* name)
    {
        USceneComponent* place = NewObject<USceneComponent>(vehicle, USceneComponent::StaticClass(), FName(name));
        place->SetupAttachment(vehicle->GetRootComponent());
        return place;
    }
    UWorld* World = nullptr;
};

TEST(QVehicleSeatsTest, DeclaringASeatDropsEmptyStepOutPlacesAndASecondDeclarationKeepsTheOccupant)
{
    FSeatWorld w;
    AQVehicle* vehicle = w.Spawn<AQVehicle>();
    USceneComponent* a = w.Place(vehicle, "A");
    USceneComponent* b = w.Place(vehicle, "B");
    FLogCapture log;
    // The two null entries give one warning each and are dropped, and the remaining places keep
    // their order, a then b. The flags are showing the player, then weapon handling.
    vehicle->SetupSeat(QVS_FrontRow_Right, {a, nullptr, b, nullptr}, true, false);
    EXPECT_EQ(log.Count("AQVehicle::SetupSeat: Specified invalid step out location. Location will be ignored.", "LogQVehicle", ELogVerbosity::Warning), 2);
    const FQVehicleSeat* seat = vehicle->FindSeat(QVS_FrontRow_Right);
    ASSERT_NE(seat, nullptr);
    EXPECT_EQ(seat->m_stepoutLocations, (TArray<USceneComponent*>{a, b}));
    EXPECT_EQ(seat->m_seat, QVS_FrontRow_Right);
    EXPECT_TRUE(seat->m_showPlayer);
    EXPECT_FALSE(seat->m_allowWeaponHandling);
    EXPECT_TRUE(seat->m_meshAttachmentOffset.Equals(FTransform::Identity));
    EXPECT_EQ(seat->m_selectedStepoutLocation, FVector::ZeroVector);

    AQPawnPlayer* pawn = w.Spawn<AQPawnPlayer>(FVector(0, 500, 0));
    ASSERT_TRUE(vehicle->TakeSeat(pawn, QVS_FrontRow_Right));
    // The second declaration changes the places and both flags of the seat while a pawn sits in
    // it. Replacing the whole record would throw the occupant out.
    vehicle->SetupSeat(QVS_FrontRow_Right, {b}, false, true);
    EXPECT_EQ(vehicle->m_seatMap.Num(), 1) << "one record a seat";
    // The record is looked up again, so the checks do not rest on a pointer fetched before the
    // second declaration.
    seat = vehicle->FindSeat(QVS_FrontRow_Right);
    EXPECT_EQ(seat->m_stepoutLocations, (TArray<USceneComponent*>{b}));
    EXPECT_FALSE(seat->m_showPlayer);
    EXPECT_TRUE(seat->m_allowWeaponHandling);
    EXPECT_EQ(seat->m_pawn.Get(), pawn) << "the occupant stays";
}

TEST(QVehicleSeatsTest, QueriesAnswerForDeclaredSeatsOnlyAndAStaleOccupantLeavesTheSeatFree)
{
    FSeatWorld w;
    AQVehicle* vehicle = w.Spawn<AQVehicle>();
    AQVehicle* other = w.Spawn<AQVehicle>(FVector(2000, 0, 0));
    for (EQVehicleSeat seat : {QVS_Driver, QVS_FrontRow_Right, QVS_BackRow_Left, QVS_BackRow_Right}) vehicle->SetupSeat(seat, {}, false, false);
    other->SetupSeat(QVS_Driver, {}, false, false);
    AQPawnPlayer* driver = w.Spawn<AQPawnPlayer>(FVector(0, 500, 0));
    AQPawnPlayer* passenger = w.Spawn<AQPawnPlayer>(FVector(0, 800, 0));
    AQPawnPlayer* elsewhere = w.Spawn<AQPawnPlayer>(FVector(0, 1100, 0));

    // Starts as true, so that the false expected below must have been written by the call. An
    // undeclared seat answers as not taken and not existing.
    bool exists = true;
    EXPECT_FALSE(vehicle->IsSeatTaken(QVS_Special_SeatD, exists));
    EXPECT_FALSE(exists);
    EXPECT_FALSE(vehicle->IsHavingSeat(QVS_Special_SeatD));
    EXPECT_EQ(vehicle->GetSeatOwner(QVS_Special_SeatD), nullptr);
    EXPECT_FALSE(vehicle->HasDriverOrPassenger());

    ASSERT_TRUE(vehicle->TakeSeat(driver, QVS_Driver));
    ASSERT_TRUE(vehicle->TakeSeat(passenger, QVS_BackRow_Left));
    ASSERT_TRUE(other->TakeSeat(elsewhere, QVS_Driver));
    EXPECT_FALSE(other->TakeSeat(passenger, QVS_Driver)) << "the seat is taken";
    EXPECT_FALSE(vehicle->TakeSeat(elsewhere, QVS_FrontRow_Right)) << "one vehicle a pawn";
    // The front right seat is free and declared, so the refusal comes from the passenger already
    // having a seat in this same vehicle.
    EXPECT_FALSE(vehicle->TakeSeat(passenger, QVS_FrontRow_Right)) << "one seat a pawn";
    EXPECT_EQ(passenger->GetVehicle(), vehicle);

    EXPECT_TRUE(vehicle->IsSeatTaken(QVS_Driver, exists));
    EXPECT_TRUE(exists);
    EXPECT_EQ(vehicle->GetDriver(), driver);
    EXPECT_TRUE(vehicle->HasDriver());
    EXPECT_TRUE(vehicle->IsInside(driver));
    EXPECT_TRUE(vehicle->IsInside(passenger));
    EXPECT_FALSE(vehicle->IsInside(elsewhere)) << "in another vehicle";
    EXPECT_TRUE(vehicle->IsDriver(driver));
    EXPECT_FALSE(vehicle->IsPassenger(driver));
    EXPECT_TRUE(vehicle->IsPassenger(passenger));
    // Starts as a value that is no seat, so the answer cannot be right by accident.
    EQVehicleSeat seat = QVS_MAX;
    EXPECT_TRUE(vehicle->GetSeat(passenger, seat));
    EXPECT_EQ(seat, QVS_BackRow_Left);

    // group queries: in group order, appended to what the array holds
    struct FCase
    {
        EQVehicleSeatGroup group;
        TArray<EQVehicleSeat> expected;
    };
    const FCase cases[] = {
        {QVSG_PassengerBack, {QVS_Special_SeatA, QVS_BackRow_Right}},
        {QVSG_PassengerFront, {QVS_Special_SeatA, QVS_FrontRow_Right}},
        {QVSG_Driver, {QVS_Special_SeatA}},
        {QVSG_Special, {QVS_Special_SeatA}},
        {QVSG_MAX, {QVS_Special_SeatA}},
    };
    for (const FCase& c : cases)
    {
        // The array starts with a seat this vehicle never declared. It must still be in front
        // afterwards, which shows that the query adds to the array and does not clear it.
        TArray<EQVehicleSeat> free = {QVS_Special_SeatA};
        vehicle->GetFreeGroupSeats(c.group, free);
        EXPECT_EQ(free, c.expected) << "group " << int(c.group);
        // The first expected entry is the one put in beforehand, so a free seat exists only from
        // two entries on. The back group expects two and gives true; the driver group expects one
        // and gives false.
        EXPECT_EQ(vehicle->IsSeatGroupContainFreeSeat(c.group), c.expected.Num() > 1) << "group " << int(c.group);
    }
    TArray<EQVehicleSeat> none;
    other->GetFreeGroupSeats(QVSG_PassengerBack, none);
    EXPECT_TRUE(none.IsEmpty()) << "neither back seat declared";

    // a destroyed occupant leaves the seat free
    passenger->Destroy();
    CollectGarbage();
    EXPECT_FALSE(vehicle->IsSeatTaken(QVS_BackRow_Left, exists));
    EXPECT_TRUE(exists);
    EXPECT_EQ(vehicle->GetSeatOwner(QVS_BackRow_Left), nullptr);
    TArray<EQVehicleSeat> back;
    vehicle->GetFreeGroupSeats(QVSG_PassengerBack, back);
    // The freed left seat comes before the right one, since the result follows the group's order
    // and not the order in which seats became free.
    EXPECT_EQ(back, (TArray<EQVehicleSeat>{QVS_BackRow_Left, QVS_BackRow_Right}));
}

TEST(QVehicleSeatsTest, TheSeatListHoldsOneItemAnOccupiedSeatAndTheSameOccupantMarksNothing)
{
    FSeatWorld w;
    AQPawnPlayer* first = w.Spawn<AQPawnPlayer>(FVector(0, 500, 0));
    AQPawnPlayer* second = w.Spawn<AQPawnPlayer>(FVector(0, 800, 0));
    FQVehicleSeatRepArray list;
    FQVehicleSeatRep item;
    item.m_pawn = first;
    item.m_seat = QVS_BackRow_Right;
    list.SetSeatOccupant(item);
    ASSERT_EQ(list.m_seats.Num(), 1);
    // Both keys are noted because marking an item dirty changes them. Unchanged keys mean there is
    // nothing new to send to clients.
    const int32 key = list.m_seats[0].ReplicationKey;
    const int32 arrayKey = list.ArrayReplicationKey;
    EXPECT_NE(key, INDEX_NONE) << "marked dirty";

    list.SetSeatOccupant(item);
    EXPECT_EQ(list.m_seats.Num(), 1);
    EXPECT_EQ(list.m_seats[0].ReplicationKey, key) << "the same occupant again marks nothing";
    EXPECT_EQ(list.ArrayReplicationKey, arrayKey);

    item.m_pawn = second;
    // Items are matched by seat, so the new pawn takes over the existing item instead of adding a
    // second one for the same seat.
    list.SetSeatOccupant(item);
    ASSERT_EQ(list.m_seats.Num(), 1) << "another occupant replaces the item";
    EXPECT_EQ(list.m_seats[0].m_pawn, second);
    EXPECT_NE(list.ArrayReplicationKey, arrayKey);

    // The same pawn with another seat gives a second item. The list itself does not hold a pawn to
    // one seat; TakeSeat on the vehicle does that.
    item.m_seat = QVS_Driver;
    list.SetSeatOccupant(item);
    EXPECT_EQ(list.m_seats.Num(), 2);
    // Removal also goes by seat. The driver's item must be the one left, now at index 0.
    list.RemoveSeat(QVS_BackRow_Right);
    ASSERT_EQ(list.m_seats.Num(), 1);
    EXPECT_EQ(list.m_seats[0].m_seat, QVS_Driver);
    list.RemoveSeat(QVS_BackRow_Left);  // no item: nothing
    EXPECT_EQ(list.m_seats.Num(), 1);
}
}  // namespace QVehicleSeatsTest
