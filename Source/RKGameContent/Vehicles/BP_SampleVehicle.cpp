#include "Vehicles/BP_SampleVehicle.h"

#include "Components/SkeletalMeshComponent.h"
#include "Content/NativeScriptClassRegistry.h"
#include "CoreTypes/QDamageType.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/StaticMesh.h"
#include "Pawn/Component/QHealthArmorComponent.h"
#include "Vehicle/QVehicleMovementComponent.h"

IMPLEMENT_CLASS(UBP_SampleVehicleFrontWheel, "/Script/RKGameContent", CLASS_None)
IMPLEMENT_CLASS(UBP_SampleVehicleRearWheel, "/Script/RKGameContent", CLASS_None)
IMPLEMENT_CLASS(UBP_SampleVehicleSportFrontWheel, "/Script/RKGameContent", CLASS_None)
IMPLEMENT_CLASS(UBP_SampleVehicleSportRearWheel, "/Script/RKGameContent", CLASS_None)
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

UBP_SampleVehicleSportFrontWheel::UBP_SampleVehicleSportFrontWheel(const FObjectInitializer& init) : Super(init)
{
    TireFriction *= 1.3f;
}

UBP_SampleVehicleSportRearWheel::UBP_SampleVehicleSportRearWheel(const FObjectInitializer& init) : Super(init)
{
    TireFriction *= 1.3f;
}

ABP_SampleVehicle::ABP_SampleVehicle(const FObjectInitializer& init) : Super(init)
{
    m_health->m_armorMax = 100.0f;
    m_hittingDamageType = UQDamageType::StaticClass();
    m_hitByPawnDamageType = UQDamageType::StaticClass();
    FQVehicleUpgradeGroup& bullBar = m_upgrades.Emplace_GetRef();
    bullBar.m_id = FName("SampleBullBar");
    bullBar.m_type = QVUGT_Defense;
    bullBar.m_isDefault = true;
    bullBar.m_armorBonusMultiplier = 1.5f;
    FQVehicleUpgrade& bar = bullBar.m_parts.Emplace_GetRef();
    bar.m_category = QVCC_Bumpers;
    FQVehicleUpgradeSocket& front = bar.m_sockets.Emplace_GetRef();
    front.m_name = FName("bodyJNT");
    front.m_offset.SetLocation(FVector(210.0f, 0.0f, -20.0f));
    FQVehicleUpgradeGroup& sport = m_upgrades.Emplace_GetRef();
    sport.m_id = FName("SampleSportKit");
    sport.m_type = QVUGT_Driving;
    sport.m_enginePeakTorqueMultiplier = 1.2f;
    sport.m_mass = 50.0f;
    sport.m_wheelSetup = {UBP_SampleVehicleSportFrontWheel::StaticClass(), UBP_SampleVehicleSportFrontWheel::StaticClass(),
                          UBP_SampleVehicleSportRearWheel::StaticClass(), UBP_SampleVehicleSportRearWheel::StaticClass()};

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
    // the part's mesh is content: loaded with the vehicle, before its groups are registered
    for (FQVehicleUpgradeGroup& group : m_upgrades)
    {
        for (FQVehicleUpgrade& part : group.m_parts)
        {
            if (group.m_id == FName("SampleBullBar") && !part.m_mesh) part.m_mesh = LoadObject<UStaticMesh>(nullptr, BullBarMeshPath);
        }
    }
    Super::PostInitializeComponents();
}

void ABP_SampleVehicle::BeginPlay()
{
    Super::BeginPlay();
    // where the map puts it, on the ground under its wheels
    if (HasAuthority()) PlaceOnGround(GetActorLocation(), GetActorRotation(), true);
}
