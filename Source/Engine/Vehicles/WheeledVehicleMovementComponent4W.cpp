/*
 * Drives a wheeled physics vehicle from its driver's inputs. Each tick makes sure the wheel
 * objects and the physics vehicle exist, settles inputs and gear, turns them into drive force,
 * brake force and steering per wheel, then copies the wheel states back to the UVehicleWheel
 * objects. The driving machine ramps its raw inputs and stores them in ReplicatedState; without
 * authority it also sends them to the server, which checks them before storing them in its own.
 * Other machines take their inputs from ReplicatedState, so both paths fill the same input fields
 * before the drive step.
 */
#include "Vehicles/WheeledVehicleMovementComponent4W.h"
#include "CoreUObject/ClassBuilder.h"

#include "Components/PrimitiveComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Core/Math/UnrealMathUtility.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "Net/RemoteFunction.h"
#include "Net/UnrealNetwork.h"
#include "Physics/PhysScene.h"
#include "Physics/PhysicsLog.h"
#include "Vehicles/VehicleWheel.h"

#include <cmath>

IMPLEMENT_CLASS(UWheeledVehicleMovementComponent4W, "/Script/Engine", CLASS_None)
IMPLEMENT_STRUCT(FWheelSetup, "/Script/Engine")
IMPLEMENT_STRUCT(FVehicleEngineData, "/Script/Engine")
IMPLEMENT_STRUCT(FVehicleGearData, "/Script/Engine")
IMPLEMENT_STRUCT(FVehicleTransmissionData, "/Script/Engine")
IMPLEMENT_STRUCT(FReplicatedVehicleState, "/Script/Engine")

namespace WheeledVehicleDetail
{
// About 9.55, so 33.3 rad/s is roughly 318 revolutions per minute.
constexpr float RadPerSecToRPM = 60.f / (2.f * PI);
constexpr float NewtonToEngineForce = 100.f;  // kg m/s^2 to kg cm/s^2

// Moves current towards target by at most rate times deltaTime, never past it. With a fall rate of
// 5 and a 0.1 s tick, going from 0.5 to -1 first steps by 0.5 to 0; from there the rise rate
// applies. A negative deltaTime counts as 0, so the value holds.
float Approach(float current, float target, float riseRate, float fallRate, float deltaTime)
{
    // rising means moving away from 0; going back towards 0 (or across it) uses the fall rate
    const bool bRising = FMath::Abs(target) > FMath::Abs(current) && (current == 0.f || (target > 0.f) == (current > 0.f));
    const float step = (bRising ? riseRate : fallRate) * FMath::Max(deltaTime, 0.f);
    // Returning target itself, not a sum close to it, lets a held input settle on one exact value.
    // The change test in UpdateInputs relies on this to stop sending.
    if (FMath::Abs(target - current) <= step) return target;
    return current + (target > current ? step : -step);
}
}

void FWheelSetup::DeclareReflection(FClassBuilder& c)
{
    c.Property("WheelClass", &FWheelSetup::WheelClass, CPF_Edit);
    c.Property("BoneName", &FWheelSetup::BoneName, CPF_Edit);
    c.Property("AdditionalOffset", &FWheelSetup::AdditionalOffset, CPF_Edit);
}

void FVehicleEngineData::DeclareReflection(FClassBuilder& c)
{
    c.Property("PeakTorque", &FVehicleEngineData::PeakTorque, CPF_Edit);
    c.Property("MaxRPM", &FVehicleEngineData::MaxRPM, CPF_Edit);
    c.Property("IdleRPM", &FVehicleEngineData::IdleRPM, CPF_Edit);
}

void FVehicleGearData::DeclareReflection(FClassBuilder& c)
{
    c.Property("Ratio", &FVehicleGearData::Ratio, CPF_Edit);
    c.Property("DownRatio", &FVehicleGearData::DownRatio, CPF_Edit);
    c.Property("UpRatio", &FVehicleGearData::UpRatio, CPF_Edit);
}

