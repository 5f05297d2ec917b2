// The sample map's car on a dedicated server with two headless clients, both seated through the
// sensor and X. A driver whose connection closes leaves the car first: his passenger gets out on the
// server and the remaining client, and the car goes half a second later. A passenger whose connection
// closes gets out on every machine before his pawn goes; the car stays with its driver.
#include "CoreGame/QPlayerReplicationInfo.h"
#include "GameFramework/GameMode.h"
#include "GameFramework/LocalPlayer.h"
#include "Pawn/Component/QMovementComp_Character.h"
#include "Pawn/QPawnPlayer.h"
#include "TestUtilities/InteractionSensorNet.h"
#include "TestUtilities/SampleMapNetFixture.h"
#include "Vehicles/BP_SampleVehicle.h"

#include <gtest/gtest.h>

namespace
{
class SampleMapVehicleDisconnectNetTest : public TInteractionSensorNet<FSampleMapNetTest>
{
protected:
    ABP_SampleVehicle* ServerVehicle() const
    {
        TArray<ABP_SampleVehicle*> vehicles;
        ServerWorld()->GetActorsOfClass(vehicles);
        return vehicles.Num() == 1 ? vehicles[0] : nullptr;
    }

    // Client 0 takes the wheel, client 1 the seat beside him, each from his door with X.
    void SeatBoth(ABP_SampleVehicle* vehicle, AQPawnPlayer* driver, AQPawnPlayer* passenger)
    {
        ASSERT_TRUE(driver && passenger);
        OwnPlayer(1)->SetPlayer(NewObject<ULocalPlayer>());
        OwnPlayer(0)->SetPlayer(NewObject<ULocalPlayer>());
        for (int32 client : {0, 1})
        {
            const FVector middle = vehicle->GetActorLocation() + FVector(0.0f, 0.0f, 80.0f);
            const FVector door = vehicle->GetActorLocation() + vehicle->GetActorRightVector() * (client == 0 ? -190.0f : 190.0f);
            PlacePlayer(client, door, FRotator::ZeroRotator);
            SetView(client, (middle - ClientEye(client)).Rotation());
            TickFrames(3);
            ASSERT_EQ(Search(client), SeenBy(client, vehicle)->GetInteractionComponent()) << client;
            ClientSensor(client)->InteractKeyPressed_X();
            TickFrames(5);
            ClientSensor(client)->InteractKeyReleased_X();
            TickFrames(10);
        }
        ASSERT_EQ(vehicle->GetDriver(), driver);
        ASSERT_EQ(vehicle->GetSeatOwner(QVS_FrontRow_Right), passenger);
        AdvanceSeconds(0.6f);
    }

    // Closes the client's connection as a client process that ends does, and runs the server until
    // it let the player go; returns false when it never did.
    bool CloseConnectionOf(int32 client)
    {
        const TWeakObjectPtr<AQPlayerController> server(ServerPlayer(client));
        DisconnectClient(client, true);
        for (int32 frame = 0; frame < 30 && server.IsValid() && !server->IsPendingKillPending(); ++frame) Tick();
        return !server.IsValid() || server->IsPendingKillPending();
    }

