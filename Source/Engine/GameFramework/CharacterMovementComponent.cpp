#include "GameFramework/CharacterMovementComponent.h"

#include "Components/CapsuleComponent.h"
#include "Components/PrimitiveComponent.h"
#include "Components/SphereComponent.h"
// The mesh header uses the animation instance class without including it.
#include "Animation/AnimInstance.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/World.h"
#include "GameFramework/Character.h"
#include "GameFramework/Controller.h"
#include "GameFramework/PhysicsVolume.h"
#include "Physics/PhysScene.h"

IMPLEMENT_CLASS(UCharacterMovementComponent, "/Script/Engine", CLASS_None)

DEFINE_LOG_CATEGORY_STATIC(LogCharacterMovement, Log, All);

namespace
{
// A step shorter than this is no step.
constexpr float MIN_TICK_TIME = 1e-6f;
// The gap walking keeps between the capsule and the floor: it moves back between the two.
constexpr float MIN_FLOOR_DIST = 1.9f;
constexpr float MAX_FLOOR_DIST = 2.4f;
// Braking below this speed stops at once.
constexpr float BRAKE_TO_STOP_VELOCITY = 10.0f;
// Hits this close to the capsule's rim are edges, not floors.
constexpr float SWEEP_EDGE_REJECT_DISTANCE = 0.15f;
// A step whose side is steeper than this (normal Z) and that leaves nothing to stand on is no step.
constexpr float MAX_STEP_SIDE_Z = 0.08f;
// Normals with less Z than this count as vertical walls.
constexpr float VERTICAL_SLOPE_NORMAL_Z = 0.001f;
// Braking runs in sub-steps of about this length so that low frame rates brake alike.
constexpr float BRAKING_SUB_STEP_TIME = 1.0f / 33.0f;

// Turns current toward desired by at most deltaRate degrees, the short way round.
float FixedTurn(float current, float desired, float deltaRate)
{
    if (deltaRate == 0.0f) return FRotator::ClampAxis(current);
    if (deltaRate >= 360.0f) return FRotator::ClampAxis(desired);
    float result = FRotator::ClampAxis(current);
    current = result;
    desired = FRotator::ClampAxis(desired);
    if (current > desired)
    {
        if (current - desired < 180.0f) result -= FMath::Min(current - desired, FMath::Abs(deltaRate));
        else result += FMath::Min(desired + 360.0f - current, FMath::Abs(deltaRate));
    }
    else
    {
        if (desired - current < 180.0f) result += FMath::Min(desired - current, FMath::Abs(deltaRate));
        else result -= FMath::Min(current + 360.0f - desired, FMath::Abs(deltaRate));
    }
    return FRotator::ClampAxis(result);
}

float GetAxisDeltaRotation(float axisRotationRate, float deltaTime)
{
    // A negative rate turns at once.
    return axisRotationRate >= 0.0f ? axisRotationRate * deltaTime : 360.0f;
}

// The volume's settings, or the defaults of one outside any world.
const APhysicsVolume& VolumeOrDefault(const APhysicsVolume* volume)
{
    return volume ? *volume : *APhysicsVolume::StaticClass()->GetDefaultObject<APhysicsVolume>();
}
}

UCharacterMovementComponent::UCharacterMovementComponent(const FObjectInitializer& init) : Super(init)
{
    SetWalkableFloorAngle(44.765f);
    NavAgentProps.bCanJump = true;
    NavAgentProps.bCanWalk = true;
    NavAgentProps.bCanSwim = true;
    MovementState.bCanJump = true;
    MovementState.bCanWalk = true;
    MovementState.bCanSwim = true;
    bWantsInitializeComponent = true;
}

void UCharacterMovementComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("MovementMode", &UCharacterMovementComponent::MovementMode);
    c.Property("CustomMovementMode", &UCharacterMovementComponent::CustomMovementMode);
    c.Property("DefaultLandMovementMode", &UCharacterMovementComponent::DefaultLandMovementMode, CPF_Edit);
    c.Property("DefaultWaterMovementMode", &UCharacterMovementComponent::DefaultWaterMovementMode, CPF_Edit);
    c.Property("GravityScale", &UCharacterMovementComponent::GravityScale, CPF_Edit);
    c.Property("MaxStepHeight", &UCharacterMovementComponent::MaxStepHeight, CPF_Edit);
    c.Property("JumpZVelocity", &UCharacterMovementComponent::JumpZVelocity, CPF_Edit);
    c.Property("JumpOffJumpZFactor", &UCharacterMovementComponent::JumpOffJumpZFactor, CPF_Edit);
    c.Property("WalkableFloorAngle", &UCharacterMovementComponent::WalkableFloorAngle, CPF_Edit);
    c.Property("WalkableFloorZ", &UCharacterMovementComponent::WalkableFloorZ, CPF_Edit);
    c.Property("MaxWalkSpeed", &UCharacterMovementComponent::MaxWalkSpeed, CPF_Edit);
    c.Property("MaxWalkSpeedCrouched", &UCharacterMovementComponent::MaxWalkSpeedCrouched, CPF_Edit);
    c.Property("MaxSwimSpeed", &UCharacterMovementComponent::MaxSwimSpeed, CPF_Edit);
    c.Property("MaxFlySpeed", &UCharacterMovementComponent::MaxFlySpeed, CPF_Edit);
    c.Property("MaxCustomMovementSpeed", &UCharacterMovementComponent::MaxCustomMovementSpeed, CPF_Edit);
    c.Property("MinAnalogWalkSpeed", &UCharacterMovementComponent::MinAnalogWalkSpeed, CPF_Edit);
    c.Property("MaxAcceleration", &UCharacterMovementComponent::MaxAcceleration, CPF_Edit);
    c.Property("BrakingFrictionFactor", &UCharacterMovementComponent::BrakingFrictionFactor, CPF_Edit);
    c.Property("BrakingFriction", &UCharacterMovementComponent::BrakingFriction, CPF_Edit);
    c.Property("bUseSeparateBrakingFriction", &UCharacterMovementComponent::bUseSeparateBrakingFriction, CPF_Edit);
    c.Property("BrakingDecelerationWalking", &UCharacterMovementComponent::BrakingDecelerationWalking, CPF_Edit);
    c.Property("BrakingDecelerationFalling", &UCharacterMovementComponent::BrakingDecelerationFalling, CPF_Edit);
    c.Property("BrakingDecelerationSwimming", &UCharacterMovementComponent::BrakingDecelerationSwimming, CPF_Edit);
    c.Property("BrakingDecelerationFlying", &UCharacterMovementComponent::BrakingDecelerationFlying, CPF_Edit);
    c.Property("GroundFriction", &UCharacterMovementComponent::GroundFriction, CPF_Edit);
    c.Property("FallingLateralFriction", &UCharacterMovementComponent::FallingLateralFriction, CPF_Edit);
    c.Property("AirControl", &UCharacterMovementComponent::AirControl, CPF_Edit);
    c.Property("AirControlBoostMultiplier", &UCharacterMovementComponent::AirControlBoostMultiplier, CPF_Edit);
    c.Property("AirControlBoostVelocityThreshold", &UCharacterMovementComponent::AirControlBoostVelocityThreshold, CPF_Edit);
    c.Property("Buoyancy", &UCharacterMovementComponent::Buoyancy, CPF_Edit);
    c.Property("CrouchedHalfHeight", &UCharacterMovementComponent::CrouchedHalfHeight, CPF_Edit);
    c.Property("PerchRadiusThreshold", &UCharacterMovementComponent::PerchRadiusThreshold, CPF_Edit);
    c.Property("LedgeCheckThreshold", &UCharacterMovementComponent::LedgeCheckThreshold, CPF_Edit);
    c.Property("Mass", &UCharacterMovementComponent::Mass, CPF_Edit);
    c.Property("MaxSimulationTimeStep", &UCharacterMovementComponent::MaxSimulationTimeStep, CPF_Edit);
    c.Property("MaxSimulationIterations", &UCharacterMovementComponent::MaxSimulationIterations, CPF_Edit);
    c.Property("RotationRate", &UCharacterMovementComponent::RotationRate, CPF_Edit);
    c.Property("bOrientRotationToMovement", &UCharacterMovementComponent::bOrientRotationToMovement, CPF_Edit);
    c.Property("bUseControllerDesiredRotation", &UCharacterMovementComponent::bUseControllerDesiredRotation, CPF_Edit);
    c.Property("bWantsToCrouch", &UCharacterMovementComponent::bWantsToCrouch);
    c.Property("bCrouchMaintainsBaseLocation", &UCharacterMovementComponent::bCrouchMaintainsBaseLocation);
    c.Property("bCanWalkOffLedges", &UCharacterMovementComponent::bCanWalkOffLedges, CPF_Edit);
    c.Property("bCanWalkOffLedgesWhenCrouching", &UCharacterMovementComponent::bCanWalkOffLedgesWhenCrouching, CPF_Edit);
    c.Property("bMaintainHorizontalGroundVelocity", &UCharacterMovementComponent::bMaintainHorizontalGroundVelocity, CPF_Edit);
    c.Property("bForceMaxAccel", &UCharacterMovementComponent::bForceMaxAccel, CPF_Edit);
    c.Property("bRunPhysicsWithNoController", &UCharacterMovementComponent::bRunPhysicsWithNoController, CPF_Edit);
    c.Property("bRequestedMoveUseAcceleration", &UCharacterMovementComponent::bRequestedMoveUseAcceleration, CPF_Edit);
    c.Property("bUseRVOAvoidance", &UCharacterMovementComponent::bUseRVOAvoidance, CPF_Edit);
    c.Property("AvoidanceConsiderationRadius", &UCharacterMovementComponent::AvoidanceConsiderationRadius, CPF_Edit);
    c.Property("AvoidanceWeight", &UCharacterMovementComponent::AvoidanceWeight, CPF_Edit);
    c.Property("bEnablePhysicsInteraction", &UCharacterMovementComponent::bEnablePhysicsInteraction, CPF_Edit);
    c.Property("bTouchForceScaledToMass", &UCharacterMovementComponent::bTouchForceScaledToMass, CPF_Edit);
    c.Property("bPushForceScaledToMass", &UCharacterMovementComponent::bPushForceScaledToMass, CPF_Edit);
    c.Property("bScalePushForceToVelocity", &UCharacterMovementComponent::bScalePushForceToVelocity, CPF_Edit);
    c.Property("StandingDownwardForceScale", &UCharacterMovementComponent::StandingDownwardForceScale, CPF_Edit);
    c.Property("InitialPushForceFactor", &UCharacterMovementComponent::InitialPushForceFactor, CPF_Edit);
    c.Property("PushForceFactor", &UCharacterMovementComponent::PushForceFactor, CPF_Edit);
    c.Property("TouchForceFactor", &UCharacterMovementComponent::TouchForceFactor, CPF_Edit);
    c.Property("RepulsionForce", &UCharacterMovementComponent::RepulsionForce, CPF_Edit);
    c.Property("Acceleration", &UCharacterMovementComponent::Acceleration);
    c.Property("PendingLaunchVelocity", &UCharacterMovementComponent::PendingLaunchVelocity);
    c.Property("RequestedVelocity", &UCharacterMovementComponent::RequestedVelocity);
    c.Property("m_ignoreMovingAvoidance", &UCharacterMovementComponent::m_ignoreMovingAvoidance, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_turnOnCustomMovementReplication", &UCharacterMovementComponent::m_turnOnCustomMovementReplication, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_yawClientCorrectionRotationSpeed", &UCharacterMovementComponent::m_yawClientCorrectionRotationSpeed, CPF_Edit | CPF_BlueprintVisible);
    c.Function("SetMovementMode", &UCharacterMovementComponent::SetMovementMode);
    c.Function("IsFalling", &UCharacterMovementComponent::IsFalling);
    c.Function("IsMovingOnGround", &UCharacterMovementComponent::IsMovingOnGround);
    c.Function("IsWalking", &UCharacterMovementComponent::IsWalking);
    c.Function("IsCrouching", &UCharacterMovementComponent::IsCrouching);
    c.Function("GetMaxSpeed", &UCharacterMovementComponent::GetMaxSpeed);
    c.Function("AddImpulse", &UCharacterMovementComponent::AddImpulse);
    c.Function("AddForce", &UCharacterMovementComponent::AddForce);
    c.Function("SetWalkableFloorAngle", &UCharacterMovementComponent::SetWalkableFloorAngle);
    c.Function("SetWalkableFloorZ", &UCharacterMovementComponent::SetWalkableFloorZ);
}

// ---------------------------------------------------------------------------------------------
// component

void UCharacterMovementComponent::OnRegister()
{
    Super::OnRegister();
    NetMoveSettings = FCharacterNetMoveSettings::FromConfig();
    // The constructor of the character names the capsule directly; the pawn and character
    // owners are looked up from it here.
    SetUpdatedComponent(UpdatedComponent);
}

void UCharacterMovementComponent::PostLoad()
{
    Super::PostLoad();
    // Content stores the angle; the Z follows from it.
    SetWalkableFloorAngle(WalkableFloorAngle);
}

void UCharacterMovementComponent::SetUpdatedComponent(USceneComponent* newUpdatedComponent)
{
    if (newUpdatedComponent && !Cast<ACharacter>(newUpdatedComponent->GetOwner()))
    {
        UE_LOG(LogCharacterMovement, Error, "%s owned by %s must update a component owned by a character", *GetName(),
               newUpdatedComponent->GetOwner() ? *newUpdatedComponent->GetOwner()->GetName() : "None");
        return;
    }
    Super::SetUpdatedComponent(newUpdatedComponent);
    CharacterOwner = Cast<ACharacter>(PawnOwner);
    UpdatedPrimitive = Cast<UPrimitiveComponent>(UpdatedComponent);
    if (!UpdatedComponent) StopActiveMovement();
}

bool UCharacterMovementComponent::HasValidData() const
{
    return UpdatedComponent && CharacterOwner && !CharacterOwner->IsPendingKill() && !UpdatedComponent->IsPendingKill();
}

void UCharacterMovementComponent::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    const FVector inputVector = ConsumeInputVector();
    if (!HasValidData() || ShouldSkipUpdate(deltaTime)) return;
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    if (!HasValidData()) return;

    if (UpdatedPrimitive && UpdatedPrimitive->IsSimulatingPhysics())
    {
        // The body moves by itself; forces asked for meanwhile are dropped.
        ClearAccumulatedForces();
        return;
    }

    if (CharacterOwner->Role > ROLE_SimulatedProxy)
    {
        if (IsOwningClientMovement())
        {
            // moves itself and reports the move to the server
            TickOwningClientMove(inputVector, deltaTime);
        }
        else if (IsMovedByRemoteClient())
        {
            // moved by its player's reports; by itself only while they do not come
            const UWorld* world = GetWorld();
            if (m_lastReportServerTime < 0.0 || world->GetRealTimeSeconds() - m_lastReportServerTime > NetMoveSettings.ClientMoveTimeout)
            {
                ControlledCharacterMove(inputVector, deltaTime);
            }
        }
        else if (CharacterOwner->Role == ROLE_Authority || CharacterOwner->IsLocallyControlled())
        {
            // The authority moves; an autonomous client moves only what it controls.
            ControlledCharacterMove(inputVector, deltaTime);
        }
    }
    else if (CharacterOwner->Role == ROLE_SimulatedProxy)
    {
        SimulatedTick(deltaTime);
    }
}