void FVehicleTransmissionData::DeclareReflection(FClassBuilder& c)
{
    c.Property("bUseGearAutoBox", &FVehicleTransmissionData::bUseGearAutoBox, CPF_Edit);
    c.Property("GearSwitchTime", &FVehicleTransmissionData::GearSwitchTime, CPF_Edit);
    c.Property("FinalRatio", &FVehicleTransmissionData::FinalRatio, CPF_Edit);
    c.Property("ForwardGears", &FVehicleTransmissionData::ForwardGears, CPF_Edit);
    c.Property("ReverseGearRatio", &FVehicleTransmissionData::ReverseGearRatio, CPF_Edit);
}

// These fields match the parameters of ServerUpdateState one for one. A new field also has to be
// filled and compared in UpdateInputs, passed in the server call, and checked and stored in its
// implementation.
void FReplicatedVehicleState::DeclareReflection(FClassBuilder& c)
{
    c.Property("SteeringInput", &FReplicatedVehicleState::SteeringInput);
    c.Property("ThrottleInput", &FReplicatedVehicleState::ThrottleInput);
    c.Property("BrakeInput", &FReplicatedVehicleState::BrakeInput);
    c.Property("HandbrakeInput", &FReplicatedVehicleState::HandbrakeInput);
    c.Property("CurrentGear", &FReplicatedVehicleState::CurrentGear);
}

UWheeledVehicleMovementComponent4W::UWheeledVehicleMovementComponent4W(const FObjectInitializer& init) : Super(init)
{
    // up-shifts land above the next gear's down point, so the box never hunts
    const float ratios[] = {4.25f, 2.52f, 1.66f, 1.22f, 1.0f};
    for (float ratio : ratios)
    {
        FVehicleGearData gear;
        gear.Ratio = ratio;
        gear.DownRatio = 0.2f;
        // Shifting from first to second at 0.7 of the top engine speed lands at 0.7 * 2.52 / 4.25,
        // about 0.42, well above the 0.2 down point. The higher gears are spaced closer and land
        // higher still.
        gear.UpRatio = 0.7f;
        TransmissionSetup.ForwardGears.Add(gear);
    }
    PrimaryComponentTick.bCanEverTick = true;
    SetIsReplicated(true);
}

void UWheeledVehicleMovementComponent4W::DeclareReflection(FClassBuilder& c)
{
    using T = UWheeledVehicleMovementComponent4W;
    c.Property("WheelSetups", &T::WheelSetups, CPF_Edit);
    c.Property("Mass", &T::Mass, CPF_Edit);
    c.Property("EngineSetup", &T::EngineSetup, CPF_Edit);
    c.Property("TransmissionSetup", &T::TransmissionSetup, CPF_Edit);
    // Not editable, because OnRegister and CreateVehicle overwrite it with EngineSetup.MaxRPM.
    c.Property("MaxEngineRPM", &T::MaxEngineRPM);
    c.Property("bReverseAsBrake", &T::bReverseAsBrake, CPF_Edit);
    c.Property("StopThreshold", &T::StopThreshold, CPF_Edit);
    // CPF_Net goes together with the DOREPLIFETIME entry in GetLifetimeReplicatedProps.
    c.Property("ReplicatedState", &T::ReplicatedState, CPF_Net);
    c.Property("Wheels", &T::Wheels, CPF_Transient);
    c.Function("SetThrottleInput", &T::SetThrottleInput, FUNC_BlueprintCallable);
    c.Function("SetSteeringInput", &T::SetSteeringInput, FUNC_BlueprintCallable);
    c.Function("SetBrakeInput", &T::SetBrakeInput, FUNC_BlueprintCallable);
    c.Function("SetHandbrakeInput", &T::SetHandbrakeInput, FUNC_BlueprintCallable);
    c.Function("GetForwardSpeed", &T::GetForwardSpeed, FUNC_BlueprintCallable);
    c.Function("GetEngineRotationSpeed", &T::GetEngineRotationSpeed, FUNC_BlueprintCallable);
    c.Function("GetCurrentGear", &T::GetCurrentGear, FUNC_BlueprintCallable);
}

void UWheeledVehicleMovementComponent4W::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    // The live input fields are not listed here; other machines rebuild them from this one struct
    // in UpdateInputs.
    DOREPLIFETIME(UWheeledVehicleMovementComponent4W, ReplicatedState);
}

