#include "Vehicles/BP_SampleVehicle.h"

#include "Components/BoxComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Interaction/QInteractionComponent.h"
#include "Pawn/QPawnPlayer.h"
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
    // where the occupants get out, beside the doors
    m_stepOutLeft = CreateDefaultSubobject<USceneComponent>("StepOutLeft");
    m_stepOutLeft->SetupAttachment(VehicleMesh);
    m_stepOutLeft->SetRelativeLocation(FVector(0.0f, -220.0f, 0.0f));
    m_stepOutRight = CreateDefaultSubobject<USceneComponent>("StepOutRight");
    m_stepOutRight->SetupAttachment(VehicleMesh);
    m_stepOutRight->SetRelativeLocation(FVector(0.0f, 220.0f, 0.0f));
    // the car's body, as the sensors see it
    m_interactionBox = CreateDefaultSubobject<UBoxComponent>("InteractionBox");
    m_interactionBox->SetupAttachment(VehicleMesh);
    m_interactionBox->SetBoxExtent(FVector(220.0f, 110.0f, 80.0f), false);
    m_interactionBox->SetRelativeLocation(FVector(0.0f, 0.0f, 80.0f));
    m_interactionBox->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    m_interactionBox->SetCollisionResponseToAllChannels(ECR_Ignore);
    m_interactionBox->SetCollisionResponseToChannel(ECC_GameTraceChannel6, ECR_Overlap);
    m_interactionComponent = CreateDefaultSubobject<UQInteractionComponent>("Interaction");
    m_interactionComponent->SetObjectName("car");
    for (QE_InteractionType type : {QICT_EnterVehicleDriver, QICT_EnterVehicleCoDriver})
    {
        FQS_PossibleInteraction entry;
        entry.m_type = type;
        entry.m_button = QICK_X;
        entry.m_allowPlayers = true;
        entry.m_allowAIs = false;
        entry.m_releaseInteractionOnTrigger = true;
        m_interactionComponent->m_interactions.Add(entry);
    }
}

void ABP_SampleVehicle::DeclareReflection(FClassBuilder& c)
{
    using T = ABP_SampleVehicle;
    c.Property("m_interactionBox", &T::m_interactionBox, CPF_Edit | CPF_InstancedReference);
    c.Property("m_interactionComponent", &T::m_interactionComponent, CPF_Edit | CPF_InstancedReference);
    c.ImplementsScriptEvent("ReceiveInteractionTriggeredByPlayer");
    c.ImplementsScriptEvent("ShouldSkipInteraction");
}

bool ABP_SampleVehicle::ShouldSkipInteraction(QE_InteractionType interaction, AQPawn* pawn) const
{
    if (IsDestroyed() || IsInside(pawn)) return true;
    bool exists = false;
    const bool driverTaken = IsSeatTaken(QVS_Driver, exists);
    if (interaction == QICT_EnterVehicleDriver) return driverTaken;
    if (interaction == QICT_EnterVehicleCoDriver) return !driverTaken || !IsSeatGroupContainFreeSeat(QVSG_PassengerFront);
    return false;
}

void ABP_SampleVehicle::ReceiveInteractionTriggeredByPlayer(QE_InteractionType interaction, AActor* actor, AQPawn* pawn, UPrimitiveComponent* collisionComp)
{
    AQPawnPlayer* player = Cast<AQPawnPlayer>(pawn);
    if (!player || !HasAuthority() || player->IsDead()) return;
    if (interaction == QICT_EnterVehicleDriver) EnterVehicleBySeatGroup(player, QVSG_Driver);
    else if (interaction == QICT_EnterVehicleCoDriver) EnterVehicleBySeatGroup(player, QVSG_PassengerFront);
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
    // every machine declares the same seats: the driver on the left, one passenger on the right
    SetupSeat(QVS_Driver, {m_stepOutLeft}, false, false);
    SetupSeat(QVS_FrontRow_Right, {m_stepOutRight}, false, false);
}

void ABP_SampleVehicle::BeginPlay()
{
    Super::BeginPlay();
    // where the map puts it, on the ground under its wheels
    if (HasAuthority()) PlaceOnGround(GetActorLocation(), GetActorRotation(), true);
}
