// The drone's four control values from its input handlers, its exploded state against the records
// it applies, and taking and releasing control in a standalone world (the controller is a local
// player's there, so the inputs are bound too). The handlers are called directly in place of the
// input stack's key and axis events, on a drone a player controls.
#include "Components/SkeletalMeshComponent.h"
#include "Core/Logging/LogCapture.h"
#include "Engine/World.h"
#include "GameFramework/InputComponent.h"
#include "PlayerController/QPlayerController.h"
#include "Vehicle/QVehicleRCDrone.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// A drone that counts its script events; its explosion marks it exploded when told to, as the
// script class's does.
class AQRCCountingDrone : public AQVehicleRCDrone
{
    DECLARE_CLASS(AQRCCountingDrone, AQVehicleRCDrone)

public:
    using Super::Super;
    // The events named here are the four overridden below, so the list and the overrides have to
    // be kept in step.
    static void DeclareReflection(FClassBuilder& c)
    {
        c.ImplementsScriptEvent("OnExplode");
        c.ImplementsScriptEvent("OnUpdated");
        c.ImplementsScriptEvent("OnRemoteControlStarted");
        c.ImplementsScriptEvent("OnRemoteControlStopped");
    }
    // By default the event is just counted and the drone stays unexploded, which lets a test see
    // the same record raise the event again.
    void OnExplode() override
    {
        ++m_explodes;
        if (m_explodeMarksExploded) Explode();
    }
    void OnUpdated() override { ++m_updates; }
    void OnRemoteControlStarted(AQPlayerController* controller) override
    {
        ++m_starts;
        m_startedBy = controller;
    }
    void OnRemoteControlStopped() override { ++m_stops; }
    int32 m_explodes = 0;
    int32 m_updates = 0;
    int32 m_starts = 0;
    int32 m_stops = 0;
    // The last controller passed to the start event. It is kept for comparing addresses and is not
    // cleared on a stop.
    AQPlayerController* m_startedBy = nullptr;
    bool m_explodeMarksExploded = false;
};
IMPLEMENT_CLASS(AQRCCountingDrone, "/Script/RKGameTests", CLASS_None)

namespace
{
using FDroneStep = std::function<void(AQVehicleRCDrone&)>;

// Each test gets a new fixture and therefore a world of its own, so no drone or controller carries
// over from one test to the next.
class QVehicleRCDroneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/RCDrone");
        m_world->BeginPlay();
    }
    // The world goes first, so that the collection after it can free the actors that lived there.
    void TearDown() override
    {
        m_world->DestroyWorld();
        CollectGarbage();
    }
    // bNoFail keeps the spawn from being refused when something already occupies the place, which
    // matters because every drone starts at the same point.
    AQRCCountingDrone* SpawnDrone()
    {
        const FTransform at(FVector(0, 0, 300));
        FActorSpawnParameters params;
        params.bNoFail = true;
        return Cast<AQRCCountingDrone>(m_world->SpawnActor(AQRCCountingDrone::StaticClass(), &at, params));
    }
    AQPlayerController* SpawnController()
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        return Cast<AQPlayerController>(m_world->SpawnActor(AQPlayerController::StaticClass(), nullptr, params));
    }
    UWorld* m_world = nullptr;
};

// One row of the control table: the steps run in order on a new drone, then a single value is
// compared.
struct FControlCase
{
    const char* name;
    std::vector<FDroneStep> steps;
    // A pointer to member, so one loop can check whichever of the four control values the row
    // names.
    float AQVehicleRCDrone::*value;
    float expected;
};