void UWheeledVehicleMovementComponent4W::OnRegister()
{
    Super::OnRegister();
    MaxEngineRPM = EngineSetup.MaxRPM;
    // This makes the wheel objects only. RecreateWheels rebuilds a physics vehicle just where one
    // already exists, so the first one is left to TickComponent.
    RecreateWheels();
}

void UWheeledVehicleMovementComponent4W::OnUnregister()
{
    // The wheel objects stay in place; the next OnRegister replaces them.
    DestroyPhysicsVehicle();
    Super::OnUnregister();
}

// ---------------------------------------------------------------------------------------------
// inputs

void UWheeledVehicleMovementComponent4W::SetThrottleInput(float throttle)
{
    // A NaN or infinite value is ignored and the previous input stays in force, since a NaN would
    // otherwise spread through the ramps into the wheel forces. The sign is kept because
    // UpdateInputs can read a negative throttle as brake or reverse.
    if (std::isfinite(throttle)) RawThrottleInput = FMath::Clamp(throttle, -1.f, 1.f);
}

void UWheeledVehicleMovementComponent4W::SetSteeringInput(float steering)
{
    if (std::isfinite(steering)) RawSteeringInput = FMath::Clamp(steering, -1.f, 1.f);
}

void UWheeledVehicleMovementComponent4W::SetBrakeInput(float brake)
{
    if (std::isfinite(brake)) RawBrakeInput = FMath::Clamp(brake, 0.f, 1.f);
}

void UWheeledVehicleMovementComponent4W::SetHandbrakeInput(bool bNewHandbrake) { bRawHandbrakeInput = bNewHandbrake; }

// Requests a gear: -1 is reverse, 0 neutral, 1 and up the forward gears. An invalid number changes
// nothing. A delayed request only sets the target and the timer; UpdateDrive engages the target
// when the time has run out.
void UWheeledVehicleMovementComponent4W::SetTargetGear(int32 gearNum, bool bImmediate)
{
    if (!IsValidGear(gearNum)) return;
    m_targetGear = gearNum;
    if (bImmediate)
    {
        m_currentGear = gearNum;
        m_gearSwitchTimeLeft = 0.f;
    }
    else if (m_targetGear != m_currentGear && m_gearSwitchTimeLeft <= 0.f)
    {
        // The timer starts only if none is running, so a new request during a shift changes the
        // gear that will engage without lengthening the shift.
        m_gearSwitchTimeLeft = FMath::Max(TransmissionSetup.GearSwitchTime, 0.f);
    }
}

// Chooses the branch UpdateInputs takes: true uses this machine's raw inputs, false uses
// ReplicatedState. On a server, a pawn controlled by a remote player gives false.
bool UWheeledVehicleMovementComponent4W::IsDrivenHere() const
{
    const APawn* pawn = PawnOwner;
    if (!pawn) return true;  // a vehicle without a pawn is driven by whoever sets its inputs
    if (pawn->IsLocallyControlled()) return true;
    // nobody drives it: the server (or a lone machine) holds its inputs
    return !pawn->GetController() && pawn->HasAuthority();
}

