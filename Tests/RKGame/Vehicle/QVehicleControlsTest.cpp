#include "Components/SkeletalMeshComponent.h"
#include "Engine/World.h"
#include "Vehicle/QVehicle.h"
#include "Vehicle/QVehicleMovementComponent.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace QVehicleControlsTest
{
struct FControlsWorld
{
    FControlsWorld()
    {
        World = UWorld::CreateWorld(EWorldType::Game, FString("/Game/Tests/VehicleControls"));
        World->BeginPlay();
        FActorSpawnParameters params;
        params.bNoFail = true;
        const FTransform at(FVector::ZeroVector);
        Vehicle = Cast<AQVehicle>(World->SpawnActor(AQVehicle::StaticClass(), &at, params));
    }
    ~FControlsWorld()
    {
        World->DestroyWorld();
        CollectGarbage();
    }
    float Throttle() const { return Vehicle->m_vehicleMovement->RawThrottleInput; }
    float Steering() const { return Vehicle->m_vehicleMovement->RawSteeringInput; }
    bool Handbrake() const { return Vehicle->m_vehicleMovement->bRawHandbrakeInput; }
    UWorld* World = nullptr;
    AQVehicle* Vehicle = nullptr;
};

TEST(QVehicleControlsTest, ForwardAndBackwardInputsGiveTheThrottleBetweenTheMinimumAndTheMaximum)
{
    struct FCase
    {
        const char* name;
        std::function<void(AQVehicle&)> input;
        float throttle;
    };
    const FCase cases[] = {
        {"forward axis 0.5", [](AQVehicle& v) { v.OnMoveForward(0.5f); }, 0.55f},
        {"accelerate key", [](AQVehicle& v) { v.OnMoveForwardPressed(); }, 1.0f},
        {"reverse key", [](AQVehicle& v) { v.OnMoveBackwardPressed(); }, -1.0f},
        {"backward axis 0.5", [](AQVehicle& v) { v.OnMoveBackward(0.5f); }, -0.55f},
        {"both keys", [](AQVehicle& v) { v.OnMoveForwardPressed(); v.OnMoveBackwardPressed(); }, 0.0f},
        {"axis 2 is limited by the movement", [](AQVehicle& v) { v.OnMoveForward(2.0f); }, 1.0f},
        {"the key beats the axis", [](AQVehicle& v) { v.OnMoveForward(0.2f); v.OnMoveForwardPressed(); }, 1.0f},
        {"key released, axis left", [](AQVehicle& v) { v.OnMoveForward(0.5f); v.OnMoveForwardPressed(); v.OnMoveForwardReleased(); }, 0.55f},
        {"no number on the axis", [](AQVehicle& v) { v.OnMoveForward(std::numeric_limits<float>::quiet_NaN()); }, 0.0f},
    };
    for (const FCase& c : cases)
    {
        FControlsWorld w;
        c.input(*w.Vehicle);
        EXPECT_NEAR(w.Throttle(), c.throttle, 1e-5f) << c.name;
    }
}

TEST(QVehicleControlsTest, TurnKeysOverrideTheAxisUntilTheLastOneIsReleased)
{
    struct FCase
    {
        const char* name;
        std::function<void(AQVehicle&)> input;
        float steering;
    };
    const FCase cases[] = {
        {"axis clamped", [](AQVehicle& v) { v.OnAxisTurn(-3.0f); }, -1.0f},
        {"right key", [](AQVehicle& v) { v.OnTurnRight(); }, 1.0f},
        {"left key", [](AQVehicle& v) { v.OnTurnLeft(); }, -1.0f},
        {"both keys", [](AQVehicle& v) { v.OnTurnLeft(); v.OnTurnRight(); }, 0.0f},
        {"one of both released keeps 0", [](AQVehicle& v) { v.OnTurnLeft(); v.OnTurnRight(); v.OnTurnLeftReleased(); }, 0.0f},
        {"the axis is ignored while a key is held", [](AQVehicle& v) { v.OnAxisTurn(0.3f); v.OnTurnRight(); v.OnAxisTurn(-0.8f); }, 1.0f},
        {"after the last key the stored axis applies",
         [](AQVehicle& v) { v.OnAxisTurn(0.3f); v.OnTurnRight(); v.OnAxisTurn(-0.8f); v.OnTurnRightReleased(); }, 0.3f},
    };
    for (const FCase& c : cases)
    {
        FControlsWorld w;
        c.input(*w.Vehicle);
        EXPECT_NEAR(w.Steering(), c.steering, 1e-5f) << c.name;
    }
}

TEST(QVehicleControlsTest, TheEntryHandbrakeHoldsUntilTheFirstDriveInputAndTheHandbrakeKeyKeepsItsFlag)
{
    FControlsWorld w;
    AQVehicle& v = *w.Vehicle;
    // a fresh driver starts parked (the entry steps do this)
    v.StartDriving();
    v.EngageEntryHandbrake();
    EXPECT_TRUE(v.IsHandbrakeActive());
    EXPECT_TRUE(w.Handbrake());
    v.OnAxisTurn(0.5f);
    EXPECT_TRUE(v.IsHandbrakeActive()) << "steering is no drive input";
    v.OnMoveForward(0.0f);
    EXPECT_FALSE(v.IsHandbrakeActive()) << "the first drive input releases it";
    EXPECT_FALSE(w.Handbrake());
    EXPECT_FALSE(v.m_entryHandbrake);

    // the handbrake key alone: released brake, entry flag kept until a drive input
    v.EngageEntryHandbrake();
    v.OnHandbrakePressed();
    v.OnHandbrakeReleased();
    EXPECT_FALSE(v.IsHandbrakeActive());
    EXPECT_FALSE(w.Handbrake());
    EXPECT_TRUE(v.m_entryHandbrake);
    v.OnMoveBackwardPressed();
    EXPECT_FALSE(v.m_entryHandbrake);
    EXPECT_FALSE(v.IsHandbrakeActive()) << "a released handbrake stays released";

    // stopping: neutral inputs, handbrake on
    v.OnMoveForwardPressed();
    v.OnTurnLeft();
    v.StopDriving();
    EXPECT_FLOAT_EQ(w.Throttle(), 0.0f);
    EXPECT_FALSE(v.m_keySteering);
    EXPECT_TRUE(v.IsHandbrakeActive());
    EXPECT_FALSE(v.VehicleMesh->m_bShouldUpdateOverlaps);
}
}  // namespace QVehicleControlsTest
