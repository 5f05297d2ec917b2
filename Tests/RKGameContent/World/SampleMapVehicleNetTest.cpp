// The sample map's car on a dedicated server with two headless clients: the map places it on the
// ground by its wheels, both players receive it, it stands parked without a driver (team 19) and the
// server steps its physics vehicle. A driver's inputs move it on the server only when they come from
// his connection and are finite and in range; a parked vehicle ignores them, and its stop place
// reaches both clients. While it rolls, its chassis body's velocities travel with its transform and
// pull both clients' copies along.
#include "Components/SkeletalMeshComponent.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "GameFramework/InputComponent.h"
#include "GameFramework/LocalPlayer.h"
#include "Input/QPlayerInput.h"
#include "Inventory/QInventory.h"
#include "Input/QPlayerInputRecord.h"
#include "Pawn/Component/QMovementComp_Character.h"
#include "Pawn/QPawnPlayer.h"
#include "TestUtilities/InteractionSensorNet.h"
#include "TestUtilities/ProjectInputMappings.h"
#include "Net/ActorReplicationFrame.h"
#include "Physics/PhysScene.h"
#include "RKGameModule.h"
#include "TestUtilities/SampleMapNetFixture.h"
#include "Vehicle/QVehicleMovementComponent.h"
#include "Vehicles/BP_SampleVehicle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class SampleMapVehicleNetTest : public TInteractionSensorNet<FSampleMapNetTest>
{
protected:
    ABP_SampleVehicle* ServerVehicle() const
    {
        TArray<ABP_SampleVehicle*> vehicles;
        ServerWorld()->GetActorsOfClass(vehicles);
        return vehicles.Num() == 1 ? vehicles[0] : nullptr;
    }
    AQPawnPlayer* ServerPlayerPawn(int32 client) const { return Cast<AQPawnPlayer>(ServerPawn(client)); }
    // The occupant is seated in the machine's copy of the car: in its seat, riding at "bodyJNT",
    // hidden (the car shows nobody), its own movement stopped.
    static void ExpectSeated(const ABP_SampleVehicle* car, AQPawnPlayer* pawn, EQVehicleSeat seat, const char* machine)
    {
        ASSERT_TRUE(car && pawn) << machine;
        EXPECT_EQ(car->GetSeatOwner(seat), pawn) << machine;
        EXPECT_EQ(pawn->GetVehicle(), car) << machine;
        EXPECT_EQ(pawn->GetAttachParentActor(), car) << machine;
        EXPECT_EQ(pawn->GetRootComponent()->GetAttachSocketName(), FName("bodyJNT")) << machine;
        EXPECT_TRUE(pawn->IsHidden()) << machine;
        EXPECT_FALSE(pawn->m_useBaseTranslationOffset) << machine;
        const UQMovementComp_Character* movement = pawn->GetQMovementComponent();
        ASSERT_NE(movement, nullptr) << machine;
        EXPECT_EQ(movement->MovementMode, MOVE_None) << machine;
        EXPECT_TRUE(movement->m_suspendSimulatedMovement) << machine;
    }
};

