/*
 * Runs a four-wheeled test pawn on a flat ground box and checks standing, driving, steering,
 * braking, reversing and the lifetime of its physics vehicle. Inputs go in through the movement
 * component, ticking the world carries them to the physics scene, and results are read back from
 * the pawn's location, the component, the wheels and the scene. Most driving tests start from a
 * shared fixture that has already settled on its springs, so speeds and distances are measured
 * from rest near the origin. Tests of refused or absent vehicles build a bare world instead,
 * because the fixture switches chassis simulation on.
 */
#include "Components/BoxComponent.h"
#include "Core/Logging/LogCapture.h"
#include "Engine/Components/ComponentTestClasses.h"
#include "GameFramework/Pawn.h"
#include "Physics/CollisionProfile.h"
#include "Physics/PhysScene.h"
#include "Physics/PhysVehicle.h"
#include "Vehicles/VehicleWheel.h"
#include "Vehicles/WheeledVehicleMovementComponent4W.h"

#include "Engine/Physics/WheeledVehicleTestPawn.h"

#include <gtest/gtest.h>

// The class is declared in a header that the ground material tests include too; this definition
// serves both and must not be repeated in the same program.
IMPLEMENT_CLASS(AWheeledVehicleTestPawn, "/Script/EngineTests", CLASS_None)

namespace WheeledVehicleTest
{
// Pawn and Movement point at objects living in World, so they are usable only as long as this
// struct exists.
struct FCar
{
    explicit FCar(const char* name) : World(name)
    {
        // Centre -50 plus half height 50 puts the top of the ground at z = 0, so heights in the
        // tests read directly as height above ground.
        World.AddGroundBox(FVector(0, 0, -50), FVector(100000, 100000, 50));
        Pawn = World.Spawn<AWheeledVehicleTestPawn>(FVector(0, 0, 80));
        Pawn->Chassis->SetSimulatePhysics(true);
        Movement = Pawn->Movement;
        // front wheels steer, rear ones take the handbrake
        World.TickSeconds(1.f / 30.f);
        for (int32 i = 0; i < Movement->Wheels.Num(); ++i)
        {
            Movement->Wheels[i]->SteerAngle = i < 2 ? 40.f : 0.f;
            Movement->Wheels[i]->bAffectedByHandbrake = i >= 2;
        }
        World.TickSeconds(1.f);  // settle on the springs
    }
    FCollisionTestWorld World;
    AWheeledVehicleTestPawn* Pawn = nullptr;
    UWheeledVehicleMovementComponent4W* Movement = nullptr;
};
}
using WheeledVehicleTest::FCar;

TEST(WheeledVehicleTest, StandsOnItsWheelsInTheVehicleManager)
{
    FCar car("VehicleStands");
    ASSERT_NE(car.Movement->GetPhysicsVehicle(), nullptr);
    EXPECT_TRUE(car.Movement->IsVehicleInScene());
    EXPECT_EQ(car.World->GetPhysicsScene()->GetNumVehicles(), 1);
    EXPECT_EQ(car.Movement->Wheels.Num(), 4);
    for (UVehicleWheel* wheel : car.Movement->Wheels) EXPECT_TRUE(wheel->bInContact);
    // the springs hold the box above the wheels' reach of the ground: 40 below the centre, 30 radius
    EXPECT_NEAR(car.Pawn->GetActorLocation().Z, 70.f, 8.f);
    // A second reading one second later shows that the height is a resting one and not a moment in
    // a bounce.
    const FVector rest = car.Pawn->GetActorLocation();
    car.World.TickSeconds(1.f);
    EXPECT_TRUE(car.Pawn->GetActorLocation().Equals(rest, 1.f));
    EXPECT_FLOAT_EQ(car.World->GetPhysicsScene()->GetMass(car.Pawn->Chassis->GetBodyHandle()), 1500.f);
    EXPECT_EQ(car.Movement->MaxEngineRPM, car.Movement->EngineSetup.MaxRPM);
}

TEST(WheeledVehicleTest, FullThrottleSpeedsUpShiftsUpAndKeepsTheEngineUnderItsTopSpeed)
{
    FCar car("VehicleThrottle");
    car.Movement->SetThrottleInput(1.f);
    int32 highestGear = 0;
    float highestRPM = 0.f;
    // 240 frames of 1/30 s make 8 s. Gear and engine speed are sampled after every frame, since a
    // reading at the end alone would miss a peak just before an upshift.
    for (int32 frame = 0; frame < 30 * 8; ++frame)
    {
        car.World.TickSeconds(1.f / 30.f);
        highestGear = FMath::Max(highestGear, car.Movement->GetCurrentGear());
        highestRPM = FMath::Max(highestRPM, car.Movement->GetEngineRotationSpeed());
    }
    EXPECT_GT(car.Movement->GetForwardSpeed(), 1000.f);
    EXPECT_GT(car.Pawn->GetActorLocation().X, 3000.f);
    EXPECT_NEAR(car.Pawn->GetActorLocation().Y, 0.f, 100.f);
    EXPECT_GE(highestGear, 3);
    EXPECT_LE(highestRPM, car.Movement->MaxEngineRPM);
    // The lower bound keeps the limit above from passing with an engine that hardly revs.
    EXPECT_GT(highestRPM, 0.5f * car.Movement->MaxEngineRPM);
}