void UWheeledVehicleMovementComponent4W::UpdateInputs(float deltaTime)
{
    using namespace WheeledVehicleDetail;
    float steering = 0.f, throttle = 0.f, brake = 0.f, handbrake = 0.f;
    if (IsDrivenHere())
    {
        steering = RawSteeringInput;
        throttle = RawThrottleInput;
        brake = RawBrakeInput;
        handbrake = bRawHandbrakeInput ? 1.f : 0.f;
        if (TransmissionSetup.bUseGearAutoBox && bReverseAsBrake)
        {
            const float speed = GetForwardSpeed();
            if (RawThrottleInput < 0.f)
            {
                // Still rolling forwards, so a negative throttle acts as the foot brake: -0.6
                // becomes brake 0.6 and throttle 0. A stronger brake input wins over it.
                if (speed > StopThreshold && m_currentGear >= 0)
                {
                    brake = FMath::Max(brake, -RawThrottleInput);
                    throttle = 0.f;
                }
                else
                {
                    // Slow enough to reverse: the same -0.6 now becomes throttle 0.6 with gear -1
                    // as the target. The check on the target keeps the request from being repeated
                    // on each tick.
                    if (m_targetGear >= 0) SetTargetGear(-1, false);
                    throttle = -RawThrottleInput;
                }
            }
            else if (RawThrottleInput > 0.f)
            {
                // The mirror case: pressing forwards while rolling backwards in reverse brakes
                // until the speed is within StopThreshold, and only then is first gear requested.
                if (speed < -StopThreshold && m_currentGear < 0)
                {
                    brake = FMath::Max(brake, RawThrottleInput);
                    throttle = 0.f;
                }
                else if (m_targetGear <= 0)
                {
                    SetTargetGear(1, false);
                }
            }
        }
        // A negative throttle that was not turned into brake or reverse above, as with a manual
        // gearbox, counts as no throttle.
        throttle = FMath::Max(throttle, 0.f);
        // The ramps run after the choice between brake and throttle, so a switch from one to the
        // other fades the first out while the second builds up.
        SteeringInput = Approach(SteeringInput, steering, SteeringRiseRate, SteeringFallRate, deltaTime);
        ThrottleInput = Approach(ThrottleInput, throttle, ThrottleRiseRate, ThrottleFallRate, deltaTime);
        BrakeInput = Approach(BrakeInput, brake, BrakeRiseRate, BrakeFallRate, deltaTime);
        HandbrakeInput = Approach(HandbrakeInput, handbrake, HandbrakeRiseRate, HandbrakeFallRate, deltaTime);
        ReplicatedState.SteeringInput = SteeringInput;
        ReplicatedState.ThrottleInput = ThrottleInput;
        ReplicatedState.BrakeInput = BrakeInput;
        ReplicatedState.HandbrakeInput = HandbrakeInput;
        // This is the engaged gear, not the target, so a change of gear is reported once its shift
        // has finished.
        ReplicatedState.CurrentGear = m_currentGear;
        const AActor* owner = GetOwner();
        if (owner && !owner->HasAuthority())
        {
            const FReplicatedVehicleState& s = ReplicatedState;
            // m_reportedState forces the first report even when the state equals the initial
            // m_lastSentState. After that, exact comparison is enough, because Approach ends on
            // the exact target value.
            const bool bChanged = !m_reportedState || s.SteeringInput != m_lastSentState.SteeringInput ||
                                  s.ThrottleInput != m_lastSentState.ThrottleInput || s.BrakeInput != m_lastSentState.BrakeInput ||
                                  s.HandbrakeInput != m_lastSentState.HandbrakeInput || s.CurrentGear != m_lastSentState.CurrentGear;
            if (bChanged)
            {
                ServerUpdateState(s.SteeringInput, s.ThrottleInput, s.BrakeInput, s.HandbrakeInput, s.CurrentGear);
                m_lastSentState = s;
                m_reportedState = true;
            }
        }
        return;
    }
    // Values from ReplicatedState were already ramped by the driving machine, so they are taken
    // without a second ramp.
    SteeringInput = ReplicatedState.SteeringInput;
    ThrottleInput = FMath::Max(ReplicatedState.ThrottleInput, 0.f);
    BrakeInput = ReplicatedState.BrakeInput;
    HandbrakeInput = ReplicatedState.HandbrakeInput;
    // the driver's machine picks the direction; the gearbox here shifts within it
    const int32 gear = ReplicatedState.CurrentGear;
    // A manual gearbox follows the reported gear exactly. An automatic one follows only a change
    // into or out of reverse, or from neutral to forward: a reported 3 against a local target of 2
    // is left alone, while a reported -1 is taken over.
    if (!TransmissionSetup.bUseGearAutoBox || (gear < 0) != (m_targetGear < 0) || (gear > 0 && m_targetGear == 0))
    {
        if (gear != m_targetGear) SetTargetGear(gear, false);
    }
}

// ---------------------------------------------------------------------------------------------
// server call

bool UWheeledVehicleMovementComponent4W::ServerUpdateState_Validate(float, float, float, float, int32) { return true; }

