/*
 * Spawns AQVehicle actors in throwaway worlds and checks their ground placement, their switch
 * between simulated and frozen, the correction of the chassis by received body states, and the
 * debug drawing. A test first makes an FVehicleWorld, adds ground, spawns a vehicle and then
 * ticks, since the physics bodies and the physics vehicle come with frames. The chassis meshes are
 * built in code from round numbers, so expected heights, angles and speeds can be worked out by
 * hand. Results are read from the vehicle's fields, from the physics scene and from captured log
 * text, so rewording a message breaks a test as surely as changing a threshold.
 */
#include "Components/SkeletalMeshComponent.h"
#include "Core/Logging/LogCapture.h"
#include "GameFramework/Canvas.h"
#include "Net/ActorReplicationFrame.h"
#include "Physics/PhysVehicle.h"
#include "CoreTypes/QTeamIndex.h"
#include "Engine/Level.h"
#include "Engine/PhysicsAsset.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/World.h"
#include "GameFramework/Controller.h"
#include "GameFramework/DamageType.h"
#include "Physics/PhysScene.h"
#include "Vehicle/QVehicle.h"
#include "Vehicles/VehicleWheel.h"
#include "Vehicle/QVehicleMovementComponent.h"

#include <gtest/gtest.h>

#include <cmath>

namespace QVehicleTest
{
// A chassis mesh: "bodyJNT" at 70 up with a box body, and the named wheel bones (FL_, FR_, RL_,
// RR_) under it at their corners, wheelHeight from the body's centre.
USkeletalMesh* MakeChassisMesh(const char* name, std::initializer_list<const char*> wheelBones, float wheelHeight = -40.0f)
{
    UPackage* package = GetTransientPackage();
    USkeletalMesh* mesh = NewObject<USkeletalMesh>(package, USkeletalMesh::StaticClass(), FName(name));
    // This bone must be added first: it gets index 0, which the wheel bones below name as their
    // parent. Bone transforms are relative to the parent, so a wheel at the default -40 ends up 70
    // - 40 = 30 above the actor's origin.
    mesh->RefSkeleton.AddBone(FName("bodyJNT"), INDEX_NONE, FTransform(FVector(0, 0, 70)));
    for (const char* bone : wheelBones)
    {
        // "F"/"R" front or rear, "L"/"R" left or right
        const FVector place(bone[0] == 'F' ? 130.0f : -130.0f, bone[1] == 'L' ? -80.0f : 80.0f, wheelHeight);
        // The first two letters of the name alone choose the corner: "RL_Wheel" gives (-130, -80,
        // wheelHeight). Any first letter but F counts as rear and any second letter but L as
        // right.
        mesh->RefSkeleton.AddBone(FName(bone), 0, FTransform(place));
    }
    mesh->PhysicsAsset = NewObject<UPhysicsAsset>(package, UPhysicsAsset::StaticClass(), FName(FString(name) + "_PA"));
    FPhysicsAssetBodySetup body;
    // The body hangs on the root bone, so the physics body's origin is 70 above the actor's. Tests
    // that compare body and actor positions have to allow for that.
    body.BoneName = FName("bodyJNT");
    body.AggGeom.BoxElems.Add(FKBoxElem(400, 180, 80));
    mesh->PhysicsAsset->Data.BodySetups.Add(body);
    return mesh;
}

// Owns a game world for one scope, so tests and loop cases share no ground, actors or physics
// state. Pointers obtained through it must not be used after the scope ends.
struct FVehicleWorld
{
    explicit FVehicleWorld(const char* name)
    {
        World = UWorld::CreateWorld(EWorldType::Game, FString("/Game/Tests/") + name);
        World->BeginPlay();
    }
    ~FVehicleWorld()
    {
        World->DestroyWorld();
        // Collecting after DestroyWorld lets the world's objects go now, instead of lingering into
        // the next test.
        CollectGarbage();
    }
    // The extent is half the size: a centre at z = -50 with an extent of 50 puts the top at z = 0,
    // the ground height the tests expect. The call also ticks the world once, so vehicles spawned
    // earlier would advance by a frame; add the ground first.
    void AddBox(const FVector& center, const FVector& extent, const FRotator& rotation = FRotator::ZeroRotator)
    {
        FWorldGeometryShape shape;
        shape.Type = EWorldGeometryType::Box;
        shape.Transform = FTransform(rotation, center);
        shape.BoxExtent = extent;
        shape.Name = FName("Ground");
        World->PersistentLevel->StaticGeometry.Add(shape);
        World->Tick(LEVELTICK_All, 1.0f / 30.0f);  // the geometry's bodies come with a frame
    }
    // A vehicle with the mesh and one wheel setup per bone; held still unless told to simulate.
    AQVehicle* SpawnVehicle(const FVector& location, std::initializer_list<const char*> wheelBones, bool bSimulate = false,
                            float wheelHeight = -40.0f)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        // Deferring leaves a gap between SpawnActor and FinishSpawning in which the simulate flag
        // and the wheel setups are filled in, so that they are in place when construction
        // completes.
        params.bDeferConstruction = true;
        const FTransform at(location);
        AQVehicle* vehicle = Cast<AQVehicle>(World->SpawnActor(AQVehicle::StaticClass(), &at, params));
        vehicle->VehicleMesh->BodyInstance.bSimulatePhysics = bSimulate;
        for (const char* bone : wheelBones)
        {
            FWheelSetup setup;
            setup.WheelClass = UVehicleWheel::StaticClass();
            setup.BoneName = FName(bone);
            vehicle->m_vehicleMovement->WheelSetups.Add(setup);
        }
        vehicle->FinishSpawning(at);
        // The mesh gets a bone for every name in wheelBones, matching the setups above. To test a
        // setup without a bone, a caller has to add it to WheelSetups afterwards.
        vehicle->VehicleMesh->SetSkeletalMesh(MakeChassisMesh("SK_TestChassis", wheelBones, wheelHeight));
        return vehicle;
    }
    UWorld* World = nullptr;
};

