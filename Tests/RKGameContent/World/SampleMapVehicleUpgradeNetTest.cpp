// The sample map's car and its upgrades on a dedicated server with two headless clients: the default
// bull bar is on from the start everywhere with its armour; a client's mount of the sport kit goes
// through the server, which takes it only once the player bought it, and the id list brings both
// clients the same parts; torque, mass and wheels change on the physics vehicle.
#include "Components/StaticMeshComponent.h"
#include "Physics/PhysVehicle.h"
#include "TestUtilities/SampleMapNetFixture.h"
#include "Vehicle/QVehicleMovementComponent.h"
#include "Vehicles/BP_SampleVehicle.h"

#include <gtest/gtest.h>

namespace
{
class SampleMapVehicleUpgradeNetTest : public FSampleMapNetTest
{
protected:
    ABP_SampleVehicle* ServerVehicle() const
    {
        TArray<ABP_SampleVehicle*> vehicles;
        ServerWorld()->GetActorsOfClass(vehicles);
        return vehicles.Num() == 1 ? vehicles[0] : nullptr;
    }
    static TArray<UClass*> WheelClasses(const AQVehicle& vehicle)
    {
        TArray<UClass*> classes;
        for (const UVehicleWheel* wheel : vehicle.m_vehicleMovement->Wheels) classes.Add(wheel ? wheel->GetClass() : nullptr);
        return classes;
    }
    static int32 PartMeshes(const AQVehicle& vehicle)
    {
        TArray<UStaticMeshComponent*> meshes;
        return vehicle.GetAllAttachedUpgradeMeshes(meshes);
    }
};

// Possess stands in for taking the driver seat (the caller must be in or by the vehicle).
TEST_F(SampleMapVehicleUpgradeNetTest, ABoughtSportKitMountsThroughTheServerAndBothClientsMountItToo)
{
    StartPlayers(2);
    ABP_SampleVehicle* vehicle = ServerVehicle();
    ASSERT_NE(vehicle, nullptr);
    TickFrames(20);
    const FQVehicleUpgradeBaseData* base = QVehicleUpgradeTables::FindBaseData(vehicle->GetClass());
    ASSERT_NE(base, nullptr);
    UQVehicleMovementComponent* movement = vehicle->m_vehicleMovement;
    ASSERT_NE(movement->GetPhysicsVehicle(), nullptr);
    const float baseMass = movement->GetPhysicsVehicle()->GetChassisMass();
    EXPECT_NEAR(baseMass, base->m_mass, 0.5f);

    // the default bull bar: armour 150, refilled; its part on every machine
    EXPECT_EQ(vehicle->m_mountedUpgradeIdsRep.GetIds(), TArray<FName>{FName("SampleBullBar")});
    EXPECT_FLOAT_EQ(vehicle->GetMaxArmor(), 150.0f);
    EXPECT_FLOAT_EQ(vehicle->GetArmor(), 150.0f);
    EXPECT_EQ(PartMeshes(*vehicle), 1);
    for (int32 client = 0; client < 2; ++client)
    {
        ABP_SampleVehicle* copy = SeenBy(client, vehicle);
        ASSERT_NE(copy, nullptr) << client;
        EXPECT_TRUE(copy->IsUpgradeGroupMounted(FName("SampleBullBar"))) << client;
        EXPECT_EQ(PartMeshes(*copy), 1) << client;
        EXPECT_FLOAT_EQ(copy->GetArmor(), 150.0f) << client;
    }

    ServerPlayer(0)->Possess(vehicle);
    TickFrames(5);
    ABP_SampleVehicle* own = SeenBy(0, vehicle);
    ASSERT_NE(own, nullptr);
    // not bought: refused, nothing changes anywhere
    own->MountUpgradeGroup(FName("SampleSportKit"));
    EXPECT_FALSE(own->IsUpgradeGroupMounted(FName("SampleSportKit"))) << "the client waits for the server's list";
    TickFrames(10);
    EXPECT_FALSE(vehicle->IsUpgradeGroupMounted(FName("SampleSportKit")));
    EXPECT_EQ(CountRefusals("LogQPlayerController", "ServerVehicleMountUpgradeGroup", "the player bought none"), 1);

    // bought for the map's vehicle class (the content class of the car)
    OwnPlayer(0)->AddVehicleUpgradePurchase(FName("SampleSportKit"), own->GetClass());
    TickFrames(5);
    own->MountUpgradeGroup(FName("SampleSportKit"));
    TickFrames(10);
    const TArray<FName> ids = {FName("SampleBullBar"), FName("SampleSportKit")};
    EXPECT_EQ(vehicle->m_mountedUpgradeIdsRep.GetIds(), ids);
    // means over the two: torque (1 + 1.2) / 2, mass + 50, armour (1.5 + 1) / 2
    EXPECT_FLOAT_EQ(movement->EngineSetup.PeakTorque, base->m_peakTorque * 1.1f);
    EXPECT_FLOAT_EQ(movement->Mass, base->m_mass + 50.0f);
    EXPECT_NEAR(movement->GetPhysicsVehicle()->GetChassisMass(), baseMass + 50.0f, 0.5f);
    EXPECT_FLOAT_EQ(vehicle->GetMaxArmor(), 125.0f);
    const TArray<UClass*> sport = {UBP_SampleVehicleSportFrontWheel::StaticClass(), UBP_SampleVehicleSportFrontWheel::StaticClass(),
                                   UBP_SampleVehicleSportRearWheel::StaticClass(), UBP_SampleVehicleSportRearWheel::StaticClass()};
    EXPECT_EQ(WheelClasses(*vehicle), sport);
    for (int32 client = 0; client < 2; ++client)
    {
        ABP_SampleVehicle* copy = SeenBy(client, vehicle);
        EXPECT_EQ(copy->m_mountedUpgradeIdsRep.GetIds(), ids) << client;
        EXPECT_TRUE(copy->IsUpgradeGroupMounted(FName("SampleSportKit"))) << client;
        EXPECT_EQ(WheelClasses(*copy), sport) << client;
        EXPECT_FLOAT_EQ(copy->m_vehicleMovement->EngineSetup.PeakTorque, base->m_peakTorque * 1.1f) << client;
        EXPECT_EQ(PartMeshes(*copy), 1) << client;
    }

    // with the bull bar off, the kit alone: torque 1.2, armour back to the base 100
    own->UnmountUpgradeGroup(FName("SampleBullBar"));
    TickFrames(10);
    EXPECT_FLOAT_EQ(movement->EngineSetup.PeakTorque, base->m_peakTorque * 1.2f);
    EXPECT_FLOAT_EQ(vehicle->GetMaxArmor(), 100.0f);
    for (int32 client = 0; client < 2; ++client)
    {
        ABP_SampleVehicle* copy = SeenBy(client, vehicle);
        EXPECT_FALSE(copy->IsUpgradeGroupMounted(FName("SampleBullBar"))) << client;
        EXPECT_EQ(PartMeshes(*copy), 0) << client;
        EXPECT_FLOAT_EQ(copy->GetMaxArmor(), 100.0f) << client;
    }
}
}