TEST_F(SampleMapVehicleNetTest, TheCarStandsOnItsWheelsAndBothPlayersSeeIt)
{
    StartPlayers(2);
    ABP_SampleVehicle* vehicle = ServerVehicle();
    ASSERT_NE(vehicle, nullptr);
    TickFrames(30);
    // put down on the ground (its origin is where the wheels touch), heading kept
    EXPECT_NEAR(vehicle->GetActorLocation().Z, 0.0f, 8.0f);
    EXPECT_NEAR(vehicle->GetActorRotation().Yaw, 90.0f, 1.0f);
    EXPECT_NEAR(vehicle->GetActorRotation().Pitch, 0.0f, 1.0f);
    EXPECT_NEAR(vehicle->m_StartupTransform.Location.Z, 0.0f, 0.5f);
    UQVehicleMovementComponent* movement = vehicle->m_vehicleMovement;
    ASSERT_NE(movement->GetPhysicsVehicle(), nullptr);
    EXPECT_TRUE(ServerWorld()->GetPhysicsScene()->HasVehicle(movement->GetPhysicsVehicle()));
    EXPECT_EQ(movement->m_additionalWheelSetups[0].m_wheelRotationBoneName, FName("FL_Rot"));
    EXPECT_EQ(movement->m_additionalWheelSetups[3].m_particleEffectBoneName, FName("RR_Fx"));
    for (UVehicleWheel* wheel : movement->Wheels) EXPECT_TRUE(wheel->bInContact);
    EXPECT_TRUE(movement->IsVehicleStopped());
    EXPECT_EQ(vehicle->GetTeamIndex(), QTI_NoTeam);
    // its transform goes out with the chassis body's state
    EXPECT_TRUE(FActorReplicationFrame::SendsPhysics(vehicle->GetClass()));
    EXPECT_TRUE(FActorReplicationFrame::CapturePhysics(vehicle).bRepPhysics);
    for (int32 client = 0; client < 2; ++client)
    {
        ABP_SampleVehicle* copy = SeenBy(client, vehicle);
        ASSERT_NE(copy, nullptr) << client;
        EXPECT_TRUE(copy->GetActorLocation().Equals(vehicle->GetActorLocation(), 10.0f)) << client;
    }
}

// Possess and ResumeVehicle stand in for taking the driver seat (seating comes with the vehicles).
TEST_F(SampleMapVehicleNetTest, OnlyTheDriversCheckedInputsDriveTheCarAndAParkedCarIgnoresThem)
{
    StartPlayers(2);
    ABP_SampleVehicle* vehicle = ServerVehicle();
    ASSERT_NE(vehicle, nullptr);
    TickFrames(20);
    ServerPlayer(0)->Possess(vehicle);
    vehicle->m_vehicleMovement->ResumeVehicle();
    TickFrames(5);
    ABP_SampleVehicle* own = SeenBy(0, vehicle);
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(OwnPlayer(0)->GetPawn(), own);
    own->m_vehicleMovement->ResumeVehicle();
    own->m_vehicleMovement->SetThrottleInput(1.0f);
    const FVector start = vehicle->GetActorLocation();
    TickFrames(60);
    const FReplicatedVehicleState& state = vehicle->m_vehicleMovement->ReplicatedState;
    EXPECT_EQ(state.ThrottleInput, 1.0f);
    EXPECT_GT(FVector::Dist(vehicle->GetActorLocation(), start), 100.0f);
    EXPECT_EQ(vehicle->GetTeamIndex(), ServerPlayer(0)->GetTeamIndex());

    // out of range is clamped; not finite, or a gear outside the gearbox, is refused
    own->m_vehicleMovement->ServerUpdateState(-3.0f, 2.0f, 5.0f, -1.0f, 1);
    TickFrames(3);
    EXPECT_EQ(state.SteeringInput, -1.0f);
    EXPECT_EQ(state.ThrottleInput, 1.0f);
    EXPECT_EQ(state.BrakeInput, 1.0f);
    EXPECT_EQ(state.HandbrakeInput, 0.0f);
    own->m_vehicleMovement->SetThrottleInput(0.0f);
    own->m_vehicleMovement->SetSteeringInput(0.0f);
    TickFrames(30);  // the driver's eased inputs settle
    ASSERT_EQ(state.ThrottleInput, 0.0f);
    const int32 gearBefore = state.CurrentGear;
    struct FBad
    {
        float Steering, Throttle;
        int32 Gear;
    };
    for (const FBad& bad : {FBad{NAN, 1.0f, 1}, FBad{0.0f, INFINITY, 1}, FBad{0.0f, 1.0f, 9}, FBad{0.0f, 1.0f, -2}})
    {
        own->m_vehicleMovement->ServerUpdateState(bad.Steering, bad.Throttle, 0.0f, 0.0f, bad.Gear);
        TickFrames(2);
        EXPECT_EQ(state.ThrottleInput, 0.0f) << bad.Gear;
        EXPECT_EQ(state.CurrentGear, gearBefore) << bad.Gear;
    }
    // the refusals are logged (rate-limited) against the driver's connection
    EXPECT_GE(CountRefusals("LogPhysics", "ServerUpdateState", "out of range"), 1);
    // a negative throttle (a reverse push without the reverse gear) is taken as none
    own->m_vehicleMovement->ServerUpdateState(0.0f, -1.0f, 0.0f, 0.0f, 1);
    TickFrames(3);
    EXPECT_EQ(state.ThrottleInput, 0.0f);
    const float throttleBefore = state.ThrottleInput;

    // the other player's copy is not his to drive: nothing reaches the server
    SeenBy(1, vehicle)->m_vehicleMovement->ServerUpdateState(0.0f, 1.0f, 0.0f, 0.0f, 1);
    TickFrames(3);
    EXPECT_EQ(state.ThrottleInput, throttleBefore);

    // parked: the driver's late inputs change nothing
    vehicle->m_vehicleMovement->StopVehicle();
    own->m_vehicleMovement->ServerUpdateState(0.5f, 1.0f, 0.0f, 0.0f, 1);
    TickFrames(3);
    EXPECT_EQ(state.SteeringInput, 0.0f);
    EXPECT_EQ(state.ThrottleInput, 0.0f);
    EXPECT_EQ(state.BrakeInput, 1.0f);
    EXPECT_EQ(state.HandbrakeInput, 1.0f);
}