// At namespace scope the array behind the list lives as long as the program, so the tests can pass
// it around freely. The names must keep their corner letters in front, as MakeChassisMesh reads
// them.
constexpr std::initializer_list<const char*> FourWheels = {"FL_Wheel", "FR_Wheel", "RL_Wheel", "RR_Wheel"};
}
using namespace QVehicleTest;

TEST(QVehicleTest, DefaultsAsTheGameTunesThem)
{
    FVehicleWorld world("VehicleDefaults");
    AQVehicle* vehicle = world.SpawnVehicle(FVector::ZeroVector, {});
    EXPECT_TRUE(vehicle->m_isRepairable);
    EXPECT_EQ(vehicle->m_camMinPitch, -70.0f);
    EXPECT_EQ(vehicle->m_camMaxPitch, 18.0f);
    EXPECT_TRUE(vehicle->bAlwaysRelevant);
    EXPECT_TRUE(vehicle->PrimaryActorTick.bAllowTickOnDedicatedServer);
    EXPECT_EQ(vehicle->AIControllerClass.Get(), nullptr);
    EXPECT_EQ(vehicle->VehicleMesh->GetCollisionObjectType(), ECC_Vehicle);
    EXPECT_TRUE(vehicle->VehicleMesh->IsNotifyRigidBodyCollision());
    // Both flags start true although this vehicle was spawned with bSimulatePhysics off, so they
    // do not simply mirror the body's own setting.
    EXPECT_TRUE(vehicle->m_simStateParams.m_currentSimulationState);
    EXPECT_TRUE(vehicle->m_simStateParams.m_newSimulationState);
    // parked at the start, handbrake held
    EXPECT_TRUE(vehicle->m_vehicleMovement->IsVehicleStopped());
    EXPECT_EQ(vehicle->m_vehicleMovement->ReplicatedState.HandbrakeInput, 1.0f);
    EXPECT_EQ(vehicle->GetTeamIndex(), QTI_NoTeam);
    // Pins the number as well as the name: a team inserted before QTI_NoTeam would shift it and
    // fail here.
    EXPECT_EQ(static_cast<int32>(QTI_NoTeam), 19);
    // of the state word only the held handbrake is set
    EXPECT_EQ(vehicle->m_stateWord, static_cast<uint32>(QVSB_HandbrakeHeld));
    // no wheel setups (the drone): no physics vehicle
    world.World->Tick(LEVELTICK_All, 1.0f / 30.0f);
    // Checked after a tick, because a vehicle that does have wheels gets its physics vehicle while
    // the world runs.
    EXPECT_EQ(vehicle->m_vehicleMovement->GetPhysicsVehicle(), nullptr);
}

