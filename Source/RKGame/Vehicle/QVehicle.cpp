#include "Vehicle/QVehicle.h"

#include "Components/SkeletalMeshComponent.h"

IMPLEMENT_CLASS(AQVehicle, "/Script/RKGame", CLASS_None)

AQVehicle::AQVehicle(const FObjectInitializer& init) : Super(init)
{
    VehicleMesh = CreateDefaultSubobject<USkeletalMeshComponent>("VehicleMesh");
    RootComponent = VehicleMesh;
}

void AQVehicle::DeclareReflection(FClassBuilder& c)
{
    c.Property("VehicleMesh", &AQVehicle::VehicleMesh);
}