TEST_F(QVehicleRCDroneTest, InputsGiveTheControlValuesOfTheTable)
{
    using D = AQVehicleRCDrone;
    const auto hover = &D::m_currentHoverPower;
    const auto strafe = &D::m_currentStrafe;
    const auto speed = &D::m_currentSpeed;
    const auto steering = &D::m_currentSteering;
    // Rows named "then ..." repeat the steps of the row before them, since no state passes between
    // rows. Two opposed inputs do not subtract: up 0.3 with down 0.6 gives 0, not -0.3. The hover
    // axes keep values beyond 1, while strafe, speed and steering axes are held within -1 to 1.
    const FControlCase cases[] = {
        // hover: keys and axes of both directions cancel; the held key beats its own axis
        {"hover up held, down pressed", {[](D& d) { d.OnHoverUpPressed(); }, [](D& d) { d.OnHoverDownPressed(); }}, hover, 0.0f},
        {"then up released", {[](D& d) { d.OnHoverUpPressed(); }, [](D& d) { d.OnHoverDownPressed(); }, [](D& d) { d.OnHoverUpReleased(); }}, hover, -1.0f},
        {"hover axis 0.3", {[](D& d) { d.OnHoverUp(0.3f); }}, hover, 0.3f},
        {"down axis 0.3", {[](D& d) { d.OnHoverDown(0.3f); }}, hover, -0.3f},
        {"both axes positive", {[](D& d) { d.OnHoverUp(0.3f); }, [](D& d) { d.OnHoverDown(0.6f); }}, hover, 0.0f},
        {"hover axes are not clamped", {[](D& d) { d.OnHoverUp(2.5f); }}, hover, 2.5f},
        {"down axis not clamped", {[](D& d) { d.OnHoverDown(1.5f); }}, hover, -1.5f},
        {"up key beats up axis", {[](D& d) { d.OnHoverUp(0.3f); }, [](D& d) { d.OnHoverUpPressed(); }}, hover, 1.0f},
        {"negative up axis is no climb", {[](D& d) { d.OnHoverUp(-0.4f); }}, hover, 0.0f},
        // strafe: the keys win over the axis, which is stored and comes back on release
        {"strafe right held, axis -0.5", {[](D& d) { d.OnStrafeRightPressed(); }, [](D& d) { d.OnStrafeAxis(-0.5f); }}, strafe, 1.0f},
        {"then key released", {[](D& d) { d.OnStrafeRightPressed(); }, [](D& d) { d.OnStrafeAxis(-0.5f); }, [](D& d) { d.OnStrafeRightReleased(); }},
         strafe, -0.5f},
        {"strafe both keys", {[](D& d) { d.OnStrafeRightPressed(); }, [](D& d) { d.OnStrafeLeftPressed(); }}, strafe, 0.0f},
        {"strafe left stays after right released",
         {[](D& d) { d.OnStrafeRightPressed(); }, [](D& d) { d.OnStrafeLeftPressed(); }, [](D& d) { d.OnStrafeRightReleased(); }}, strafe, -1.0f},
        {"strafe axis clamped", {[](D& d) { d.OnStrafeAxis(-3.0f); }}, strafe, -1.0f},
        // speed: the same scheme
        {"speed up held, axis -0.5", {[](D& d) { d.OnSpeedUpPressed(); }, [](D& d) { d.OnSpeedAxis(-0.5f); }}, speed, 1.0f},
        {"then released", {[](D& d) { d.OnSpeedUpPressed(); }, [](D& d) { d.OnSpeedAxis(-0.5f); }, [](D& d) { d.OnSpeedUpReleased(); }}, speed, -0.5f},
        {"speed down held, up pressed", {[](D& d) { d.OnSpeedDownPressed(); }, [](D& d) { d.OnSpeedUpPressed(); }}, speed, 0.0f},
        {"then down released", {[](D& d) { d.OnSpeedDownPressed(); }, [](D& d) { d.OnSpeedUpPressed(); }, [](D& d) { d.OnSpeedDownReleased(); }},
         speed, 1.0f},
        {"speed axis clamped", {[](D& d) { d.OnSpeedAxis(1.7f); }}, speed, 1.0f},
        // steering: keys take over from the axis until both are released
        {"turn axis clamped", {[](D& d) { d.OnAxisTurn(-2.0f); }}, steering, -1.0f},
        {"turn right key", {[](D& d) { d.OnAxisTurn(-0.4f); }, [](D& d) { d.OnTurnRight(); }}, steering, 1.0f},
        {"axis ignored while a key steers", {[](D& d) { d.OnTurnRight(); }, [](D& d) { d.OnAxisTurn(-0.4f); }}, steering, 1.0f},
        {"both turn keys", {[](D& d) { d.OnTurnRight(); }, [](D& d) { d.OnTurnLeft(); }}, steering, 0.0f},
        // a release while the other key is held changes nothing
        {"right released, left held", {[](D& d) { d.OnTurnRight(); }, [](D& d) { d.OnTurnLeft(); }, [](D& d) { d.OnTurnRightReleased(); }}, steering,
         0.0f},
        {"all released: the stored axis",
         {[](D& d) { d.OnAxisTurn(0.25f); }, [](D& d) { d.OnTurnLeft(); }, [](D& d) { d.OnTurnLeftReleased(); }}, steering, 0.25f},
    };
    AQPlayerController* player = SpawnController();
    for (const FControlCase& c : cases)
    {
        AQRCCountingDrone* drone = SpawnDrone();
        // The handlers ignore input on a drone without a controller, so control has to be taken
        // before the steps run.
        drone->StartRemoteControl(player);
        // An uncontrolled drone keeps its values at 0 and would pass the rows that expect 0, so
        // the table stops here instead.
        ASSERT_TRUE(drone->IsRemoteControlled()) << c.name;
        for (const FDroneStep& step : c.steps) step(*drone);
        EXPECT_FLOAT_EQ(drone->*c.value, c.expected) << c.name;
        // Destroying the drone also ends its control. Without this the shared player would still
        // hold the drone of the last row and be refused the next one.
        drone->Destroy();
    }
}

