/*
 * Builds a two-seat car on the base vehicle and lets players get into it. The constructor lays out
 * wheels, upgrades, exits, the interaction box and audio components; PostInitializeComponents then
 * loads meshes and sounds before the parent's own set-up, and declares the seats after it. A
 * player's use is first filtered by ShouldSkipInteraction, which leaves one entry at most, and
 * then carried out by ReceiveInteractionTriggeredByPlayer on the authority. The driver callbacks
 * tie the engine sound to the driver seat. Seats, interaction entries and step-out points have to
 * stay in step with each other.
 */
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
#include "Vehicle/QVehicleEngineAudioObjectComponent.h"
#include "Vehicle/QVehicleMovementComponent.h"
#include "Vehicle/QVehicleWheelsAudioObjectComponent.h"
#include "Assets/QAudioEvent.h"
#include "Assets/QAudioParameter.h"

IMPLEMENT_CLASS(UBP_SampleVehicleFrontWheel, "/Script/RKGameContent", CLASS_None)
IMPLEMENT_CLASS(UBP_SampleVehicleRearWheel, "/Script/RKGameContent", CLASS_None)
IMPLEMENT_CLASS(UBP_SampleVehicleSportFrontWheel, "/Script/RKGameContent", CLASS_None)
IMPLEMENT_CLASS(UBP_SampleVehicleSportRearWheel, "/Script/RKGameContent", CLASS_None)
IMPLEMENT_CLASS(ABP_SampleVehicle, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(ABP_SampleVehicle, "/Game/Blueprints/Vehicles/BP_SampleVehicle")

UBP_SampleVehicleFrontWheel::UBP_SampleVehicleFrontWheel(const FObjectInitializer& init) : Super(init)
{
    // The largest steering angle, in degrees. Together with the rear wheel's zero it makes this a
    // front-steered car.
    SteerAngle = 40.0f;
    bAffectedByHandbrake = false;
    m_contactType = FName("VehicleWheel");
}

UBP_SampleVehicleRearWheel::UBP_SampleVehicleRearWheel(const FObjectInitializer& init) : Super(init)
{
    SteerAngle = 0.0f;
    // The handbrake acts on the rear wheels alone, so the front ones keep rolling and can still
    // steer.
    bAffectedByHandbrake = true;
    m_contactType = FName("VehicleWheel");
}

UBP_SampleVehicleSportFrontWheel::UBP_SampleVehicleSportFrontWheel(const FObjectInitializer& init) : Super(init)
{
    // The parent constructors have already run, so this scales the inherited grip instead of
    // replacing it: 2.0 would become 2.6. A change to the base wheel carries over to the sport
    // wheel.
    TireFriction *= 1.3f;
}

UBP_SampleVehicleSportRearWheel::UBP_SampleVehicleSportRearWheel(const FObjectInitializer& init) : Super(init)
{
    // The same factor as in front keeps the balance between the axles; zero steering and the
    // handbrake come from the rear wheel class.
    TireFriction *= 1.3f;
}

ABP_SampleVehicle::ABP_SampleVehicle(const FObjectInitializer& init) : Super(init)
{
    // The parent constructor has to have created m_health by now, as it is used here without a
    // test.
    m_health->m_armorMax = 100.0f;
    m_hittingDamageType = UQDamageType::StaticClass();
    m_hitByPawnDamageType = UQDamageType::StaticClass();
    // bullBar, bar and front are references into array storage. Adding the sport group to
    // m_upgrades can move that storage, so everything written through them has to come before
    // that.
    FQVehicleUpgradeGroup& bullBar = m_upgrades.Emplace_GetRef();
    bullBar.m_id = FName("SampleBullBar");
    bullBar.m_type = QVUGT_Defense;
    bullBar.m_isDefault = true;
    bullBar.m_armorBonusMultiplier = 1.5f;
    FQVehicleUpgrade& bar = bullBar.m_parts.Emplace_GetRef();
    bar.m_category = QVCC_Bumpers;
    FQVehicleUpgradeSocket& front = bar.m_sockets.Emplace_GetRef();
    front.m_name = FName("bodyJNT");
    // Unreal units are centimetres: 2.1 m along X and 20 cm down.
    front.m_offset.SetLocation(FVector(210.0f, 0.0f, -20.0f));
    FQVehicleUpgradeGroup& sport = m_upgrades.Emplace_GetRef();
    sport.m_id = FName("SampleSportKit");
    sport.m_type = QVUGT_Driving;
    sport.m_enginePeakTorqueMultiplier = 1.2f;
    sport.m_mass = 50.0f;
    // Front, front, rear, rear: the same order as the base wheels added below (FL, FR, RL, RR).
    // Reorder both lists or neither.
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
        // Add appends, so the car has exactly these four wheels only as long as the parent leaves
        // WheelSetups empty.
        m_vehicleMovement->WheelSetups.Add(setup);
    }
    // where the occupants get out, beside the doors
    m_stepOutLeft = CreateDefaultSubobject<USceneComponent>("StepOutLeft");
    m_stepOutLeft->SetupAttachment(VehicleMesh);
    // Negative Y is the left side. At 220 the point lies 110 cm outside the interaction box, whose
    // half width is 110.
    m_stepOutLeft->SetRelativeLocation(FVector(0.0f, -220.0f, 0.0f));
    m_stepOutRight = CreateDefaultSubobject<USceneComponent>("StepOutRight");
    m_stepOutRight->SetupAttachment(VehicleMesh);
    m_stepOutRight->SetRelativeLocation(FVector(0.0f, 220.0f, 0.0f));
    // the car's body, as the sensors see it
    m_interactionBox = CreateDefaultSubobject<UBoxComponent>("InteractionBox");
    m_interactionBox->SetupAttachment(VehicleMesh);
    // Extents are half sizes, so the box measures 440 by 220 by 160 cm.
    m_interactionBox->SetBoxExtent(FVector(220.0f, 110.0f, 80.0f), false);
    // Raised by its own half height, the box spans 0 to 160 above the mesh origin instead of
    // reaching 80 below it.
    m_interactionBox->SetRelativeLocation(FVector(0.0f, 0.0f, 80.0f));
    m_interactionBox->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    // The blanket ignore has to come first; after the next call it would wipe out the one overlap
    // response. With queries only, the box never blocks anything physically.
    m_interactionBox->SetCollisionResponseToAllChannels(ECR_Ignore);
    m_interactionBox->SetCollisionResponseToChannel(ECC_GameTraceChannel6, ECR_Overlap);
    m_engineAudio = CreateDefaultSubobject<UQVehicleEngineAudioObjectComponent>("EngineAudio");
    m_engineAudio->SetupAttachment(VehicleMesh);
    m_wheelsAudio = CreateDefaultSubobject<UQVehicleWheelsAudioObjectComponent>("WheelsAudio");
    m_wheelsAudio->SetupAttachment(VehicleMesh);
    m_interactionComponent = CreateDefaultSubobject<UQInteractionComponent>("Interaction");
    m_interactionComponent->SetObjectName("car");
    // Both entries share one button. That works because ShouldSkipInteraction never lets both
    // through: the driver entry needs the driver seat free, the co-driver entry needs it taken.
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
    // Instanced references, because each car owns its own copies of these components instead of
    // sharing those of the class default object.
    c.Property("m_interactionBox", &T::m_interactionBox, CPF_Edit | CPF_InstancedReference);
    c.Property("m_interactionComponent", &T::m_interactionComponent, CPF_Edit | CPF_InstancedReference);
    c.Property("m_engineAudio", &T::m_engineAudio, CPF_Edit | CPF_InstancedReference);
    c.Property("m_wheelsAudio", &T::m_wheelsAudio, CPF_Edit | CPF_InstancedReference);
    c.ImplementsScriptEvent("ReceiveInteractionTriggeredByPlayer");
    c.ImplementsScriptEvent("ShouldSkipInteraction");
}