// Refuses a call when there is no pawn or no player controls it. This is stricter than
// IsDrivenHere, which lets a vehicle without a pawn use its local inputs.
bool UWheeledVehicleMovementComponent4W::CheckDriverCall(const char* call) const
{
    // the engine takes server calls only from the connection owning the pawn; it must also be driven
    const APawn* pawn = PawnOwner;
    if (pawn && pawn->IsPlayerControlled()) return true;
    UE::Net::RefuseRemoteCall(this, call, "the vehicle has no driver", &LogPhysics);
    return false;
}

void UWheeledVehicleMovementComponent4W::ServerUpdateState_Implementation(float steeringInput, float throttleInput, float brakeInput,
                                                                          float handbrakeInput, int32 currentGear)
{
    static const char* const call = "ServerUpdateState";
    if (!CheckDriverCall(call)) return;
    const bool bFinite = std::isfinite(steeringInput) && std::isfinite(throttleInput) && std::isfinite(brakeInput) && std::isfinite(handbrakeInput);
    // Clamping cannot be relied on to repair a NaN, so the whole call is refused and the last
    // accepted state stays. Finite inputs outside their range are accepted and clamped below.
    if (!bFinite || !IsValidGear(currentGear))
    {
        UE::Net::RefuseRemoteCall(this, call,
                                  FString::Printf("inputs %f %f %f %f gear %d out of range", steeringInput, throttleInput, brakeInput,
                                                  handbrakeInput, currentGear),
                                  &LogPhysics);
        return;
    }
    SteeringInput = FMath::Clamp(steeringInput, -1.f, 1.f);
    // the driver's machine sends no negative throttle (reverse is a gear); the server takes none either
    ThrottleInput = FMath::Clamp(throttleInput, 0.f, 1.f);
    BrakeInput = FMath::Clamp(brakeInput, 0.f, 1.f);
    HandbrakeInput = FMath::Clamp(handbrakeInput, 0.f, 1.f);
    // With an automatic gearbox the reported gear is only stored; the next UpdateInputs takes the
    // direction from it.
    if (!TransmissionSetup.bUseGearAutoBox) SetTargetGear(currentGear, false);
    // The state is stored as well as the live inputs, because UpdateInputs on the server copies
    // ReplicatedState over them at its next run. It is also what replicates to the clients.
    ReplicatedState.SteeringInput = SteeringInput;
    ReplicatedState.ThrottleInput = ThrottleInput;
    ReplicatedState.BrakeInput = BrakeInput;
    ReplicatedState.HandbrakeInput = HandbrakeInput;
    ReplicatedState.CurrentGear = currentGear;
}

// ---------------------------------------------------------------------------------------------
// the physics vehicle

UPrimitiveComponent* UWheeledVehicleMovementComponent4W::GetUpdatedPrimitive() const { return Cast<UPrimitiveComponent>(UpdatedComponent); }

// Gives the wheel's place in component space. Without a skeletal mesh, a bone name or a matching
// bone, the offset alone places the wheel, measured from the component's origin. The offset is not
// rotated by the bone.
FVector UWheeledVehicleMovementComponent4W::GetWheelRestingPosition(const FWheelSetup& setup) const
{
    FVector place = FVector::ZeroVector;
    const USkeletalMeshComponent* mesh = Cast<USkeletalMeshComponent>(UpdatedComponent);
    if (mesh && !setup.BoneName.IsNone() && mesh->GetBoneIndex(setup.BoneName) != INDEX_NONE)
    {
        place = mesh->GetBoneLocation(setup.BoneName, EBoneSpaces::ComponentSpace);
    }
    return place + setup.AdditionalOffset;
}

// Replaces the wheel objects so that Wheels[i] belongs to WheelSetups[i], which CreateVehicle and
// the drive step depend on. A setup without a class still gets a wheel, as skipping it would shift
// the indices.
void UWheeledVehicleMovementComponent4W::RecreateWheels()
{
    for (UVehicleWheel* wheel : Wheels)
    {
        if (wheel) wheel->MarkPendingKill();
    }
    Wheels.Reset();
    for (int32 i = 0; i < WheelSetups.Num(); ++i)
    {
        UClass* cls = WheelSetups[i].WheelClass.Get();
        if (!cls)
        {
            UE_LOG(LogPhysics, Warning, "%s: wheel setup %d has no wheel class; the default wheel stands in", *GetName(), i);
            cls = UVehicleWheel::StaticClass();
        }
        UVehicleWheel* wheel = NewObject<UVehicleWheel>(this, cls);
        wheel->WheelIndex = i;
        Wheels.Add(wheel);
    }
    // An existing physics vehicle was built from the old wheels' sizes and suspension, so it is
    // rebuilt to match.
    if (m_physVehicle) CreateVehicle();
}