TEST_F(QVehicleRCDroneTest, AnExplodedRecordRaisesTheExplosionOnlyUntilTheDronesOwnExplode)
{
    AQRCCountingDrone* drone = SpawnDrone();
    const FRotator turned(0.0f, 45.0f, 0.0f);
    // The record carries location, rotation, rotor speed and the exploded flag. With the flag off
    // it still moves the drone and counts as an update.
    drone->UpdateFromReplicatedMovement(FVector(10, 20, 30), turned, 4.0f, false);
    EXPECT_EQ(drone->m_explodes, 0);
    EXPECT_EQ(drone->m_updates, 1);
    EXPECT_TRUE(drone->GetActorLocation().Equals(FVector(10, 20, 30), 0.01f));
    EXPECT_NEAR(drone->GetActorRotation().Yaw, 45.0f, 0.01f);
    EXPECT_FLOAT_EQ(drone->m_rotorSpeed, 4.0f);
    // a record does not mark the drone: each exploded record raises it again
    drone->UpdateFromReplicatedMovement(FVector(10, 20, 30), turned, 4.0f, true);
    drone->UpdateFromReplicatedMovement(FVector(10, 20, 30), turned, 4.0f, true);
    EXPECT_EQ(drone->m_explodes, 2);
    EXPECT_FALSE(drone->IsExploded());
    // Explode marks the drone without raising the event, so the count stays at 2 here and also
    // after the exploded record that follows.
    drone->Explode();
    drone->UpdateFromReplicatedMovement(FVector(10, 20, 30), turned, 0.0f, true);
    EXPECT_EQ(drone->m_explodes, 2);
    // The record that no longer raises the explosion is still applied, which makes four updates
    // for four records.
    EXPECT_EQ(drone->m_updates, 4);
    EXPECT_TRUE(drone->IsExploded());
    // the horn raises the explosion whatever the flag, only while controlled
    drone->OnExplodePressed();
    EXPECT_EQ(drone->m_explodes, 2);
    drone->StartRemoteControl(SpawnController());
    drone->OnExplodePressed();
    EXPECT_EQ(drone->m_explodes, 3);
}

TEST_F(QVehicleRCDroneTest, ADroneNobodyControlsTakesNoInput)
{
    AQRCCountingDrone* drone = SpawnDrone();
    // One input for each of the four values, with keys and axes mixed, so both kinds of handler
    // are checked for the missing controller.
    drone->OnHoverUpPressed();
    drone->OnAxisTurn(0.5f);
    drone->OnStrafeRightPressed();
    drone->OnSpeedAxis(-0.5f);
    EXPECT_EQ(drone->m_currentHoverPower, 0.0f);
    EXPECT_EQ(drone->m_currentSteering, 0.0f);
    EXPECT_EQ(drone->m_currentStrafe, 0.0f);
    EXPECT_EQ(drone->m_currentSpeed, 0.0f);
    // nor were the keys marked held for a later control
    drone->StartRemoteControl(SpawnController());
    // Had the earlier up key been stored as held, it would cancel the down axis and the result
    // would be 0 instead of -0.4.
    drone->OnHoverDown(0.4f);
    EXPECT_FLOAT_EQ(drone->m_currentHoverPower, -0.4f);
}