TEST(QVehicleTest, PlaceOnGroundSitsOnFlatGroundAndFollowsASlopeAlongTheHeading)
{
    struct FCase
    {
        const char* Name;
        FRotator GroundRotation;
        float Yaw;
        float ExpectedPitch;
    };
    // Pitching the ground by 10 raises it towards +X. A vehicle with yaw 0 looks straight up that
    // rise and takes pitch 10; one with yaw 90 looks along +Y, where the height stays the same,
    // and keeps pitch 0.
    const FCase cases[] = {
        {"flat", FRotator::ZeroRotator, 37.0f, 0.0f},
        {"slope up the heading", FRotator(10.0f, 0.0f, 0.0f), 0.0f, 10.0f},
        {"slope across the heading", FRotator(10.0f, 0.0f, 0.0f), 90.0f, 0.0f},
    };
    for (const FCase& c : cases)
    {
        // A new world for each case, otherwise the ground boxes of earlier cases would still be
        // there and the probes could hit them.
        FVehicleWorld world("VehiclePlace");
        world.AddBox(FVector(0, 0, -50), FVector(5000, 5000, 50), c.GroundRotation);
        AQVehicle* vehicle = world.SpawnVehicle(FVector(0, 0, 500), FourWheels);
        FLogCapture log;
        // The pitch of 25 and the roll of 15 are there to be discarded: of the requested rotation
        // just the yaw survives, and the ground supplies the pitch. With true as the last argument
        // the placed location is also stored in m_StartupTransform.
        vehicle->PlaceOnGround(FVector(0, 0, 300), FRotator(25.0f, c.Yaw, 15.0f), true);
        const FVector placed = vehicle->GetActorLocation();
        const FRotator rotation = vehicle->GetActorRotation();
        EXPECT_NEAR(placed.X, 0.0f, 0.01f) << c.Name;
        EXPECT_NEAR(placed.Y, 0.0f, 0.01f) << c.Name;
        // The box turns about its centre, 50 below the surface, so on the slope the ground over
        // the origin lies at -50 + 50 / cos(10 degrees) = 0.77. That is why Z gets a tolerance of
        // 1 while X and Y get 0.01.
        EXPECT_NEAR(placed.Z, 0.0f, 1.0f) << c.Name;  // the ground under the centre (the slope turns about near it)
        EXPECT_NEAR(rotation.Yaw, c.Yaw, 0.1f) << c.Name;
        EXPECT_NEAR(rotation.Pitch, c.ExpectedPitch, 0.1f) << c.Name;
        // Zero is expected for the sideways slope as well: the vehicle does not lean with ground
        // that tilts across its heading.
        EXPECT_NEAR(rotation.Roll, 0.0f, 0.01f) << c.Name;
        EXPECT_EQ(FVector(vehicle->m_StartupTransform.Location), placed) << c.Name;
        // Shows that the wheel probes did the placing. On flat ground the fallback would give the
        // same numbers, so the position checks alone could not tell.
        EXPECT_FALSE(log.Contains("Falling back")) << c.Name;
    }
}