// Builds the physics vehicle on the chassis body. The old one is destroyed first, so a false
// result leaves none, and TickComponent tries again on the next tick. It needs a valid, simulating
// body and one wheel object per setup.
bool UWheeledVehicleMovementComponent4W::CreateVehicle()
{
    DestroyPhysicsVehicle();
    UPrimitiveComponent* chassis = GetUpdatedPrimitive();
    FPhysScene* scene = chassis ? chassis->GetPhysicsScene() : nullptr;
    if (!scene || WheelSetups.IsEmpty() || Wheels.Num() != WheelSetups.Num()) return false;
    const FPhysicsBodyHandle body = chassis->GetBodyHandle();
    if (!scene->IsValidBody(body) || !scene->IsSimulatingPhysics(body)) return false;
    // A Mass of 0 or less keeps the body's own mass.
    if (Mass > 0.f) scene->SetMassOverrideInKg(body, Mass);
    TArray<FPhysVehicleWheelSetup> setups;
    // the wheels sit in the chassis body's frame, which for a skeletal chassis is its bone's (taken
    // from the pose: the body may not have caught up with a teleport of the component yet)
    FTransform bodyInComponent = FTransform::Identity;
    const FBodyInstance* bodyInstance = scene->GetBodyInstance(body);
    const USkeletalMeshComponent* mesh = Cast<USkeletalMeshComponent>(chassis);
    if (mesh && bodyInstance && mesh->GetBoneIndex(bodyInstance->BoneName) != INDEX_NONE)
    {
        bodyInComponent = FTransform(mesh->GetBoneQuaternion(bodyInstance->BoneName, EBoneSpaces::ComponentSpace),
                                     mesh->GetBoneLocation(bodyInstance->BoneName, EBoneSpaces::ComponentSpace));
    }
    for (int32 i = 0; i < WheelSetups.Num(); ++i)
    {
        const UVehicleWheel& wheel = *Wheels[i];
        FPhysVehicleWheelSetup setup;
        // Wheel places come in component space, so the inverse of the body's transform brings them
        // into the body's frame.
        setup.Position = bodyInComponent.InverseTransformPosition(GetWheelRestingPosition(WheelSetups[i]));
        setup.Radius = wheel.ShapeRadius;
        setup.SuspensionMaxRaise = wheel.SuspensionMaxRaise;
        setup.SuspensionMaxDrop = wheel.SuspensionMaxDrop;
        // the sprung chassis share on each wheel bounces at the natural frequency
        const float omega = 2.f * PI * FMath::Max(wheel.SuspensionNaturalFrequency, 0.1f);
        // Stiffness is per kilogram of chassis, split evenly over the wheels. At 7 Hz omega is
        // about 44 rad/s, so each of four wheels gets 44 * 44 / 4, about 484. The 0.1 Hz floor
        // above keeps the spring from vanishing.
        setup.SuspensionStiffness = omega * omega / static_cast<float>(WheelSetups.Num());
        // Critical damping is 2 * omega per kilogram, scaled by the ratio: with ratio 1, 7 Hz and
        // four wheels, each gets about 22.
        setup.SuspensionDamping = FMath::Max(wheel.SuspensionDampingRatio, 0.f) * omega * 2.f / static_cast<float>(WheelSetups.Num());
        setup.FrictionSlip = wheel.TireFriction;
        setups.Add(setup);
    }
    m_physVehicle = FPhysVehicle::Create(*scene, body, setups);
    if (!m_physVehicle) return false;
    MaxEngineRPM = EngineSetup.MaxRPM;
    // The scene is given a plain pointer; m_physVehicle keeps the ownership.
    scene->AddVehicle(m_physVehicle.get());
    // Only a vehicle in neutral with no shift pending is put into first, so a rebuild keeps the
    // gear it was in. Without forward gears it stays in neutral.
    if (m_currentGear == 0 && m_targetGear == 0) SetTargetGear(TransmissionSetup.ForwardGears.IsEmpty() ? 0 : 1, true);
    return true;
}