TEST_F(QVehicleRCDroneTest, TheMeshIsTheReplicatedRootThatSimulatesAndBlocksAsAVehicle)
{
    AQRCCountingDrone* drone = SpawnDrone();
    ASSERT_NE(drone->m_mesh, nullptr);
    // A simulating body moves the actor just when it is the root, so the mesh must be the root
    // component and not a child of it.
    EXPECT_EQ(drone->GetRootComponent(), drone->m_mesh);
    EXPECT_EQ(drone->m_mesh->GetFName(), FName("RCMesh"));
    EXPECT_EQ(drone->m_mesh->GetCollisionObjectType(), ECC_Vehicle);
    EXPECT_EQ(drone->m_mesh->GetCollisionEnabled(), ECollisionEnabled::QueryAndPhysics);
    EXPECT_EQ(drone->m_mesh->GetCollisionResponseToChannel(ECC_Pawn), ECR_Block);
    EXPECT_TRUE(drone->m_mesh->BodyInstance.bSimulatePhysics);
    EXPECT_TRUE(drone->m_mesh->BodyInstance.bNotifyRigidBodyCollision);
    EXPECT_TRUE(drone->m_mesh->bCheckAsyncSceneOnMove);
    EXPECT_TRUE(drone->GetIsReplicated());
    EXPECT_NE(drone->m_beaconMovementRepl, nullptr);
    for (const char* name : {"StartRemoteControl", "EndRemoteControl", "GetController", "IsRemoteControlled", "OnRep_ControlledBy", "Explode",
                             "OnHoverUp", "OnTurnLeftReleased", "OnStrafeRightPressed", "OnSpeedDownReleased", "OnExplodePressed"})
    {
        // The lookup goes by name through the class's reflection data, so a function that is
        // renamed or no longer declared there fails here even though the C++ still compiles.
        EXPECT_NE(drone->GetClass()->FindFunctionByName(FName(name)), nullptr) << name;
    }
    EXPECT_EQ(AQVehicleRC::ControlRestrictionsId, FName("controlRestrictionsId_VehicleRC"));
}

TEST_F(QVehicleRCDroneTest, TakingControlRestrictsTheLocalPlayerBindsTheInputsAndReleasingUndoesIt)
{
    AQRCCountingDrone* drone = SpawnDrone();
    AQPlayerController* player = SpawnController();
    ASSERT_NE(player, nullptr);
    // Restrictions and bindings are expected because this controller is local. If it were not, the
    // checks below would fail for a reason that has nothing to do with the drone.
    ASSERT_TRUE(player->IsLocalPlayerController());
    // A null controller is ignored and leaves the drone free for the take that follows.
    drone->StartRemoteControl(nullptr);
    EXPECT_FALSE(drone->IsRemoteControlled());

    drone->StartRemoteControl(player);
    ASSERT_TRUE(drone->IsRemoteControlled());
    EXPECT_EQ(drone->GetController(), player);
    // The link runs both ways: the drone knows its controller and the controller knows its
    // vehicle. Both ends have to be set and cleared together.
    EXPECT_EQ(player->m_remoteControlledVehicle.Get(), drone);
    EXPECT_EQ(drone->m_starts, 1);
    EXPECT_EQ(drone->m_startedBy, player);
    for (uint8 kind = QCR_Jump; kind < QCR_MAX; ++kind)
    {
        // Kinds up to QCR_Look are restricted except for interactions, the in-game menu and
        // carrying an object. A new kind placed after QCR_Look is expected to be free, and one
        // placed before it to be restricted.
        const bool free = kind == QCR_Interactions || kind > QCR_Look || kind == QCR_IngameMenu || kind == QCR_CarryObject;
        EXPECT_EQ(player->IsControlRestricted(static_cast<EQPlayerControlRestriction>(kind)), !free)
            << *AQPlayerController::GetControlRestrictionName(static_cast<EQPlayerControlRestriction>(kind));
    }
    UInputComponent* input = drone->GetRemoteControlInput();
    ASSERT_NE(input, nullptr);
    EXPECT_TRUE(player->GetInputStack().Contains(input));
    // the exit keys, then the drone's: hover, turn, strafe and speed (key pairs and axes), the horn
    EXPECT_EQ(input->GetNumActionBindings(), 2 + 4 + 4 + 4 + 4 + 2);
    // The exit bindings are made before the drone's own, so they take the first two places.
    EXPECT_EQ(input->GetActionBinding(0).ActionName, FName("Vehicle_Exit"));
    EXPECT_EQ(input->GetActionBinding(1).ActionName, FName("Vehicle_Exit_Alt"));
    // Hover has one axis for up and one for down; turn, strafe and speed have one each.
    EXPECT_EQ(input->AxisBindings.Num(), 5);

    // a second taker, or a second take, changes nothing
    AQPlayerController* other = SpawnController();
    drone->StartRemoteControl(other);
    drone->StartRemoteControl(player);
    EXPECT_EQ(drone->GetController(), player);
    EXPECT_EQ(drone->m_starts, 1);
    // The refused controller must not be left pointing at a drone it does not control.
    EXPECT_EQ(other->m_remoteControlledVehicle.Get(), nullptr);

    // This key is deliberately not released before control ends; the check after the next take
    // depends on it.
    drone->OnSpeedUpPressed();
    drone->OnHoverUp(0.5f);
    // Set by hand, so that the reset to zero at the end of control can be seen.
    drone->m_rotorSpeed = 30.0f;
    drone->EndRemoteControl();
    EXPECT_FALSE(drone->IsRemoteControlled());
    EXPECT_EQ(drone->m_stops, 1);
    EXPECT_EQ(player->m_remoteControlledVehicle.Get(), nullptr);
    for (uint8 kind = QCR_Jump; kind < QCR_MAX; ++kind) EXPECT_FALSE(player->IsControlRestricted(static_cast<EQPlayerControlRestriction>(kind))) << kind;
    // The component is still held here by its old address, to show that this very one left the
    // player's input stack.
    EXPECT_FALSE(player->GetInputStack().Contains(input));
    for (float AQVehicleRCDrone::*value : {&AQVehicleRCDrone::m_rotorSpeed, &AQVehicleRCDrone::m_currentSteering, &AQVehicleRCDrone::m_currentSpeed,
                                           &AQVehicleRCDrone::m_currentHoverPower, &AQVehicleRCDrone::m_currentStrafe})
    {
        EXPECT_EQ(drone->*value, 0.0f);
    }
    // Ending control twice is harmless: with no control to end, the stop event is not raised
    // again.
    drone->EndRemoteControl();
    EXPECT_EQ(drone->m_stops, 1);

    // the key held at the release is still held at the next control
    drone->StartRemoteControl(player);
    // The axis event makes the drone work out its speed anew. The values were cleared at the
    // release but the held key was not, so the key wins and gives 1 rather than -0.5.
    drone->OnSpeedAxis(-0.5f);
    EXPECT_EQ(drone->m_currentSpeed, 1.0f);
    // and the next control binds once, not on top of the first
    EXPECT_EQ(drone->GetRemoteControlInput()->GetNumActionBindings(), 20);
}