TEST(QVehicleTest, PlaceOnGroundFallsBackWithoutWheelBonesAndRefusesBadInput)
{
    FVehicleWorld world("VehiclePlaceFallback");
    world.AddBox(FVector(0, 0, -50), FVector(5000, 5000, 50));
    // wheel setups whose bones the mesh lacks, and one with a single known bone
    float x = 1000.0f;
    // The first pass has no usable wheel and the second has one, both too few to define a plane.
    // Each pass also gets a default setup below that names no bone of the mesh. The vehicles stand
    // at x = 2000 and x = 3000, clear of each other.
    for (std::initializer_list<const char*> bones : {std::initializer_list<const char*>{}, {"FL_Wheel"}})
    {
        x += 1000.0f;
        AQVehicle* vehicle = world.SpawnVehicle(FVector(x, 0, 500), bones);
        vehicle->m_vehicleMovement->WheelSetups.Add(FWheelSetup());
        FLogCapture log;
        vehicle->PlaceOnGround(FVector(x, 0, 100), FRotator(0, 45, 0), false);
        EXPECT_TRUE(log.Contains("AQVehicle::PlaceOnGround: Unable to determine wheel based raycast locations."));
        // The fallback still has to bring the vehicle down to the ground with the requested yaw;
        // the log line is a warning, not a refusal.
        EXPECT_NEAR(vehicle->GetActorLocation().Z, 0.0f, 0.5f);
        EXPECT_NEAR(vehicle->GetActorRotation().Yaw, 45.0f, 0.1f);
    }

    AQVehicle* vehicle = world.SpawnVehicle(FVector(-1000, 0, 500), FourWheels);
    const FVector before = vehicle->GetActorLocation();
    for (const FVector& bad : {FVector(NAN, 0, 0), FVector(0, INFINITY, 0)})
    {
        // A new capture for each value, so a message from the NaN pass cannot satisfy the check
        // for the infinite one.
        FLogCapture log;
        vehicle->PlaceOnGround(bad, FRotator::ZeroRotator, true);
        EXPECT_TRUE(log.Contains("AQVehicle::PlaceOnGround: location or rotation is not finite; nothing moved."));
    }
    vehicle->PlaceOnGround(FVector::ZeroVector, FRotator(0, NAN, 0), true);
    // One comparison covers all three refused calls, the NaN yaw included. A NaN that reached the
    // location would fail as well, since NaN equals nothing.
    EXPECT_EQ(vehicle->GetActorLocation(), before);
}

TEST(QVehicleTest, PlaceOnGroundOverNothingFindsCollinearPointsAndMovesNothing)
{
    // no ground at all: every probe ends straight below its start; the two-wheel vehicle's wheels
    // (at its origin's height) and its centre lie on one line and leave no plane
    FVehicleWorld world("VehiclePlaceCollinear");
    // A wheel height of -70 cancels the bone's 70, which puts the wheels level with the origin.
    // The corners (130, -80) and (-130, 80) are mirror images, so the line between them runs
    // through the centre (0, 0), and three points on a line give a zero plane normal.
    AQVehicle* vehicle = world.SpawnVehicle(FVector(0, 0, 500), {"FL_Wheel", "RR_Wheel"}, false, -70.0f);
    const FVector before = vehicle->GetActorLocation();
    FLogCapture log;
    vehicle->PlaceOnGround(FVector::ZeroVector, FRotator::ZeroRotator, true);
    EXPECT_TRUE(log.Contains("AQVehicle::PlaceOnGround: Generated plane is zero. Raycast locations are on a line."));
    EXPECT_EQ(vehicle->GetActorLocation(), before);
    EXPECT_EQ(FVector(vehicle->m_StartupTransform.Location), FVector::ZeroVector);
}

TEST(QVehicleTest, FallingOutOfTheWorldTwiceArmsOneTimer)
{
    FVehicleWorld world("VehicleFallOut");
    AQVehicle* vehicle = world.SpawnVehicle(FVector::ZeroVector, {});
    const UDamageType& damageType = *UDamageType::StaticClass()->GetDefaultObject<UDamageType>();
    vehicle->FellOutOfWorld(damageType);
    // Kept for comparison: a second call that armed the timer again would leave a different handle
    // in the member.
    const FTimerHandle first = vehicle->m_fallOutDestructionTimer;
    world.World->Tick(LEVELTICK_All, 0.2f);
    vehicle->FellOutOfWorld(damageType);
    EXPECT_EQ(vehicle->m_fallOutDestructionTimer, first);
    EXPECT_FALSE(vehicle->IsPendingKillPending());
    world.World->Tick(LEVELTICK_All, 0.2f);
    world.World->Tick(LEVELTICK_All, 0.2f);
    // Still alive after 0.2 s and gone by 0.6 s, counted from the first call; those two checks
    // bracket the delay. A much longer delay would need more ticks here.
    EXPECT_TRUE(vehicle->IsPendingKillPending());
}