void UWheeledVehicleMovementComponent4W::DestroyPhysicsVehicle() { m_physVehicle.reset(); }

// Having a scene is not enough: the scene must also still list the vehicle before TickComponent
// lets UpdateDrive run.
bool UWheeledVehicleMovementComponent4W::IsVehicleInScene() const
{
    const FPhysScene* scene = m_physVehicle ? m_physVehicle->GetScene() : nullptr;
    return scene && scene->HasVehicle(m_physVehicle.get());
}

// In cm/s, negative when rolling backwards, and 0 without a vehicle in a scene.
float UWheeledVehicleMovementComponent4W::GetForwardSpeed() const
{
    return m_physVehicle && m_physVehicle->GetScene() ? m_physVehicle->GetForwardSpeed() : 0.f;
}

// Returns 0 for neutral and for any gear that does not exist, which UpdateDrive treats as no gear
// engaged. Forward gears count from 1, so gear 1 is ForwardGears[0].
float UWheeledVehicleMovementComponent4W::GetGearRatio(int32 gear) const
{
    if (gear < 0) return gear == -1 ? TransmissionSetup.ReverseGearRatio : 0.f;
    if (gear == 0 || gear > GetNumForwardGears()) return 0.f;
    return TransmissionSetup.ForwardGears[gear - 1].Ratio;
}

void UWheeledVehicleMovementComponent4W::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    if (m_physVehicle && !m_physVehicle->GetScene()) m_physVehicle.reset();  // its chassis body went
    // This comes before CreateVehicle, which refuses unequal counts. Only the counts are compared,
    // so an edit inside an existing setup does not trigger it.
    if (Wheels.Num() != WheelSetups.Num()) RecreateWheels();  // setups changed after registration
    if (!m_physVehicle && !WheelSetups.IsEmpty()) CreateVehicle();
    if (!m_physVehicle) return;
    // Inputs come before the drive step so that this tick's gear request and pedals reach the
    // wheels without a tick of delay.
    UpdateInputs(deltaTime);
    if (IsVehicleInScene()) UpdateDrive(deltaTime);
    UpdateWheelReadings();
}