    // The pawn stands free of the car on that machine: detached, shown, walking again.
    static void ExpectOut(AQPawnPlayer* pawn, const char* machine)
    {
        ASSERT_NE(pawn, nullptr) << machine;
        EXPECT_EQ(pawn->GetVehicle(), nullptr) << machine;
        EXPECT_EQ(pawn->GetAttachParentActor(), nullptr) << machine;
        EXPECT_FALSE(pawn->IsHidden()) << machine;
        EXPECT_TRUE(pawn->m_useBaseTranslationOffset) << machine;
        EXPECT_NEAR(pawn->GetActorRotation().Roll, 0.0f, 0.5f) << machine;
    }
};

TEST_F(SampleMapVehicleDisconnectNetTest, ADriverWhoLeavesTheGameEmptiesTheCarWhichGoesHalfASecondLater)
{
    StartPlayers(2);
    ABP_SampleVehicle* vehicle = ServerVehicle();
    ASSERT_NE(vehicle, nullptr);
    TickFrames(20);
    AQPawnPlayer* driver = Cast<AQPawnPlayer>(ServerPawn(0));
    AQPawnPlayer* passenger = Cast<AQPawnPlayer>(ServerPawn(1));
    SeatBoth(vehicle, driver, passenger);
    if (HasFatalFailure()) return;
    const TWeakObjectPtr<ABP_SampleVehicle> serverCar(vehicle);
    const TWeakObjectPtr<ABP_SampleVehicle> clientCar(SeenBy(1, vehicle));
    const TWeakObjectPtr<AQPawnPlayer> driverPawn(driver);
    ASSERT_TRUE(clientCar.IsValid());
    const int32 playersBefore = ServerWorld()->GetAuthGameMode()->GetNumPlayers();

    ASSERT_TRUE(CloseConnectionOf(0));
    const float closedAt = ServerWorld()->GetTimeSeconds();
    TickFrames(3);
    EXPECT_EQ(ServerWorld()->GetAuthGameMode()->GetNumPlayers(), playersBefore - 1) << "logged out once";
    EXPECT_FALSE(driverPawn.IsValid()) << "his own pawn, taken back on the way out, went with him";
    ASSERT_TRUE(serverCar.IsValid());
    EXPECT_FALSE(vehicle->HasDriver());
    EXPECT_FALSE(vehicle->HasDriverOrPassenger());
    EXPECT_EQ(vehicle->m_seatsRep.m_seats.Num(), 0);
    ExpectOut(passenger, "server");
    ExpectOut(SeenBy(1, passenger), "client 1");
    ASSERT_TRUE(clientCar.IsValid());
    EXPECT_EQ(clientCar->GetSeatOwner(QVS_FrontRow_Right), nullptr) << "client 1";
    EXPECT_LT(FVector::Dist2D(SeenBy(1, passenger)->GetActorLocation(), passenger->GetActorLocation()), 30.0f) << "where the server put him";
    for (AQPlayerController* player : {ServerPlayer(1), OwnPlayer(1)})
    {
        EXPECT_FALSE(player->IsMoveInputIgnored()) << *player->GetName();
        EXPECT_FALSE(player->IsControlRestricted(QCR_Movement)) << *player->GetName();
    }

    // still there at 0.3 s, gone at 0.5 s and a frame, on the server and the remaining client
    AdvanceSeconds(0.3f - (ServerWorld()->GetTimeSeconds() - closedAt));
    EXPECT_TRUE(serverCar.IsValid() && !serverCar->IsPendingKillPending()) << "at 0.3 s";
    EXPECT_TRUE(clientCar.IsValid()) << "at 0.3 s";
    AdvanceSeconds(0.5f - (ServerWorld()->GetTimeSeconds() - closedAt));
    TickFrames(2);
    EXPECT_TRUE(!serverCar.IsValid() || serverCar->IsPendingKillPending()) << "at 0.5 s";
    EXPECT_FALSE(clientCar.IsValid()) << "client 1, at 0.5 s";
    ExpectOut(passenger, "server, after the car went");
}

// The server destroys a driver's controller itself (no connection closed first): on its way out it
// possesses nothing, and the car empties and goes as for a disconnect.
TEST_F(SampleMapVehicleDisconnectNetTest, ADriversControllerDestroyedByTheServerTakesNoPawnAndTheCarStillGoesHalfASecondLater)
{
    StartPlayers(2);
    ABP_SampleVehicle* vehicle = ServerVehicle();
    ASSERT_NE(vehicle, nullptr);
    TickFrames(20);
    AQPawnPlayer* driver = Cast<AQPawnPlayer>(ServerPawn(0));
    AQPawnPlayer* passenger = Cast<AQPawnPlayer>(ServerPawn(1));
    SeatBoth(vehicle, driver, passenger);
    if (HasFatalFailure()) return;
    const TWeakObjectPtr<ABP_SampleVehicle> serverCar(vehicle);
    const TWeakObjectPtr<AQPawnPlayer> driverPawn(driver);

    ServerPlayer(0)->Destroy();
    EXPECT_FALSE(vehicle->HasDriverOrPassenger());
    ASSERT_TRUE(driverPawn.IsValid());
    EXPECT_EQ(driver->GetController(), nullptr) << "a controller on its way out takes nothing";
    EXPECT_EQ(driver->GetVehicle(), nullptr);
    ExpectOut(passenger, "server");
    TickFrames(3);
    ExpectOut(SeenBy(1, passenger), "client 1");
    AdvanceSeconds(0.3f);
    EXPECT_TRUE(serverCar.IsValid() && !serverCar->IsPendingKillPending()) << "at 0.3 s";
    AdvanceSeconds(0.25f);
    EXPECT_TRUE(!serverCar.IsValid() || serverCar->IsPendingKillPending()) << "after 0.5 s";
}

TEST_F(SampleMapVehicleDisconnectNetTest, APassengerWhoLeavesTheGameGetsOutOnEveryMachineAndTheCarStaysWithItsDriver)
{
    StartPlayers(2);
    ABP_SampleVehicle* vehicle = ServerVehicle();
    ASSERT_NE(vehicle, nullptr);
    TickFrames(20);
    AQPawnPlayer* driver = Cast<AQPawnPlayer>(ServerPawn(0));
    AQPawnPlayer* passenger = Cast<AQPawnPlayer>(ServerPawn(1));
    SeatBoth(vehicle, driver, passenger);
    if (HasFatalFailure()) return;
    const TWeakObjectPtr<AQPawnPlayer> serverPassenger(passenger);
    const TWeakObjectPtr<AQPawnPlayer> driversCopyOfPassenger(SeenBy(0, passenger));
    ABP_SampleVehicle* driversCar = SeenBy(0, vehicle);
    ASSERT_TRUE(driversCar && driversCopyOfPassenger.IsValid());
    ASSERT_EQ(driversCar->GetSeatOwner(QVS_FrontRow_Right), driversCopyOfPassenger.Get());

    // a place no step-out takes: the leave call's place must replace it
    driversCar->FindSeat(QVS_FrontRow_Right)->m_selectedStepoutLocation = FVector(-12345.0f, 0.0f, 0.0f);
    ASSERT_TRUE(CloseConnectionOf(1));
    TickFrames(3);
    EXPECT_FALSE(serverPassenger.IsValid());
    EXPECT_EQ(vehicle->GetSeatOwner(QVS_FrontRow_Right), nullptr);
    EXPECT_EQ(driversCar->GetSeatOwner(QVS_FrontRow_Right), nullptr) << "the driver's machine";
    // the seat went through the leave path, not only with the pawn
    EXPECT_EQ(vehicle->m_seatsRep.m_seats.Num(), 1);
    // the driver's machine was told where he got out
    EXPECT_TRUE(driversCar->FindSeat(QVS_FrontRow_Right)->m_selectedStepoutLocation.Equals(vehicle->FindSeat(QVS_FrontRow_Right)->m_selectedStepoutLocation, 1.0f))
        << "the driver's machine";
    EXPECT_FALSE(driversCopyOfPassenger.IsValid()) << "his pawn went on the driver's machine too";

    // the driver keeps the car, and so does the server a second later
    AdvanceSeconds(1.0f);
    ASSERT_FALSE(vehicle->IsPendingKillPending());
    EXPECT_EQ(vehicle->GetDriver(), driver);
    EXPECT_EQ(ServerPlayer(0)->GetPawn(), vehicle);
    EXPECT_EQ(OwnPlayer(0)->GetPawn(), driversCar);
    EXPECT_EQ(ServerPlayer(0)->GetQPRI()->m_rvVehicle, vehicle);
    EXPECT_EQ(driversCar->GetDriver(), SeenBy(0, driver));
}
}  // namespace