TEST(QVehicleTest, SetSimulatedFalseFreezesTheChassisAndLeavesTheVehicleManager)
{
    FVehicleWorld world("VehicleSimulated");
    world.AddBox(FVector(0, 0, -50), FVector(5000, 5000, 50));
    AQVehicle* vehicle = world.SpawnVehicle(FVector(0, 0, 10), FourWheels, true);
    // One second of frames, enough for the physics vehicle to be created and for the chassis to
    // settle from its drop of 10.
    for (int32 i = 0; i < 30; ++i) world.World->Tick(LEVELTICK_All, 1.0f / 30.0f);
    FPhysScene& scene = *world.World->GetPhysicsScene();
    FPhysVehicle* physVehicle = vehicle->m_vehicleMovement->GetPhysicsVehicle();
    ASSERT_NE(physVehicle, nullptr);
    EXPECT_TRUE(scene.HasVehicle(physVehicle));
    // what the net layer sends with its transform while it simulates
    EXPECT_TRUE(FActorReplicationFrame::SendsPhysics(vehicle->GetClass()));
    EXPECT_TRUE(FActorReplicationFrame::CapturePhysics(vehicle).bRepPhysics);

    // true on a simulating vehicle only notes the place
    vehicle->SetSimulated(true);
    EXPECT_TRUE(vehicle->VehicleMesh->IsSimulatingPhysics());
    EXPECT_EQ(FVector(vehicle->m_simStateParams.m_deactivationTargetLocation), vehicle->GetActorLocation());

    vehicle->SetSimulated(false);
    EXPECT_FALSE(vehicle->VehicleMesh->IsSimulatingPhysics());
    // The vehicle has left the scene's list, but the object behind physVehicle is kept; the same
    // pointer is expected back in the list further down.
    EXPECT_FALSE(scene.HasVehicle(physVehicle));
    EXPECT_FALSE(vehicle->m_simStateParams.m_currentSimulationState);
    const FVector parked = vehicle->GetActorLocation();
    for (int32 i = 0; i < 10; ++i) world.World->Tick(LEVELTICK_All, 1.0f / 30.0f);
    // Exact equality over ten frames: gravity would have moved a body that was still simulating.
    EXPECT_EQ(vehicle->GetActorLocation(), parked);

    vehicle->SetSimulated(true);
    // Registers the same physics vehicle again rather than a rebuilt one, so pointers to it stay
    // good across a freeze.
    EXPECT_TRUE(scene.HasVehicle(physVehicle));
    EXPECT_TRUE(vehicle->VehicleMesh->IsSimulatingPhysics());
}

TEST(QVehicleTest, SetErrorCorrectionValueTakesKnownKeysInAnyCase)
{
    FVehicleWorld world("VehicleErrorCorrection");
    AQVehicle* vehicle = world.SpawnVehicle(FVector::ZeroVector, {});
    // A lower-case key has to reach the same field as an upper-case one. The return value says
    // whether the value was taken.
    EXPECT_TRUE(vehicle->SetErrorCorrectionValue("ldts", 10.0f));
    EXPECT_EQ(vehicle->m_physicsErrorCorrection.LinearDeltaThresholdSq, 10.0f);
    EXPECT_FALSE(vehicle->SetErrorCorrectionValue("XYZ", 3.0f));
    // ADT is a known key, so it is the value that is refused here. The next line shows the
    // threshold still at its default of 0.6283185 rad, which is 36 degrees.
    EXPECT_FALSE(vehicle->SetErrorCorrectionValue("ADT", NAN));
    EXPECT_FLOAT_EQ(vehicle->m_physicsErrorCorrection.AngularDeltaThreshold, 0.6283185f);
}