// ---------------------------------------------------------------------------------------------
// movement mode

void UCharacterMovementComponent::SetMovementMode(EMovementMode newMovementMode, uint8 newCustomMode)
{
    if (newMovementMode >= MOVE_MAX)
    {
        UE_LOG(LogCharacterMovement, Warning, "%s: movement mode %d does not exist; kept %d", *GetName(), static_cast<int32>(newMovementMode),
               static_cast<int32>(MovementMode));
        return;
    }
    if (newMovementMode != MOVE_Custom) newCustomMode = 0;
    // A custom mode changes with its sub-mode; anything else only with the mode.
    if (MovementMode == newMovementMode && (newMovementMode != MOVE_Custom || newCustomMode == CustomMovementMode)) return;

    const EMovementMode prevMovementMode = MovementMode;
    const uint8 prevCustomMode = CustomMovementMode;
    MovementMode = newMovementMode;
    CustomMovementMode = newCustomMode;
    // The mode may be set before there is anything to move (at start-up).
    if (!HasValidData()) return;
    OnMovementModeChanged(prevMovementMode, prevCustomMode);
}

void UCharacterMovementComponent::OnMovementModeChanged(EMovementMode previousMovementMode, uint8 previousCustomMode)
{
    if (!HasValidData()) return;

    if (MovementMode == MOVE_Walking || MovementMode == MOVE_NavWalking)
    {
        // Walking moves in the floor's plane only, on a floor it has to find now.
        Velocity.Z = 0.0f;
        bCrouchMaintainsBaseLocation = true;
        GroundMovementMode = MovementMode;
        FindFloor(UpdatedComponent->GetComponentLocation(), CurrentFloor, false);
        AdjustFloorHeight();
        SetBaseFromFloor(CurrentFloor);
    }
    else
    {
        CurrentFloor.Clear();
        bCrouchMaintainsBaseLocation = false;
        if (MovementMode == MOVE_Falling) CharacterOwner->Falling();
        CharacterOwner->SetBase(nullptr);
        if (MovementMode == MOVE_None)
        {
            // Switched off: no velocity, no queued jumps or forces.
            StopMovementKeepPathing();
            CharacterOwner->ResetJumpState();
            ClearAccumulatedForces();
        }
    }
    CharacterOwner->OnMovementModeChanged(previousMovementMode, previousCustomMode);
}

bool UCharacterMovementComponent::IsInWater() const
{
    const APhysicsVolume* volume = GetPhysicsVolume();
    return volume && volume->bWaterVolume;
}

void UCharacterMovementComponent::SetDefaultMovementMode()
{
    if (CanEverSwim() && IsInWater())
    {
        SetMovementMode(DefaultWaterMovementMode);
    }
    else if (!CharacterOwner || MovementMode != DefaultLandMovementMode)
    {
        const float savedVelocityZ = Velocity.Z;
        SetMovementMode(DefaultLandMovementMode);
        // Walking where there is no floor: fall at once rather than a frame later (and keep the
        // vertical speed that walking would have dropped).
        if (MovementMode == MOVE_Walking && HasValidData() && !CurrentFloor.IsWalkableFloor())
        {
            Velocity.Z = savedVelocityZ;
            SetMovementMode(MOVE_Falling);
        }
    }
}

void UCharacterMovementComponent::SetGroundMovementMode(EMovementMode newGroundMovementMode)
{
    if (newGroundMovementMode != MOVE_Walking && newGroundMovementMode != MOVE_NavWalking)
    {
        UE_LOG(LogCharacterMovement, Warning, "%s: the ground movement mode must be walking or nav-walking", *GetName());
        return;
    }
    if (IsMovingOnGround()) SetMovementMode(newGroundMovementMode);
    else GroundMovementMode = newGroundMovementMode;
}

bool UCharacterMovementComponent::IsFalling() const
{
    return MovementMode == MOVE_Falling && UpdatedComponent;
}

bool UCharacterMovementComponent::IsMovingOnGround() const
{
    return (MovementMode == MOVE_Walking || MovementMode == MOVE_NavWalking) && UpdatedComponent;
}

bool UCharacterMovementComponent::IsFlying() const
{
    return MovementMode == MOVE_Flying && UpdatedComponent;
}

bool UCharacterMovementComponent::IsSwimming() const
{
    return MovementMode == MOVE_Swimming && UpdatedComponent;
}

bool UCharacterMovementComponent::IsCrouching() const
{
    return CharacterOwner && CharacterOwner->bIsCrouched;
}

// ---------------------------------------------------------------------------------------------
// speeds

float UCharacterMovementComponent::GetMaxSpeed() const
{
    switch (MovementMode)
    {
    case MOVE_Walking:
    case MOVE_NavWalking: return IsCrouching() ? MaxWalkSpeedCrouched : MaxWalkSpeed;
    case MOVE_Falling: return MaxWalkSpeed;
    case MOVE_Swimming: return MaxSwimSpeed;
    case MOVE_Flying: return MaxFlySpeed;
    case MOVE_Custom: return MaxCustomMovementSpeed;
    default: return 0.0f;
    }
}

float UCharacterMovementComponent::GetMinAnalogSpeed() const
{
    switch (MovementMode)
    {
    case MOVE_Walking:
    case MOVE_NavWalking:
    case MOVE_Falling: return MinAnalogWalkSpeed;
    default: return 0.0f;
    }
}

float UCharacterMovementComponent::GetMaxBrakingDeceleration() const
{
    switch (MovementMode)
    {
    case MOVE_Walking:
    case MOVE_NavWalking: return BrakingDecelerationWalking;
    case MOVE_Falling: return BrakingDecelerationFalling;
    case MOVE_Swimming: return BrakingDecelerationSwimming;
    case MOVE_Flying: return BrakingDecelerationFlying;
    default: return 0.0f;
    }
}

float UCharacterMovementComponent::GetGravityZ() const
{
    return Super::GetGravityZ() * GravityScale;
}

float UCharacterMovementComponent::GetTerminalVelocity() const
{
    return VolumeOrDefault(GetPhysicsVolume()).TerminalVelocity;
}

FVector UCharacterMovementComponent::ConstrainInputAcceleration(const FVector& inputAcceleration) const
{
    FVector result = inputAcceleration;
    // Walking and falling characters do not push themselves up or down.
    if (result.Z != 0.0f && (IsMovingOnGround() || IsFalling())) result.Z = 0.0f;
    return result;
}

FVector UCharacterMovementComponent::ScaleInputAcceleration(const FVector& inputAcceleration) const
{
    return inputAcceleration.GetClampedToMaxSize(1.0f) * GetMaxAcceleration();
}

float UCharacterMovementComponent::ComputeAnalogInputModifier() const
{
    const float maxAccel = GetMaxAcceleration();
    if (Acceleration.SizeSquared() > 0.0f && maxAccel > SMALL_NUMBER) return FMath::Clamp(Acceleration.Size() / maxAccel, 0.0f, 1.0f);
    return 0.0f;
}

void UCharacterMovementComponent::CalcVelocity(float deltaTime, float friction, bool bFluid, float brakingDeceleration)
{
    if (!HasValidData() || HasAnimRootMotion() || deltaTime < MIN_TICK_TIME) return;
    // A simulated proxy is told its velocity.
    if (CharacterOwner->Role == ROLE_SimulatedProxy && !m_runAuthorityMovementOnSimulatedProxy) return;

    friction = FMath::Max(0.0f, friction);
    const float maxAccel = GetMaxAcceleration();
    float maxSpeed = GetMaxSpeed();

    // A path-following request acts as an extra acceleration toward its velocity.
    bool bZeroRequestedAcceleration = true;
    FVector requestedAcceleration = FVector::ZeroVector;
    float requestedSpeed = 0.0f;
    if (ApplyRequestedMove(deltaTime, maxAccel, maxSpeed, friction, brakingDeceleration, requestedAcceleration, requestedSpeed))
    {
        requestedAcceleration = requestedAcceleration.GetClampedToMaxSize(maxAccel);
        bZeroRequestedAcceleration = false;
    }

    if (bForceMaxAccel)
    {
        // Full acceleration along the input, else the velocity, else the facing.
        if (Acceleration.SizeSquared() > SMALL_NUMBER) Acceleration = Acceleration.GetSafeNormal() * maxAccel;
        else Acceleration = (Velocity.SizeSquared() < SMALL_NUMBER ? UpdatedComponent->GetForwardVector() : Velocity.GetSafeNormal()) * maxAccel;
        AnalogInputModifier = 1.0f;
    }

    const float maxInputSpeed = FMath::Max(maxSpeed * AnalogInputModifier, GetMinAnalogSpeed());
    maxSpeed = FMath::Max(requestedSpeed, maxInputSpeed);

    const bool bZeroAcceleration = Acceleration.IsZero();
    const bool bVelocityOverMax = IsExceedingMaxSpeed(maxSpeed);

    // Brake without acceleration, or when too fast for the new limit.
    if ((bZeroAcceleration && bZeroRequestedAcceleration) || bVelocityOverMax)
    {
        const FVector oldVelocity = Velocity;
        const float actualBrakingFriction = bUseSeparateBrakingFriction ? BrakingFriction : friction;
        ApplyVelocityBraking(deltaTime, actualBrakingFriction, brakingDeceleration);
        // Braking to get under the limit stops at the limit when still pushing forward.
        if (bVelocityOverMax && Velocity.SizeSquared() < FMath::Square(maxSpeed) && (Acceleration | oldVelocity) > 0.0f)
        {
            Velocity = oldVelocity.GetSafeNormal() * maxSpeed;
        }
    }
    else if (!bZeroAcceleration)
    {
        // Friction turns the velocity toward the input direction.
        const FVector accelDir = Acceleration.GetSafeNormal();
        const float velSize = Velocity.Size();
        Velocity = Velocity - (Velocity - accelDir * velSize) * FMath::Min(deltaTime * friction, 1.0f);
    }

    if (bFluid) Velocity = Velocity * (1.0f - FMath::Min(friction * deltaTime, 1.0f));

    if (!bZeroAcceleration)
    {
        const float newMaxInputSpeed = IsExceedingMaxSpeed(maxInputSpeed) ? Velocity.Size() : maxInputSpeed;
        Velocity += Acceleration * deltaTime;
        Velocity = Velocity.GetClampedToMaxSize(newMaxInputSpeed);
    }
    if (!bZeroRequestedAcceleration)
    {
        const float newMaxRequestedSpeed = IsExceedingMaxSpeed(requestedSpeed) ? Velocity.Size() : requestedSpeed;
        Velocity += requestedAcceleration * deltaTime;
        Velocity = Velocity.GetClampedToMaxSize(newMaxRequestedSpeed);
    }

    if (bUseRVOAvoidance) CalcAvoidanceVelocity(deltaTime);
}

void UCharacterMovementComponent::ApplyVelocityBraking(float deltaTime, float friction, float brakingDeceleration)
{
    if (Velocity.IsZero() || !HasValidData() || HasAnimRootMotion() || deltaTime < MIN_TICK_TIME) return;
    friction = FMath::Max(0.0f, friction * FMath::Max(0.0f, BrakingFrictionFactor));
    brakingDeceleration = FMath::Max(0.0f, brakingDeceleration);
    const bool bZeroFriction = friction == 0.0f;
    const bool bZeroBraking = brakingDeceleration == 0.0f;
    if (bZeroFriction && bZeroBraking) return;

    const FVector oldVel = Velocity;
    const float maxTimeStep = FMath::Clamp(BRAKING_SUB_STEP_TIME, 1.0f / 75.0f, 1.0f / 20.0f);
    const FVector revAccel = bZeroBraking ? FVector::ZeroVector : Velocity.GetSafeNormal() * -brakingDeceleration;
    float remainingTime = deltaTime;
    while (remainingTime >= MIN_TICK_TIME)
    {
        // Constant deceleration alone needs no sub-steps.
        const float dt = (remainingTime > maxTimeStep && !bZeroFriction) ? FMath::Min(maxTimeStep, remainingTime * 0.5f) : remainingTime;
        remainingTime -= dt;
        Velocity = Velocity + (Velocity * -friction + revAccel) * dt;
        // Braking never reverses the direction.
        if ((Velocity | oldVel) <= 0.0f)
        {
            Velocity = FVector::ZeroVector;
            return;
        }
    }
    const float vSizeSq = Velocity.SizeSquared();
    if (vSizeSq <= KINDA_SMALL_NUMBER || (!bZeroBraking && vSizeSq <= FMath::Square(BRAKE_TO_STOP_VELOCITY))) Velocity = FVector::ZeroVector;
}

