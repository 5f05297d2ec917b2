// The ground material under each wheel, from the level's geometry (named by content path in the map)
// through the wheel raycast to the wheel objects of the movement component.
#include "Components/BoxComponent.h"
#include "Core/Logging/LogCapture.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/Components/ComponentTestClasses.h"
#include "Engine/Level.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "GameFramework/Pawn.h"
#include "Physics/CollisionProfile.h"
#include "Physics/PhysScene.h"
#include "Physics/PhysicalMaterial.h"
#include "TestUtilities/ContentTestFixture.h"
#include "Vehicles/VehicleWheel.h"
#include "Vehicles/WheeledVehicleMovementComponent4W.h"

#include "Engine/Physics/WheeledVehicleTestPawn.h"

#include <gtest/gtest.h>


namespace WheeledVehicleGroundMaterialTest
{
constexpr const char* AsphaltPath = "/Game/Physics/PM_TestAsphalt";
constexpr const char* MudPath = "/Game/Physics/PM_TestMud";

class FGroundMaterialTest : public FContentTestFixture
{
protected:
    void SetUp() override
    {
        FContentTestFixture::SetUp();
        WriteAsset(AsphaltPath, R"({"type": "Object", "class": "/Script/Engine.PhysicalMaterial", "properties": {"Friction": "0.8"}})");
        WriteAsset(MudPath, R"({"type": "Object", "class": "/Script/Engine.PhysicalMaterial", "properties": {"Friction": "0.6"}})");
    }

    // A box of the level's geometry, its material named as a map names it.
    static void AddGround(FCollisionTestWorld& world, const FVector& center, const FVector& extent, const char* name, const char* material)
    {
        FWorldGeometryShape shape;
        shape.Type = EWorldGeometryType::Box;
        shape.Transform = FTransform(center);
        shape.BoxExtent = extent;
        shape.Name = FName(name);
        if (material) shape.PhysMaterial = FName(material);
        world->PersistentLevel->StaticGeometry.Add(shape);
    }
};
}
using WheeledVehicleGroundMaterialTest::AsphaltPath;
using WheeledVehicleGroundMaterialTest::FGroundMaterialTest;
using WheeledVehicleGroundMaterialTest::MudPath;

TEST_F(FGroundMaterialTest, EachWheelReportsTheMaterialItRollsOnFrontWheelsFirst)
{
    FCollisionTestWorld world("GroundMaterialDrive");
    // asphalt up to x = 1000, mud beyond; both tops at z = 0
    AddGround(world, FVector(-4000, 0, -50), FVector(5000, 2000, 50), "Asphalt", AsphaltPath);
    AddGround(world, FVector(6000, 0, -50), FVector(5000, 2000, 50), "Mud", MudPath);
    AWheeledVehicleTestPawn* car = world.Spawn<AWheeledVehicleTestPawn>(FVector(0, 0, 80));
    car->Chassis->SetSimulatePhysics(true);
    world.TickSeconds(1.f);

    UPhysicalMaterial* asphalt = LoadObject<UPhysicalMaterial>(nullptr, AsphaltPath);
    UPhysicalMaterial* mud = LoadObject<UPhysicalMaterial>(nullptr, MudPath);
    ASSERT_NE(asphalt, nullptr);
    ASSERT_NE(mud, nullptr);
    UWheeledVehicleMovementComponent4W* movement = car->Movement;
    ASSERT_EQ(movement->Wheels.Num(), 4);
    for (UVehicleWheel* wheel : movement->Wheels)
    {
        EXPECT_TRUE(wheel->bInContact);
        EXPECT_EQ(wheel->GetContactSurfaceMaterial(), asphalt);
    }

    // the level's bodies hold the materials they use, so a collection keeps them (the wheels' own
    // references are dropped first)
    for (UVehicleWheel* wheel : movement->Wheels) wheel->SetContactSurfaceMaterial(nullptr);
    const TWeakObjectPtr<UPhysicalMaterial> heldAsphalt(asphalt), heldMud(mud);
    CollectGarbage();
    EXPECT_TRUE(heldAsphalt.IsValid());
    EXPECT_TRUE(heldMud.IsValid());
    world.TickSeconds(1.f / 30.f);
    EXPECT_EQ(movement->Wheels[0]->GetContactSurfaceMaterial(), asphalt);

    // drive over the border: when the front wheels are past it and the rear ones are not, they differ
    movement->SetThrottleInput(0.6f);
    bool sawSplit = false;
    for (int32 frame = 0; frame < 30 * 10 && car->GetActorLocation().X < 1400.f; ++frame)
    {
        world.TickSeconds(1.f / 30.f);
        const float x = car->GetActorLocation().X;
        // the front axle is 130 ahead of the centre, the rear one 130 behind
        if (x > 1000.f - 130.f + 20.f && x < 1000.f + 130.f - 20.f)
        {
            sawSplit = true;
            EXPECT_EQ(movement->Wheels[0]->GetContactSurfaceMaterial(), mud) << "x " << x;
            EXPECT_EQ(movement->Wheels[1]->GetContactSurfaceMaterial(), mud) << "x " << x;
            EXPECT_EQ(movement->Wheels[2]->GetContactSurfaceMaterial(), asphalt) << "x " << x;
            EXPECT_EQ(movement->Wheels[3]->GetContactSurfaceMaterial(), asphalt) << "x " << x;
        }
    }
    EXPECT_TRUE(sawSplit);
    ASSERT_GT(car->GetActorLocation().X, 1300.f);
    for (UVehicleWheel* wheel : movement->Wheels) EXPECT_EQ(wheel->GetContactSurfaceMaterial(), mud);
}