TEST_F(SampleMapVehicleNetTest, AParkedCarLeavesTheVehicleManagerAndItsStopPlaceReachesBothClients)
{
    StartPlayers(2);
    ABP_SampleVehicle* vehicle = ServerVehicle();
    ASSERT_NE(vehicle, nullptr);
    TickFrames(20);
    FPhysScene& scene = *ServerWorld()->GetPhysicsScene();
    FPhysVehicle* physVehicle = vehicle->m_vehicleMovement->GetPhysicsVehicle();
    ASSERT_NE(physVehicle, nullptr);
    vehicle->SetSimulated(false);
    EXPECT_FALSE(vehicle->VehicleMesh->IsSimulatingPhysics());
    EXPECT_FALSE(scene.HasVehicle(physVehicle));
    TickFrames(10);
    for (int32 client = 0; client < 2; ++client)
    {
        ABP_SampleVehicle* copy = SeenBy(client, vehicle);
        ASSERT_NE(copy, nullptr) << client;
        EXPECT_FALSE(copy->m_simStateParams.m_currentSimulationState) << client;
        EXPECT_FALSE(copy->VehicleMesh->IsSimulatingPhysics()) << client;
        EXPECT_TRUE(FVector(copy->m_simStateParams.m_deactivationTargetLocation).Equals(vehicle->GetActorLocation(), 1.0f)) << client;
        EXPECT_TRUE(copy->m_interpTargetLocation.Equals(vehicle->GetActorLocation(), 1.0f)) << client;
        EXPECT_EQ(copy->m_targetLocationInterpSpeedDeactivation, 15.0f);
        EXPECT_EQ(copy->m_targetRotationInterpSpeedDeactivation, 9.0f);
    }
}

