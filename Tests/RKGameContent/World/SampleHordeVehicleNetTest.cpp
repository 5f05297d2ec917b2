// The sample car on the horde map, a dedicated server with two headless clients: parked, it hurts
// no walker it stands against; driven into a walker, it hurts the walker and takes a little itself,
// through its armour, and both clients see the armour it lost.
#include "Components/CapsuleComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Pawn/Component/QHealthComponent.h"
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

// Possess and StartDriving stand in for taking the driver seat; the walker's capsule is opened to
// the car's overlap by hand.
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
    walker->SetActorLocation(car->GetActorLocation() + FVector(200.0f, 0.0f, 90.0f));
    const float walkerHealth = HealthOf(walker);
    TickFrames(10);
    EXPECT_FLOAT_EQ(HealthOf(walker), walkerHealth) << "a parked car hurts nobody by overlap";
    EXPECT_FLOAT_EQ(car->GetArmor(), 150.0f);

    // driven at the walker, who stands still 700 ahead (held in place: he would roam off the road).
    // His capsule is opened to the car's overlap by hand: AI capsules block vehicles and make no
    // overlaps as the AI pawn sets them up.
    const FVector standing = car->GetActorLocation() + FVector(700.0f, 0.0f, 90.0f);
    walker->SetActorLocation(standing);
    UCapsuleComponent* capsule = walker->GetCapsuleComponent();
    capsule->SetCollisionResponseToChannel(ECC_Vehicle, ECR_Overlap);
    capsule->bGenerateOverlapEvents = true;
    ServerPlayer(0)->Possess(car);
    car->StartDriving();
    TickFrames(5);
    ABP_SampleVehicle* own = SeenBy(0, car);
    ASSERT_NE(own, nullptr);
    own->m_vehicleMovement->ResumeVehicle();
    own->m_vehicleMovement->SetThrottleInput(1.0f);
    for (int32 frame = 0; frame < 240 && car->GetArmor() == 150.0f; ++frame)
    {
        if (!walker->IsDead()) walker->SetActorLocation(standing);
        TickFrames(1);
    }
    EXPECT_LT(HealthOf(walker), walkerHealth) << "the walker was hit";
    EXPECT_TRUE(walker->IsDead()) << "100 damage is more than a walker's " << walkerHealth;
    EXPECT_NEAR(car->GetArmor(), 148.0f, 1e-3f) << "the car took 2 through its armour";
    EXPECT_FLOAT_EQ(car->GetHealth(), 100.0f);
    TickFrames(5);
    for (int32 client = 0; client < 2; ++client)
    {
        ABP_SampleVehicle* copy = SeenBy(client, car);
        ASSERT_NE(copy, nullptr) << client;
        EXPECT_NEAR(copy->GetArmor(), car->GetArmor(), 1e-3f) << client;
    }
}
}
