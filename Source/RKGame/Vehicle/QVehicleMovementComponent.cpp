/*
 * Extends the engine's wheeled movement with derived wheel bone names, live changes to wheels,
 * engine and mass, speed queries, a debug readout, a stopped state and links to beacon objects.
 * Physics values are read from the chassis body or the physics vehicle and come back as zero while
 * these do not exist. Stopping writes full brakes into the current, raw and replicated input, and
 * a flag then turns away state updates from clients until the vehicle is resumed. The beacon
 * references are set on the server and replicated, and the notify methods rebuild the remaining
 * links on the receiving side.
 */
#include "Vehicle/QVehicleMovementComponent.h"

#include "Components/PrimitiveComponent.h"
#include "GameFramework/Canvas.h"
#include "Physics/PhysVehicle.h"
#include "CoreUObject/ClassBuilder.h"
#include "Net/UnrealNetwork.h"
#include "Online/QBeaconClient.h"
#include "Online/QBeaconHostObject.h"
#include "Online/QBeaconManager.h"
#include "Physics/PhysScene.h"
#include "Vehicles/VehicleWheel.h"

#include <climits>

IMPLEMENT_CLASS(UQVehicleMovementComponent, "/Script/RKGame", CLASS_None)
IMPLEMENT_STRUCT(FQAdditionalWheelSetup, "/Script/RKGame")

void FQAdditionalWheelSetup::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_wheelRotationBoneName", &FQAdditionalWheelSetup::m_wheelRotationBoneName, CPF_Edit);
    c.Property("m_particleEffectBoneName", &FQAdditionalWheelSetup::m_particleEffectBoneName, CPF_Edit);
}

void UQVehicleMovementComponent::DeclareReflection(FClassBuilder& c)
{
    using T = UQVehicleMovementComponent;
    c.Property("m_additionalWheelSetups", &T::m_additionalWheelSetups, CPF_Edit);
    // The notify is given by name, so it must match the function registered below.
    c.Property("m_beaconManager", &T::m_beaconManager, CPF_Net).RepNotify("OnRep_BeaconManager");
    c.Property("m_beaconClient", &T::m_beaconClient, CPF_Net).RepNotify("OnRep_BeaconClient");
    // Not replicated: OnRep_BeaconManager takes it from the manager on the receiving machine.
    c.Property("m_beaconHostObject", &T::m_beaconHostObject, CPF_Transient);
    c.Property("m_vehicleStopped", &T::m_vehicleStopped, CPF_Transient);
    c.Function("OnRep_BeaconManager", &T::OnRep_BeaconManager);
    c.Function("OnRep_BeaconClient", &T::OnRep_BeaconClient);
    c.Function("GetThrottleInput", &T::GetThrottleInput, FUNC_BlueprintCallable);
}

void UQVehicleMovementComponent::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    // The manager goes to the owning connection alone, while the beacon client goes to every
    // machine that receives this component.
    DOREPLIFETIME_CONDITION(UQVehicleMovementComponent, m_beaconManager, COND_OwnerOnly);
    DOREPLIFETIME(UQVehicleMovementComponent, m_beaconClient);
}

float UQVehicleMovementComponent::GetForwardSpeed() const
{
    if (!UpdatedComponent) return 0.0f;
    // Signed speed along the nose, without sideways motion: facing +X with velocity (-300, 400, 0)
    // gives -300, which means rolling backwards.
    return FVector::DotProduct(UpdatedComponent->GetComponentVelocity(), UpdatedComponent->GetForwardVector());
}

FVector UQVehicleMovementComponent::GetAngularVelocity() const
{
    // The updated component need not be a primitive; the cast then gives null, and the result is a
    // zero vector. Otherwise it is in radians per second.
    const UPrimitiveComponent* chassis = Cast<UPrimitiveComponent>(UpdatedComponent);
    FPhysScene* scene = chassis ? chassis->GetPhysicsScene() : nullptr;
    const FPhysicsBodyHandle body = chassis ? chassis->GetBodyHandle() : FPhysicsBodyHandle();
    return scene && scene->IsValidBody(body) ? scene->GetAngularVelocityInRadians(body) : FVector::ZeroVector;
}