// Possess and ResumeVehicle stand in for taking the driver seat; the server's chassis is taken out of
// the vehicle manager and put to sleep by hand, since a managed chassis never sleeps.
TEST_F(SampleMapVehicleNetTest, ARollingCarsBodyStateReachesBothClientsAndPullsTheirCopiesAlong)
{
    StartPlayers(2);
    ABP_SampleVehicle* vehicle = ServerVehicle();
    ASSERT_NE(vehicle, nullptr);
    TickFrames(20);
    ServerPlayer(0)->Possess(vehicle);
    vehicle->m_vehicleMovement->ResumeVehicle();
    TickFrames(5);
    ABP_SampleVehicle* own = SeenBy(0, vehicle);
    ASSERT_NE(own, nullptr);
    own->m_vehicleMovement->ResumeVehicle();
    own->m_vehicleMovement->SetThrottleInput(1.0f);
    TickFrames(60);
    FPhysScene& scene = *ServerWorld()->GetPhysicsScene();
    const FPhysicsBodyHandle body = vehicle->VehicleMesh->GetBodyHandle();
    const FVector velocity = scene.GetLinearVelocity(body);
    ASSERT_GT(velocity.Size(), 100.0f);
    for (int32 client = 0; client < 2; ++client)
    {
        ABP_SampleVehicle* copy = SeenBy(client, vehicle);
        ASSERT_NE(copy, nullptr) << client;
        FPhysScene& clientScene = *ClientWorld(client)->GetPhysicsScene();
        const FVector copyVelocity = clientScene.GetLinearVelocity(copy->VehicleMesh->GetBodyHandle());
        EXPECT_LT(FVector::Dist(copyVelocity, velocity), 0.2f * velocity.Size() + 20.0f) << client;
        EXPECT_TRUE(copy->HasStateBit(QVSB_HasInterpolationTarget)) << client;
        EXPECT_LT(FVector::Dist(copy->m_interpTargetLocation, vehicle->GetActorLocation()), velocity.Size() * 0.2f + 10.0f) << client;
    }

    // a copy knocked far off its place snaps back with the next body state
    ABP_SampleVehicle* knocked = SeenBy(1, vehicle);
    FPhysScene& knockedScene = *ClientWorld(1)->GetPhysicsScene();
    const FPhysicsBodyHandle knockedBody = knocked->VehicleMesh->GetBodyHandle();
    const FTransform was = knockedScene.GetBodyTransform(knockedBody);
    knockedScene.SetBodyTransform(knockedBody, FTransform(was.GetRotation(), was.GetLocation() + FVector(0, 0, 300)), ETeleportType::TeleportPhysics);
    TickFrames(2);
    EXPECT_LT(FVector::Dist(knockedScene.GetBodyTransform(knockedBody).GetLocation(), scene.GetBodyTransform(body).GetLocation()),
              velocity.Size() * 0.2f + 10.0f);

    // the server's chassis stops and sleeps: both copies stop
    vehicle->m_vehicleMovement->StopVehicle();
    scene.RemoveVehicle(vehicle->m_vehicleMovement->GetPhysicsVehicle());
    scene.SetLinearVelocity(body, FVector::ZeroVector);
    scene.SetAngularVelocityInRadians(body, FVector::ZeroVector);
    scene.PutToSleep(body);
    TickFrames(3);
    ASSERT_TRUE(vehicle->IsAtRest());
    EXPECT_TRUE(FActorReplicationFrame::CapturePhysics(vehicle).LinearVelocity.IsNearlyZero());
    EXPECT_TRUE(FActorReplicationFrame::CapturePhysics(vehicle).bSleeping);
    for (int32 client = 0; client < 2; ++client)
    {
        ABP_SampleVehicle* copy = SeenBy(client, vehicle);
        const FVector copyVelocity = ClientWorld(client)->GetPhysicsScene()->GetLinearVelocity(copy->VehicleMesh->GetBodyHandle());
        EXPECT_LT(copyVelocity.Size(), 30.0f) << client;
    }
}