FVector UCharacterMovementComponent::NewFallVelocity(const FVector& initialVelocity, const FVector& gravity, float deltaTime) const
{
    FVector result = initialVelocity;
    if (deltaTime > 0.0f)
    {
        result += gravity * deltaTime;
        const float terminalLimit = FMath::Abs(GetTerminalVelocity());
        if (result.SizeSquared() > FMath::Square(terminalLimit))
        {
            // Only the part along gravity is capped.
            const FVector gravityDir = gravity.GetSafeNormal();
            if ((result | gravityDir) > terminalLimit) result = FVector::VectorPlaneProject(result, gravityDir) + gravityDir * terminalLimit;
        }
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// path following

void UCharacterMovementComponent::RequestDirectMove(const FVector& moveVelocity, bool bForceMaxSpeed)
{
    if (moveVelocity.SizeSquared() < KINDA_SMALL_NUMBER) return;
    RequestedVelocity = moveVelocity;
    bHasRequestedVelocity = true;
    bRequestedMoveWithMaxSpeed = bForceMaxSpeed;
    if (IsMovingOnGround()) RequestedVelocity.Z = 0.0f;
}

void UCharacterMovementComponent::RequestPathMove(const FVector& moveInput)
{
    FVector adjusted = moveInput;
    // Falling does not steer along a path: that would be air control beyond the character's.
    if (IsFalling()) return;
    if (PawnOwner) PawnOwner->AddMovementInput(adjusted);
}

bool UCharacterMovementComponent::CanStartPathFollowing() const
{
    if (!HasValidData() || MovementMode == MOVE_None) return false;
    if (UpdatedPrimitive && UpdatedPrimitive->IsSimulatingPhysics()) return false;
    return true;
}

bool UCharacterMovementComponent::CanStopPathFollowing() const
{
    return !IsFalling();
}

void UCharacterMovementComponent::StopActiveMovement()
{
    Acceleration = FVector::ZeroVector;
    bHasRequestedVelocity = false;
    RequestedVelocity = FVector::ZeroVector;
}

void UCharacterMovementComponent::UpdateNavAgent()
{
    UCapsuleComponent* capsule = GetCapsule();
    if (!capsule) return;
    NavAgentProps.AgentRadius = capsule->GetScaledCapsuleRadius();
    NavAgentProps.AgentHeight = capsule->GetScaledCapsuleHalfHeight() * 2.0f;
    NavAgentProps.AgentStepHeight = MaxStepHeight;
}

bool UCharacterMovementComponent::ApplyRequestedMove(float deltaTime, float maxAccel, float maxSpeed, float friction, float brakingDeceleration,
                                                     FVector& outAcceleration, float& outRequestedSpeed)
{
    if (!bHasRequestedVelocity) return false;
    const float requestedSpeedSquared = RequestedVelocity.SizeSquared();
    if (requestedSpeedSquared < KINDA_SMALL_NUMBER) return false;

    float requestedSpeed = FMath::Sqrt(requestedSpeedSquared);
    const FVector requestedMoveDir = RequestedVelocity / requestedSpeed;
    requestedSpeed = bRequestedMoveWithMaxSpeed ? maxSpeed : FMath::Min(maxSpeed, requestedSpeed);
    const FVector moveVelocity = requestedMoveDir * requestedSpeed;

    FVector newAcceleration = FVector::ZeroVector;
    if (ShouldComputeAccelerationToReachRequestedVelocity(requestedSpeed))
    {
        // Turn as input would, then accelerate toward the requested velocity.
        const float velSize = Velocity.Size();
        Velocity = Velocity - (Velocity - requestedMoveDir * velSize) * FMath::Min(deltaTime * friction, 1.0f);
        newAcceleration = ((moveVelocity - Velocity) / deltaTime).GetClampedToMaxSize(maxAccel);
    }
    else
    {
        // Slowing down happens at once so as not to slide through the destination.
        Velocity = moveVelocity;
    }
    outRequestedSpeed = requestedSpeed;
    outAcceleration = newAcceleration;
    return true;
}

bool UCharacterMovementComponent::ShouldComputeAccelerationToReachRequestedVelocity(float requestedSpeed) const
{
    return bRequestedMoveUseAcceleration && Velocity.SizeSquared() < FMath::Square(requestedSpeed * 1.01f);
}

// ---------------------------------------------------------------------------------------------
// requests

bool UCharacterMovementComponent::IsJumpAllowed() const
{
    return CanEverJump() && m_jumpAllowed;
}

bool UCharacterMovementComponent::CanAttemptJump() const
{
    return IsJumpAllowed() && !bWantsToCrouch && (IsMovingOnGround() || IsFalling());
}

bool UCharacterMovementComponent::DoJump(bool bReplayingMoves)
{
    if (!CharacterOwner || !CharacterOwner->CanJump()) return false;
    // A character held in a plane without vertical freedom cannot jump.
    if (bConstrainToPlane && FMath::Abs(PlaneConstraintNormal.Z) == 1.0f) return false;
    Velocity.Z = FMath::Max(Velocity.Z, JumpZVelocity);
    SetMovementMode(MOVE_Falling);
    return true;
}

void UCharacterMovementComponent::Launch(const FVector& launchVelocity)
{
    if (MovementMode != MOVE_None && IsActive() && HasValidData()) PendingLaunchVelocity = launchVelocity;
}

bool UCharacterMovementComponent::HandlePendingLaunch()
{
    if (PendingLaunchVelocity.IsZero() || !HasValidData()) return false;
    Velocity = PendingLaunchVelocity;
    SetMovementMode(MOVE_Falling);
    PendingLaunchVelocity = FVector::ZeroVector;
    bForceNextFloorCheck = true;
    return true;
}

void UCharacterMovementComponent::AddImpulse(FVector impulse, bool bVelocityChange)
{
    if (impulse.IsZero() || MovementMode == MOVE_None || !IsActive() || !HasValidData()) return;
    if (impulse.ContainsNaN())
    {
        UE_LOG(LogCharacterMovement, Warning, "%s: an impulse that is not a number was ignored", *GetName());
        return;
    }
    if (!bVelocityChange)
    {
        if (Mass <= SMALL_NUMBER)
        {
            UE_LOG(LogCharacterMovement, Warning, "%s: an impulse needs a mass above zero (Mass %f); ignored", *GetName(), Mass);
            return;
        }
        impulse = impulse / Mass;
    }
    PendingImpulseToApply += impulse;
}

void UCharacterMovementComponent::AddForce(FVector force)
{
    if (force.IsZero() || MovementMode == MOVE_None || !IsActive() || !HasValidData()) return;
    if (force.ContainsNaN() || Mass <= SMALL_NUMBER)
    {
        UE_LOG(LogCharacterMovement, Warning, "%s: a force was ignored (not a number, or Mass %f not above zero)", *GetName(), Mass);
        return;
    }
    PendingForceToApply += force / Mass;
}

void UCharacterMovementComponent::ClearAccumulatedForces()
{
    PendingImpulseToApply = FVector::ZeroVector;
    PendingForceToApply = FVector::ZeroVector;
    PendingLaunchVelocity = FVector::ZeroVector;
}

void UCharacterMovementComponent::ApplyAccumulatedForces(float deltaSeconds)
{
    if (PendingImpulseToApply.Z != 0.0f || PendingForceToApply.Z != 0.0f)
    {
        // An upward push stronger than gravity lifts the character off the ground.
        if (IsMovingOnGround() && (PendingImpulseToApply.Z + (PendingForceToApply.Z * deltaSeconds) + (GetGravityZ() * deltaSeconds)) > SMALL_NUMBER)
        {
            SetMovementMode(MOVE_Falling);
        }
    }
    Velocity += PendingImpulseToApply + (PendingForceToApply * deltaSeconds);
    PendingImpulseToApply = FVector::ZeroVector;
    PendingForceToApply = FVector::ZeroVector;
}

void UCharacterMovementComponent::StopMovementImmediately()
{
    Super::StopMovementImmediately();
    bHasRequestedVelocity = false;
    RequestedVelocity = FVector::ZeroVector;
}

void UCharacterMovementComponent::StopMovementKeepPathing()
{
    Velocity = FVector::ZeroVector;
    Acceleration = FVector::ZeroVector;
    UpdateComponentVelocity();
}

bool UCharacterMovementComponent::CanCrouchInCurrentState() const
{
    if (!CanEverCrouch() || !HasValidData()) return false;
    if (UpdatedPrimitive && UpdatedPrimitive->IsSimulatingPhysics()) return false;
    return IsFalling() || IsMovingOnGround();
}

void UCharacterMovementComponent::UpdateCharacterStateBeforeMovement(float deltaSeconds)
{
    const bool bIsCrouching = IsCrouching();
    if (bIsCrouching && (!bWantsToCrouch || !CanCrouchInCurrentState())) UnCrouch(false);
    else if (!bIsCrouching && bWantsToCrouch && CanCrouchInCurrentState()) Crouch(false);
}

void UCharacterMovementComponent::Crouch(bool bClientSimulation)
{
    if (!HasValidData()) return;
    if (!bClientSimulation && !CanCrouchInCurrentState()) return;
    UCapsuleComponent* capsule = GetCapsule();
    if (!capsule) return;

    if (capsule->GetUnscaledCapsuleHalfHeight() == CrouchedHalfHeight)
    {
        // Already that small.
        if (!bClientSimulation) CharacterOwner->bIsCrouched = true;
        CharacterOwner->OnStartCrouch(0.0f, 0.0f);
        return;
    }

    const UCapsuleComponent* defaultCapsule = CharacterOwner->GetClass()->GetDefaultObject<ACharacter>()->GetCapsuleComponent();
    const float componentScale = capsule->GetShapeScale();
    const float oldUnscaledHalfHeight = defaultCapsule ? defaultCapsule->GetUnscaledCapsuleHalfHeight() : capsule->GetUnscaledCapsuleHalfHeight();
    const float oldUnscaledRadius = defaultCapsule ? defaultCapsule->GetUnscaledCapsuleRadius() : capsule->GetUnscaledCapsuleRadius();
    // The capsule never gets shorter than it is wide.
    const float clampedCrouchedHalfHeight = FMath::Max3(0.0f, oldUnscaledRadius, CrouchedHalfHeight);
    capsule->SetCapsuleSize(oldUnscaledRadius, clampedCrouchedHalfHeight);
    const float halfHeightAdjust = oldUnscaledHalfHeight - clampedCrouchedHalfHeight;
    const float scaledHalfHeightAdjust = halfHeightAdjust * componentScale;

    if (!bClientSimulation)
    {
        if (clampedCrouchedHalfHeight > oldUnscaledHalfHeight)
        {
            // A "crouch" that grows: only where the bigger capsule fits.
            const FCollisionShape shape = capsule->GetCollisionShape();
            if (OverlapTest(UpdatedComponent->GetComponentLocation(), FQuat::Identity, GetCollisionChannel(), shape, CharacterOwner))
            {
                capsule->SetCapsuleSize(oldUnscaledRadius, oldUnscaledHalfHeight);
                return;
            }
        }
        if (bCrouchMaintainsBaseLocation)
        {
            // Down by the shrink, so that the feet stay on the floor.
            UpdatedComponent->MoveComponent(FVector(0.0f, 0.0f, -scaledHalfHeightAdjust), UpdatedComponent->GetComponentQuat(), true, nullptr,
                                            ETeleportType::TeleportPhysics);
        }
        CharacterOwner->bIsCrouched = true;
    }
    bForceNextFloorCheck = true;
    CharacterOwner->OnStartCrouch(halfHeightAdjust, scaledHalfHeightAdjust);
}

void UCharacterMovementComponent::UnCrouch(bool bClientSimulation)
{
    if (!HasValidData()) return;
    UCapsuleComponent* capsule = GetCapsule();
    const UCapsuleComponent* defaultCapsule = CharacterOwner->GetClass()->GetDefaultObject<ACharacter>()->GetCapsuleComponent();
    if (!capsule || !defaultCapsule) return;

    if (capsule->GetUnscaledCapsuleHalfHeight() == defaultCapsule->GetUnscaledCapsuleHalfHeight())
    {
        if (!bClientSimulation) CharacterOwner->bIsCrouched = false;
        CharacterOwner->OnEndCrouch(0.0f, 0.0f);
        return;
    }

    const float currentCrouchedHalfHeight = capsule->GetScaledCapsuleHalfHeight();
    const float componentScale = capsule->GetShapeScale();
    const float oldUnscaledHalfHeight = capsule->GetUnscaledCapsuleHalfHeight();
    const float halfHeightAdjust = defaultCapsule->GetUnscaledCapsuleHalfHeight() - oldUnscaledHalfHeight;
    const float scaledHalfHeightAdjust = halfHeightAdjust * componentScale;
    const FVector pawnLocation = UpdatedComponent->GetComponentLocation();

    if (!bClientSimulation)
    {
        // The standing capsule, a hair taller so that resting on something does not pass as fitting.
        const float sweepInflation = KINDA_SMALL_NUMBER * 10.0f;
        const float pawnRadius = capsule->GetScaledCapsuleRadius();
        const FCollisionShape standingShape = FCollisionShape::MakeCapsule(pawnRadius, currentCrouchedHalfHeight + scaledHalfHeightAdjust + sweepInflation);
        const ECollisionChannel channel = GetCollisionChannel();
        bool bEncroached = true;

        if (!bCrouchMaintainsBaseLocation)
        {
            // In the air: grow around the centre, or failing that, up from what is below.
            bEncroached = OverlapTest(pawnLocation, FQuat::Identity, channel, standingShape, CharacterOwner);
            if (bEncroached && scaledHalfHeightAdjust > 0.0f)
            {
                const float shrinkHalfHeight = currentCrouchedHalfHeight - pawnRadius;
                const float traceDist = currentCrouchedHalfHeight - shrinkHalfHeight;
                const FCollisionShape shortShape = FCollisionShape::MakeCapsule(pawnRadius, shrinkHalfHeight);
                FHitResult hit(1.0f);
                static const FName CrouchTraceTag("CrouchTrace");
                FCollisionQueryParams params(CrouchTraceTag, false, CharacterOwner);
                FCollisionResponseParams responseParams;
                InitCollisionParams(params, responseParams);
                FloorSweepTest(hit, pawnLocation, pawnLocation + FVector(0.0f, 0.0f, -traceDist), channel, shortShape, params, responseParams);
                if (!hit.bStartPenetrating)
                {
                    const float distanceToBase = hit.Time * traceDist + shortShape.GetCapsuleHalfHeight();
                    const FVector newLoc(pawnLocation.X, pawnLocation.Y,
                                         pawnLocation.Z - distanceToBase + standingShape.GetCapsuleHalfHeight() + sweepInflation + MIN_FLOOR_DIST / 2.0f);
                    bEncroached = OverlapTest(newLoc, FQuat::Identity, channel, standingShape, CharacterOwner);
                    if (!bEncroached)
                    {
                        UpdatedComponent->MoveComponent(newLoc - pawnLocation, UpdatedComponent->GetComponentQuat(), false, nullptr,
                                                        ETeleportType::TeleportPhysics);
                    }
                }
            }
        }
        else
        {
            // On the ground: grow upward from the feet.
            FVector standingLocation = pawnLocation + FVector(0.0f, 0.0f, standingShape.GetCapsuleHalfHeight() - currentCrouchedHalfHeight);
            bEncroached = OverlapTest(standingLocation, FQuat::Identity, channel, standingShape, CharacterOwner);
            if (bEncroached && IsMovingOnGround())
            {
                // Something just overhead: standing a little closer to the floor may clear it.
                const float minFloorDist = KINDA_SMALL_NUMBER * 10.0f;
                if (CurrentFloor.bBlockingHit && CurrentFloor.FloorDist > minFloorDist)
                {
                    standingLocation.Z -= CurrentFloor.FloorDist - minFloorDist;
                    bEncroached = OverlapTest(standingLocation, FQuat::Identity, channel, standingShape, CharacterOwner);
                }
            }
            if (!bEncroached)
            {
                UpdatedComponent->MoveComponent(standingLocation - pawnLocation, UpdatedComponent->GetComponentQuat(), false, nullptr,
                                                ETeleportType::TeleportPhysics);
                bForceNextFloorCheck = true;
            }
        }
        // No room to stand: stay crouched (and try again next tick).
        if (bEncroached) return;
        CharacterOwner->bIsCrouched = false;
    }

    capsule->SetCapsuleSize(defaultCapsule->GetUnscaledCapsuleRadius(), defaultCapsule->GetUnscaledCapsuleHalfHeight());
    CharacterOwner->OnEndCrouch(halfHeightAdjust, scaledHalfHeightAdjust);
}

// ---------------------------------------------------------------------------------------------
// floor

void UCharacterMovementComponent::SetWalkableFloorAngle(float walkableFloorAngle)
{
    WalkableFloorAngle = FMath::Clamp(walkableFloorAngle, 0.0f, 90.0f);
    WalkableFloorZ = FMath::Cos(FMath::DegreesToRadians(WalkableFloorAngle));
}

void UCharacterMovementComponent::SetWalkableFloorZ(float walkableFloorZ)
{
    WalkableFloorZ = FMath::Clamp(walkableFloorZ, 0.0f, 1.0f);
    WalkableFloorAngle = FMath::RadiansToDegrees(FMath::Acos(WalkableFloorZ));
}

bool UCharacterMovementComponent::IsWalkable(const FHitResult& hit) const
{
    if (!hit.IsValidBlockingHit()) return false;
    // Never a floor facing sideways or down, whatever the walkable angle.
    if (hit.ImpactNormal.Z < KINDA_SMALL_NUMBER) return false;
    return hit.ImpactNormal.Z >= WalkableFloorZ;
}

bool UCharacterMovementComponent::IsWithinEdgeTolerance(const FVector& capsuleLocation, const FVector& testImpactPoint, float capsuleRadius) const
{
    const float distFromCenterSq = (testImpactPoint - capsuleLocation).SizeSquared2D();
    const float reducedRadiusSq = FMath::Square(FMath::Max(SWEEP_EDGE_REJECT_DISTANCE + KINDA_SMALL_NUMBER, capsuleRadius - SWEEP_EDGE_REJECT_DISTANCE));
    return distFromCenterSq < reducedRadiusSq;
}

void UCharacterMovementComponent::InitCollisionParams(FCollisionQueryParams& outParams, FCollisionResponseParams& outResponseParam) const
{
    if (!UpdatedPrimitive) return;
    UpdatedPrimitive->InitSweepCollisionParams(outParams);
    outResponseParam.CollisionResponse = UpdatedPrimitive->GetCollisionResponseToChannels();
}

bool UCharacterMovementComponent::FloorSweepTest(FHitResult& outHit, const FVector& start, const FVector& end, ECollisionChannel traceChannel,
                                                 const FCollisionShape& collisionShape, const FCollisionQueryParams& params,
                                                 const FCollisionResponseParams& responseParam) const
{
    const UWorld* world = GetWorld();
    if (!world) return false;
    const bool bBlockingHit = world->SweepSingleByChannel(outHit, start, end, FQuat::Identity, traceChannel, collisionShape, params, responseParam);
    FindOpposingImpactNormal(outHit);
    return bBlockingHit;
}

bool UCharacterMovementComponent::OverlapTest(const FVector& location, const FQuat& rotationQuat, ECollisionChannel collisionChannel,
                                              const FCollisionShape& collisionShape, const AActor* ignoreActor) const
{
    const UWorld* world = GetWorld();
    if (!world) return false;
    static const FName CharacterOverlapTestTag("CharacterOverlapTest");
    FCollisionQueryParams params(CharacterOverlapTestTag, false, ignoreActor);
    FCollisionResponseParams responseParams;
    InitCollisionParams(params, responseParams);
    return world->OverlapBlockingTestByChannel(location, rotationQuat, collisionChannel, collisionShape, params, responseParams);
}

void UCharacterMovementComponent::FindFloor(const FVector& capsuleLocation, FFindFloorResult& outFloorResult, bool bCanUseCachedLocation,
                                            const FHitResult* downwardSweepResult) const
{
    if (!HasValidData() || !UpdatedPrimitive || !UpdatedPrimitive->IsQueryCollisionEnabled())
    {
        outFloorResult.Clear();
        return;
    }
    // A walking character looks a little further so that keeping the floor gap cannot lose the floor.
    const float heightCheckAdjust = IsMovingOnGround() ? MAX_FLOOR_DIST + KINDA_SMALL_NUMBER : -MAX_FLOOR_DIST;
    const float floorSweepTraceDist = FMath::Max(MAX_FLOOR_DIST, MaxStepHeight + heightCheckAdjust);
    const float floorLineTraceDist = floorSweepTraceDist;

    UCharacterMovementComponent* mutableThis = const_cast<UCharacterMovementComponent*>(this);
    if (!bAlwaysCheckFloor && bCanUseCachedLocation && !bForceNextFloorCheck && !bJustTeleported && CharacterOwner->GetMovementBase())
    {
        // Standing still on a known base: the floor has not changed.
        outFloorResult = CurrentFloor;
        return;
    }
    mutableThis->bForceNextFloorCheck = false;
    float radius = 0.0f;
    float halfHeight = 0.0f;
    GetScaledCapsuleSize(radius, halfHeight);
    ComputeFloorDist(capsuleLocation, floorLineTraceDist, floorSweepTraceDist, outFloorResult, radius * GetFloorSweepRadiusScale(), downwardSweepResult);
}

void UCharacterMovementComponent::ComputeFloorDist(const FVector& capsuleLocation, float lineDistance, float sweepDistance,
                                                   FFindFloorResult& outFloorResult, float sweepRadius, const FHitResult* downwardSweepResult) const
{
    outFloorResult.Clear();
    float pawnRadius = 0.0f;
    float pawnHalfHeight = 0.0f;
    GetScaledCapsuleSize(pawnRadius, pawnHalfHeight);

    bool bSkipSweep = false;
    if (downwardSweepResult && downwardSweepResult->IsValidBlockingHit())
    {
        // A sweep straight down that was just made answers the question already.
        const FVector traceStart = downwardSweepResult->TraceStart;
        const FVector traceEnd = downwardSweepResult->TraceEnd;
        if (traceStart.Z > traceEnd.Z && (traceStart - traceEnd).SizeSquared2D() <= KINDA_SMALL_NUMBER)
        {
            if (IsWithinEdgeTolerance(downwardSweepResult->Location, downwardSweepResult->ImpactPoint, pawnRadius))
            {
                bSkipSweep = true;
                const bool bIsWalkable = IsWalkable(*downwardSweepResult);
                const float floorDist = capsuleLocation.Z - downwardSweepResult->Location.Z;
                outFloorResult.SetFromSweep(*downwardSweepResult, floorDist, bIsWalkable);
                if (bIsWalkable) return;
            }
        }
    }

    // The sweep must reach at least as far as the trace for its result to stand for both.
    if (sweepDistance < lineDistance)
    {
        UE_LOG(LogCharacterMovement, Warning, "%s: floor sweep distance %f is shorter than the line distance %f", *GetName(), sweepDistance, lineDistance);
        return;
    }

    // named once: a name made from text is looked up in the name table
    static const FName ComputeFloorDistTag("ComputeFloorDist");
    FCollisionQueryParams queryParams(ComputeFloorDistTag, false, CharacterOwner);
    FCollisionResponseParams responseParam;
    InitCollisionParams(queryParams, responseParam);
    const ECollisionChannel collisionChannel = GetCollisionChannel();

    if (!bSkipSweep && sweepDistance > 0.0f && sweepRadius > 0.0f)
    {
        // A shorter capsule, so that starting on a surface does not confuse the sweep and so that a
        // slight penetration can be swept out of.
        const float shrinkScale = 0.9f;
        const float shrinkScaleOverlap = 0.1f;
        float shrinkHeight = (pawnHalfHeight - pawnRadius) * (1.0f - shrinkScale);
        float traceDist = sweepDistance + shrinkHeight;
        FCollisionShape capsuleShape = FCollisionShape::MakeCapsule(sweepRadius, pawnHalfHeight - shrinkHeight);

        FHitResult hit(1.0f);
        bool bBlockingHit = FloorSweepTest(hit, capsuleLocation, capsuleLocation + FVector(0.0f, 0.0f, -traceDist), collisionChannel, capsuleShape,
                                           queryParams, responseParam);
        if (bBlockingHit)
        {
            // Only what is under the capsule counts; something at its side is tried again with a
            // thinner, shorter capsule.
            if (hit.bStartPenetrating || !IsWithinEdgeTolerance(capsuleLocation, hit.ImpactPoint, capsuleShape.GetCapsuleRadius()))
            {
                const float thinnerRadius = FMath::Max(0.0f, capsuleShape.GetCapsuleRadius() - SWEEP_EDGE_REJECT_DISTANCE - KINDA_SMALL_NUMBER);
                if (thinnerRadius > KINDA_SMALL_NUMBER)
                {
                    shrinkHeight = (pawnHalfHeight - pawnRadius) * (1.0f - shrinkScaleOverlap);
                    traceDist = sweepDistance + shrinkHeight;
                    capsuleShape = FCollisionShape::MakeCapsule(thinnerRadius, FMath::Max(pawnHalfHeight - shrinkHeight, thinnerRadius));
                    hit.Reset(1.0f, false);
                    bBlockingHit = FloorSweepTest(hit, capsuleLocation, capsuleLocation + FVector(0.0f, 0.0f, -traceDist), collisionChannel,
                                                  capsuleShape, queryParams, responseParam);
                }
            }
            // Measured from the full capsule's bottom; negative inside, so that it can pull out.
            const float maxPenetrationAdjust = FMath::Max(MAX_FLOOR_DIST, pawnRadius);
            const float sweepResult = FMath::Max(-maxPenetrationAdjust, hit.Time * traceDist - shrinkHeight);
            outFloorResult.SetFromSweep(hit, sweepResult, false);
            if (hit.IsValidBlockingHit() && IsWalkable(hit) && sweepResult <= sweepDistance)
            {
                outFloorResult.bWalkableFloor = true;
                return;
            }
        }
    }

    // The trace is only worth it when the sweep found something (an edge) or started inside.
    if (!outFloorResult.bBlockingHit && !outFloorResult.HitResult.bStartPenetrating)
    {
        outFloorResult.FloorDist = sweepDistance;
        return;
    }

    if (lineDistance > 0.0f)
    {
        const float shrinkHeight = pawnHalfHeight;
        const FVector lineTraceStart = capsuleLocation;
        const float traceDist = lineDistance + shrinkHeight;
        FHitResult hit(1.0f);
        static const FName FloorLineTraceTag("FloorLineTrace");
        queryParams.TraceTag = FloorLineTraceTag;
        const UWorld* world = GetWorld();
        const bool bBlockingHit = world && world->LineTraceSingleByChannel(hit, lineTraceStart, lineTraceStart + FVector(0.0f, 0.0f, -traceDist),
                                                                           collisionChannel, queryParams, responseParam);
        if (bBlockingHit && hit.Time > 0.0f)
        {
            const float maxPenetrationAdjust = FMath::Max(MAX_FLOOR_DIST, pawnRadius);
            const float lineResult = FMath::Max(-maxPenetrationAdjust, hit.Time * traceDist - shrinkHeight);
            outFloorResult.bBlockingHit = true;
            if (lineResult <= lineDistance && IsWalkable(hit))
            {
                outFloorResult.SetFromLineTrace(hit, outFloorResult.FloorDist, lineResult, true);
                return;
            }
        }
    }

    // Something is there, but nothing to stand on.
    outFloorResult.bWalkableFloor = false;
}

bool UCharacterMovementComponent::IsValidLandingSpot(const FVector& capsuleLocation, const FHitResult& hit) const
{
    if (!hit.bBlockingHit) return false;
    if (!hit.bStartPenetrating)
    {
        if (!IsWalkable(hit)) return false;
        float pawnRadius = 0.0f;
        float pawnHalfHeight = 0.0f;
        GetScaledCapsuleSize(pawnRadius, pawnHalfHeight);
        // Touching above the lower hemisphere: sliding down a wall, not landing.
        const float lowerHemisphereZ = hit.Location.Z - pawnHalfHeight + pawnRadius;
        if (hit.ImpactPoint.Z >= lowerHemisphereZ) return false;
        if (!IsWithinEdgeTolerance(hit.Location, hit.ImpactPoint, pawnRadius)) return false;
    }
    else if (hit.Normal.Z < KINDA_SMALL_NUMBER)
    {
        // Pushed out sideways from a wall or an overhang: no floor there.
        return false;
    }
    FFindFloorResult floorResult;
    FindFloor(capsuleLocation, floorResult, false, &hit);
    return floorResult.IsWalkableFloor();
}

bool UCharacterMovementComponent::ShouldCheckForValidLandingSpot(float deltaTime, const FVector& delta, const FHitResult& hit) const
{
    // An edge met by the lower hemisphere may have a walkable top that a sweep down finds.
    if (hit.Normal.Z > KINDA_SMALL_NUMBER && !FVector(hit.Normal).Equals(hit.ImpactNormal))
    {
        float radius = 0.0f;
        float halfHeight = 0.0f;
        GetScaledCapsuleSize(radius, halfHeight);
        if (IsWithinEdgeTolerance(UpdatedComponent->GetComponentLocation(), hit.ImpactPoint, radius)) return true;
    }
    return false;
}

void UCharacterMovementComponent::AdjustFloorHeight()
{
    if (!CurrentFloor.IsWalkableFloor()) return;
    float oldFloorDist = CurrentFloor.FloorDist;
    if (CurrentFloor.bLineTrace)
    {
        // Walking up an unwalkable wall on the trace's word would be wrong.
        if (oldFloorDist < MIN_FLOOR_DIST && CurrentFloor.LineDist >= MIN_FLOOR_DIST) return;
        oldFloorDist = CurrentFloor.LineDist;
    }
    if (oldFloorDist >= MIN_FLOOR_DIST && oldFloorDist <= MAX_FLOOR_DIST) return;

    FHitResult adjustHit(1.0f);
    const float initialZ = UpdatedComponent->GetComponentLocation().Z;
    const float avgFloorDist = (MIN_FLOOR_DIST + MAX_FLOOR_DIST) * 0.5f;
    const float moveDist = avgFloorDist - oldFloorDist;
    SafeMoveUpdatedComponent(FVector(0.0f, 0.0f, moveDist), UpdatedComponent->GetComponentQuat(), true, adjustHit);
    if (!adjustHit.IsValidBlockingHit())
    {
        CurrentFloor.FloorDist += moveDist;
    }
    else if (moveDist > 0.0f)
    {
        CurrentFloor.FloorDist += UpdatedComponent->GetComponentLocation().Z - initialZ;
    }
    else
    {
        CurrentFloor.FloorDist = UpdatedComponent->GetComponentLocation().Z - adjustHit.Location.Z;
        if (IsWalkable(adjustHit)) CurrentFloor.SetFromSweep(adjustHit, CurrentFloor.FloorDist, true);
    }
    // The height change is not movement: the velocity ignores it.
    bJustTeleported |= !bMaintainHorizontalGroundVelocity || oldFloorDist < 0.0f;
    bForceNextFloorCheck = true;
}

void UCharacterMovementComponent::SetBaseFromFloor(const FFindFloorResult& floorResult)
{
    if (!CharacterOwner) return;
    if (floorResult.IsWalkableFloor()) CharacterOwner->SetBase(floorResult.HitResult.GetComponent(), floorResult.HitResult.BoneName);
    else CharacterOwner->SetBase(nullptr);
}

bool UCharacterMovementComponent::CanStepUp(const FHitResult& hit) const
{
    if (!hit.IsValidBlockingHit() || !HasValidData() || MovementMode == MOVE_Falling) return false;
    const UPrimitiveComponent* hitComponent = hit.GetComponent();
    if (!hitComponent) return true;
    if (!hitComponent->CanCharacterStepUp(CharacterOwner)) return false;
    const AActor* hitActor = hit.GetActor();
    if (const ACharacter* character = Cast<ACharacter>(hitActor)) return character->CanBeBaseForCharacter(CharacterOwner);
    return true;
}

bool UCharacterMovementComponent::StepUp(const FVector& gravDir, const FVector& delta, const FHitResult& inHit, FStepDownResult* outStepDownResult)
{
    if (!CanStepUp(inHit) || MaxStepHeight <= 0.0f || gravDir.IsZero()) return false;

    const FVector oldLocation = UpdatedComponent->GetComponentLocation();
    const FQuat pawnRotation = UpdatedComponent->GetComponentQuat();
    float pawnRadius = 0.0f;
    float pawnHalfHeight = 0.0f;
    GetScaledCapsuleSize(pawnRadius, pawnHalfHeight);

    // Hitting with the top of the capsule is no step.
    const float initialImpactZ = inHit.ImpactPoint.Z;
    if (initialImpactZ > oldLocation.Z + (pawnHalfHeight - pawnRadius)) return false;

    float stepTravelUpHeight = MaxStepHeight;
    float stepTravelDownHeight = stepTravelUpHeight;
    const float stepSideZ = -1.0f * (FVector(inHit.ImpactNormal) | gravDir);
    float pawnInitialFloorBaseZ = oldLocation.Z - pawnHalfHeight;
    float pawnFloorPointZ = pawnInitialFloorBaseZ;

    if (IsMovingOnGround() && CurrentFloor.IsWalkableFloor())
    {
        // The step height counts from the floor itself, not from the gap above it.
        const float floorDist = FMath::Max(0.0f, CurrentFloor.GetDistanceToFloor());
        pawnInitialFloorBaseZ -= floorDist;
        stepTravelUpHeight = FMath::Max(stepTravelUpHeight - floorDist, 0.0f);
        stepTravelDownHeight = MaxStepHeight + MAX_FLOOR_DIST * 2.0f;
        const bool bHitVerticalFace = !IsWithinEdgeTolerance(inHit.Location, inHit.ImpactPoint, pawnRadius);
        if (!CurrentFloor.bLineTrace && !bHitVerticalFace) pawnFloorPointZ = CurrentFloor.HitResult.ImpactPoint.Z;
        else pawnFloorPointZ -= CurrentFloor.FloorDist;
    }

    // Something below the feet is no step either.
    if (initialImpactZ <= pawnInitialFloorBaseZ) return false;

    auto revert = [&]() {
        UpdatedComponent->SetWorldLocationAndRotation(oldLocation, pawnRotation.Rotator(), false, nullptr, ETeleportType::TeleportPhysics);
        return false;
    };

    // Up, as if the obstacle were a wall.
    FHitResult sweepUpHit(1.0f);
    MoveUpdatedComponent(gravDir * -stepTravelUpHeight, pawnRotation, true, &sweepUpHit);
    if (sweepUpHit.bStartPenetrating) return revert();

    // Forward.
    FHitResult hit(1.0f);
    MoveUpdatedComponent(delta, pawnRotation, true, &hit);
    if (hit.bBlockingHit)
    {
        if (hit.bStartPenetrating) return revert();
        // Blocked above and ahead: both are impacts.
        if (sweepUpHit.bBlockingHit) HandleImpact(sweepUpHit);
        HandleImpact(hit);
        if (IsFalling()) return true;
        const float forwardHitTime = hit.Time;
        const float forwardSlideAmount = SlideAlongSurface(delta, 1.0f - hit.Time, hit.Normal, hit, true);
        if (IsFalling()) return revert();
        // Neither forward nor along: the step up achieved nothing.
        if (forwardHitTime == 0.0f && forwardSlideAmount == 0.0f) return revert();
    }

    // Down onto the step.
    MoveUpdatedComponent(gravDir * stepTravelDownHeight, UpdatedComponent->GetComponentQuat(), true, &hit);
    if (hit.bStartPenetrating) return revert();

    FStepDownResult stepDownResult;
    if (hit.IsValidBlockingHit())
    {
        // Higher than a step may be.
        const float deltaZ = hit.ImpactPoint.Z - pawnFloorPointZ;
        if (deltaZ > MaxStepHeight) return revert();

        if (!IsWalkable(hit))
        {
            // An unwalkable surface facing us, or one that leaves us higher than we started, is no step.
            const bool bNormalTowardsMe = (delta | FVector(hit.ImpactNormal)) < 0.0f;
            if (bNormalTowardsMe) return revert();
            if (hit.Location.Z > oldLocation.Z) return revert();
        }
        // The rim of the capsule on the edge of the step: FindFloor would not stand there either.
        if (!IsWithinEdgeTolerance(hit.Location, hit.ImpactPoint, pawnRadius)) return revert();
        if (deltaZ > 0.0f && !CanStepUp(hit)) return revert();

        if (outStepDownResult)
        {
            FindFloor(UpdatedComponent->GetComponentLocation(), stepDownResult.FloorResult, false, &hit);
            // Up onto a real step needs a floor there (one cannot perch on its side).
            if (hit.Location.Z > oldLocation.Z && !stepDownResult.FloorResult.bBlockingHit && stepSideZ < MAX_STEP_SIDE_Z) return revert();
            stepDownResult.bComputedFloor = true;
        }
    }

    if (outStepDownResult) *outStepDownResult = stepDownResult;
    // The rise is not speed.
    bJustTeleported |= !bMaintainHorizontalGroundVelocity;
    return true;
}

FVector UCharacterMovementComponent::ComputeGroundMovementDelta(const FVector& delta, const FHitResult& rampHit, bool bHitFromLineTrace) const
{
    const FVector floorNormal = rampHit.ImpactNormal;
    const FVector contactNormal = rampHit.Normal;
    if (floorNormal.Z < (1.0f - KINDA_SMALL_NUMBER) && floorNormal.Z > KINDA_SMALL_NUMBER && contactNormal.Z > KINDA_SMALL_NUMBER &&
        !bHitFromLineTrace && IsWalkable(rampHit))
    {
        // Along the ramp: the horizontal move with the height the ramp gives it.
        const float floorDotDelta = floorNormal | delta;
        const FVector rampMovement(delta.X, delta.Y, -floorDotDelta / floorNormal.Z);
        if (bMaintainHorizontalGroundVelocity) return rampMovement;
        return rampMovement.GetSafeNormal() * delta.Size();
    }
    return delta;
}

bool UCharacterMovementComponent::CanWalkOffLedges() const
{
    if (!bCanWalkOffLedgesWhenCrouching && IsCrouching()) return false;
    return bCanWalkOffLedges;
}

FVector UCharacterMovementComponent::GetLedgeMove(const FVector& oldLocation, const FVector& delta, const FVector& gravDir) const
{
    if (!HasValidData() || delta.IsZero()) return FVector::ZeroVector;
    FVector sideDir(delta.Y, -1.0f * delta.X, 0.0f);
    if (CheckLedgeDirection(oldLocation, sideDir, gravDir)) return sideDir;
    sideDir *= -1.0f;
    if (CheckLedgeDirection(oldLocation, sideDir, gravDir)) return sideDir;
    return FVector::ZeroVector;
}

bool UCharacterMovementComponent::CheckLedgeDirection(const FVector& oldLocation, const FVector& sideStep, const FVector& gravDir) const
{
    const UWorld* world = GetWorld();
    UCapsuleComponent* capsule = GetCapsule();
    if (!world || !capsule) return false;
    const FVector sideDest = oldLocation + sideStep;
    static const FName CheckLedgeDirectionTag("CheckLedgeDirection");
    FCollisionQueryParams params(CheckLedgeDirectionTag, false, CharacterOwner);
    FCollisionResponseParams responseParams;
    InitCollisionParams(params, responseParams);
    const FCollisionShape capsuleShape = capsule->GetCollisionShape();
    const ECollisionChannel channel = GetCollisionChannel();
    FHitResult result(1.0f);
    world->SweepSingleByChannel(result, oldLocation, sideDest, FQuat::Identity, channel, capsuleShape, params, responseParams);
    FindOpposingImpactNormal(result);
    if (!result.bBlockingHit || IsWalkable(result))
    {
        if (!result.bBlockingHit)
        {
            world->SweepSingleByChannel(result, sideDest, sideDest + gravDir * (MaxStepHeight + LedgeCheckThreshold), FQuat::Identity, channel,
                                        capsuleShape, params, responseParams);
            FindOpposingImpactNormal(result);
        }
        if (result.Time < 1.0f && IsWalkable(result)) return true;
    }
    return false;
}

void UCharacterMovementComponent::MaintainHorizontalGroundVelocity()
{
    if (Velocity.Z == 0.0f) return;
    if (bMaintainHorizontalGroundVelocity) Velocity.Z = 0.0f;
    else Velocity = Velocity.GetSafeNormal2D() * Velocity.Size();
}

void UCharacterMovementComponent::RevertMove(const FVector& oldLocation, UPrimitiveComponent* oldBase, const FFindFloorResult& oldFloor, bool bFailMove)
{
    UpdatedComponent->SetWorldLocation(oldLocation, false, nullptr, ETeleportType::TeleportPhysics);
    bJustTeleported = false;
    CurrentFloor = oldFloor;
    CharacterOwner->SetBase(oldBase, oldFloor.HitResult.BoneName);
    if (bFailMove)
    {
        Velocity = FVector::ZeroVector;
        Acceleration = FVector::ZeroVector;
    }
}

// ---------------------------------------------------------------------------------------------
// movement steps

void UCharacterMovementComponent::ControlledCharacterMove(const FVector& inputVector, float deltaSeconds)
{
    // The jump goes first: it may change the mode the movement below runs in.
    CharacterOwner->CheckJumpInput(deltaSeconds);
    if (CanUseInputForAcceleration())
    {
        Acceleration = ScaleInputAcceleration(ConstrainInputAcceleration(inputVector));
        // the server runs the move with the acceleration as it arrives there
        if (IsOwningClientMovement()) Acceleration = FCharacterNetMove::QuantizeAcceleration(Acceleration);
        AnalogInputModifier = ComputeAnalogInputModifier();
    }
    PerformMovement(deltaSeconds);
}

void UCharacterMovementComponent::PerformMovement(float deltaSeconds)
{
    if (!HasValidData()) return;
    if (MovementMode == MOVE_None || UpdatedComponent->GetMobility() != EComponentMobility::Movable ||
        (UpdatedPrimitive && UpdatedPrimitive->IsSimulatingPhysics()))
    {
        ClearAccumulatedForces();
        return;
    }

    // Moved by something else since the last update: the floor must be looked for again.
    bForceNextFloorCheck |= IsMovingOnGround() && UpdatedComponent->GetComponentLocation() != LastUpdateLocation;

    ApplyAccumulatedForces(deltaSeconds);
    UpdateCharacterStateBeforeMovement(deltaSeconds);
    HandlePendingLaunch();
    ClearAccumulatedForces();

    if (HasAnimRootMotion()) ApplyRootMotionToVelocity(deltaSeconds);

    // Movement events of this update may press the jump again for the next one.
    CharacterOwner->ClearJumpInput(deltaSeconds);

    StartNewPhysics(deltaSeconds, 0);
    if (!HasValidData()) return;

    UpdateCharacterStateAfterMovement(deltaSeconds);

    // The game keeps a montage's root-motion rotation in charge of the facing.
    const bool bRootMotionRotates = CharacterOwner->m_hasRootMotionRotation;
    if (!bRootMotionRotates && !CharacterOwner->IsMatineeControlled()) PhysicsRotation(deltaSeconds);

    if (HasAnimRootMotion())
    {
        const FTransform worldRootMotion = ConvertLocalRootMotionToWorld(RootMotionParams.RootMotionTransform);
        const FQuat rootMotionRotation = worldRootMotion.GetRotation();
        if (!rootMotionRotation.IsIdentity())
        {
            MoveUpdatedComponent(FVector::ZeroVector, rootMotionRotation * UpdatedComponent->GetComponentQuat(), true);
        }
        RootMotionParams.Clear();
    }

    // A direct move request lasts one update.
    bHasRequestedVelocity = false;
    LastUpdateLocation = UpdatedComponent->GetComponentLocation();
    LastUpdateVelocity = Velocity;
    UpdateComponentVelocity();
}

void UCharacterMovementComponent::ApplyRootMotionToVelocity(float deltaTime)
{
    if (deltaTime <= 0.0f) return;
    const FTransform worldRootMotion = ConvertLocalRootMotionToWorld(RootMotionParams.RootMotionTransform);
    FVector rootMotionVelocity = worldRootMotion.GetTranslation() / deltaTime;
    // Root motion steers, gravity still pulls.
    if (IsFalling()) rootMotionVelocity.Z = Velocity.Z;
    Velocity = rootMotionVelocity;
}

bool UCharacterMovementComponent::ShouldUseEpicRootMotionPreReplication() const
{
    return !CharacterOwner || CharacterOwner->m_useEpicRootMotionPreReplication;
}

FTransform UCharacterMovementComponent::ConvertLocalRootMotionToWorld(const FTransform& localRootMotionTransform) const
{
    const USceneComponent* mesh = CharacterOwner ? CharacterOwner->GetMesh() : nullptr;
    const USceneComponent* meshSpace = mesh ? mesh : UpdatedComponent;
    if (!meshSpace) return localRootMotionTransform;
    const FQuat meshRotation = meshSpace->GetComponentQuat();
    const float translationScale = CharacterOwner ? CharacterOwner->AnimRootMotionTranslationScale : 1.0f;
    const FVector worldTranslation = meshRotation.RotateVector(localRootMotionTransform.GetTranslation() * meshSpace->GetComponentScale()) * translationScale;
    const FQuat worldRotation = meshRotation * localRootMotionTransform.GetRotation() * meshRotation.Inverse();
    return FTransform(worldRotation, worldTranslation);
}

void UCharacterMovementComponent::StartNewPhysics(float deltaTime, int32 iterations)
{
    if (deltaTime < MIN_TICK_TIME || iterations >= MaxSimulationIterations || !HasValidData()) return;
    if (UpdatedPrimitive && UpdatedPrimitive->IsSimulatingPhysics()) return;

    switch (MovementMode)
    {
    case MOVE_None: break;
    case MOVE_Walking: PhysWalking(deltaTime, iterations); break;
    case MOVE_NavWalking: PhysNavWalking(deltaTime, iterations); break;
    case MOVE_Falling: PhysFalling(deltaTime, iterations); break;
    case MOVE_Flying: PhysFlying(deltaTime, iterations); break;
    case MOVE_Swimming: PhysSwimming(deltaTime, iterations); break;
    case MOVE_Custom: PhysCustom(deltaTime, iterations); break;
    default:
        UE_LOG(LogCharacterMovement, Warning, "%s has unknown movement mode %d", *CharacterOwner->GetName(), static_cast<int32>(MovementMode));
        SetMovementMode(MOVE_None);
        break;
    }
}

float UCharacterMovementComponent::GetSimulationTimeStep(float remainingTime, int32 iterations) const
{
    // Halves of what is left, no longer than the step limit; the last iteration takes the rest.
    if (remainingTime > MaxSimulationTimeStep && iterations < MaxSimulationIterations)
    {
        remainingTime = FMath::Min(MaxSimulationTimeStep, remainingTime * 0.5f);
    }
    return FMath::Max(MIN_TICK_TIME, remainingTime);
}

void UCharacterMovementComponent::PhysWalking(float deltaTime, int32 iterations)
{
    if (deltaTime < MIN_TICK_TIME) return;
    if (!CharacterOwner || (!CharacterOwner->Controller && !bRunPhysicsWithNoController && !HasAnimRootMotion() &&
                            CharacterOwner->Role != ROLE_SimulatedProxy))
    {
        // Nobody drives it: it stands.
        Acceleration = FVector::ZeroVector;
        Velocity = FVector::ZeroVector;
        return;
    }
    if (!UpdatedPrimitive || !UpdatedPrimitive->IsQueryCollisionEnabled())
    {
        SetMovementMode(MOVE_Walking);
        return;
    }

    bJustTeleported = false;
    bool bCheckedFall = false;
    bool bTriedLedgeMove = false;
    float remainingTime = deltaTime;

    while (remainingTime >= MIN_TICK_TIME && iterations < MaxSimulationIterations && CharacterOwner &&
           (CharacterOwner->Controller || bRunPhysicsWithNoController || HasAnimRootMotion() || CharacterOwner->Role == ROLE_SimulatedProxy))
    {
        iterations++;
        bJustTeleported = false;
        const float timeTick = GetSimulationTimeStep(remainingTime, iterations);
        remainingTime -= timeTick;

        UPrimitiveComponent* const oldBase = CharacterOwner->GetMovementBase();
        const FVector oldLocation = UpdatedComponent->GetComponentLocation();
        const FFindFloorResult oldFloor = CurrentFloor;

        MaintainHorizontalGroundVelocity();
        Acceleration.Z = 0.0f;
        if (!HasAnimRootMotion()) CalcVelocity(timeTick, GroundFriction, false, GetMaxBrakingDeceleration());

        const FVector moveVelocity = Velocity;
        const FVector delta = moveVelocity * timeTick;
        const bool bZeroDelta = delta.IsNearlyZero();
        FStepDownResult stepDownResult;

        if (bZeroDelta)
        {
            remainingTime = 0.0f;
        }
        else
        {
            MoveAlongFloor(moveVelocity, timeTick, &stepDownResult);
            if (IsFalling())
            {
                // The move made it fall (a jump, a launch from an impact): the rest of the time falls.
                const float desiredDist = delta.Size();
                if (desiredDist > KINDA_SMALL_NUMBER)
                {
                    const float actualDist = (UpdatedComponent->GetComponentLocation() - oldLocation).Size2D();
                    remainingTime += timeTick * (1.0f - FMath::Min(1.0f, actualDist / desiredDist));
                }
                StartNewPhysics(remainingTime, iterations);
                return;
            }
            if (IsSwimming())
            {
                StartNewPhysics(remainingTime, iterations);
                return;
            }
        }

        // The floor after the move (the step up may have found it already).
        if (stepDownResult.bComputedFloor) CurrentFloor = stepDownResult.FloorResult;
        else FindFloor(UpdatedComponent->GetComponentLocation(), CurrentFloor, bZeroDelta, nullptr);

        const bool bCheckLedges = !CanWalkOffLedges();
        if (bCheckLedges && !CurrentFloor.IsWalkableFloor())
        {
            // May not walk off: try sideways along the ledge, once.
            const FVector gravDir(0.0f, 0.0f, -1.0f);
            const FVector newDelta = bTriedLedgeMove ? FVector::ZeroVector : GetLedgeMove(oldLocation, delta, gravDir);
            if (!newDelta.IsZero())
            {
                RevertMove(oldLocation, oldBase, oldFloor, false);
                bTriedLedgeMove = true;
                Velocity = newDelta / timeTick;
                remainingTime += timeTick;
                continue;
            }
            const bool bMustJump = bZeroDelta || oldBase == nullptr || !oldBase->IsQueryCollisionEnabled();
            if ((bMustJump || !bCheckedFall) && CheckFall(oldFloor, CurrentFloor.HitResult, delta, oldLocation, remainingTime, timeTick, iterations, bMustJump))
            {
                return;
            }
            bCheckedFall = true;
            RevertMove(oldLocation, oldBase, oldFloor, true);
            remainingTime = 0.0f;
            break;
        }

        if (CurrentFloor.IsWalkableFloor())
        {
            if (ShouldCatchAir(oldFloor, CurrentFloor))
            {
                HandleWalkingOffLedge(oldFloor.HitResult.ImpactNormal, oldFloor.HitResult.Normal, oldLocation, timeTick);
                if (IsMovingOnGround()) StartFalling(iterations, remainingTime, timeTick, delta, oldLocation);
                return;
            }
            AdjustFloorHeight();
            SetBaseFromFloor(CurrentFloor);
        }
        else if (CurrentFloor.HitResult.bStartPenetrating && remainingTime <= 0.0f)
        {
            // The floor check started inside something: pop out upward rather than sweep down.
            FHitResult hit(CurrentFloor.HitResult);
            hit.TraceEnd = FVector(hit.TraceStart) + FVector(0.0f, 0.0f, MAX_FLOOR_DIST);
            const FVector requestedAdjustment = GetPenetrationAdjustment(hit);
            ResolvePenetration(requestedAdjustment, hit, UpdatedComponent->GetComponentQuat());
            bForceNextFloorCheck = true;
        }

        if (IsSwimming())
        {
            StartNewPhysics(remainingTime, iterations);
            return;
        }

        if (!CurrentFloor.IsWalkableFloor() && !CurrentFloor.HitResult.bStartPenetrating)
        {
            // Nothing to stand on: fall.
            const bool bMustJump = bJustTeleported || bZeroDelta || oldBase == nullptr || !oldBase->IsQueryCollisionEnabled();
            if ((bMustJump || !bCheckedFall) && CheckFall(oldFloor, CurrentFloor.HitResult, delta, oldLocation, remainingTime, timeTick, iterations, bMustJump))
            {
                return;
            }
            bCheckedFall = true;
        }

        if (IsMovingOnGround())
        {
            // The velocity is what the move achieved (walls and steps included).
            if (!bJustTeleported && !HasAnimRootMotion() && timeTick >= MIN_TICK_TIME)
            {
                Velocity = (UpdatedComponent->GetComponentLocation() - oldLocation) / timeTick;
            }
        }

        // Not moved at all: the next iterations would not either.
        if (UpdatedComponent->GetComponentLocation() == oldLocation)
        {
            remainingTime = 0.0f;
            break;
        }
    }

    if (IsMovingOnGround()) MaintainHorizontalGroundVelocity();
}

void UCharacterMovementComponent::PhysNavWalking(float deltaTime, int32 iterations)
{
    // Without a navigation mesh to project on, nav-walking walks on the collision floor.
    PhysWalking(deltaTime, iterations);
}

void UCharacterMovementComponent::MoveAlongFloor(const FVector& inVelocity, float deltaSeconds, FStepDownResult* outStepDownResult)
{
    if (!CurrentFloor.IsWalkableFloor()) return;

    const FVector delta = FVector(inVelocity.X, inVelocity.Y, 0.0f) * deltaSeconds;
    FHitResult hit(1.0f);
    FVector rampVector = ComputeGroundMovementDelta(delta, CurrentFloor.HitResult, CurrentFloor.bLineTrace);
    SafeMoveUpdatedComponent(rampVector, UpdatedComponent->GetComponentQuat(), true, hit);
    float lastMoveTimeSlice = deltaSeconds;

    if (hit.bStartPenetrating)
    {
        // Stuck: deflect off it rather than stand still for the rest of the update.
        HandleImpact(hit);
        SlideAlongSurface(delta, 1.0f, hit.Normal, hit, true);
        if (hit.bStartPenetrating) OnCharacterStuckInGeometry(&hit);
    }
    else if (hit.IsValidBlockingHit())
    {
        float percentTimeApplied = hit.Time;
        if (hit.Time > 0.0f && hit.Normal.Z > KINDA_SMALL_NUMBER && IsWalkable(hit))
        {
            // Another walkable ramp: go on along it.
            const float initialPercentRemaining = 1.0f - percentTimeApplied;
            rampVector = ComputeGroundMovementDelta(delta * initialPercentRemaining, hit, false);
            lastMoveTimeSlice = initialPercentRemaining * lastMoveTimeSlice;
            SafeMoveUpdatedComponent(rampVector, UpdatedComponent->GetComponentQuat(), true, hit);
            const float secondHitPercent = hit.Time * initialPercentRemaining;
            percentTimeApplied = FMath::Clamp(percentTimeApplied + secondHitPercent, 0.0f, 1.0f);
        }

        if (hit.IsValidBlockingHit())
        {
            const UPrimitiveComponent* base = CharacterOwner->GetMovementBase();
            if (CanStepUp(hit) || (base && base->GetOwner() == hit.GetActor()))
            {
                // A barrier: step up it, or slide along it.
                const FVector gravDir(0.0f, 0.0f, -1.0f);
                if (!StepUp(gravDir, delta * (1.0f - percentTimeApplied), hit, outStepDownResult))
                {
                    HandleImpact(hit, lastMoveTimeSlice, rampVector);
                    SlideAlongSurface(delta, 1.0f - percentTimeApplied, hit.Normal, hit, true);
                }
                else
                {
                    bJustTeleported |= !bMaintainHorizontalGroundVelocity;
                }
            }
            else if (hit.GetComponent() && !hit.GetComponent()->CanCharacterStepUp(CharacterOwner))
            {
                HandleImpact(hit, lastMoveTimeSlice, rampVector);
                SlideAlongSurface(delta, 1.0f - percentTimeApplied, hit.Normal, hit, true);
            }
        }
    }
}

bool UCharacterMovementComponent::CheckFall(const FFindFloorResult& oldFloor, const FHitResult& hit, const FVector& delta, const FVector& oldLocation,
                                            float remainingTime, float timeTick, int32 iterations, bool bMustJump)
{
    if (!HasValidData()) return false;
    if (bMustJump || CanWalkOffLedges())
    {
        HandleWalkingOffLedge(oldFloor.HitResult.ImpactNormal, oldFloor.HitResult.Normal, oldLocation, timeTick);
        // The ledge event may have chosen another mode; only a character still walking falls.
        if (IsMovingOnGround()) StartFalling(iterations, remainingTime, timeTick, delta, oldLocation);
        return true;
    }
    return false;
}

void UCharacterMovementComponent::HandleWalkingOffLedge(const FVector& previousFloorImpactNormal, const FVector& previousFloorContactNormal,
                                                        const FVector& previousLocation, float timeDelta)
{
    if (CharacterOwner) CharacterOwner->OnWalkingOffLedge(previousFloorImpactNormal, previousFloorContactNormal, previousLocation, timeDelta);
}

void UCharacterMovementComponent::StartFalling(int32 iterations, float remainingTime, float timeTick, const FVector& delta, const FVector& subLoc)
{
    // The part of the step the walk did not use is spent falling.
    const float desiredDist = delta.Size();
    const float actualDist = (UpdatedComponent->GetComponentLocation() - subLoc).Size2D();
    remainingTime = desiredDist < KINDA_SMALL_NUMBER ? 0.0f : remainingTime + timeTick * (1.0f - FMath::Min(1.0f, actualDist / desiredDist));
    if (IsMovingOnGround()) SetMovementMode(MOVE_Falling);
    StartNewPhysics(remainingTime, iterations);
}

FVector UCharacterMovementComponent::GetFallingLateralAcceleration(float deltaTime)
{
    FVector fallAcceleration(Acceleration.X, Acceleration.Y, 0.0f);
    // Falling, the input has only a little say.
    if (!HasAnimRootMotion() && fallAcceleration.SizeSquared2D() > 0.0f)
    {
        fallAcceleration = GetAirControl(deltaTime, AirControl, fallAcceleration);
        fallAcceleration = fallAcceleration.GetClampedToMaxSize(GetMaxAcceleration());
    }
    return fallAcceleration;
}

FVector UCharacterMovementComponent::GetAirControl(float deltaTime, float tickAirControl, const FVector& fallAcceleration)
{
    if (tickAirControl != 0.0f) tickAirControl = BoostAirControl(deltaTime, tickAirControl, fallAcceleration);
    return fallAcceleration * tickAirControl;
}

float UCharacterMovementComponent::BoostAirControl(float deltaTime, float tickAirControl, const FVector& fallAcceleration)
{
    // Nearly at a stop in the air, the input gets more say (to get off the top of a jump).
    if (Velocity.SizeSquared2D() < FMath::Square(AirControlBoostVelocityThreshold)) tickAirControl = FMath::Min(1.0f, AirControlBoostMultiplier * tickAirControl);
    return tickAirControl;
}

FVector UCharacterMovementComponent::LimitAirControl(float deltaTime, const FVector& fallAcceleration, const FHitResult& hitResult,
                                                     bool bCheckForValidLandingSpot)
{
    FVector result = fallAcceleration;
    if (hitResult.IsValidBlockingHit() && hitResult.Normal.Z > VERTICAL_SLOPE_NORMAL_Z)
    {
        if (!bCheckForValidLandingSpot || !IsValidLandingSpot(hitResult.Location, hitResult))
        {
            // Along the wall, not into it (that could push the character up it).
            if ((fallAcceleration | FVector(hitResult.Normal)) < 0.0f)
            {
                const FVector normal2D = FVector(hitResult.Normal).GetSafeNormal2D();
                result = FVector::VectorPlaneProject(fallAcceleration, normal2D);
            }
        }
    }
    else if (hitResult.bStartPenetrating)
    {
        return (result | FVector(hitResult.Normal)) > 0.0f ? result : FVector::ZeroVector;
    }
    return result;
}

void UCharacterMovementComponent::PhysFalling(float deltaTime, int32 iterations)
{
    if (deltaTime < MIN_TICK_TIME) return;

    FVector fallAcceleration = GetFallingLateralAcceleration(deltaTime);
    fallAcceleration.Z = 0.0f;
    const bool bHasAirControl = fallAcceleration.SizeSquared2D() > 0.0f;

    float remainingTime = deltaTime;
    while (remainingTime >= MIN_TICK_TIME && iterations < MaxSimulationIterations)
    {
        iterations++;
        const float timeTick = GetSimulationTimeStep(remainingTime, iterations);
        remainingTime -= timeTick;

        const FQuat pawnRotation = UpdatedComponent->GetComponentQuat();
        bJustTeleported = false;

        const FVector oldVelocity = Velocity;
        FVector velocityNoAirControl = Velocity;
        const float maxDecel = GetMaxBrakingDeceleration();
        if (!HasAnimRootMotion())
        {
            if (bHasAirControl)
            {
                // The velocity the step would have without air control.
                const FVector savedAcceleration = Acceleration;
                const FVector savedVelocity = Velocity;
                Acceleration = FVector::ZeroVector;
                Velocity.Z = 0.0f;
                CalcVelocity(timeTick, FallingLateralFriction, false, maxDecel);
                velocityNoAirControl = FVector(Velocity.X, Velocity.Y, oldVelocity.Z);
                Acceleration = savedAcceleration;
                Velocity = savedVelocity;
            }
            {
                const FVector savedAcceleration = Acceleration;
                Acceleration = fallAcceleration;
                Velocity.Z = 0.0f;
                CalcVelocity(timeTick, FallingLateralFriction, false, maxDecel);
                Velocity.Z = oldVelocity.Z;
                Acceleration = savedAcceleration;
            }
            if (!bHasAirControl) velocityNoAirControl = Velocity;
        }

        // Gravity, except while a held jump still pushes.
        const FVector gravity(0.0f, 0.0f, GetGravityZ());
        float gravityTime = timeTick;
        if (CharacterOwner->JumpForceTimeRemaining > 0.0f)
        {
            const float jumpForceTime = FMath::Min(CharacterOwner->JumpForceTimeRemaining, timeTick);
            gravityTime = FMath::Max(0.0f, timeTick - jumpForceTime);
            CharacterOwner->JumpForceTimeRemaining -= jumpForceTime;
            if (CharacterOwner->JumpForceTimeRemaining <= 0.0f) CharacterOwner->ResetJumpState();
        }
        Velocity = NewFallVelocity(Velocity, gravity, gravityTime);
        velocityNoAirControl = NewFallVelocity(velocityNoAirControl, gravity, gravityTime);
        const FVector airControlAccel = (Velocity - velocityNoAirControl) / timeTick;

        if (bNotifyApex && Velocity.Z < 0.0f)
        {
            // The top of the jump was passed.
            bNotifyApex = false;
            CharacterOwner->NotifyJumpApex();
        }

        // The average of the velocities before and after: exact for constant gravity.
        FHitResult hit(1.0f);
        FVector adjusted = (oldVelocity + Velocity) * 0.5f * timeTick;
        SafeMoveUpdatedComponent(adjusted, pawnRotation, true, hit);
        if (!HasValidData()) return;

        float lastMoveTimeSlice = timeTick;
        float subTimeTickRemaining = timeTick * (1.0f - hit.Time);

        if (IsSwimming())
        {
            remainingTime += subTimeTickRemaining;
            StartNewPhysics(remainingTime, iterations);
            return;
        }
        if (hit.bBlockingHit)
        {
            if (IsValidLandingSpot(UpdatedComponent->GetComponentLocation(), hit))
            {
                remainingTime += subTimeTickRemaining;
                ProcessLanded(hit, remainingTime, iterations);
                return;
            }

            // Deflect with the full velocity of the step, gravity included.
            adjusted = Velocity * timeTick;
            if (!hit.bStartPenetrating && ShouldCheckForValidLandingSpot(timeTick, adjusted, hit))
            {
                // The edge of something may have a floor on top.
                const FVector pawnLocation = UpdatedComponent->GetComponentLocation();
                FFindFloorResult floorResult;
                FindFloor(pawnLocation, floorResult, false);
                if (floorResult.IsWalkableFloor() && IsValidLandingSpot(pawnLocation, floorResult.HitResult))
                {
                    remainingTime += subTimeTickRemaining;
                    ProcessLanded(floorResult.HitResult, remainingTime, iterations);
                    return;
                }
            }

            HandleImpact(hit, lastMoveTimeSlice, adjusted);
            if (!HasValidData() || !IsFalling()) return;

            if (bHasAirControl)
            {
                const FVector airControlDeltaV = LimitAirControl(lastMoveTimeSlice, airControlAccel, hit, false) * lastMoveTimeSlice;
                adjusted = (velocityNoAirControl + airControlDeltaV) * lastMoveTimeSlice;
            }

            const FVector oldHitNormal = hit.Normal;
            const FVector oldHitImpactNormal = hit.ImpactNormal;
            FVector delta = ComputeSlideVector(adjusted, 1.0f - hit.Time, oldHitNormal, hit);

            if (subTimeTickRemaining > KINDA_SMALL_NUMBER && !bJustTeleported)
            {
                const FVector newVelocity = delta / subTimeTickRemaining;
                Velocity = HasAnimRootMotion() ? FVector(Velocity.X, Velocity.Y, newVelocity.Z) : newVelocity;
            }

            if (subTimeTickRemaining > KINDA_SMALL_NUMBER && (delta | adjusted) > 0.0f)
            {
                SafeMoveUpdatedComponent(delta, pawnRotation, true, hit);
                if (hit.bBlockingHit)
                {
                    // A second wall.
                    lastMoveTimeSlice = subTimeTickRemaining;
                    subTimeTickRemaining = subTimeTickRemaining * (1.0f - hit.Time);
                    if (IsValidLandingSpot(UpdatedComponent->GetComponentLocation(), hit))
                    {
                        remainingTime += subTimeTickRemaining;
                        ProcessLanded(hit, remainingTime, iterations);
                        return;
                    }
                    HandleImpact(hit, lastMoveTimeSlice, delta);
                    if (!HasValidData() || !IsFalling()) return;

                    if (bHasAirControl && hit.Normal.Z > VERTICAL_SLOPE_NORMAL_Z)
                    {
                        const FVector lastMoveNoAirControl = velocityNoAirControl * lastMoveTimeSlice;
                        delta = ComputeSlideVector(lastMoveNoAirControl, 1.0f, oldHitNormal, hit);
                    }
                    TwoWallAdjust(delta, hit, oldHitNormal);
                    if (bHasAirControl)
                    {
                        const FVector airControlDeltaV = LimitAirControl(subTimeTickRemaining, airControlAccel, hit, false) * subTimeTickRemaining;
                        if ((airControlDeltaV | oldHitNormal) > 0.0f) delta += airControlDeltaV * subTimeTickRemaining;
                    }
                    if (subTimeTickRemaining > KINDA_SMALL_NUMBER && !bJustTeleported)
                    {
                        const FVector newVelocity = delta / subTimeTickRemaining;
                        Velocity = HasAnimRootMotion() ? FVector(Velocity.X, Velocity.Y, newVelocity.Z) : newVelocity;
                    }

                    // Between two slopes, neither walkable: a ditch to stand in.
                    const bool bDitch = oldHitImpactNormal.Z > 0.0f && hit.ImpactNormal.Z > 0.0f && FMath::Abs(delta.Z) <= KINDA_SMALL_NUMBER &&
                                        (FVector(hit.ImpactNormal) | oldHitImpactNormal) < 0.0f;
                    SafeMoveUpdatedComponent(delta, pawnRotation, true, hit);
                    if (hit.Time == 0.0f)
                    {
                        // Stuck: try a side step.
                        FVector sideDelta = (oldHitNormal + FVector(hit.ImpactNormal)).GetSafeNormal2D();
                        if (sideDelta.IsNearlyZero()) sideDelta = FVector(oldHitNormal.Y, -oldHitNormal.X, 0.0f).GetSafeNormal();
                        SafeMoveUpdatedComponent(sideDelta, pawnRotation, true, hit);
                    }
                    if (bDitch || IsValidLandingSpot(UpdatedComponent->GetComponentLocation(), hit) || hit.Time == 0.0f)
                    {
                        remainingTime = 0.0f;
                        ProcessLanded(hit, remainingTime, iterations);
                        return;
                    }
                }
            }
        }

        if (Velocity.SizeSquared2D() <= KINDA_SMALL_NUMBER * 10.0f)
        {
            Velocity.X = 0.0f;
            Velocity.Y = 0.0f;
        }
    }
}

void UCharacterMovementComponent::ProcessLanded(const FHitResult& hit, float remainingTime, int32 iterations)
{
    if (CharacterOwner && CharacterOwner->ShouldNotifyLanded(hit)) CharacterOwner->Landed(hit);
    if (IsFalling()) SetPostLandedPhysics(hit);
    StartNewPhysics(remainingTime, iterations);
}

void UCharacterMovementComponent::SetPostLandedPhysics(const FHitResult& hit)
{
    if (!CharacterOwner) return;
    const FVector preImpactAccel = Acceleration + (IsFalling() ? FVector(0.0f, 0.0f, GetGravityZ()) : FVector::ZeroVector);
    const FVector preImpactVelocity = Velocity;
    if (CanEverSwim() && IsInWater())
    {
        SetMovementMode(MOVE_Swimming);
        return;
    }
    if (DefaultLandMovementMode == MOVE_Walking || DefaultLandMovementMode == MOVE_NavWalking || DefaultLandMovementMode == MOVE_Falling)
    {
        SetMovementMode(GroundMovementMode);
    }
    else
    {
        SetDefaultMovementMode();
    }
    ApplyImpactPhysicsForces(hit, preImpactAccel, preImpactVelocity);
}

void UCharacterMovementComponent::PhysFlying(float deltaTime, int32 iterations)
{
    if (deltaTime < MIN_TICK_TIME) return;
    if (!HasAnimRootMotion())
    {
        if (bCheatFlying && Acceleration.IsZero()) Velocity = FVector::ZeroVector;
        const float friction = 0.5f * VolumeOrDefault(GetPhysicsVolume()).FluidFriction;
        CalcVelocity(deltaTime, friction, true, GetMaxBrakingDeceleration());
    }
    iterations++;
    bJustTeleported = false;

    FVector oldLocation = UpdatedComponent->GetComponentLocation();
    const FVector adjusted = Velocity * deltaTime;
    FHitResult hit(1.0f);
    SafeMoveUpdatedComponent(adjusted, UpdatedComponent->GetComponentQuat(), true, hit);
    if (hit.Time < 1.0f)
    {
        const FVector gravDir(0.0f, 0.0f, -1.0f);
        const float upDown = gravDir | Velocity.GetSafeNormal();
        bool bSteppedUp = false;
        // Flying into a low wall steps over it.
        if (FMath::Abs(hit.ImpactNormal.Z) < 0.2f && upDown < 0.5f && upDown > -0.2f && CanStepUp(hit))
        {
            const float stepZ = UpdatedComponent->GetComponentLocation().Z;
            bSteppedUp = StepUp(gravDir, adjusted * (1.0f - hit.Time), hit);
            if (bSteppedUp) oldLocation.Z = UpdatedComponent->GetComponentLocation().Z + (oldLocation.Z - stepZ);
        }
        if (!bSteppedUp)
        {
            HandleImpact(hit, deltaTime, adjusted);
            SlideAlongSurface(adjusted, 1.0f - hit.Time, hit.Normal, hit, true);
        }
    }
    if (!bJustTeleported && !HasAnimRootMotion()) Velocity = (UpdatedComponent->GetComponentLocation() - oldLocation) / deltaTime;
}

void UCharacterMovementComponent::PhysSwimming(float deltaTime, int32 iterations)
{
    if (deltaTime < MIN_TICK_TIME) return;
    // Water slows everything; what buoyancy does not carry, gravity pulls down.
    if (!HasAnimRootMotion())
    {
        const float friction = 0.5f * VolumeOrDefault(GetPhysicsVolume()).FluidFriction;
        CalcVelocity(deltaTime, friction, true, GetMaxBrakingDeceleration());
        Velocity.Z += GetGravityZ() * deltaTime * (1.0f - Buoyancy);
    }
    iterations++;
    bJustTeleported = false;
    const FVector oldLocation = UpdatedComponent->GetComponentLocation();
    const FVector adjusted = Velocity * deltaTime;
    FHitResult hit(1.0f);
    SafeMoveUpdatedComponent(adjusted, UpdatedComponent->GetComponentQuat(), true, hit);
    if (hit.Time < 1.0f && CharacterOwner)
    {
        HandleImpact(hit, deltaTime, adjusted);
        SlideAlongSurface(adjusted, 1.0f - hit.Time, hit.Normal, hit, true);
    }
    if (!bJustTeleported && !HasAnimRootMotion()) Velocity = (UpdatedComponent->GetComponentLocation() - oldLocation) / deltaTime;
}

void UCharacterMovementComponent::PhysCustom(float deltaTime, int32 iterations)
{
    if (CharacterOwner) CharacterOwner->K2_UpdateCustomMovement(deltaTime);
}

void UCharacterMovementComponent::MoveSmooth(const FVector& inVelocity, float deltaSeconds, FStepDownResult* outStepDownResult)
{
    if (!HasValidData()) return;
    // A custom mode may move without velocity.
    if (MovementMode == MOVE_Custom)
    {
        PhysCustom(deltaSeconds, 0);
        return;
    }
    const FVector delta = inVelocity * deltaSeconds;
    if (delta.IsZero()) return;

    if (IsMovingOnGround())
    {
        MoveAlongFloor(inVelocity, deltaSeconds, outStepDownResult);
        return;
    }
    FHitResult hit(1.0f);
    SafeMoveUpdatedComponent(delta, UpdatedComponent->GetComponentQuat(), true, hit);
    if (!hit.IsValidBlockingHit()) return;
    bool bSteppedUp = false;
    if (IsFlying() && CanStepUp(hit) && FMath::Abs(hit.ImpactNormal.Z) < 0.2f)
    {
        const FVector gravDir(0.0f, 0.0f, -1.0f);
        const float upDown = gravDir | delta.GetSafeNormal();
        if (upDown < 0.5f && upDown > -0.2f) bSteppedUp = StepUp(gravDir, delta * (1.0f - hit.Time), hit, nullptr);
    }
    if (!bSteppedUp) SlideAlongSurface(delta, 1.0f - hit.Time, hit.Normal, hit, false);
}

// ---------------------------------------------------------------------------------------------
// rotation

FRotator UCharacterMovementComponent::GetDeltaRotation(float deltaTime) const
{
    return FRotator(GetAxisDeltaRotation(RotationRate.Pitch, deltaTime), GetAxisDeltaRotation(RotationRate.Yaw, deltaTime),
                    GetAxisDeltaRotation(RotationRate.Roll, deltaTime));
}

FRotator UCharacterMovementComponent::ComputeOrientToMovementRotation(const FRotator& currentRotation, float deltaTime, FRotator& deltaRotation) const
{
    if (Acceleration.SizeSquared() < KINDA_SMALL_NUMBER)
    {
        // A path-following request points the way as input would.
        if (bHasRequestedVelocity && RequestedVelocity.SizeSquared() > KINDA_SMALL_NUMBER) return RequestedVelocity.GetSafeNormal().Rotation();
        // No input: keep facing where it faces.
        return currentRotation;
    }
    return Acceleration.GetSafeNormal().Rotation();
}

void UCharacterMovementComponent::PhysicsRotation(float deltaTime)
{
    if (!bOrientRotationToMovement && !bUseControllerDesiredRotation) return;
    if (!HasValidData() || (!CharacterOwner->Controller && !bRunPhysicsWithNoController)) return;

    const FRotator currentRotation = UpdatedComponent->GetComponentRotation();
    FRotator deltaRot = GetDeltaRotation(deltaTime);
    FRotator desiredRotation = currentRotation;
    if (bOrientRotationToMovement)
    {
        desiredRotation = ComputeOrientToMovementRotation(currentRotation, deltaTime, deltaRot);
    }
    else if (CharacterOwner->Controller && bUseControllerDesiredRotation)
    {
        // The game's avoidance: when it changed the path, face where the character now goes.
        const bool bAvoidanceMoves = FMath::Abs(Velocity.X) >= 2.0f || FMath::Abs(Velocity.Y) >= 2.0f || FMath::Abs(Velocity.Z) >= 2.0f;
        if (m_changedAvoidancePath && !m_ignoreMovingAvoidance && bAvoidanceMoves) desiredRotation = Velocity.GetSafeNormal().Rotation();
        else desiredRotation = CharacterOwner->Controller->GetControlRotation();
    }
    else
    {
        return;
    }
    m_changedAvoidancePath = false;

    if (ShouldRemainVertical())
    {
        desiredRotation.Pitch = 0.0f;
        desiredRotation.Yaw = FRotator::NormalizeAxis(desiredRotation.Yaw);
        desiredRotation.Roll = 0.0f;
    }
    else
    {
        desiredRotation.Normalize();
    }

    const float angleTolerance = 1e-3f;
    if (currentRotation.Equals(desiredRotation, angleTolerance)) return;
    if (!FMath::IsNearlyEqual(currentRotation.Pitch, desiredRotation.Pitch, angleTolerance))
    {
        desiredRotation.Pitch = FixedTurn(currentRotation.Pitch, desiredRotation.Pitch, deltaRot.Pitch);
    }
    if (!FMath::IsNearlyEqual(currentRotation.Yaw, desiredRotation.Yaw, angleTolerance))
    {
        desiredRotation.Yaw = FixedTurn(currentRotation.Yaw, desiredRotation.Yaw, deltaRot.Yaw);
    }
    if (!FMath::IsNearlyEqual(currentRotation.Roll, desiredRotation.Roll, angleTolerance))
    {
        desiredRotation.Roll = FixedTurn(currentRotation.Roll, desiredRotation.Roll, deltaRot.Roll);
    }
    MoveUpdatedComponent(FVector::ZeroVector, desiredRotation, false);
}

// ---------------------------------------------------------------------------------------------
// hits

bool UCharacterMovementComponent::MoveUpdatedComponent(const FVector& delta, const FQuat& newRotation, bool bSweep, FHitResult* outHit,
                                                       ETeleportType teleport)
{
    const bool bMoved = Super::MoveUpdatedComponent(delta, newRotation, bSweep, outHit, teleport);
    if (outHit) FindOpposingImpactNormal(*outHit);
    return bMoved;
}

bool UCharacterMovementComponent::MoveUpdatedComponent(const FVector& delta, const FRotator& newRotation, bool bSweep, FHitResult* outHit,
                                                       ETeleportType teleport)
{
    return MoveUpdatedComponent(delta, newRotation.Quaternion(), bSweep, outHit, teleport);
}

bool UCharacterMovementComponent::SafeMoveUpdatedComponent(const FVector& delta, const FQuat& newRotation, bool bSweep, FHitResult& outHit,
                                                           ETeleportType teleport)
{
    const bool bMoved = Super::SafeMoveUpdatedComponent(delta, newRotation, bSweep, outHit, teleport);
    FindOpposingImpactNormal(outHit);
    return bMoved;
}

bool UCharacterMovementComponent::SafeMoveUpdatedComponent(const FVector& delta, const FRotator& newRotation, bool bSweep, FHitResult& outHit,
                                                           ETeleportType teleport)
{
    return SafeMoveUpdatedComponent(delta, newRotation.Quaternion(), bSweep, outHit, teleport);
}

void UCharacterMovementComponent::FindOpposingImpactNormal(FHitResult& hit) const
{
    if (!hit.bBlockingHit || hit.bStartPenetrating) return;
    const UPrimitiveComponent* component = hit.GetComponent();
    const FVector dir = (FVector(hit.TraceEnd) - FVector(hit.TraceStart)).GetSafeNormal();
    if (!component || dir.IsZero()) return;
    // A sphere or a capsule has no faces: the contact's normal is its surface's, as the engine
    // reports it. Characters in a crowd press on each other's capsules on nearly every move.
    if (component->IsA<UCapsuleComponent>() || component->IsA<USphereComponent>()) return;
    // A line along the sweep, moved a little from the contact into the solid (across the sweep),
    // meets the face the sweep ran into rather than the edge. Box edges are rounded by less than
    // the shift.
    const FVector contactNormal = hit.Normal;
    const FVector across = contactNormal - dir * (contactNormal | dir);
    const float probeShift = 1.0f;
    const float probeBack = 4.0f;
    const FVector shift = across.SizeSquared() > KINDA_SMALL_NUMBER ? across.GetSafeNormal() * -probeShift : FVector::ZeroVector;
    const FVector impactPoint = hit.ImpactPoint;
    const FVector start = impactPoint - dir * probeBack + shift;
    const FVector end = impactPoint + dir * probeBack + shift;
    FHitResult faceHit;
    static const FName OpposingNormalTag("OpposingNormal");
    const FCollisionQueryParams params(OpposingNormalTag, false);
    if (component->LineTraceComponent(faceHit, start, end, params) && !faceHit.bStartPenetrating && faceHit.Time > 0.0f)
    {
        hit.ImpactNormal = faceHit.ImpactNormal;
    }
}

float UCharacterMovementComponent::SlideAlongSurface(const FVector& delta, float time, const FVector& inNormal, FHitResult& hit, bool bHandleImpact)
{
    if (!hit.bBlockingHit) return 0.0f;
    FVector normal = inNormal;
    if (IsMovingOnGround())
    {
        if (normal.Z > 0.0f)
        {
            // Not pushed up a slope it could not walk.
            if (!IsWalkable(hit)) normal = normal.GetSafeNormal2D();
        }
        else if (normal.Z < -KINDA_SMALL_NUMBER)
        {
            // An overhang does not push the character into the floor.
            if (CurrentFloor.FloorDist < MIN_FLOOR_DIST && CurrentFloor.bBlockingHit)
            {
                const FVector floorNormal = CurrentFloor.HitResult.Normal;
                const bool bFloorOpposedToMovement = (delta | floorNormal) < 0.0f && floorNormal.Z < 1.0f - DELTA;
                if (bFloorOpposedToMovement) normal = floorNormal;
                normal = normal.GetSafeNormal2D();
            }
        }
    }
    const float percentTimeApplied = Super::SlideAlongSurface(delta, time, normal, hit, bHandleImpact);
    FindOpposingImpactNormal(hit);
    return percentTimeApplied;
}

void UCharacterMovementComponent::TwoWallAdjust(FVector& delta, const FHitResult& hit, const FVector& oldHitNormal) const
{
    const FVector inDelta = delta;
    Super::TwoWallAdjust(delta, hit, oldHitNormal);
    if (!IsMovingOnGround()) return;
    if (delta.Z > 0.0f)
    {
        // Up a walkable slope, at the horizontal speed; an unwalkable one is a wall.
        if ((hit.Normal.Z >= WalkableFloorZ || IsWalkable(hit)) && hit.Normal.Z > KINDA_SMALL_NUMBER)
        {
            const float time = 1.0f - hit.Time;
            const FVector scaledDelta = delta.GetSafeNormal() * inDelta.Size();
            delta = FVector(inDelta.X, inDelta.Y, scaledDelta.Z / hit.Normal.Z) * time;
            if (delta.Z > MaxStepHeight) delta *= MaxStepHeight / delta.Z;
        }
        else
        {
            delta.Z = 0.0f;
        }
    }
    else if (delta.Z < 0.0f)
    {
        if (CurrentFloor.FloorDist < MIN_FLOOR_DIST && CurrentFloor.bBlockingHit) delta.Z = 0.0f;
    }
}

FVector UCharacterMovementComponent::ComputeSlideVector(const FVector& delta, float time, const FVector& normal, const FHitResult& hit) const
{
    FVector result = Super::ComputeSlideVector(delta, time, normal, hit);
    // Falling into a slope must not throw the character up it.
    if (IsFalling()) result = HandleSlopeBoosting(result, delta, time, normal, hit);
    return result;
}

FVector UCharacterMovementComponent::HandleSlopeBoosting(const FVector& slideResult, const FVector& delta, float time, const FVector& normal,
                                                         const FHitResult& hit) const
{
    FVector result = slideResult;
    if (result.Z > 0.0f)
    {
        // Never higher than the move meant to go.
        const float zLimit = delta.Z * time;
        if (result.Z - zLimit > KINDA_SMALL_NUMBER)
        {
            if (zLimit > 0.0f) result *= zLimit / result.Z;
            else result = FVector::ZeroVector;
            // The rest of the slide stays horizontal, along the surface.
            const FVector remainderXY = (slideResult - result) * FVector(1.0f, 1.0f, 0.0f);
            const FVector normalXY = normal.GetSafeNormal2D();
            result += Super::ComputeSlideVector(remainderXY, 1.0f, normalXY, hit);
        }
    }
    return result;
}

void UCharacterMovementComponent::HandleImpact(const FHitResult& hit, float timeSlice, const FVector& moveDelta)
{
    if (bEnablePhysicsInteraction)
    {
        const FVector forceAccel = Acceleration + (IsFalling() ? FVector(0.0f, 0.0f, GetGravityZ()) : FVector::ZeroVector);
        ApplyImpactPhysicsForces(hit, forceAccel, Velocity);
    }
}

void UCharacterMovementComponent::ApplyImpactPhysicsForces(const FHitResult& impact, const FVector& impactAcceleration, const FVector& impactVelocity)
{
    if (!bEnablePhysicsInteraction || !impact.bBlockingHit) return;
    UPrimitiveComponent* impactComponent = impact.GetComponent();
    if (!impactComponent || !impactComponent->IsSimulatingPhysics()) return;

    const float bodyMass = FMath::Max(impactComponent->GetMass(), 1.0f);
    FVector force = FVector(impact.ImpactNormal) * -1.0f;
    float pushForceModificator = 1.0f;
    const FVector componentVelocity = impactComponent->GetPhysicsLinearVelocity();
    const FVector virtualVelocity = impactAcceleration.IsZero() ? impactVelocity : impactAcceleration.GetSafeNormal() * GetMaxSpeed();
    if (bScalePushForceToVelocity && !componentVelocity.IsNearlyZero())
    {
        // A body already moving away gets less of a push.
        const float dot = componentVelocity | virtualVelocity;
        if (dot > 0.0f && dot < 1.0f) pushForceModificator *= dot;
    }
    if (bPushForceScaledToMass) pushForceModificator *= bodyMass;
    force *= pushForceModificator;
    // A body at rest gets an impulse to start it, a moving one a force to keep it going.
    if (componentVelocity.IsNearlyZero()) impactComponent->AddImpulseAtLocation(force * InitialPushForceFactor, impact.ImpactPoint, impact.BoneName);
    else impactComponent->AddForceAtLocation(force * PushForceFactor, impact.ImpactPoint, impact.BoneName);
}

// ---------------------------------------------------------------------------------------------
// simulated proxies

void UCharacterMovementComponent::SimulatedTick(float deltaSeconds)
{
    if (!HasValidData()) return;
    const bool bIsSimulatingPhysics = UpdatedPrimitive && UpdatedPrimitive->IsSimulatingPhysics();
    // The game runs the full movement on proxies that lie in ragdoll or sit in a vehicle.
    if (bIsSimulatingPhysics || CharacterOwner->IsMatineeControlled() || CharacterOwner->IsPlayingRootMotion() || m_runAuthorityMovementOnSimulatedProxy)
    {
        PerformMovement(deltaSeconds);
    }
    else
    {
        SimulateMovement(deltaSeconds);
    }
    SmoothClientPosition(deltaSeconds);
}

void UCharacterMovementComponent::SimulateMovement(float deltaTime)
{
    if (!HasValidData() || UpdatedComponent->GetMobility() != EComponentMobility::Movable || (UpdatedPrimitive && UpdatedPrimitive->IsSimulatingPhysics()))
    {
        return;
    }
    // Nothing received yet: nothing to extrapolate from.
    if (CharacterOwner->Role == ROLE_SimulatedProxy && CharacterOwner->IsReplicatedMovementUnset()) return;

    // The input of a proxy is only the direction it is seen to move in.
    Acceleration = Velocity.GetSafeNormal();
    FStepDownResult stepDownResult;
    MoveSmooth(Velocity, deltaTime, &stepDownResult);

    if (IsMovingOnGround() || MovementMode == MOVE_Falling)
    {
        const bool bSimGravityDisabled = CharacterOwner->bSimGravityDisabled && CharacterOwner->Role == ROLE_SimulatedProxy;
        if (stepDownResult.bComputedFloor) CurrentFloor = stepDownResult.FloorResult;
        else if (Velocity.Z <= 0.0f) FindFloor(UpdatedComponent->GetComponentLocation(), CurrentFloor, Velocity.IsZero(), nullptr);
        else CurrentFloor.Clear();

        if (!CurrentFloor.IsWalkableFloor())
        {
            if (!bSimGravityDisabled) Velocity = NewFallVelocity(Velocity, FVector(0.0f, 0.0f, GetGravityZ()), deltaTime);
            SetMovementMode(MOVE_Falling);
        }
        else if (IsMovingOnGround())
        {
            AdjustFloorHeight();
            SetBaseFromFloor(CurrentFloor);
        }
        else if (CurrentFloor.FloorDist <= MIN_FLOOR_DIST || (bSimGravityDisabled && CurrentFloor.FloorDist <= MAX_FLOOR_DIST))
        {
            SetPostLandedPhysics(CurrentFloor.HitResult);
        }
        else if (!bSimGravityDisabled)
        {
            Velocity = NewFallVelocity(Velocity, FVector(0.0f, 0.0f, GetGravityZ()), deltaTime);
        }
    }
    LastUpdateLocation = UpdatedComponent->GetComponentLocation();
    UpdateComponentVelocity();
}

void UCharacterMovementComponent::PostNetReceiveVelocity(const FVector& newVelocity)
{
    if (CharacterOwner && CharacterOwner->Role == ROLE_SimulatedProxy) Velocity = newVelocity;
}

// ---------------------------------------------------------------------------------------------
// capsule

UCapsuleComponent* UCharacterMovementComponent::GetCapsule() const
{
    return CharacterOwner ? CharacterOwner->GetCapsuleComponent() : nullptr;
}

void UCharacterMovementComponent::GetScaledCapsuleSize(float& outRadius, float& outHalfHeight) const
{
    if (const UCapsuleComponent* capsule = GetCapsule())
    {
        outRadius = capsule->GetScaledCapsuleRadius();
        outHalfHeight = capsule->GetScaledCapsuleHalfHeight();
        return;
    }
    outRadius = 0.0f;
    outHalfHeight = 0.0f;
}

ECollisionChannel UCharacterMovementComponent::GetCollisionChannel() const
{
    return UpdatedPrimitive ? UpdatedPrimitive->GetCollisionObjectType() : ECC_Pawn;
}
