#include "Vehicles/BP_SampleVehicle.h"

#include "Components/SkeletalMeshComponent.h"
#include "Content/NativeScriptClassRegistry.h"
#include "Engine/SkeletalMesh.h"
#include "Vehicle/QVehicleMovementComponent.h"

IMPLEMENT_CLASS(UBP_SampleVehicleFrontWheel, "/Script/RKGameContent", CLASS_None)
IMPLEMENT_CLASS(UBP_SampleVehicleRearWheel, "/Script/RKGameContent", CLASS_None)
IMPLEMENT_CLASS(ABP_SampleVehicle, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(ABP_SampleVehicle, "/Game/Blueprints/Vehicles/BP_SampleVehicle")

UBP_SampleVehicleFrontWheel::UBP_SampleVehicleFrontWheel(const FObjectInitializer& init) : Super(init)
{
    SteerAngle = 40.0f;
    bAffectedByHandbrake = false;
}

UBP_SampleVehicleRearWheel::UBP_SampleVehicleRearWheel(const FObjectInitializer& init) : Super(init)
{
    SteerAngle = 0.0f;
    bAffectedByHandbrake = true;
}

ABP_SampleVehicle::ABP_SampleVehicle(const FObjectInitializer& init) : Super(init)
{
    const struct
    {
        const char* Bone;
        bool bFront;
    } wheels[] = {{"FL_Wheel", true}, {"FR_Wheel", true}, {"RL_Wheel", false}, {"RR_Wheel", false}};
    for (const auto& wheel : wheels)
    {
        FWheelSetup setup;
        setup.BoneName = FName(wheel.Bone);
        setup.WheelClass = wheel.bFront ? UBP_SampleVehicleFrontWheel::StaticClass() : UBP_SampleVehicleRearWheel::StaticClass();
        m_vehicleMovement->WheelSetups.Add(setup);
    }
}

void ABP_SampleVehicle::PostInitializeComponents()
{
    if (!VehicleMesh->SkeletalMesh) VehicleMesh->SetSkeletalMesh(LoadObject<USkeletalMesh>(nullptr, MeshPath));
    Super::PostInitializeComponents();
}

void ABP_SampleVehicle::BeginPlay()
{
    Super::BeginPlay();
    // where the map puts it, on the ground under its wheels
    if (HasAuthority()) PlaceOnGround(GetActorLocation(), GetActorRotation(), true);
}