TEST(WheeledVehicleTest, SteeringTurnsTheHeadingTowardsItsSide)
{
    for (float steering : {1.f, -1.f})
    {
        FCar car("VehicleSteer");
        car.Movement->SetThrottleInput(0.5f);
        car.Movement->SetSteeringInput(steering);
        car.World.TickSeconds(1.5f);
        const float yaw = car.Pawn->GetActorRotation().Yaw;
        // Multiplying by the steering sign lets one range serve both sides: a yaw of -60 with
        // steering -1 gives 60. The upper bound stays short of half a turn, where the sign of the
        // yaw would flip.
        EXPECT_GT(yaw * steering, 20.f) << "steering " << steering;
        EXPECT_LT(yaw * steering, 170.f) << "steering " << steering;
        EXPECT_NEAR(car.Movement->Wheels[0]->CurrentSteerAngle, 40.f * steering, 0.5f);
        EXPECT_EQ(car.Movement->Wheels[3]->CurrentSteerAngle, 0.f);
    }
}

TEST(WheeledVehicleTest, BrakeAndHandbrakeEachStopTheVehicle)
{
    for (bool bHandbrake : {false, true})
    {
        FCar car("VehicleBrake");
        car.Movement->SetThrottleInput(1.f);
        car.World.TickSeconds(3.f);
        // The car must really be moving first, or the low speed at the end would prove nothing
        // about the brakes.
        ASSERT_GT(car.Movement->GetForwardSpeed(), 500.f);
        car.Movement->SetThrottleInput(0.f);
        if (bHandbrake) car.Movement->SetHandbrakeInput(true);
        else car.Movement->SetBrakeInput(1.f);
        car.World.TickSeconds(6.f);
        EXPECT_LT(FMath::Abs(car.Movement->GetForwardSpeed()), 20.f) << (bHandbrake ? "handbrake" : "brake");
    }
}

TEST(WheeledVehicleTest, NegativeThrottleBrakesThenReverses)
{
    FCar car("VehicleReverse");
    car.Movement->SetThrottleInput(-1.f);
    car.World.TickSeconds(3.f);
    EXPECT_EQ(car.Movement->GetCurrentGear(), -1);
    // Forward speed is signed, so reversing reads below zero; the car spawned facing +X, hence the
    // falling X as well.
    EXPECT_LT(car.Movement->GetForwardSpeed(), -200.f);
    EXPECT_LT(car.Pawn->GetActorLocation().X, -100.f);
}

TEST(WheeledVehicleTest, OutOfTheVehicleManagerTheWheelsDoNothing)
{
    FCar car("VehicleManager");
    FPhysScene& scene = *car.World->GetPhysicsScene();
    // The pointer is kept across the removal, which takes the vehicle out of the scene without
    // destroying it, so the same object can be added back below.
    FPhysVehicle* vehicle = car.Movement->GetPhysicsVehicle();
    scene.RemoveVehicle(vehicle);
    scene.RemoveVehicle(vehicle);  // twice is harmless
    EXPECT_EQ(scene.GetNumVehicles(), 0);
    EXPECT_FALSE(car.Movement->IsVehicleInScene());
    car.Movement->SetThrottleInput(1.f);
    car.World.TickSeconds(1.f);
    // the box lies on the ground without its wheels' springs
    EXPECT_LT(car.Pawn->GetActorLocation().Z, 45.f);
    EXPECT_NEAR(car.Pawn->GetActorLocation().X, 0.f, 5.f);
    scene.AddVehicle(vehicle);
    scene.AddVehicle(vehicle);
    EXPECT_EQ(scene.GetNumVehicles(), 1);
    // Full throttle is still set from before, so the car drives off with no new input once its
    // vehicle is back.
    car.World.TickSeconds(3.f);
    EXPECT_GT(car.Pawn->GetActorLocation().X, 200.f);
}