// ApplyRigidBodyState is called here by hand; on a client the received body state calls it.
TEST(QVehicleTest, ReceivedBodyStatesCorrectTheChassisByTheErrorCorrectionTable)
{
    FVehicleWorld world("VehicleCorrection");
    // Without gravity or ground, the velocities read back below come from the test's own setters
    // and from the applied state.
    world.World->GetPhysicsScene()->SetGravityZ(0.0f);
    AQVehicle* vehicle = world.SpawnVehicle(FVector(0, 0, 1000), {}, true);
    FPhysScene& scene = *world.World->GetPhysicsScene();
    const FPhysicsBodyHandle body = vehicle->VehicleMesh->GetBodyHandle();
    ASSERT_TRUE(scene.IsSimulatingPhysics(body));
    const FTransform start = scene.GetBodyTransform(body);
    // the state names the actor's place; the chassis body sits at its bone above it
    const FVector actorStart = vehicle->GetActorLocation();
    // If the two origins coincided, the cases below could not tell whether the state's position
    // was taken for the actor's place or for the body's.
    ASSERT_GT(start.GetLocation().Z - actorStart.Z, 1.0f) << "the body is at its bone, not at the actor's origin";

    struct FCase
    {
        const char* Name;
        FVector Offset;
        float SpeedNow;  // the local body's speed along X
        float TurnRadians;
        // True where the body itself is moved onto the state; false where it stays put and is
        // steered there through its velocity.
        bool bSnaps;
        FVector ExpectedLinear;
        float ExpectedAngularDeg;  // about Z
    };
    const FVector target(100, 0, 0);
    // At speed 50 an offset of 3 snaps and one of 2 does not, while at speed 0.4 the same 2 units
    // snap. Without a snap the offset is added to the received velocity, 100 + 2 = 102 along X;
    // with a snap the velocity is the received 100. A turn of 0.1 rad is 5.73 degrees, and nine
    // tenths of it, 5.16 degrees a second, becomes spin. A turn of 0.7 rad exceeds the 0.628
    // threshold, so it is made by a snap or not at all.
    const FCase cases[] = {
        {"3 units off snaps", FVector(3, 0, 0), 50.0f, 0.0f, true, target, 0.0f},
        {"2 units off moving fixes", FVector(2, 0, 0), 50.0f, 0.0f, false, target + FVector(2, 0, 0), 0.0f},
        {"2 units off too slow snaps", FVector(2, 0, 0), 0.4f, 0.0f, true, target, 0.0f},
        {"0.1 rad turns", FVector(2, 0, 0), 50.0f, 0.1f, false, target + FVector(2, 0, 0), 0.1f * 57.29578f * 0.9f},
        {"0.7 rad only with a snap", FVector(2, 0, 0), 50.0f, 0.7f, false, target + FVector(2, 0, 0), 0.0f},
        {"0.7 rad snapping", FVector(3, 0, 0), 50.0f, 0.7f, true, target, 0.0f},
    };
    for (const FCase& c : cases)
    {
        // Earlier cases may have moved, turned or spun the body, so place and both velocities are
        // put back before each state is applied.
        scene.SetBodyTransform(body, start, ETeleportType::TeleportPhysics);
        scene.SetLinearVelocity(body, FVector(c.SpeedNow, 0, 0));
        scene.SetAngularVelocityInRadians(body, FVector::ZeroVector);
        FQVehicleRigidBodyState state;
        state.Position = actorStart + c.Offset;
        // The turn is applied on top of the starting rotation, so the angle between the state and
        // the body is exactly TurnRadians.
        state.Quaternion = FQuat(FVector::UpVector, c.TurnRadians) * start.GetRotation();
        state.LinVel = target;
        vehicle->ApplyRigidBodyState(state);
        const FTransform now = scene.GetBodyTransform(body);
        // After a snap the body stands at its own start plus the offset, still at bone height
        // above the named position. Landing on state.Position itself would sink it by 70.
        EXPECT_TRUE(now.GetLocation().Equals(c.bSnaps ? start.GetLocation() + c.Offset : start.GetLocation(), 0.01f)) << c.Name;
        const float turned = FMath::RadiansToDegrees(now.GetRotation().AngularDistance(start.GetRotation()));
        EXPECT_NEAR(turned, c.bSnaps ? FMath::RadiansToDegrees(c.TurnRadians) : 0.0f, 0.05f) << c.Name;
        EXPECT_TRUE(scene.GetLinearVelocity(body).Equals(c.ExpectedLinear, 0.01f)) << c.Name;
        EXPECT_NEAR(FMath::RadiansToDegrees(scene.GetAngularVelocityInRadians(body).Z), c.ExpectedAngularDeg, 0.01f) << c.Name;
        // The interpolation target is recorded whether or not the body snapped, and it holds the
        // actor's position, not the body's.
        EXPECT_TRUE(vehicle->HasStateBit(QVSB_HasInterpolationTarget)) << c.Name;
        EXPECT_TRUE(vehicle->m_interpTargetLocation.Equals(state.Position, 0.01f)) << c.Name;
    }

    // a zero quaternion warns and changes nothing
    scene.SetBodyTransform(body, start, ETeleportType::TeleportPhysics);
    scene.SetLinearVelocity(body, FVector(50, 0, 0));
    FQVehicleRigidBodyState zero;
    // Thirty units off and a velocity of 500: had this state been applied, it would have snapped
    // and sped up the body, so the checks below could not pass by chance.
    zero.Position = start.GetLocation() + FVector(30, 0, 0);
    zero.Quaternion = FQuat(0, 0, 0, 0);
    zero.LinVel = FVector(500, 0, 0);
    FLogCapture log;
    vehicle->ApplyRigidBodyState(zero);
    EXPECT_TRUE(log.Contains("Invalid zero quaternion set for body."));
    EXPECT_TRUE(scene.GetBodyTransform(body).GetLocation().Equals(start.GetLocation(), 0.01f));
    EXPECT_TRUE(scene.GetLinearVelocity(body).Equals(FVector(50, 0, 0), 0.01f));
    FQVehicleRigidBodyState stretched = zero;
    // This has a clear direction, the identity, but length 2. It is refused like the zero one, not
    // normalised and used.
    stretched.Quaternion = FQuat(0, 0, 0, 2);
    vehicle->ApplyRigidBodyState(stretched);
    EXPECT_TRUE(log.Contains("with non-unit magnitude detected."));
    EXPECT_TRUE(scene.GetLinearVelocity(body).Equals(FVector(50, 0, 0), 0.01f));
    // parked, nothing replicated moves here
    EXPECT_FALSE(FActorReplicationFrame::CapturePhysics(vehicle).bRepPhysics && !vehicle->m_simStateParams.m_currentSimulationState);
}