void UWheeledVehicleMovementComponent4W::UpdateDrive(float deltaTime)
{
    using namespace WheeledVehicleDetail;
    FPhysVehicle& vehicle = *m_physVehicle;
    const int32 numWheels = FMath::Min(vehicle.GetNumWheels(), Wheels.Num());
    if (numWheels == 0) return;
    // The floor of 1 keeps the fade below from dividing by zero.
    const float maxRPM = FMath::Max(MaxEngineRPM, 1.f);
    if (m_gearSwitchTimeLeft > 0.f)
    {
        m_gearSwitchTimeLeft -= deltaTime;
        if (m_gearSwitchTimeLeft <= 0.f)
        {
            m_gearSwitchTimeLeft = 0.f;
            m_currentGear = m_targetGear;
        }
    }
    const bool bShifting = m_gearSwitchTimeLeft > 0.f;
    const float radiusM = FMath::Max(Wheels[0]->ShapeRadius, 1.f) * 0.01f;
    const float wheelOmega = vehicle.GetForwardSpeed() * 0.01f / radiusM;
    // A ratio of 0 during a shift cuts the drive force until the new gear engages. The sign is
    // kept, so a negative reverse ratio pushes backwards.
    const float ratio = bShifting ? 0.f : GetGearRatio(m_currentGear) * TransmissionSetup.FinalRatio;
    // At 1000 cm/s a 30 cm wheel turns at 33.3 rad/s; with gear ratio 4.25 and final ratio 4 the
    // engine would turn at about 5400 RPM.
    const float wheelRPM = FMath::Abs(wheelOmega * ratio) * RadPerSecToRPM;
    // with no gear in, the engine revs freely with the throttle
    const float freeRPM = EngineSetup.IdleRPM + ThrottleInput * (maxRPM - EngineSetup.IdleRPM) * 0.5f;
    const float unclampedRPM = ratio != 0.f ? FMath::Max(wheelRPM, EngineSetup.IdleRPM) : freeRPM;
    m_engineRPM = FMath::Clamp(unclampedRPM, 0.f, maxRPM);

    // Only settled forward gears shift by themselves; neutral and reverse are left to
    // UpdateInputs. With a top speed of 6000 RPM and the constructor's ratios, the box shifts up
    // from 4200 and down from 1200.
    if (TransmissionSetup.bUseGearAutoBox && !bShifting && m_currentGear > 0 && m_targetGear == m_currentGear)
    {
        const FVehicleGearData& gear = TransmissionSetup.ForwardGears[m_currentGear - 1];
        if (unclampedRPM >= gear.UpRatio * maxRPM && m_currentGear < GetNumForwardGears()) SetTargetGear(m_currentGear + 1, false);
        else if (unclampedRPM <= gear.DownRatio * maxRPM && m_currentGear > 1) SetTargetGear(m_currentGear - 1, false);
    }

    // torque fades out over the last tenth below the top engine speed, which holds the revs under it
    const float fade = FMath::Clamp((maxRPM - unclampedRPM) / (0.1f * maxRPM), 0.f, 1.f);
    const float engineTorque = EngineSetup.PeakTorque * ThrottleInput * fade;
    // Torque times ratio over the radius in metres gives newtons, shared by all wheels. For 400 N
    // m, ratio 17, 0.3 m and four wheels that is about 5667 N each, or 566,700 in engine units.
    const float driveForcePerWheel = engineTorque * ratio / radiusM / static_cast<float>(numWheels) * NewtonToEngineForce;
    for (int32 i = 0; i < numWheels; ++i)
    {
        const UVehicleWheel& wheel = *Wheels[i];
        const float wheelRadiusM = FMath::Max(wheel.ShapeRadius, 1.f) * 0.01f;
        float brakeTorque = BrakeInput * wheel.MaxBrakeTorque;
        // The stronger brake wins instead of both adding up: half pedal at 1500 N m gives 750, and
        // a full handbrake at 3000 replaces it.
        if (wheel.bAffectedByHandbrake) brakeTorque = FMath::Max(brakeTorque, HandbrakeInput * wheel.MaxHandBrakeTorque);
        // an undriven rolling wheel drags a little
        if (brakeTorque <= 0.f && ThrottleInput <= 0.f) brakeTorque = wheel.DampingRate * 100.f;
        // Each wheel uses its own radius here, whereas the drive force uses that of the first
        // wheel. With no pedal pressed, a DampingRate of 0.25 gives a drag torque of 25 N m.
        const float brakeForce = brakeTorque / wheelRadiusM * NewtonToEngineForce;
        // A wheel gets either drive or brake force, never both. The handbrake cuts the drive only
        // on the wheels it affects; the others keep their share, which is not raised to make up
        // for it.
        const bool bBraking = BrakeInput > 0.f || (wheel.bAffectedByHandbrake && HandbrakeInput > 0.f) || ThrottleInput <= 0.f;
        vehicle.SetWheelInput(i, bBraking ? 0.f : driveForcePerWheel, bBraking ? brakeForce : 0.f, wheel.SteerAngle * SteeringInput);
    }
}

void UWheeledVehicleMovementComponent4W::UpdateWheelReadings()
{
    const FPhysVehicle* vehicle = m_physVehicle.get();
    if (!vehicle || !vehicle->GetScene() || !GetUpdatedPrimitive()) return;
    for (int32 i = 0; i < Wheels.Num() && i < vehicle->GetNumWheels(); ++i)
    {
        UVehicleWheel& wheel = *Wheels[i];
        const FPhysVehicleWheelState state = vehicle->GetWheelState(i);
        wheel.bInContact = state.bInContact;
        wheel.CurrentSteerAngle = state.SteerAngle;
        wheel.RotationSpeed = state.RotationSpeed;
        wheel.LongSlip = state.LongSlip;
        wheel.LatSlip = state.LatSlip;
        // Cleared in the air, so a wheel does not go on reporting the ground it last touched.
        wheel.SetContactSurfaceMaterial(state.bInContact ? state.PhysMaterial : nullptr);
    }
}
