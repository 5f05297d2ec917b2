#include "Vehicle/QVehicle.h"

#include "Components/SkeletalMeshComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "QPlayerController.h"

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

AQPlayerController* AQVehicle::GetControllingPlayerController() const
{
    return Cast<AQPlayerController>(GetController());
}

bool AQVehicle::ServerLeaveVehicle_Validate(APawn* pawn)
{
    return pawn != nullptr;
}

void AQVehicle::ServerLeaveVehicle_Implementation(APawn* pawn)
{
    AQPawnPlayer* player = Cast<AQPawnPlayer>(pawn);
    if (!player || player->m_vehicleDriving.Get() != this) return;
    player->m_vehicleDriving.Reset();
    ++m_leaveRequests;
}