// True hides the entry. An empty car offers only the driver entry; with a driver seated only the
// co-driver entry is left, while the front passenger group has a free seat; with both seats taken
// neither shows.
bool ABP_SampleVehicle::ShouldSkipInteraction(QE_InteractionType interaction, AQPawn* pawn) const
{
    if (IsDestroyed() || IsInside(pawn)) return true;
    // Only receives the call's second answer and is not read afterwards.
    bool exists = false;
    const bool driverTaken = IsSeatTaken(QVS_Driver, exists);
    if (interaction == QICT_EnterVehicleDriver) return driverTaken;
    if (interaction == QICT_EnterVehicleCoDriver) return !driverTaken || !IsSeatGroupContainFreeSeat(QVSG_PassengerFront);
    // Interaction types other than the two entries are not held back here.
    return false;
}

void ABP_SampleVehicle::ReceiveInteractionTriggeredByPlayer(QE_InteractionType interaction, AActor* actor, AQPawn* pawn, UPrimitiveComponent* collisionComp)
{
    AQPawnPlayer* player = Cast<AQPawnPlayer>(pawn);
    if (!player || !HasAuthority() || player->IsDead()) return;
    // The types map to seat groups, not to single seats; the passenger group is the one whose free
    // seat ShouldSkipInteraction looked for.
    if (interaction == QICT_EnterVehicleDriver) EnterVehicleBySeatGroup(player, QVSG_Driver);
    else if (interaction == QICT_EnterVehicleCoDriver) EnterVehicleBySeatGroup(player, QVSG_PassengerFront);
}