// Both players walk up to the car and use it; the driver's keys come from his input record.
TEST_F(SampleMapVehicleNetTest, ADriverAndAPassengerSitInTheCarOnEveryMachineTheDriversRecordDrivesItAndALateClientSeesThemSeated)
{
    // the entering and drive lines are at Log level
    LogQVehicle.SetVerbosity(ELogVerbosity::Log);
    struct FVerbosityReset
    {
        ~FVerbosityReset() { LogQVehicle.ResetVerbosity(); }
    } verbosityReset;
    StartPlayers(2);
    ABP_SampleVehicle* vehicle = ServerVehicle();
    ASSERT_NE(vehicle, nullptr);
    TickFrames(20);
    // both machines have a local player (the driver's with the game's keys)
    OwnPlayer(1)->SetPlayer(NewObject<ULocalPlayer>());
    OwnPlayer(0)->SetPlayer(NewObject<ULocalPlayer>());
    UQPlayerInput* input = Cast<UQPlayerInput>(OwnPlayer(0)->PlayerInput);
    ASSERT_NE(input, nullptr);
    ASSERT_TRUE(AddProjectInputMappings(*input));
    AQPawnPlayer* driver = ServerPlayerPawn(0);
    AQPawnPlayer* passenger = ServerPlayerPawn(1);
    ASSERT_TRUE(driver && passenger);

    // the sample players come with a weapon in hand
    for (AQPawnPlayer* player : {driver, passenger}) ASSERT_NE(player->GetInventory()->GetActiveWeaponForType(QIST_MainHand), nullptr);

    // each stands at a door looking at the car and presses X: the first takes the wheel, the second
    // the seat beside him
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
    ExpectSeated(vehicle, driver, QVS_Driver, "server");
    ExpectSeated(vehicle, passenger, QVS_FrontRow_Right, "server");
    for (int32 client = 0; client < 2; ++client)
    {
        const FString machine = FString::Printf("client %d", client);
        ABP_SampleVehicle* copy = SeenBy(client, vehicle);
        ExpectSeated(copy, SeenBy(client, driver), QVS_Driver, *machine);
        ExpectSeated(copy, SeenBy(client, passenger), QVS_FrontRow_Right, *machine);
    }
    // the driver's controller took the car; the passenger keeps his pawn, cannot walk, may interact
    EXPECT_EQ(ServerPlayer(0)->GetPawn(), vehicle);
    EXPECT_EQ(OwnPlayer(0)->GetPawn(), SeenBy(0, vehicle));
    EXPECT_TRUE(SeenBy(0, vehicle)->m_isLocallyDriven);
    EXPECT_FALSE(vehicle->m_isLocallyDriven) << "nobody drives on the dedicated server itself";
    EXPECT_TRUE(ServerPlayer(0)->IsControlRestricted(QCR_Interactions));
    EXPECT_TRUE(OwnPlayer(0)->IsControlRestricted(QCR_Movement)) << "the server's restrictions reach the driver";
    for (AQPlayerController* player : {ServerPlayer(1), OwnPlayer(1)})
    {
        EXPECT_EQ(player->GetPawn(), player == ServerPlayer(1) ? static_cast<APawn*>(passenger) : SeenBy(1, static_cast<APawn*>(passenger)));
        EXPECT_TRUE(player->IsMoveInputIgnored()) << *player->GetName();
        EXPECT_TRUE(player->IsControlRestricted(QCR_Movement)) << *player->GetName();
        EXPECT_FALSE(player->IsControlRestricted(QCR_Interactions)) << *player->GetName();
    }
    EXPECT_EQ(vehicle->m_seatsRep.m_seats.Num(), 2);
    for (AQPawnPlayer* player : {driver, passenger})
    {
        EXPECT_EQ(player->GetInventory()->GetActiveWeaponForType(QIST_MainHand), nullptr) << "hands holstered: " << *player->GetName();
    }

    // the exit is bound on the occupants' own machines after half a second
    auto exitBindings = [](const AQPlayerController* player) {
        int32 count = 0;
        const UInputComponent* component = player->InputComponent;
        for (int32 i = 0; component && i < component->GetNumActionBindings(); ++i)
        {
            if (const_cast<UInputComponent*>(component)->GetActionBinding(i).ActionName == FName("Vehicle_Exit")) ++count;
        }
        return count;
    };
    AdvanceSeconds(0.6f);
    EXPECT_EQ(exitBindings(OwnPlayer(0)), 1);
    EXPECT_EQ(exitBindings(OwnPlayer(1)), 1);

    // the driver's record: accelerate, turn, handbrake
    UQPlayerInputRecord* record = LoadObject<UQPlayerInputRecord>(nullptr, "/Game/PlayerInputRecords/PIR_SampleDrive.PIR_SampleDrive");
    ASSERT_NE(record, nullptr);
    const FVector start = vehicle->GetActorLocation();
    input->StartPlayback(record);
    AdvanceSeconds(2.0f);
    EXPECT_GT(vehicle->m_vehicleMovement->ReplicatedState.ThrottleInput, 0.5f) << "the driver's throttle reached the server";
    AdvanceSeconds(3.0f);
    EXPECT_FALSE(input->IsPlayingBack());
    EXPECT_TRUE(vehicle->IsHandbrakeActive() || vehicle->m_vehicleMovement->ReplicatedState.HandbrakeInput == 0.0f);
    const float travelled = FVector::Dist(vehicle->GetActorLocation(), start);
    EXPECT_GT(travelled, 1000.0f) << "at least 10 m on the server";
    // the server's log tells the host who took which seat, and keeps the way the car went
    EXPECT_EQ(m_log.Count(*FString::Printf(" entered %s as driver", *vehicle->GetName()), "LogQVehicle"), 1);
    EXPECT_EQ(m_log.Count(*FString::Printf("%s entered %s in seat %d", *passenger->GetName(), *vehicle->GetName(), static_cast<int32>(QVS_FrontRow_Right)), "LogQVehicle"), 1);
    EXPECT_TRUE(vehicle->IsDriveRecorded());
    EXPECT_GE(vehicle->GetDriveDistance(), travelled - 10.0f) << "the way along is at least the distance from the start";
    for (int32 client = 0; client < 2; ++client)
    {
        EXPECT_GT(FVector::Dist(SeenBy(client, vehicle)->GetActorLocation(), start), 1000.0f) << client;
        EXPECT_EQ(SeenBy(client, driver)->GetAttachParentActor(), SeenBy(client, vehicle)) << "the driver rides along on " << client;
    }

    // a third player joins: the first replication's seat list seats both occupants
    const int32 late = AddClient();
    TickFrames(20);
    ABP_SampleVehicle* lateCopy = SeenBy(late, vehicle);
    ASSERT_NE(lateCopy, nullptr);
    ExpectSeated(lateCopy, SeenBy(late, driver), QVS_Driver, "late client");
    ExpectSeated(lateCopy, SeenBy(late, passenger), QVS_FrontRow_Right, "late client");

    // the driver's leaving ends the drive: its length is logged once
    const float driven = vehicle->GetDriveDistance();
    vehicle->LeaveVehicle(driver);
    EXPECT_FALSE(vehicle->IsDriveRecorded());
    EXPECT_EQ(m_log.Count(*FString::Printf(" drove %s %.1f m", *vehicle->GetName(), driven / 100.0f), "LogQVehicle"), 1);
    vehicle->LeaveVehicle(passenger);
    EXPECT_EQ(m_log.Count(" drove ", "LogQVehicle"), 1) << "a passenger's leaving is no drive";
}
}