// ---------------------------------------------------------------------------------------------
// wheels

FName UQVehicleMovementComponent::DeriveWheelBoneName(FName boneName, const char* replacement)
{
    // Wheel_FL with "Rot" becomes Rot_FL, whatever the case of the letters. A name that does not
    // contain "Wheel" comes back unchanged.
    return FName(*boneName.ToString().Replace("Wheel", replacement, ESearchCase::IgnoreCase));
}

void UQVehicleMovementComponent::OnRegister()
{
    Super::OnRegister();
    CompleteAdditionalWheelSetups();
}

// Keeps the extra setups parallel to WheelSetups by index and fills in only the names left empty,
// so edited names win and running it again changes nothing.
void UQVehicleMovementComponent::CompleteAdditionalWheelSetups()
{
    for (int32 i = 0; i < WheelSetups.Num(); ++i)
    {
        const FName bone = WheelSetups[i].BoneName;
        // One new entry is enough, because the loop has already made sure of all lower indices.
        if (!m_additionalWheelSetups.IsValidIndex(i)) m_additionalWheelSetups.AddDefaulted();
        FQAdditionalWheelSetup& extra = m_additionalWheelSetups[i];
        if (extra.m_wheelRotationBoneName.IsNone()) extra.m_wheelRotationBoneName = DeriveWheelBoneName(bone, "Rot");
        if (extra.m_particleEffectBoneName.IsNone()) extra.m_particleEffectBoneName = DeriveWheelBoneName(bone, "Fx");
    }
}

// Compares by index as far as both lists reach; surplus classes are ignored and surplus wheels
// keep theirs. The wheels are rebuilt once after the loop, and not at all if every class was
// already in place.
void UQVehicleMovementComponent::SetWheelClasses(const TArray<TSubclassOf<UVehicleWheel>>& wheelClasses)
{
    bool bChanged = false;
    for (int32 i = 0; i < wheelClasses.Num() && i < WheelSetups.Num(); ++i)
    {
        if (wheelClasses[i].Get() == WheelSetups[i].WheelClass.Get()) continue;
        WheelSetups[i].WheelClass = wheelClasses[i];
        bChanged = true;
    }
    if (!bChanged) return;
    ++m_wheelRebuilds;
    RecreateWheels();
}

void UQVehicleMovementComponent::ApplyEngineSetup()
{
    // the drive reads the peak torque every step; the engine's top speed is taken when the vehicle is made
    if (GetPhysicsVehicle()) MaxEngineRPM = EngineSetup.MaxRPM;
}

void UQVehicleMovementComponent::ApplyVehicleMass()
{
    UPrimitiveComponent* chassis = GetUpdatedPrimitive();
    FPhysScene* scene = chassis ? chassis->GetPhysicsScene() : nullptr;
    // Written as a negated comparison so that a mass that is not a number is turned away along
    // with zero and negative ones.
    if (!GetPhysicsVehicle() || !scene || !(Mass > 0.0f)) return;
    const FPhysicsBodyHandle body = chassis->GetBodyHandle();
    if (scene->IsValidBody(body)) scene->SetMassOverrideInKg(body, Mass);
}

// Speed at the engine's top revolutions. A negative gear means reverse, 0 the last forward gear,
// and 1 the first entry of the list.
float UQVehicleMovementComponent::GetMaxSpeedForGear(int32 gear) const
{
    const TArray<FVehicleGearData>& gears = TransmissionSetup.ForwardGears;
    float ratio = 0.0f;
    if (gear < 0) ratio = TransmissionSetup.ReverseGearRatio;
    else if (gear == 0) ratio = gears.IsEmpty() ? 0.0f : gears.Last().Ratio;
    else if (gear - 1 < gears.Num()) ratio = gears[gear - 1].Ratio;
    // Without a first wheel the factor is 1, and the result is wheel turns per second instead of a
    // distance.
    const float circumference = !Wheels.IsEmpty() && Wheels[0] ? 2.0f * PI * Wheels[0]->ShapeRadius : 1.0f;
    // With 6000 RPM, ratio 2 and radius 30: 100 turns per second / 8.2 = 12.2, times a
    // circumference of 188.5, is about 2299 units per second. A gear past the list has ratio 0 and
    // gives infinity, which TruncateForDisplay can take.
    return MaxEngineRPM / 60.0f / (ratio * 4.1f) * circumference;
}