TEST(QVehicleTest, PlaceOnGroundMovesTheBodyOfAVehicleAlreadyRolling)
{
    FVehicleWorld world("VehiclePlaceRolling");
    world.AddBox(FVector(0, 0, -50), FVector(5000, 5000, 50));
    AQVehicle* vehicle = world.SpawnVehicle(FVector(0, 0, 10), FourWheels, true);
    for (int32 i = 0; i < 30; ++i) world.World->Tick(LEVELTICK_All, 1.0f / 30.0f);
    FPhysScene& scene = *world.World->GetPhysicsScene();
    const FPhysicsBodyHandle body = vehicle->VehicleMesh->GetBodyHandle();
    ASSERT_TRUE(scene.IsSimulatingPhysics(body));
    scene.SetLinearVelocity(body, FVector(300, 0, 0));
    // A frame with the new speed makes the vehicle really roll; at 300 units a second it covers
    // about 10 units.
    world.World->Tick(LEVELTICK_All, 1.0f / 30.0f);

    vehicle->PlaceOnGround(FVector(2000, 1000, 0), FRotator(0, 45, 0), false);
    // Read from the physics body before any tick. Moving just the actor would leave the body
    // behind, and the next step would pull the vehicle back to it.
    const FVector placed = scene.GetBodyTransform(body).GetLocation();
    EXPECT_NEAR(placed.X, 2000.0f, 1.0f);
    EXPECT_NEAR(placed.Y, 1000.0f, 1.0f);
    EXPECT_NEAR(FRotator(scene.GetBodyTransform(body).GetRotation()).Yaw, 45.0f, 0.5f);
    // physics carries it on from there, not back to where it rolled
    world.World->Tick(LEVELTICK_All, 1.0f / 30.0f);
    // A frame at 300 units a second is worth about 10, so a limit of 30 allows it to keep rolling.
    // The old place is more than 2000 away and would fail.
    EXPECT_LT(FVector::Dist2D(vehicle->GetActorLocation(), FVector(2000, 1000, 0)), 30.0f);
    EXPECT_NEAR(vehicle->GetActorRotation().Yaw, 45.0f, 2.0f);
}

