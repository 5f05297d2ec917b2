// The sample car on the horde map, a dedicated server with two headless clients: parked, it hurts
// no walker it stands against; driven into a walker, it hurts the walker and takes a little itself,
// through its armour, and both clients see the armour it lost.
#include "Components/CapsuleComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Pawn/Component/QHealthComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "Components/QStabilityComponent.h"
#include "SampleHordeNetFixture.h"
#include "Vehicle/QVehicleMovementComponent.h"
#include "Vehicles/BP_SampleVehicle.h"

#include <gtest/gtest.h>

namespace
{
class SampleHordeVehicleNetTest : public FSampleHordeNetTest
{
protected:
    ABP_SampleVehicle* SpawnCar(const FVector& at, const FRotator& facing)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        UClass* car = LoadObject<UClass>(nullptr, "/Game/Blueprints/Vehicles/BP_SampleVehicle.BP_SampleVehicle_C");
        if (!car) car = ABP_SampleVehicle::StaticClass();
        return Cast<ABP_SampleVehicle>(ServerWorld()->SpawnActor(car, &at, &facing, params));
    }
    static float HealthOf(const AQPawnAI* pawn)
    {
        const UQHealthComponent* health = pawn->FindComponentByClass<UQHealthComponent>();
        return health ? health->GetHealth() : 0.0f;
    }
};

// The first player takes the driver seat and his own client holds the throttle, as the axis
// binding would; the walker comes from the horde content and is only held on his spot.
TEST_F(SampleHordeVehicleNetTest, AParkedCarHurtsNobodyAndADrivenOneRunsAWalkerOverAndLosesTwoArmour)
{
    StartPlayersWithoutNests(2);
    ASSERT_NE(ServerPawn(0), nullptr);
    const FVector start = ServerPawn(0)->GetActorLocation() + FVector(0.0f, 600.0f, 0.0f);
    ABP_SampleVehicle* car = SpawnCar(start, FRotator::ZeroRotator);
    ASSERT_NE(car, nullptr);
    TickFrames(30);
    ASSERT_FLOAT_EQ(car->GetArmor(), 150.0f);
    EXPECT_FALSE(car->VehicleMesh->GetGenerateOverlapEvents()) << "parked: no overlaps";

    // a walker right at the parked car's front
    AQPawnAI* walker = SpawnThroughTheAIWorld(QET_Walker, car->GetActorLocation() + FVector(700.0f, 0.0f, 0.0f), FRotator(0.0f, 180.0f, 0.0f));
    ASSERT_NE(walker, nullptr);
    UCapsuleComponent* capsule = walker->GetCapsuleComponent();
    ASSERT_NE(capsule, nullptr);
    EXPECT_EQ(capsule->GetCollisionResponseToComponent(car->VehicleMesh), ECR_Block) << "a parked car blocks walkers";
    walker->SetActorLocation(car->GetActorLocation() + FVector(200.0f, 0.0f, 90.0f));
    const float walkerHealth = HealthOf(walker);
    TickFrames(10);
    EXPECT_FLOAT_EQ(HealthOf(walker), walkerHealth) << "a parked car hurts nobody by overlap";
    EXPECT_FLOAT_EQ(car->GetArmor(), 150.0f);

    // driven at the walker, who stands still 700 ahead (held in place: he would roam off the road)
    const FVector standing = car->GetActorLocation() + FVector(700.0f, 0.0f, 90.0f);
    walker->SetActorLocation(standing);
    AQPawnPlayer* driver = Cast<AQPawnPlayer>(ServerPawn(0));
    ASSERT_NE(driver, nullptr);
    ASSERT_TRUE(car->EnterVehicle(driver, QVS_Driver));
    EXPECT_EQ(car->GetDriver(), driver);
    EXPECT_EQ(capsule->GetCollisionResponseToComponent(car->VehicleMesh), ECR_Overlap) << "a driven car runs walkers over";
    TickFrames(5);
    ABP_SampleVehicle* own = SeenBy(0, car);
    ASSERT_NE(own, nullptr);
    own->OnMoveForward(1.0f);
    // room for the whole blow: the walker's own 100 health and stability would hide its size
    walker->FindComponentByClass<UQHealthComponent>()->SetHealth(1000.0f);
    UQStabilityComponent* stability = walker->FindComponentByClass<UQStabilityComponent>();
    ASSERT_NE(stability, nullptr);
    stability->SetStabilityLevels(1000.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    stability->IncreaseStability(1000.0f);
    ASSERT_FLOAT_EQ(stability->GetStability(), 1000.0f);
    for (int32 frame = 0; frame < 240 && car->GetArmor() == 150.0f; ++frame)
    {
        if (!walker->IsDead()) walker->SetActorLocation(standing);
        TickFrames(1);
    }
    EXPECT_FLOAT_EQ(HealthOf(walker), 900.0f) << "the walker took 100";
    EXPECT_NEAR(stability->GetStability(), 900.0f, 1.0f) << "and 100 stability";
    EXPECT_NEAR(car->GetArmor(), 148.0f, 1e-3f) << "the car took 2 through its armour";
    EXPECT_FLOAT_EQ(car->GetHealth(), 100.0f);
    TickFrames(5);
    for (int32 client = 0; client < 2; ++client)
    {
        ABP_SampleVehicle* copy = SeenBy(client, car);
        ASSERT_NE(copy, nullptr) << client;
        EXPECT_NEAR(copy->GetArmor(), car->GetArmor(), 1e-3f) << client;
    }

    // left by its driver the car is parked again
    car->LeaveVehicle(driver);
    EXPECT_EQ(car->GetDriver(), nullptr);
    EXPECT_FALSE(car->VehicleMesh->GetGenerateOverlapEvents());
    EXPECT_EQ(capsule->GetCollisionResponseToComponent(car->VehicleMesh), ECR_Block) << "a parked car blocks walkers again";
}
}