namespace QVehicleDebug
{
// Truncated; a value outside the integer range (or not a number) prints as the smallest integer.
int32 TruncateForDisplay(float value)
{
    // Converting such a value to an integer is undefined in C++, so it is caught first. The
    // negation also catches not-a-number, for which both comparisons are false.
    if (!(value > -2147483648.0f && value < 2147483648.0f)) return INT_MIN;
    return static_cast<int32>(value);
}

constexpr float GraphSize = 100.0f;
constexpr float GraphAdvance = 110.0f;

// One telemetry channel as a framed graph with its title; samples of -1..1 around the middle line.
void DrawSlipGraph(UCanvas& canvas, const FString& title, const TArray<float>& samples, float x, float y)
{
    canvas.K2_DrawBox(FVector2D(x, y), FVector2D(GraphSize, GraphSize));
    canvas.DrawText(nullptr, title, x + 2.0f, y + 2.0f);
    const float middle = y + GraphSize * 0.5f;
    // Spreads the samples over the full width: 51 samples are 2 units apart. With fewer than two
    // there is no line to draw, and the division by zero is avoided.
    const float step = samples.Num() > 1 ? GraphSize / static_cast<float>(samples.Num() - 1) : 0.0f;
    for (int32 i = 1; i < samples.Num(); ++i)
    {
        const float a = FMath::Clamp(samples[i - 1], -1.0f, 1.0f);
        const float b = FMath::Clamp(samples[i], -1.0f, 1.0f);
        // Canvas Y grows downwards, hence the minus: a sample of 1 lands on the top edge of the
        // frame and -1 on the bottom edge.
        canvas.K2_DrawLine(FVector2D(x + step * (i - 1), middle - a * GraphSize * 0.5f), FVector2D(x + step * i, middle - b * GraphSize * 0.5f));
    }
}
}

void UQVehicleMovementComponent::DrawVehicleDebug(UCanvas* canvas, float& yl, float& yPos)
{
    using namespace QVehicleDebug;
    FPhysVehicle* vehicle = GetPhysicsVehicle();
    FPhysScene* scene = vehicle ? vehicle->GetScene() : nullptr;
    if (!canvas || !scene) return;
    // Points the scene's telemetry at this vehicle before the data is read further down.
    scene->SetVehicleTelemetry(vehicle);
    const UFont* font = nullptr;  // the small font
    auto line = [&](const FString& text) {
        // Both references belong to the caller: yPos moves down with each line, and yl keeps the
        // height of the last one, which is used again after the graphs.
        yl = canvas->DrawText(font, text, 4.0f, yPos);
        yPos += yl;
    };
    line(FString::Printf("Speed: %d  Max Gear Speed: %d  Top Speed: %d", TruncateForDisplay(GetForwardSpeed()),
                         TruncateForDisplay(GetMaxSpeedForGear(GetTargetGear())), TruncateForDisplay(GetMaxSpeedForGear(0))));
    line(FString::Printf("RPM : %d  Max RPM: %d", TruncateForDisplay(GetEngineRotationSpeed()), TruncateForDisplay(MaxEngineRPM)));
    line(FString::Printf("Steering: %f", SteeringInput));
    line(FString::Printf("Throttle: %f", ThrottleInput));
    line(FString::Printf("Brake: %f", BrakeInput));
    line(FString::Printf("Handbrake: %f", HandbrakeInput));
    line(FString::Printf("Target Gear: %d  Current Gear %d", GetTargetGear(), GetCurrentGear()));
    line(FString::Printf("Unreal Mass: %.2f  PhysX Mass %.2f", Mass, vehicle->GetChassisMass()));

    const TArray<TArray<float>>& telemetry = scene->GetVehicleTelemetryData();
    if (telemetry.IsEmpty()) return;
    // Puts the graphs on the bottom edge, at 620 on a canvas 720 high, unless the text already
    // reaches lower; then they follow the text.
    yPos = FMath::Max(yPos, static_cast<float>(canvas->SizeY) - GraphSize);
    float x = 4.0f;
    // Channels are read in pairs, longitudinal then lateral. An unpaired last one is left out, so
    // five channels draw four graphs.
    for (int32 channel = 0; channel + 1 < telemetry.Num(); channel += 2)
    {
        DrawSlipGraph(*canvas, "Longitudinal Tire Slip", telemetry[channel], x, yPos);
        x += GraphAdvance;
        DrawSlipGraph(*canvas, "Lateral Tire Slip", telemetry[channel + 1], x, yPos);
        x += GraphAdvance;
    }
    yPos += GraphSize + yl;
}