TEST(WheeledVehicleTest, WithoutWheelSetupsOrASimulatingChassisNoVehicleIsMade)
{
    FCollisionTestWorld world("VehicleNone");
    world.AddGroundBox(FVector(0, 0, -50), FVector(10000, 10000, 50));
    // The parked pawn has wheel setups but never simulates; the other simulates but has its setups
    // emptied. Each lacks just one of the two conditions.
    AWheeledVehicleTestPawn* parked = world.Spawn<AWheeledVehicleTestPawn>(FVector(0, 0, 80));
    AWheeledVehicleTestPawn* wheelless = world.Spawn<AWheeledVehicleTestPawn>(FVector(1000, 0, 80));
    wheelless->Movement->WheelSetups.Reset();
    wheelless->Movement->RecreateWheels();
    wheelless->Chassis->SetSimulatePhysics(true);
    world.TickSeconds(0.5f);
    EXPECT_EQ(parked->Movement->GetPhysicsVehicle(), nullptr);
    EXPECT_EQ(wheelless->Movement->GetPhysicsVehicle(), nullptr);
    EXPECT_EQ(world->GetPhysicsScene()->GetNumVehicles(), 0);
    EXPECT_EQ(wheelless->Movement->GetForwardSpeed(), 0.f);
}

TEST(WheeledVehicleTest, DestroyingTheChassisBodyLetsTheVehicleGo)
{
    FCar car("VehicleChassisGone");
    FPhysScene& scene = *car.World->GetPhysicsScene();
    FPhysVehicle* vehicle = car.Movement->GetPhysicsVehicle();
    // The body goes directly through the scene while the component still refers to the vehicle, so
    // the vehicle object has to outlive its chassis as an empty shell. Wheel index 0 is then
    // already out of range for the calls below.
    scene.DestroyBody(car.Pawn->Chassis->GetBodyHandle());
    EXPECT_EQ(vehicle->GetScene(), nullptr);
    EXPECT_EQ(vehicle->GetNumWheels(), 0);
    EXPECT_EQ(scene.GetNumVehicles(), 0);
    vehicle->SetWheelInput(0, 1000.f, 0.f, 0.f);  // an empty shell takes input without effect
    EXPECT_EQ(vehicle->GetWheelState(0).bInContact, false);
}

TEST(WheeledVehicleTest, PhysicsVehicleRefusesABodyThatDoesNotSimulate)
{
    FCollisionTestWorld world("VehicleStaticChassis");
    ABoxTestActor* box = world.Spawn<ABoxTestActor>(FVector(0, 0, 100));
    FLogCapture log;
    TArray<FPhysVehicleWheelSetup> wheels;
    // Four wheel setups are supplied so that the chassis, which was never set to simulate, is the
    // reason for the refusal.
    wheels.AddDefaulted(4);
    EXPECT_EQ(FPhysVehicle::Create(*world->GetPhysicsScene(), box->Box->GetBodyHandle(), wheels), nullptr);
    EXPECT_TRUE(log.Contains("A vehicle needs a simulating chassis body; none made"));
}

TEST(WheeledVehicleTest, TargetGearsOutsideTheGearboxAreIgnored)
{
    FCollisionTestWorld world("VehicleGears");
    AWheeledVehicleTestPawn* pawn = world.Spawn<AWheeledVehicleTestPawn>(FVector(0, 0, 80));
    UWheeledVehicleMovementComponent4W* movement = pawn->Movement;
    struct FCase
    {
        int32 Gear;
        int32 Expected;
    };
    for (const FCase& c : {FCase{3, 3}, FCase{-1, -1}, FCase{0, 0}, FCase{6, 0}, FCase{-2, 0}, FCase{5, 5}})
    {
        // Going back to neutral first makes an ignored request visible: 6 and -2 leave the gear at
        // 0, while -1 and 5, the ends of the gearbox, are taken. No tick runs, so the change has
        // to be immediate.
        movement->SetTargetGear(0, true);
        movement->SetTargetGear(c.Gear, true);
        EXPECT_EQ(movement->GetCurrentGear(), c.Expected) << c.Gear;
    }
    EXPECT_FLOAT_EQ(movement->GetGearRatio(-1), -4.f);
    EXPECT_FLOAT_EQ(movement->GetGearRatio(0), 0.f);
    EXPECT_FLOAT_EQ(movement->GetGearRatio(1), 4.25f);
    // raw inputs are clamped and non-finite ones dropped
    movement->SetThrottleInput(3.f);
    movement->SetSteeringInput(-7.f);
    movement->SetBrakeInput(-1.f);
    EXPECT_EQ(movement->RawThrottleInput, 1.f);
    EXPECT_EQ(movement->RawSteeringInput, -1.f);
    // The brake range starts at 0, unlike throttle and steering, which reach down to -1.
    EXPECT_EQ(movement->RawBrakeInput, 0.f);
    movement->SetThrottleInput(std::nanf(""));
    // The 1 left by the clamped 3 is still there, so a NaN keeps the previous input and does not
    // reset it to 0.
    EXPECT_EQ(movement->RawThrottleInput, 1.f);
}