TEST_F(FGroundMaterialTest, GroundWithoutAMaterialAndWheelsInTheAirReportNone)
{
    FCollisionTestWorld world("GroundMaterialNone");
    AddGround(world, FVector(0, 0, -50), FVector(5000, 5000, 50), "Plain", nullptr);
    AWheeledVehicleTestPawn* car = world.Spawn<AWheeledVehicleTestPawn>(FVector(0, 0, 80));
    car->Chassis->SetSimulatePhysics(true);
    world.TickSeconds(1.f);
    for (UVehicleWheel* wheel : car->Movement->Wheels)
    {
        EXPECT_TRUE(wheel->bInContact);
        EXPECT_EQ(wheel->GetContactSurfaceMaterial(), nullptr);
    }

    // a car falling from high up touches nothing: a material set before is cleared by the readings
    FCollisionTestWorld air("GroundMaterialAir");
    AddGround(air, FVector(0, 0, -50), FVector(5000, 5000, 50), "Asphalt", AsphaltPath);
    AWheeledVehicleTestPawn* falling = air.Spawn<AWheeledVehicleTestPawn>(FVector(0, 0, 3000));
    falling->Chassis->SetSimulatePhysics(true);
    air.TickSeconds(1.f / 30.f);
    for (UVehicleWheel* wheel : falling->Movement->Wheels) wheel->SetContactSurfaceMaterial(LoadObject<UPhysicalMaterial>(nullptr, MudPath));
    air.TickSeconds(1.f / 30.f);
    for (UVehicleWheel* wheel : falling->Movement->Wheels)
    {
        EXPECT_FALSE(wheel->bInContact);
        EXPECT_EQ(wheel->GetContactSurfaceMaterial(), nullptr);
    }
}

TEST_F(FGroundMaterialTest, GeometryMaterialsReachTracesAndAMissingOneIsLoggedAndLeftDefault)
{
    FLogCapture capture;
    FCollisionTestWorld world("GroundMaterialTrace");
    AddGround(world, FVector(-1000, 0, -50), FVector(500, 500, 50), "Asphalt", AsphaltPath);
    AddGround(world, FVector(1000, 0, -50), FVector(500, 500, 50), "Nowhere", "/Game/Physics/PM_TestNowhere");
    world.TickSeconds(1.f / 30.f);

    FCollisionQueryParams params(FName("GroundMaterial"), false);
    params.bReturnPhysicalMaterial = true;
    FHitResult hit;
    ASSERT_TRUE(world->LineTraceSingleByChannel(hit, FVector(-1000, 0, 100), FVector(-1000, 0, -100), ECC_Visibility, params));
    EXPECT_EQ(hit.PhysMaterial.Get(), LoadObject<UPhysicalMaterial>(nullptr, AsphaltPath));
    EXPECT_FLOAT_EQ(hit.PhysMaterial->Friction, 0.8f);

    // the shape with a material that does not load is still ground, of the default material
    ASSERT_TRUE(world->LineTraceSingleByChannel(hit, FVector(1000, 0, 100), FVector(1000, 0, -100), ECC_Visibility, params));
    EXPECT_NEAR(hit.ImpactPoint.Z, 0.f, 0.5f);
    EXPECT_FALSE(hit.PhysMaterial.IsValid());
    EXPECT_EQ(capture.Count("names physical material '/Game/Physics/PM_TestNowhere', which does not load", "LogWorldCollision", ELogVerbosity::Warning), 1);
}