FVector UQVehicleMovementComponent::GetVehicleLinearVelocity() const
{
    const FPhysVehicle* vehicle = GetPhysicsVehicle();
    return vehicle && vehicle->GetScene() ? vehicle->GetLinearVelocity() : FVector::ZeroVector;
}

// ---------------------------------------------------------------------------------------------
// stopped

void UQVehicleMovementComponent::StopVehicle()
{
    // Current, raw and replicated values are set together, so that none of them brings the old
    // input back.
    m_vehicleStopped = true;
    SteeringInput = ReplicatedState.SteeringInput = 0.0f;
    ThrottleInput = ReplicatedState.ThrottleInput = 0.0f;
    BrakeInput = ReplicatedState.BrakeInput = 1.0f;
    HandbrakeInput = ReplicatedState.HandbrakeInput = 1.0f;
    RawSteeringInput = 0.0f;
    RawThrottleInput = 0.0f;
    RawBrakeInput = 1.0f;
    bRawHandbrakeInput = true;
}

void UQVehicleMovementComponent::ResumeVehicle()
{
    // Only the brakes are let go. Steering and throttle remain at the zero set by StopVehicle
    // until new input arrives.
    m_vehicleStopped = false;
    BrakeInput = ReplicatedState.BrakeInput = 0.0f;
    HandbrakeInput = ReplicatedState.HandbrakeInput = 0.0f;
    RawBrakeInput = 0.0f;
    bRawHandbrakeInput = false;
}

void UQVehicleMovementComponent::ServerUpdateState_Implementation(float steeringInput, float throttleInput, float brakeInput,
                                                                  float handbrakeInput, int32 currentGear)
{
    // a late update from the client that drove it: the vehicle stays braked
    if (m_vehicleStopped) return;
    Super::ServerUpdateState_Implementation(steeringInput, throttleInput, brakeInput, handbrakeInput, currentGear);
}

// ---------------------------------------------------------------------------------------------
// beacons

void UQVehicleMovementComponent::SetBeaconManager(AQBeaconManager* manager)
{
    m_beaconManager = manager;
    // A null manager clears that reference and leaves the beacon client as it was.
    if (!manager) return;
    m_beaconClient = manager->m_beaconClient.Get();
    // The link back is set directly here; machines that get the client by replication set it in
    // OnRep_BeaconClient.
    if (m_beaconClient) m_beaconClient->m_vehicleMovement = this;
}

void UQVehicleMovementComponent::OnRep_BeaconManager()
{
    // Since the manager is replicated to the owner only, this notify fills the host object there
    // and not on other clients.
    if (m_beaconManager) m_beaconHostObject = m_beaconManager->m_beaconHostObject;
}

void UQVehicleMovementComponent::OnRep_BeaconClient()
{
    // A notify also comes when the reference turns null, so it is checked before use.
    if (m_beaconClient) m_beaconClient->m_vehicleMovement = this;
}