TEST(QVehicleTest, DrawVehicleDebugWritesTheDriveLinesAndTheSlipGraphsOfTheTelemetryVehicle)
{
    FVehicleWorld world("VehicleDebugDraw");
    world.AddBox(FVector(0, 0, -50), FVector(5000, 5000, 50));
    UCanvas* canvas = NewObject<UCanvas>();
    canvas->Init(800, 600, nullptr);
    float yl = 0.0f;
    float y = 10.0f;

    // no physics vehicle yet (no wheels): nothing at all
    AQVehicle* bare = world.SpawnVehicle(FVector(5000, 0, 10), {});
    world.World->Tick(LEVELTICK_All, 1.0f / 30.0f);
    bare->m_vehicleMovement->DrawVehicleDebug(canvas, yl, y);
    // Without a physics vehicle the call neither draws nor advances y, so text drawn after it
    // starts where it would have anyway.
    EXPECT_TRUE(canvas->GetDrawList().IsEmpty());
    EXPECT_EQ(y, 10.0f);

    AQVehicle* vehicle = world.SpawnVehicle(FVector(0, 0, 10), FourWheels, true);
    for (int32 i = 0; i < 10; ++i) world.World->Tick(LEVELTICK_All, 1.0f / 30.0f);
    UQVehicleMovementComponent* movement = vehicle->m_vehicleMovement;
    FPhysVehicle* physVehicle = movement->GetPhysicsVehicle();
    ASSERT_NE(physVehicle, nullptr);
    FPhysScene& scene = *world.World->GetPhysicsScene();
    // Telemetry is off until a vehicle with physics is drawn; the call for the wheel-less vehicle
    // above did not claim it.
    EXPECT_EQ(scene.GetVehicleTelemetry(), nullptr);

    // the first call makes it the telemetry vehicle; nothing recorded yet, so lines only
    movement->DrawVehicleDebug(canvas, yl, y);
    EXPECT_EQ(scene.GetVehicleTelemetry(), physVehicle);
    const TArray<FString> lines = canvas->GetDrawnTexts();
    // Has to be an ASSERT, because the lines below index the array up to 7.
    ASSERT_EQ(lines.Num(), 8);
    EXPECT_TRUE(lines[0].EndsWith(FString::Printf("  Max Gear Speed: %d  Top Speed: %d",
                                                  static_cast<int32>(movement->GetMaxSpeedForGear(movement->GetTargetGear())),
                                                  static_cast<int32>(movement->GetMaxSpeedForGear(0)))))
        << *lines[0];
    EXPECT_EQ(lines[1], FString::Printf("RPM : %d  Max RPM: %d", static_cast<int32>(movement->GetEngineRotationSpeed()),
                                        static_cast<int32>(movement->MaxEngineRPM)));
    EXPECT_EQ(lines[4], FString::Printf("Brake: %f", movement->BrakeInput));
    EXPECT_EQ(lines[5], "Handbrake: 1.000000");  // parked
    EXPECT_EQ(lines[7], FString::Printf("Unreal Mass: %.2f  PhysX Mass %.2f", movement->Mass, physVehicle->GetChassisMass()));
    // The call fills yl with the height of a line and moves y down by one line for each of the
    // eight texts.
    EXPECT_FLOAT_EQ(y, 10.0f + 8.0f * yl);

    // a step records each wheel's two slips; the graphs go to the bottom of the canvas
    world.World->Tick(LEVELTICK_All, 1.0f / 30.0f);
    // Four wheels with two slips each make eight channels.
    ASSERT_EQ(scene.GetVehicleTelemetryData().Num(), 8);
    canvas->ClearDrawList();
    y = 10.0f;
    movement->DrawVehicleDebug(canvas, yl, y);
    int32 longitudinal = 0;
    int32 lateral = 0;
    for (const FString& text : canvas->GetDrawnTexts())
    {
        // A comparison adds 1 or 0, so the sums count the graph titles among the other texts.
        longitudinal += text == "Longitudinal Tire Slip";
        lateral += text == "Lateral Tire Slip";
    }
    EXPECT_EQ(longitudinal, 4);
    EXPECT_EQ(lateral, 4);
    // The graphs start 100 above the bottom of the 600-high canvas, are 100 tall and are followed
    // by one line, so y ends at 600 + yl. It is set from the canvas height here, not carried on
    // from the text lines.
    EXPECT_FLOAT_EQ(y, 600.0f - 100.0f + 100.0f + yl);

    // the record keeps the last samples only, and forgets a vehicle that went
    for (int32 i = 0; i < FPhysScene::VehicleTelemetrySamples + 10; ++i) world.World->Tick(LEVELTICK_All, 1.0f / 30.0f);
    for (const TArray<float>& channel : scene.GetVehicleTelemetryData()) EXPECT_EQ(channel.Num(), FPhysScene::VehicleTelemetrySamples);
    vehicle->Destroy();
    world.World->Tick(LEVELTICK_All, 1.0f / 30.0f);
    // The scene has to let go of the pointer once the vehicle is gone, or it would go on recording
    // a physics vehicle that no longer exists.
    EXPECT_EQ(scene.GetVehicleTelemetry(), nullptr);
    EXPECT_TRUE(scene.GetVehicleTelemetryData().IsEmpty());
}