namespace
{
// Both players take their seats as in the test above (the sensor and X), then get out again. The
// exit key's binding is covered by the co-driver test of the controller; here OnPlayerLeaveVehicle,
// the function that binding calls, stands in for the key on each occupant's machine.
TEST_F(SampleMapVehicleNetTest, APassengerAndThenTheDriverGetOutOnEveryMachineAndTheDriverTakesHisPawnAgain)
{
    StartPlayers(2);
    ABP_SampleVehicle* vehicle = ServerVehicle();
    ASSERT_NE(vehicle, nullptr);
    TickFrames(20);
    OwnPlayer(1)->SetPlayer(NewObject<ULocalPlayer>());
    OwnPlayer(0)->SetPlayer(NewObject<ULocalPlayer>());
    AQPawnPlayer* driver = ServerPlayerPawn(0);
    AQPawnPlayer* passenger = ServerPlayerPawn(1);
    ASSERT_TRUE(driver && passenger);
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
    ExpectSeated(vehicle, driver, QVS_Driver, "server");
    ExpectSeated(vehicle, passenger, QVS_FrontRow_Right, "server");
    // only the driver's player state names the car (a passenger leaving the game must not empty it)
    EXPECT_EQ(ServerPlayer(0)->GetQPRI()->m_rvVehicle, vehicle);
    EXPECT_EQ(ServerPlayer(1)->GetQPRI()->m_rvVehicle, nullptr);
    EXPECT_EQ(OwnPlayer(0)->GetQPRI()->m_rvVehicle, SeenBy(0, vehicle)) << "his own machine too";
    AdvanceSeconds(0.6f);

    // the passenger's machine asks through his own pawn
    SeenBy(1, vehicle)->OnPlayerLeaveVehicle();
    TickFrames(30);
    EXPECT_EQ(vehicle->GetSeatOwner(QVS_FrontRow_Right), nullptr);
    EXPECT_EQ(vehicle->GetDriver(), driver) << "the driver stays";
    for (int32 machine = -1; machine < 2; ++machine)
    {
        AQPawnPlayer* pawn = machine < 0 ? passenger : SeenBy(machine, passenger);
        ASSERT_NE(pawn, nullptr);
        EXPECT_EQ(pawn->GetVehicle(), nullptr) << machine;
        EXPECT_EQ(pawn->GetAttachParentActor(), nullptr) << machine;
        EXPECT_FALSE(pawn->IsHidden()) << machine;
        EXPECT_TRUE(pawn->m_useBaseTranslationOffset) << machine;
        EXPECT_NEAR(pawn->GetActorRotation().Pitch, 0.0f, 0.5f) << machine;
        EXPECT_NEAR(pawn->GetActorRotation().Roll, 0.0f, 0.5f) << machine;
        EXPECT_LT(FVector::Dist2D(pawn->GetActorLocation(), passenger->GetActorLocation()), 30.0f) << "where the server put him: " << machine;
    }
    for (AQPlayerController* player : {ServerPlayer(1), OwnPlayer(1)})
    {
        EXPECT_FALSE(player->IsMoveInputIgnored()) << *player->GetName();
        EXPECT_FALSE(player->IsControlRestricted(QCR_Movement)) << *player->GetName();
    }

    // the driver's machine asks the vehicle
    SeenBy(0, vehicle)->OnPlayerLeaveVehicle();
    TickFrames(30);
    EXPECT_FALSE(vehicle->HasDriver());
    EXPECT_EQ(ServerPlayer(0)->GetPawn(), driver);
    EXPECT_EQ(OwnPlayer(0)->GetPawn(), SeenBy(0, driver));
    EXPECT_TRUE(vehicle->IsHandbrakeActive());
    EXPECT_FALSE(SeenBy(0, vehicle)->m_isLocallyDriven);
    EXPECT_EQ(vehicle->m_seatsRep.m_seats.Num(), 0);
    for (AQPlayerController* player : {ServerPlayer(0), OwnPlayer(0)})
    {
        EXPECT_FALSE(player->IsControlRestricted(QCR_Movement)) << *player->GetName();
        EXPECT_FALSE(player->IsControlRestricted(QCR_Interactions)) << *player->GetName();
    }
    // he faces the way he looked from the wheel (the car stood, so his view never turned with it)
    const float viewYaw = ServerPlayer(0)->GetControlRotation().Yaw;
    for (int32 machine = -1; machine < 2; ++machine)
    {
        AQPawnPlayer* pawn = machine < 0 ? driver : SeenBy(machine, driver);
        ASSERT_NE(pawn, nullptr);
        EXPECT_EQ(pawn->GetVehicle(), nullptr) << machine;
        EXPECT_EQ(pawn->GetAttachParentActor(), nullptr) << machine;
        EXPECT_FALSE(pawn->IsHidden()) << machine;
        EXPECT_NEAR(FRotator::NormalizeAxis(pawn->GetActorRotation().Yaw - viewYaw), 0.0f, 1.0f) << "facing his view: " << machine;
        EXPECT_NEAR(pawn->GetActorRotation().Pitch, 0.0f, 0.5f) << machine;
        EXPECT_LT(FVector::Dist2D(pawn->GetActorLocation(), driver->GetActorLocation()), 30.0f) << "where the server put him: " << machine;
        EXPECT_GT(FVector::Dist2D(pawn->GetActorLocation(), vehicle->GetActorLocation()), 50.0f) << "beside the car: " << machine;
    }
}
}  // namespace