namespace BP_SampleVehicleAudio
{
// The car's sound content under /Game/Audio/Vehicles, by asset name; left as set when already given.
template <typename T>
void LoadInto(T*& slot, const char* name)
{
    if (slot) return;
    // The name is needed twice, as package and as object: "SampleCar_Engine_Stop" becomes
    // "/Game/Audio/Vehicles/SampleCar_Engine_Stop.SampleCar_Engine_Stop".
    const FString path = FString::Printf("/Game/Audio/Vehicles/%s.%s", name, name);
    // The slot's own type decides which asset class is loaded; a missing asset leaves the slot
    // null.
    slot = LoadObject<T>(nullptr, *path);
}

void LoadEngineSounds(UQVehicleEngineAudioObjectComponent& engine)
{
    LoadInto(engine.m_engineStartAudioEvent, "SampleCar_Engine_Start");
    LoadInto(engine.m_engineStopAudioEvent, "SampleCar_Engine_Stop");
    LoadInto(engine.m_engineShiftAudioEvent, "SampleCar_Engine_Shift");
    LoadInto(engine.m_engineCruiseAudioEvent, "SampleCar_Engine_Cruise");
    LoadInto(engine.m_engineLoadOnAudioEvent, "SampleCar_Engine_LoadOn");
    LoadInto(engine.m_engineLoadOffAudioEvent, "SampleCar_Engine_LoadOff");
    LoadInto(engine.m_engineLoadOnReverseAudioEvent, "SampleCar_Engine_LoadOnReverse");
    LoadInto(engine.m_engineLoadOffReverseAudioEvent, "SampleCar_Engine_LoadOffReverse");
    LoadInto(engine.m_engineLoadOnInAirAudioEvent, "SampleCar_Engine_LoadOnInAir");
    LoadInto(engine.m_engineBecomeIdleAudioEvent, "SampleCar_Engine_Idle");
    // A parameter, not an event: the same helper serves both, as T is deduced from the member.
    LoadInto(engine.m_engineRPMAudioParameter, "SampleCar_Engine_RPM");
}

void LoadWheelsSounds(UQVehicleWheelsAudioObjectComponent& wheels)
{
    LoadInto(wheels.m_vehicleVelocityAudioParameter, "SampleCar_Wheels_Velocity");
    LoadInto(wheels.m_skidAudioParameter, "SampleCar_Wheels_Skid");
    LoadInto(wheels.m_slipAudioParameter, "SampleCar_Wheels_Slip");
}
}

void ABP_SampleVehicle::PostInitializeComponents()
{
    // A mesh already set is kept. It has to be in place before the parent call below, since the
    // wheels refer to its bones by name.
    if (!VehicleMesh->SkeletalMesh) VehicleMesh->SetSkeletalMesh(LoadObject<USkeletalMesh>(nullptr, MeshPath));
    BP_SampleVehicleAudio::LoadEngineSounds(*m_engineAudio);
    BP_SampleVehicleAudio::LoadWheelsSounds(*m_wheelsAudio);
    // the part's mesh is content: loaded with the vehicle, before its groups are registered
    for (FQVehicleUpgradeGroup& group : m_upgrades)
    {
        for (FQVehicleUpgrade& part : group.m_parts)
        {
            // Both loops go by reference, so the mesh lands in m_upgrades itself. The sport kit
            // has no parts, and its inner loop does nothing.
            if (group.m_id == FName("SampleBullBar") && !part.m_mesh) part.m_mesh = LoadObject<UStaticMesh>(nullptr, BullBarMeshPath);
        }
    }
    Super::PostInitializeComponents();
    // every machine declares the same seats: the driver on the left, one passenger on the right
    SetupSeat(QVS_Driver, {m_stepOutLeft}, false, false);
    // The co-driver entry depends on this seat: without a free front passenger seat it is never
    // offered.
    SetupSeat(QVS_FrontRow_Right, {m_stepOutRight}, false, false);
}

// Only the authority moves the car; a client leaves its position alone.
void ABP_SampleVehicle::BeginPlay()
{
    Super::BeginPlay();
    // where the map puts it, on the ground under its wheels
    if (HasAuthority()) PlaceOnGround(GetActorLocation(), GetActorRotation(), true);
}

// There is no authority test, so the sound starts on whichever machine gets this call;
// OnDriverLeft is its counterpart.
void ABP_SampleVehicle::OnDriverEntered(AQPawn* newDriver)
{
    Super::OnDriverEntered(newDriver);
    if (m_engineAudio) m_engineAudio->StartEngine();
}

void ABP_SampleVehicle::OnDriverLeft(AQPawn* oldDriver)
{
    Super::OnDriverLeft(oldDriver);
    if (m_engineAudio) m_engineAudio->StopEngine();
}