TEST_F(QVehicleRCDroneTest, APlayerWhoControlsOneRemoteVehicleIsRefusedASecondWithAWarning)
{
    // The capture has to exist before the second take, or the warning would be missed.
    FLogCapture log;
    AQRCCountingDrone* first = SpawnDrone();
    AQRCCountingDrone* second = SpawnDrone();
    AQPlayerController* player = SpawnController();
    first->StartRemoteControl(player);
    // The drone itself is free; it is the player who is busy. The take therefore fails without a
    // start event, and the player's link still points to the first drone.
    second->StartRemoteControl(player);
    EXPECT_FALSE(second->IsRemoteControlled());
    EXPECT_EQ(second->m_starts, 0);
    EXPECT_EQ(player->m_remoteControlledVehicle.Get(), first);
    EXPECT_TRUE(log.Contains("already controls " + first->GetName(), "LogQVehicle", ELogVerbosity::Warning));
    // ending the first one leaves the player free for the second
    first->EndRemoteControl();
    second->StartRemoteControl(player);
    EXPECT_EQ(second->GetController(), player);
    EXPECT_EQ(player->m_remoteControlledVehicle.Get(), second);
    // a vehicle that goes away while controlled leaves nothing behind
    second->Destroy();
    EXPECT_EQ(player->m_remoteControlledVehicle.Get(), nullptr);
    EXPECT_FALSE(player->IsControlRestricted(QCR_Look));
}

TEST_F(QVehicleRCDroneTest, APlayerWhoLeftWhileControllingLeavesTheDroneFreeAndTheNextTakeEndsHisStartFirst)
{
    AQRCCountingDrone* drone = SpawnDrone();
    AQPlayerController* leaver = SpawnController();
    AQPlayerController* next = SpawnController();
    drone->StartRemoteControl(leaver);
    ASSERT_EQ(drone->m_starts, 1);
    // The controller goes away without EndRemoteControl, yet the drone must count as free at once.
    leaver->Destroy();
    EXPECT_FALSE(drone->IsRemoteControlled());

    drone->StartRemoteControl(next);
    EXPECT_EQ(drone->GetController(), next);
    // The leaver's start has its matching stop by now, so two starts stand against one stop while
    // the new player is in control.
    EXPECT_EQ(drone->m_stops, 1);
    EXPECT_EQ(drone->m_starts, 2);
    EXPECT_EQ(drone->m_startedBy, next);
    // Bindings left over from the leaver would show here as more than 20.
    EXPECT_EQ(drone->GetRemoteControlInput()->GetNumActionBindings(), 20);
    drone->EndRemoteControl();
    // Starts and stops are even again, two of each.
    EXPECT_EQ(drone->m_stops, 2);
}
}  // namespace
