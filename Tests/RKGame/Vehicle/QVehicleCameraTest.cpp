// The vehicle's camera and driving presentation: the damped smoothing, the driver's camera pulled in
// by a wall, the driver's view turning toward the driving direction, and the two driving
// achievements counted only where the vehicle is driven locally.
#include "Components/SkeletalMeshComponent.h"
#include "Core/Logging/LogCapture.h"
#include "CoreGame/QGameDebugFlags.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "GameFramework/MinimalViewInfo.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/TestSupport/AchievementRowsScope.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"
#include "Statistics/Achievements/QAchievementsSystem.h"
#include "TestUtilities/TestGeometry.h"
#include "Vehicle/QVehicle.h"
#include "Vehicle/QVehicleMovementComponent.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace QVehicleCameraTest
{
// Thirty frames make one second, so a count passed to Tick reads directly as time: 60 frames are 2
// s and 90 frames are 3 s.
constexpr float Frame = 1.0f / 30.0f;

TEST(QVehicleCameraTest, SmoothingFollowsItsTable)
{
    struct FCase
    {
        const char* name;
        float current, target, smoothTime, deltaTime;
        float expected;
    };
    // Each row takes a shortcut past the damping formula, and the result has to be exact rather
    // than close. The two limits of 0.0001 work in opposite ways: a tiny smoothing time jumps to
    // 10, a tiny delta stays at 3.
    const FCase cases[] = {
        {"a time below 0.0001 jumps to the target", 3.0f, 10.0f, 0.00005f, Frame, 10.0f},
        {"a zero delta keeps the value", 3.0f, 10.0f, 0.25f, 0.0f, 3.0f},
        {"a delta below 0.0001 keeps the value", 3.0f, 10.0f, 0.25f, 0.00005f, 3.0f},
        {"the target is reached already", 10.0f, 10.0f, 0.25f, Frame, 10.0f},
    };
    for (const FCase& c : cases)
    {
        // The smoothing keeps its speed in this caller-owned variable between calls. It starts at
        // 0 for each row and must still be 0 afterwards, so a shortcut leaves no leftover speed to
        // push the next step.
        float velocity = 0.0f;
        EXPECT_FLOAT_EQ(AQVehicle::SmoothValue(c.current, c.target, velocity, c.smoothTime, c.deltaTime), c.expected) << c.name;
        EXPECT_FLOAT_EQ(velocity, 0.0f) << c.name;
    }

    // one step by hand: omega 8, x 8/30
    {
        // Omega is 2 / 0.25 = 8 and x is 0.2667, so k is about 0.766 and m is -80 / 30 = -2.667.
        // The value becomes 10 - 12.667 * 0.766, about 0.296, and the velocity about 16.34. The
        // start velocity of 0 is why m holds only the distance term.
        float velocity = 0.0f;
        const float x = 8.0f * Frame;
        const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
        const float m = (8.0f * -10.0f) * Frame;
        EXPECT_NEAR(AQVehicle::SmoothValue(0.0f, 10.0f, velocity, 0.25f, Frame), 10.0f + (-10.0f + m) * k, 1e-4f);
        EXPECT_NEAR(velocity, -8.0f * m * k, 1e-4f);
    }

    // a vehicle coming to rest reads exactly 0
    float speed = 400.0f;
    // The bare formula only shrinks the remainder by a factor per step, and after 300 steps a
    // float would still hold something above 0. The exact comparison below therefore requires the
    // smoothing to settle on the target itself.
    float velocity = 0.0f;
    for (int32 frame = 0; frame < 300; ++frame) speed = AQVehicle::SmoothValue(speed, 0.0f, velocity, 0.25f, Frame);
    EXPECT_EQ(speed, 0.0f);

    // 170 toward -170 goes up through 180, never down through 0
    FRotator rotationVelocity = FRotator::ZeroRotator;
    // The short way from 170 to -170 is 20 degrees across the wrap, the long way 340 degrees. A
    // yaw of 185 normalizes to -175 and passes the check, while 160 or 0 would show a turn the
    // wrong way.
    FRotator rotation(0.0f, 170.0f, 0.0f);
    for (int32 frame = 0; frame < 10; ++frame)
    {
        rotation = AQVehicle::SmoothRotation(rotation, FRotator(0.0f, -170.0f, 0.0f), rotationVelocity, 0.25f, Frame);
        const float yaw = FRotator::NormalizeAxis(rotation.Yaw);
        EXPECT_TRUE(yaw >= 170.0f || yaw <= -170.0f) << "frame " << frame << " yaw " << yaw;
    }
    // The same rotation velocity is carried on, so these 100 frames continue the turn started
    // above instead of beginning a new one from rest.
    for (int32 frame = 0; frame < 100; ++frame)
        rotation = AQVehicle::SmoothRotation(rotation, FRotator(0.0f, -170.0f, 0.0f), rotationVelocity, 0.25f, Frame);
    EXPECT_NEAR(FRotator::NormalizeAxis(rotation.Yaw), -170.0f, 0.01f);
}

// A standalone game with a game state (for the achievements), one player and a vehicle at the origin
// facing +X.
struct FDriveWorld
{
    // The order matters: the net mode is set before play begins, and the game state exists before
    // the achievement rows, because the rows scope takes the achievement system from it.
    explicit FDriveWorld(ENetMode mode = NM_Standalone)
    {
        World = UWorld::CreateWorld(EWorldType::Game, FString("/Game/Tests/VehicleCamera"));
        World->SetNetMode(mode);
        World->BeginPlay();
        GameState = World->SpawnActor<AQGameReplicationInfo>();
        World->GameState = GameState;
        Player = World->SpawnActor<AQPlayerController>();
        FActorSpawnParameters params;
        params.bNoFail = true;
        const FTransform at(FVector::ZeroVector);
        Vehicle = Cast<AQVehicle>(World->SpawnActor(AQVehicle::StaticClass(), &at, params));
        Rows = std::make_unique<FAchievementRowsScope>(GameState->GetAchievementSystem(), std::initializer_list<const char*>{"Cruiser", "TheLittleThings"});
    }
    // The rows scope was built on the game state's achievement system, so it ends while the world
    // still stands. Left to the member's own destruction it would end only after this body, when
    // the world is already gone.
    ~FDriveWorld()
    {
        Rows.reset();
        World->DestroyWorld();
        CollectGarbage();
    }
    // Stands in for entering and for the physics drive: the player possesses the vehicle, which counts
    // as driven here and simulated, moving at the velocity.
    void Drive(const FVector& velocity)
    {
        // Possession happens once, so a test can call Drive again just to change the velocity
        // without the player entering a second time.
        if (Player->GetPawn() != Vehicle) Player->Possess(Vehicle);
        // A dedicated server has no local driver. This flag is what separates the server test from
        // the others, which otherwise set the vehicle up in the same way.
        Vehicle->m_isLocallyDriven = World->GetNetMode() != NM_DedicatedServer;
        Vehicle->m_simStateParams.m_currentSimulationState = true;
        Vehicle->VehicleMesh->ComponentVelocity = velocity;
    }
    void Tick(int32 frames)
    {
        for (int32 frame = 0; frame < frames; ++frame) World->Tick(LEVELTICK_All, Frame);
    }
    float Progress(const char* id) const { return GameState->GetAchievementSystem()->GetProgress(Player, FName(id)); }

    // Declared ahead of the other members, the command line and the engine are in place before the
    // constructor body creates the world, and they are torn down after the destructor body has
    // destroyed it.
    FScopedCommandLine CommandLine{"-QDemoType=nodemo"};
    FScopedGameEngine Engine;
    UWorld* World = nullptr;
    AQGameReplicationInfo* GameState = nullptr;
    AQPlayerController* Player = nullptr;
    AQVehicle* Vehicle = nullptr;
    std::unique_ptr<FAchievementRowsScope> Rows;
};

TEST(QVehicleCameraTest, AWallPullsTheCameraInAtOnceAndItReturnsTo1000Smoothly)
{
    FDriveWorld w;
    w.Drive(FVector::ZeroVector);
    w.Player->SetControlRotation(FRotator::ZeroRotator);
    w.Vehicle->ResetDrivingCamera();
    EXPECT_FLOAT_EQ(w.Vehicle->GetCameraDistance(), 1000.0f);
    // the pivot is at (0, 0, 140); a wall 400 behind it
    w.World->PersistentLevel->StaticGeometry.Add(MakeGeometryBox(FVector(-450.0f, 0.0f, 140.0f), FVector(50.0f, 500.0f, 500.0f)));
    w.Tick(1);

    FMinimalViewInfo view;
    // A single call has to bring the distance from 1000 to below 400; a smoothed approach would
    // leave the camera behind the wall for some frames. The lower limit of 350 keeps the gap to
    // the wall small.
    w.Vehicle->CalcCamera(Frame, view);
    EXPECT_LT(w.Vehicle->GetCameraDistance(), 400.0f);
    EXPECT_GT(w.Vehicle->GetCameraDistance(), 350.0f);
    EXPECT_GT(view.Location.X, -400.0f) << "never through the wall";
    EXPECT_NEAR(view.Location.Z, 140.0f, 1.0f);

    // the wall is no longer behind: out again, smoothly
    w.Vehicle->SetActorLocation(FVector(0.0f, 3000.0f, 0.0f));
    float last = w.Vehicle->GetCameraDistance();
    w.Vehicle->CalcCamera(Frame, view);
    EXPECT_GT(w.Vehicle->GetCameraDistance(), last);
    EXPECT_LT(w.Vehicle->GetCameraDistance(), 900.0f) << "no jump back";
    for (int32 frame = 0; frame < 60; ++frame)
    {
        // The distance may never shrink on its way out; 0.01 allows for rounding near the end.
        // With the call above this makes 61 camera steps, about 2 s, to get back to 1000.
        last = w.Vehicle->GetCameraDistance();
        w.Vehicle->CalcCamera(Frame, view);
        EXPECT_GE(w.Vehicle->GetCameraDistance(), last - 0.01f);
    }
    EXPECT_NEAR(w.Vehicle->GetCameraDistance(), 1000.0f, 1.0f);
    EXPECT_NEAR(view.Location.X, -1000.0f, 2.0f);
    EXPECT_NEAR(view.Location.Y, 3000.0f, 1.0f);

    // a passenger looks along his own view, sharing the distance
    FMinimalViewInfo passengerView;
    // The passenger camera is asked without a passenger and still ends up 1000 behind the vehicle,
    // because it uses the distance the driver's camera has just recovered.
    w.Vehicle->CalcPassengerCamera(nullptr, Frame, passengerView);
    EXPECT_NEAR(passengerView.Location.X, -1000.0f, 2.0f);
}

TEST(QVehicleCameraTest, DrivingTurnsTheViewLookBackTurnsItAroundAndTheDebugCameraLeavesItAlone)
{
    FDriveWorld w;
    w.Drive(FVector(800.0f, 0.0f, 0.0f));
    // The view starts at a right angle to the +X travel, so the driving has to turn it by 90
    // degrees and tilt it down to -22 within 3 s.
    w.Player->SetControlRotation(FRotator(0.0f, 90.0f, 0.0f));
    w.Tick(90);
    EXPECT_NEAR(FRotator::NormalizeAxis(w.Player->GetControlRotation().Yaw), 0.0f, 1.0f);
    EXPECT_NEAR(FRotator::NormalizeAxis(w.Player->GetControlRotation().Pitch), -22.0f, 1.0f);

    w.Vehicle->OnLookBackwardsPressed();
    w.Tick(1);
    // The absolute value accepts a turn to either side, and at the end both 180 and -180, which
    // are the same direction.
    const float firstYaw = FMath::Abs(FRotator::NormalizeAxis(w.Player->GetControlRotation().Yaw));
    EXPECT_GT(firstYaw, 1.0f);
    EXPECT_LT(firstYaw, 170.0f) << "at the interpolation speed, not at once";
    w.Tick(90);
    EXPECT_NEAR(FMath::Abs(FRotator::NormalizeAxis(w.Player->GetControlRotation().Yaw)), 180.0f, 1.0f);
    w.Vehicle->OnLookBackwardsReleased();

    // The flag is static and outlives this world, so the old value is put back at the end;
    // otherwise later tests would run with the debug camera on.
    const bool saved = QGameDebugFlags::s_debugVehicleCamera;
    QGameDebugFlags::s_debugVehicleCamera = true;
    // Yaw 45 and pitch 10 are far from the driving view of 0 and -22, so a turn that was still
    // running would show clearly after 30 frames.
    w.Player->SetControlRotation(FRotator(10.0f, 45.0f, 0.0f));
    w.Tick(30);
    EXPECT_NEAR(w.Player->GetControlRotation().Yaw, 45.0f, 0.01f);
    EXPECT_NEAR(w.Player->GetControlRotation().Pitch, 10.0f, 0.01f);
    QGameDebugFlags::s_debugVehicleCamera = saved;
}

TEST(QVehicleCameraTest, CruiserCountsDrivingUpTo300SecondsAndStandingResetsIt)
{
    FDriveWorld w;
    w.Drive(FVector(800.0f, 0.0f, 0.0f));
    w.Tick(60);
    // Progress is counted in seconds: 60 frames should give about 2, and the tolerance allows
    // three frames of 1/30 s, which is 0.1.
    EXPECT_NEAR(w.Progress("Cruiser"), 60 * Frame, 3 * Frame);
    EXPECT_FALSE(UQAchievementsSystem::IsAchievementUnlocked(w.Player, FName("Cruiser")));

    w.Drive(FVector::ZeroVector);
    w.Tick(60);
    EXPECT_EQ(w.Progress("Cruiser"), 0.0f);

    // 300 s of driving unlocks it
    w.Drive(FVector(800.0f, 0.0f, 0.0f));
    // 300 s are 9000 frames; the extra 30 give one second to spare for the start of the count and
    // for the cast cutting off a fraction.
    w.Tick(static_cast<int32>(300.0f / Frame) + 30);
    EXPECT_TRUE(UQAchievementsSystem::IsAchievementUnlocked(w.Player, FName("Cruiser")));
}

TEST(QVehicleCameraTest, AKillWhileReversingCountsTheLittleThingsAndDrivingForwardResetsIt)
{
    FDriveWorld w;
    w.Drive(FVector(-300.0f, 0.0f, 0.0f));
    // The second of ticks lets the driving state follow the velocity that was set, so the vehicle
    // reads as reversing before the kills come.
    w.Tick(30);
    EXPECT_TRUE(w.Vehicle->IsReversing());
    w.Vehicle->OnKilledWithVehicle();
    w.Vehicle->OnKilledWithVehicle();
    EXPECT_EQ(w.Progress("TheLittleThings"), 2.0f);

    // forward: no count, and the reverse streak is gone
    w.Drive(FVector(300.0f, 0.0f, 0.0f));
    // No tick has run since the velocity changed, yet this kill is already refused while the
    // streak still shows 2. The streak falls to 0 only with the ticks that follow.
    w.Vehicle->OnKilledWithVehicle();
    EXPECT_EQ(w.Progress("TheLittleThings"), 2.0f);
    w.Tick(30);
    EXPECT_FALSE(w.Vehicle->IsReversing());
    EXPECT_EQ(w.Progress("TheLittleThings"), 0.0f);

    // five in one reverse unlock it
    w.Drive(FVector(-300.0f, 0.0f, 0.0f));
    w.Tick(30);
    for (int32 kill = 0; kill < 5; ++kill) w.Vehicle->OnKilledWithVehicle();
    EXPECT_TRUE(UQAchievementsSystem::IsAchievementUnlocked(w.Player, FName("TheLittleThings")));
}

TEST(QVehicleCameraTest, ADedicatedServerCountsNothing)
{
    FDriveWorld w(NM_DedicatedServer);
    w.Drive(FVector(-300.0f, 0.0f, 0.0f));
    w.Tick(30);
    // The smoothed speed carries a sign and is negative in reverse. It passes -100 here, so the
    // missing kill count and the false IsReversing come from the vehicle not being driven locally,
    // not from a lack of speed.
    EXPECT_LT(w.Vehicle->GetSmoothedSpeed(), -100.0f) << "the speed is smoothed there too";
    w.Vehicle->OnKilledWithVehicle();
    EXPECT_EQ(w.Progress("TheLittleThings"), 0.0f);
    EXPECT_EQ(w.Progress("Cruiser"), 0.0f);
    EXPECT_FALSE(w.Vehicle->IsReversing());
}
}  // namespace QVehicleCameraTest
