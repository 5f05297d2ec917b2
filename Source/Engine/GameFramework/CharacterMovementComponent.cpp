/*
 * Works out, tick by tick, how a character's capsule moves. TickComponent consumes the input and
 * picks a path by network role. Owning clients, server characters and proxies in full simulation
 * end up in PerformMovement, while other proxies only extrapolate in SimulateMovement.
 * PerformMovement turns pending forces, launches, input and root motion into Velocity, hands it to
 * the physics of the current MovementMode, then turns the character and records where it ended.
 * Velocity, Acceleration, MovementMode and CurrentFloor are shared by nearly every step, so the
 * order of the steps matters. Moves can run game code, which is why HasValidData is asked again
 * after them.
 */
#include "GameFramework/CharacterMovementComponent.h"

#include "Core/Stats/FrameParts.h"
#include "Components/CapsuleComponent.h"
#include "Components/PrimitiveComponent.h"
#include "Components/SphereComponent.h"
// The mesh header uses the animation instance class without including it.
#include "Animation/AnimInstance.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/World.h"
#include "GameFramework/Character.h"
#include "GameFramework/CharacterMovementInternal.h"
#include "GameFramework/Controller.h"
#include "GameFramework/PhysicsVolume.h"
#include "Physics/PhysScene.h"

IMPLEMENT_CLASS(UCharacterMovementComponent, "/Script/Engine", CLASS_None)

DEFINE_LOG_CATEGORY(LogCharacterMovement);

using CharacterMovementInternal::MAX_FLOOR_DIST;
using CharacterMovementInternal::MIN_FLOOR_DIST;
using CharacterMovementInternal::MIN_TICK_TIME;
using CharacterMovementInternal::VolumeOrDefault;

namespace
{
// Braking below this speed stops at once.
constexpr float BRAKE_TO_STOP_VELOCITY = 10.0f;
// Braking runs in sub-steps of about this length so that low frame rates brake alike.
constexpr float BRAKING_SUB_STEP_TIME = 1.0f / 33.0f;

// Turns current toward desired by at most deltaRate degrees, the short way round.
float FixedTurn(float current, float desired, float deltaRate)
{
    // A zero rate means no turn, but the angle still comes back wrapped to 0 up to 360, the same
    // range as the other results.
    if (deltaRate == 0.0f) return FRotator::ClampAxis(current);
    if (deltaRate >= 360.0f) return FRotator::ClampAxis(desired);
    float result = FRotator::ClampAxis(current);
    current = result;
    desired = FRotator::ClampAxis(desired);
    if (current > desired)
    {
        // From 180 degrees on, the way through zero is the shorter one, so the turn goes up
        // instead of down. With current 350, desired 10 and a rate of 5, the gap of 340 takes the
        // else branch: 10 + 360 - 350 leaves 20 to go, 5 of them are used, and the result is 355.
        if (current - desired < 180.0f) result -= FMath::Min(current - desired, FMath::Abs(deltaRate));
        else result += FMath::Min(desired + 360.0f - current, FMath::Abs(deltaRate));
    }
    else
    {
        // The mirror case. With current 10, desired 350 and a rate of 30, the way down is 10 + 360
        // - 350 = 20 degrees, less than the rate, so the result is -10, which the wrap at the end
        // turns into 350. Taking the smaller of gap and rate is what keeps the turn from
        // overshooting.
        if (desired - current < 180.0f) result += FMath::Min(desired - current, FMath::Abs(deltaRate));
        else result -= FMath::Min(current + 360.0f - desired, FMath::Abs(deltaRate));
    }
    return FRotator::ClampAxis(result);
}

// Degrees one axis may turn in this step: a rate of 360 per second over 0.05 seconds gives 18. The
// 360 returned for a negative rate meets FixedTurn's early exit, which answers with the desired
// angle. A rate of zero locks the axis.
float GetAxisDeltaRotation(float axisRotationRate, float deltaTime)
{
    // A negative rate turns at once.
    return axisRotationRate >= 0.0f ? axisRotationRate * deltaTime : 360.0f;
}

}

UCharacterMovementComponent::UCharacterMovementComponent(const FObjectInitializer& init) : Super(init)
{
    // Goes through the setter rather than the field so that WalkableFloorZ agrees with the angle
    // from the start. A floor tilted by 44.765 degrees has a normal whose Z is about 0.71.
    SetWalkableFloorAngle(44.765f);
    NavAgentProps.bCanJump = true;
    NavAgentProps.bCanWalk = true;
    NavAgentProps.bCanSwim = true;
    MovementState.bCanJump = true;
    MovementState.bCanWalk = true;
    MovementState.bCanSwim = true;
    bWantsInitializeComponent = true;
}

// Publishes fields and functions under the names that content and script use, so renaming a string
// here cuts off the data stored under the old name. Entries with CPF_Edit are settings. Entries
// without it, such as MovementMode, Acceleration and PendingLaunchVelocity, are state that changes
// while the character moves.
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
    // Read before the component can tick, because TickComponent compares the age of the last
    // client report with ClientMoveTimeout.
    NetMoveSettings = FCharacterNetMoveSettings::FromConfig();
    // The constructor of the character names the capsule directly; the pawn and character
    // owners are looked up from it here.
    SetUpdatedComponent(UpdatedComponent);
}

void UCharacterMovementComponent::PostLoad()
{
    // The stored properties have replaced the constructor's values by now, so the angle has to be
    // applied a second time. A WalkableFloorZ that came with the content gives way to the one
    // derived from the angle.
    Super::PostLoad();
    // Content stores the angle; the Z follows from it.
    SetWalkableFloorAngle(WalkableFloorAngle);
}

// Chooses the component to move and refreshes the typed pointers kept beside it. A component whose
// owner is not a character is refused with an error and the previous one stays in place. Null is
// accepted and means there is nothing to move.
void UCharacterMovementComponent::SetUpdatedComponent(USceneComponent* newUpdatedComponent)
{
    if (newUpdatedComponent && !Cast<ACharacter>(newUpdatedComponent->GetOwner()))
    {
        UE_LOG(LogCharacterMovement, Error, "%s owned by %s must update a component owned by a character", *GetName(),
               newUpdatedComponent->GetOwner() ? *newUpdatedComponent->GetOwner()->GetName() : "None");
        return;
    }
    Super::SetUpdatedComponent(newUpdatedComponent);
    // Has to come after Super's call, which looks up PawnOwner for the new component. Casting
    // earlier would leave CharacterOwner pointing at the owner of the old one.
    CharacterOwner = Cast<ACharacter>(PawnOwner);
    UpdatedPrimitive = Cast<UPrimitiveComponent>(UpdatedComponent);
    // With nothing left to move, the input acceleration and any path request are dropped, so they
    // do not act on a component set later.
    if (!UpdatedComponent) StopActiveMovement();
}

// The precondition of almost every step here. Helpers such as ControlledCharacterMove use
// CharacterOwner without a test of their own and rely on their caller having asked. An earlier
// true does not outlast a move, since a hit or a landing may destroy the character.
bool UCharacterMovementComponent::HasValidData() const
{
    return UpdatedComponent && CharacterOwner && !CharacterOwner->IsPendingKill() && !UpdatedComponent->IsPendingKill();
}

// Decides who moves the character this tick. The owning client moves itself and reports, the
// server waits for those reports, a character without a remote player is moved here directly, and
// a simulated proxy follows what it received.
void UCharacterMovementComponent::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_Movement);
    // Consumed before the early returns, so input gathered during skipped ticks is thrown away
    // instead of piling up into one large push later.
    const FVector inputVector = ConsumeInputVector();
    if (!HasValidData() || ShouldSkipUpdate(deltaTime)) return;
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    // Super's tick can change the owner or the updated component, so the earlier answer no longer
    // counts.
    if (!HasValidData()) return;

    if (UpdatedPrimitive && UpdatedPrimitive->IsSimulatingPhysics())
    {
        // The body moves by itself; forces asked for meanwhile are dropped.
        ClearAccumulatedForces();
        return;
    }

    // The roles are ordered: above simulated proxy come the autonomous proxy and the authority. A
    // character without a role matches neither branch and stays still.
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
            // A negative time stands for no report so far, so the server moves the character until
            // the first one arrives. After that it steps in only when the silence is longer than
            // the limit: with a timeout of 0.5 and a last report at 10.0, the server takes over
            // once the clock is past 10.5.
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
    // Refused here because the mode is used as a case in switches further on. The character stays
    // in the mode it was in.
    if (newMovementMode >= MOVE_MAX)
    {
        UE_LOG(LogCharacterMovement, Warning, "%s: movement mode %d does not exist; kept %d", *GetName(), static_cast<int32>(newMovementMode),
               static_cast<int32>(MovementMode));
        return;
    }
    // Outside custom mode the sub-mode is forced to 0, so a leftover number cannot make two equal
    // modes look different. Asking for walking with sub-mode 5 while already walking changes
    // nothing, while going from custom 2 to custom 3 counts as a change.
    if (newMovementMode != MOVE_Custom) newCustomMode = 0;
    // A custom mode changes with its sub-mode; anything else only with the mode.
    if (MovementMode == newMovementMode && (newMovementMode != MOVE_Custom || newCustomMode == CustomMovementMode)) return;

    const EMovementMode prevMovementMode = MovementMode;
    const uint8 prevCustomMode = CustomMovementMode;
    // Both fields are written before the notification, so code that runs inside it sees the new
    // mode and gets the old one through the parameters.
    MovementMode = newMovementMode;
    CustomMovementMode = newCustomMode;
    // The mode may be set before there is anything to move (at start-up).
    if (!HasValidData()) return;
    OnMovementModeChanged(prevMovementMode, prevCustomMode);
}

// Brings floor, base and velocity in line with the mode just set, then tells the character.
// SetMovementMode calls it after a real change only, so entering walking while already walking
// does not look for the floor again.
void UCharacterMovementComponent::OnMovementModeChanged(EMovementMode previousMovementMode, uint8 previousCustomMode)
{
    if (!HasValidData()) return;

    if (MovementMode == MOVE_Walking || MovementMode == MOVE_NavWalking)
    {
        // Walking moves in the floor's plane only, on a floor it has to find now.
        Velocity.Z = 0.0f;
        bCrouchMaintainsBaseLocation = true;
        GroundMovementMode = MovementMode;
        // The three calls depend on each other: the search fills CurrentFloor, the height is
        // adjusted against that floor, and the base is taken from it. SetDefaultMovementMode also
        // reads the result straight after the change to see whether walking has anything to stand
        // on.
        FindFloor(UpdatedComponent->GetComponentLocation(), CurrentFloor, false);
        AdjustFloorHeight();
        SetBaseFromFloor(CurrentFloor);
    }
    else
    {
        // Off the ground an old floor must not linger, because the slide code tests CurrentFloor's
        // distance and hit.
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
    // Comes last so that the character's handlers find the floor, the base and the velocity
    // already settled for the new mode.
    CharacterOwner->OnMovementModeChanged(previousMovementMode, previousCustomMode);
}

bool UCharacterMovementComponent::IsInWater() const
{
    const APhysicsVolume* volume = GetPhysicsVolume();
    return volume && volume->bWaterVolume;
}

// Picks the starting mode: water wins if the character can swim, otherwise the land mode applies.
// When the land mode is already set nothing is touched, so velocity and floor survive a repeated
// call.
void UCharacterMovementComponent::SetDefaultMovementMode()
{
    if (CanEverSwim() && IsInWater())
    {
        SetMovementMode(DefaultWaterMovementMode);
    }
    else if (!CharacterOwner || MovementMode != DefaultLandMovementMode)
    {
        // Entering walking sets Velocity.Z to zero, so the value is saved first. A character
        // placed in mid-air with a Z speed of -300 switches to walking, finds no floor, gets its
        // -300 back and goes on falling.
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
    // On the ground the switch happens at once through SetMovementMode. In the air the choice is
    // only stored, because changing the mode would end the fall.
    if (IsMovingOnGround()) SetMovementMode(newGroundMovementMode);
    else GroundMovementMode = newGroundMovementMode;
}

bool UCharacterMovementComponent::IsFalling() const
{
    // A mode can be set before there is a component to move. Asking for the component as well
    // makes this test, and the ones like it below, answer no during start-up.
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
    // The speed limit of the current mode, before analog input scales it. Crouching lowers it on
    // the ground only, so a crouched character that falls is held to MaxWalkSpeed. With no mode
    // the limit is zero.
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

// A lower bound for the input speed limit, so that a slightly tilted stick still moves the
// character. Swimming, flying and custom modes have none, and there the limit may shrink with the
// input down to nothing.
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

// The constant part of braking. Custom modes have no case and get zero, so when this value is what
// they hand to CalcVelocity, friction alone slows them.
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

// Scales the gravity of the surroundings for this character: a value of -980 with a GravityScale
// of 0.5 gives -490, and a scale of 0 makes it weightless.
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

// Input longer than 1 is cut to 1, so pressing forward and sideways together, a length of about
// 1.41, accelerates no harder than one key. Shorter input keeps its share: 0.5 gives half of the
// maximum acceleration.
FVector UCharacterMovementComponent::ScaleInputAcceleration(const FVector& inputAcceleration) const
{
    return inputAcceleration.GetClampedToMaxSize(1.0f) * GetMaxAcceleration();
}

// Recovers how far the stick is pushed from the acceleration itself: 1024 out of a maximum of 2048
// gives 0.5. Zero acceleration, or a maximum of almost zero, gives 0 and avoids the division.
float UCharacterMovementComponent::ComputeAnalogInputModifier() const
{
    const float maxAccel = GetMaxAcceleration();
    if (Acceleration.SizeSquared() > 0.0f && maxAccel > SMALL_NUMBER) return FMath::Clamp(Acceleration.Size() / maxAccel, 0.0f, 1.0f);
    return 0.0f;
}

// Updates Velocity for one step without moving anything. In order it takes in the path request,
// brakes or turns, applies fluid drag, adds the input and then the requested acceleration, and
// lets avoidance have the last word. Under animation root motion it does nothing, because the
// velocity then comes from the animation.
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
    // May change Velocity as well as the two results: when it decides on an immediate change of
    // speed, the request is already fulfilled here and the acceleration it returns is zero.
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

    // Half-pushed input halves the limit: 600 times 0.5 gives 300. Where the product would fall
    // below the minimum analog speed, that minimum is used instead.
    const float maxInputSpeed = FMath::Max(maxSpeed * AnalogInputModifier, GetMinAnalogSpeed());
    // The larger of the two limits counts for braking, so that a path request is not slowed just
    // because there is no input.
    maxSpeed = FMath::Max(requestedSpeed, maxInputSpeed);

    const bool bZeroAcceleration = Acceleration.IsZero();
    const bool bVelocityOverMax = IsExceedingMaxSpeed(maxSpeed);

    // Brake without acceleration, or when too fast for the new limit.
    if ((bZeroAcceleration && bZeroRequestedAcceleration) || bVelocityOverMax)
    {
        const FVector oldVelocity = Velocity;
        // The friction passed in normally serves both turning and braking. The separate value lets
        // a character stop more or less sharply without changing how it turns.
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
        // Moves the velocity part of the way toward the same speed along the input. With velocity
        // (600, 0, 0), input along Y, friction 8 and a step of 0.025, the share is 0.2 and the
        // result is (480, 120, 0). Capping the share at 1 stops a long frame from overshooting the
        // new direction.
        Velocity = Velocity - (Velocity - accelDir * velSize) * FMath::Min(deltaTime * friction, 1.0f);
    }

    if (bFluid) Velocity = Velocity * (1.0f - FMath::Min(friction * deltaTime, 1.0f));

    if (!bZeroAcceleration)
    {
        // A character that is already too fast, after a launch for example, has its present speed
        // as the cap: input can steer it but not speed it up, and the excess is left to braking
        // instead of being cut off at once.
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

    // Runs last so that it adjusts the finished velocity, which nothing after it in this method
    // changes.
    if (bUseRVOAvoidance) CalcAvoidanceVelocity(deltaTime);
}

// Slows the velocity by friction, which is proportional to speed, plus a constant deceleration.
// With neither of them the character keeps coasting unchanged.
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
    // The direction is taken once, from the velocity at the start, and serves every sub-step.
    // Friction below works on the current velocity instead.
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
    // The threshold of 10 cuts off the slow creep at the end, but only where a constant
    // deceleration is at work. With friction alone the character glides on until its speed is
    // almost zero.
    if (vSizeSq <= KINDA_SMALL_NUMBER || (!bZeroBraking && vSizeSq <= FMath::Square(BRAKE_TO_STOP_VELOCITY))) Velocity = FVector::ZeroVector;
}

// Adds gravity for one step and limits the fall speed, leaving sideways speed alone. With a limit
// of 4000, gravity of -980 and a step of 0.1, (500, 0, -3990) becomes (500, 0, -4088) and is then
// capped to (500, 0, -4000). A step of zero returns the velocity unchanged.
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
    // A request that is almost zero is ignored and does not cancel an earlier one. Stopping goes
    // through StopActiveMovement.
    if (moveVelocity.SizeSquared() < KINDA_SMALL_NUMBER) return;
    RequestedVelocity = moveVelocity;
    bHasRequestedVelocity = true;
    bRequestedMoveWithMaxSpeed = bForceMaxSpeed;
    // Done after the size test, so a purely vertical request on the ground ends up as zero, and
    // ApplyRequestedMove turns it down later.
    if (IsMovingOnGround()) RequestedVelocity.Z = 0.0f;
}

void UCharacterMovementComponent::RequestPathMove(const FVector& moveInput)
{
    FVector adjusted = moveInput;
    // Falling does not steer along a path: that would be air control beyond the character's.
    if (IsFalling()) return;
    // Enters as ordinary movement input, so it is consumed, clamped and scaled like a player's,
    // unlike RequestDirectMove, which names a velocity.
    if (PawnOwner) PawnOwner->AddMovementInput(adjusted);
}

bool UCharacterMovementComponent::CanStartPathFollowing() const
{
    if (!HasValidData() || MovementMode == MOVE_None) return false;
    if (UpdatedPrimitive && UpdatedPrimitive->IsSimulatingPhysics()) return false;
    return true;
}

// A fall cannot be broken off midway, so path following has to wait for the landing.
bool UCharacterMovementComponent::CanStopPathFollowing() const
{
    return !IsFalling();
}

// Drops what drives the character but leaves Velocity alone, so it brakes to a halt in the
// following updates rather than stopping dead.
void UCharacterMovementComponent::StopActiveMovement()
{
    Acceleration = FVector::ZeroVector;
    bHasRequestedVelocity = false;
    RequestedVelocity = FVector::ZeroVector;
}

// Copies the scaled capsule into the navigation properties; a half height of 88 becomes a height
// of 176. The values are a snapshot, so the call is needed again when the capsule or MaxStepHeight
// changes.
void UCharacterMovementComponent::UpdateNavAgent()
{
    UCapsuleComponent* capsule = GetCapsule();
    if (!capsule) return;
    NavAgentProps.AgentRadius = capsule->GetScaledCapsuleRadius();
    NavAgentProps.AgentHeight = capsule->GetScaledCapsuleHalfHeight() * 2.0f;
    NavAgentProps.AgentStepHeight = MaxStepHeight;
}

// Turns the pending path request into an acceleration, or into an immediate velocity. On false the
// two results are left unwritten, so the caller has to initialise them.
bool UCharacterMovementComponent::ApplyRequestedMove(float deltaTime, float maxAccel, float maxSpeed, float friction, float brakingDeceleration,
                                                     FVector& outAcceleration, float& outRequestedSpeed)
{
    if (!bHasRequestedVelocity) return false;
    const float requestedSpeedSquared = RequestedVelocity.SizeSquared();
    if (requestedSpeedSquared < KINDA_SMALL_NUMBER) return false;

    float requestedSpeed = FMath::Sqrt(requestedSpeedSquared);
    const FVector requestedMoveDir = RequestedVelocity / requestedSpeed;
    // A request of 800 under a limit of 600 becomes 600, and one of 300 stays 300 unless full
    // speed was asked for.
    requestedSpeed = bRequestedMoveWithMaxSpeed ? maxSpeed : FMath::Min(maxSpeed, requestedSpeed);
    const FVector moveVelocity = requestedMoveDir * requestedSpeed;

    FVector newAcceleration = FVector::ZeroVector;
    if (ShouldComputeAccelerationToReachRequestedVelocity(requestedSpeed))
    {
        // Turn as input would, then accelerate toward the requested velocity.
        const float velSize = Velocity.Size();
        Velocity = Velocity - (Velocity - requestedMoveDir * velSize) * FMath::Min(deltaTime * friction, 1.0f);
        // The acceleration that would reach the wanted velocity within this very step, cut to what
        // the character can do: from rest to 300 in 0.1 seconds asks for 3000, which a maximum of
        // 2048 reduces. CalcVelocity has already turned away steps too short to divide by.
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
    // The margin of one percent keeps a character that is already at the requested speed on the
    // smooth path despite rounding. For a request of 300, speeds below 303 accelerate, and
    // anything faster is set to the request at once.
    return bRequestedMoveUseAcceleration && Velocity.SizeSquared() < FMath::Square(requestedSpeed * 1.01f);
}

// ---------------------------------------------------------------------------------------------
// requests

void UCharacterMovementComponent::AddImpulse(FVector impulse, bool bVelocityChange)
{
    // Impulses are only collected here and take effect in the next PerformMovement. In MOVE_None,
    // or while inactive, no update would use them, so they are turned away.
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
        // What is stored is a change of velocity: an impulse of 10000 on a mass of 100 adds 100
        // units per second. With bVelocityChange the caller already passes that and Mass plays no
        // part.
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
    // Stored as an acceleration and multiplied by the tick's length when applied. The sum is
    // cleared with every update, so a lasting force has to be added again each tick.
    PendingForceToApply += force / Mass;
}

// Also drops a pending launch, which ApplyAccumulatedForces does not touch. PerformMovement
// therefore calls this only after HandlePendingLaunch has had its turn.
void UCharacterMovementComponent::ClearAccumulatedForces()
{
    PendingImpulseToApply = FVector::ZeroVector;
    PendingForceToApply = FVector::ZeroVector;
    PendingLaunchVelocity = FVector::ZeroVector;
}

void UCharacterMovementComponent::ApplyAccumulatedForces(float deltaSeconds)
{
    // Example with gravity at -980 and a tick of 0.1: a stored upward acceleration of 1200 gives
    // 120 - 98 = 22, and the character starts to fall upward. With 900 the sum is -8 and it stays
    // on the ground.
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

// Forgets the path request too, as otherwise the next update would set the character moving again.
void UCharacterMovementComponent::StopMovementImmediately()
{
    Super::StopMovementImmediately();
    bHasRequestedVelocity = false;
    RequestedVelocity = FVector::ZeroVector;
}

// Stops the body but keeps RequestedVelocity and its flag, so a path-following request survives
// the stop. StopActiveMovement does the opposite.
void UCharacterMovementComponent::StopMovementKeepPathing()
{
    Velocity = FVector::ZeroVector;
    Acceleration = FVector::ZeroVector;
    UpdateComponentVelocity();
}

// ---------------------------------------------------------------------------------------------
// movement steps

void UCharacterMovementComponent::ControlledCharacterMove(const FVector& inputVector, float deltaSeconds)
{
    // The jump goes first: it may change the mode the movement below runs in.
    CharacterOwner->CheckJumpInput(deltaSeconds);
    if (CanUseInputForAcceleration())
    {
        // The vertical part goes before the clamp, so it does not use up any of the input's
        // length. While walking, (0.6, 0, 0.8) becomes (0.6, 0, 0), and a maximum acceleration of
        // 2000 makes that 1200.
        Acceleration = ScaleInputAcceleration(ConstrainInputAcceleration(inputVector));
        // the server runs the move with the acceleration as it arrives there
        if (IsOwningClientMovement()) Acceleration = FCharacterNetMove::QuantizeAcceleration(Acceleration);
        // Computed from the acceleration after rounding, so the client's speed limit follows from
        // the value it reports and not from the raw input.
        AnalogInputModifier = ComputeAnalogInputModifier();
    }
    PerformMovement(deltaSeconds);
}

// Runs one complete update. Forces, crouching and launches come before the physics because each
// can change the mode or the velocity it runs with. Rotation and the bookkeeping come after it
// because they need the final state.
void UCharacterMovementComponent::PerformMovement(float deltaSeconds)
{
    if (!HasValidData()) return;
    // A character that cannot be moved here also loses its pending forces, so they do not burst
    // out together once it can move again.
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
    // From here on the forces for this update are used up. A push added by an event during the
    // physics below is kept for the next update.
    ClearAccumulatedForces();

    // Comes after the forces because it replaces the velocity they produced, apart from the
    // vertical part during a fall.
    if (HasAnimRootMotion()) ApplyRootMotionToVelocity(deltaSeconds);

    // Movement events of this update may press the jump again for the next one.
    CharacterOwner->ClearJumpInput(deltaSeconds);

    StartNewPhysics(deltaSeconds, 0);
    if (!HasValidData()) return;

    UpdateCharacterStateAfterMovement(deltaSeconds);

    // The game keeps a montage's root-motion rotation in charge of the facing.
    const bool bRootMotionRotates = CharacterOwner->m_hasRootMotionRotation;
    // Skipped while root motion owns the facing, since the turn toward input or controller would
    // work against the animation.
    if (!bRootMotionRotates && !CharacterOwner->IsMatineeControlled()) PhysicsRotation(deltaSeconds);

    if (HasAnimRootMotion())
    {
        const FTransform worldRootMotion = ConvertLocalRootMotionToWorld(RootMotionParams.RootMotionTransform);
        const FQuat rootMotionRotation = worldRootMotion.GetRotation();
        if (!rootMotionRotation.IsIdentity())
        {
            // Turns in place, with a sweep. The root-motion rotation is in world space, so it is
            // multiplied on the left of the current one.
            MoveUpdatedComponent(FVector::ZeroVector, rootMotionRotation * UpdatedComponent->GetComponentQuat(), true);
        }
        // The motion has been spent on velocity and rotation. Left in place it would be applied
        // again in the next update.
        RootMotionParams.Clear();
    }

    // A direct move request lasts one update.
    bHasRequestedVelocity = false;
    // Taken after the last move of the update, so that the comparison at the start of the next one
    // reacts only to moves made from elsewhere, such as a teleport.
    LastUpdateLocation = UpdatedComponent->GetComponentLocation();
    LastUpdateVelocity = Velocity;
    UpdateComponentVelocity();
}

void UCharacterMovementComponent::ApplyRootMotionToVelocity(float deltaTime)
{
    if (deltaTime <= 0.0f) return;
    const FTransform worldRootMotion = ConvertLocalRootMotionToWorld(RootMotionParams.RootMotionTransform);
    // Expressing the animation's step as a velocity lets the normal physics carry it out, with its
    // collisions and floor checks: 15 units in 0.05 seconds become 300 units per second.
    FVector rootMotionVelocity = worldRootMotion.GetTranslation() / deltaTime;
    // Root motion steers, gravity still pulls.
    if (IsFalling()) rootMotionVelocity.Z = Velocity.Z;
    Velocity = rootMotionVelocity;
}

bool UCharacterMovementComponent::ShouldUseEpicRootMotionPreReplication() const
{
    return !CharacterOwner || CharacterOwner->m_useEpicRootMotionPreReplication;
}

// Takes a root-motion step from the mesh's space into the world. The result is a displacement, so
// the mesh's rotation and scale count but its position does not. With the mesh turned by a yaw of
// 90, a local step of (10, 0, 0) becomes (0, 10, 0).
FTransform UCharacterMovementComponent::ConvertLocalRootMotionToWorld(const FTransform& localRootMotionTransform) const
{
    const USceneComponent* mesh = CharacterOwner ? CharacterOwner->GetMesh() : nullptr;
    // Without a mesh the moved component's axes stand in, so root motion still has a direction.
    const USceneComponent* meshSpace = mesh ? mesh : UpdatedComponent;
    if (!meshSpace) return localRootMotionTransform;
    const FQuat meshRotation = meshSpace->GetComponentQuat();
    const float translationScale = CharacterOwner ? CharacterOwner->AnimRootMotionTranslationScale : 1.0f;
    const FVector worldTranslation = meshRotation.RotateVector(localRootMotionTransform.GetTranslation() * meshSpace->GetComponentScale()) * translationScale;
    // Multiplying by the mesh rotation and its inverse expresses the same turn about world axes. A
    // roll about the local X of a mesh yawed by 90 becomes a turn about the world's Y.
    const FQuat worldRotation = meshRotation * localRootMotionTransform.GetRotation() * meshRotation.Inverse();
    return FTransform(worldRotation, worldTranslation);
}

void UCharacterMovementComponent::StartNewPhysics(float deltaTime, int32 iterations)
{
    // The iteration count is what ends a chain of mode changes within one tick. Physics that
    // passes its remaining time on to another mode has to pass its count along as well, or the
    // limit would not hold.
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
        // Switching to MOVE_None stops the character, so the warning comes once and not on every
        // tick.
        SetMovementMode(MOVE_None);
        break;
    }
}

// With a limit of 0.05 and 0.12 seconds left, the steps are 0.05, then 0.035 from the remaining
// 0.07, then the last 0.035. The result is at least MIN_TICK_TIME even when less time is left, so
// a caller cannot assume that it fits into the remainder.
float UCharacterMovementComponent::GetSimulationTimeStep(float remainingTime, int32 iterations) const
{
    // Halves of what is left, no longer than the step limit; the last iteration takes the rest.
    if (remainingTime > MaxSimulationTimeStep && iterations < MaxSimulationIterations)
    {
        remainingTime = FMath::Min(MaxSimulationTimeStep, remainingTime * 0.5f);
    }
    return FMath::Max(MIN_TICK_TIME, remainingTime);
}

// Moves along a given velocity without accelerating, braking or changing it, which is what
// extrapolating a proxy needs. The step-down result is handed on only when moving on the ground.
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
    // A flying character may hop over a low obstacle, but only where it meets a nearly upright
    // face; anything flatter is left to sliding.
    if (IsFlying() && CanStepUp(hit) && FMath::Abs(hit.ImpactNormal.Z) < 0.2f)
    {
        const FVector gravDir(0.0f, 0.0f, -1.0f);
        const float upDown = gravDir | delta.GetSafeNormal();
        // The dot product with the downward direction limits stepping to roughly level flight: at
        // most about 30 degrees downward (0.5) or 11.5 degrees upward (-0.2). Only the part of the
        // move after the hit is spent on the step.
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
    // With both options off the facing belongs to someone else and is left alone. With both on,
    // the movement direction wins, as it is tested first below.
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
    // A path change by avoidance influences the facing of one update only and has to be reported
    // anew.
    m_changedAvoidancePath = false;

    if (ShouldRemainVertical())
    {
        // An upright character takes only the yaw, so looking up or walking up a slope does not
        // tilt the capsule. The yaw is normalised to make it comparable with the current rotation.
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
    // An axis that is already close enough takes its desired value directly. The others turn by no
    // more than their own rate allows in this step.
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
    // The engine's move, followed by a correction of the reported impact normal, so that step-up
    // and slope decisions see the face that was hit. Callers that pass no hit skip that extra
    // trace.
    const bool bMoved = Super::MoveUpdatedComponent(delta, newRotation, bSweep, outHit, teleport);
    if (outHit) FindOpposingImpactNormal(*outHit);
    return bMoved;
}

bool UCharacterMovementComponent::MoveUpdatedComponent(const FVector& delta, const FRotator& newRotation, bool bSweep, FHitResult* outHit,
                                                       ETeleportType teleport)
{
    // Goes through the quaternion overload, so the normal is corrected for this form too.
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

// When a sweep meets an edge, the contact normal points somewhere between the two faces. This
// finds the normal of the face that opposed the motion and writes it to ImpactNormal. Normal is
// left as it was.
void UCharacterMovementComponent::FindOpposingImpactNormal(FHitResult& hit) const
{
    // A sweep that starts inside something has no meaningful entry point from which to probe.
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
    // Example: a sweep along (1, 0, 0) meets a step's edge with contact normal (-0.6, 0, 0.8). The
    // part across the sweep is (0, 0, 0.8), so the probe shifts one unit down and runs level from
    // 4 units before the contact to 4 beyond it. It meets the upright face and reports (-1, 0, 0).
    const FVector across = contactNormal - dir * (contactNormal | dir);
    const float probeShift = 1.0f;
    const float probeBack = 4.0f;
    // In a head-on contact the normal has no part across the sweep, so no shift is needed and the
    // line goes through the contact point itself.
    const FVector shift = across.SizeSquared() > KINDA_SMALL_NUMBER ? across.GetSafeNormal() * -probeShift : FVector::ZeroVector;
    const FVector impactPoint = hit.ImpactPoint;
    const FVector start = impactPoint - dir * probeBack + shift;
    const FVector end = impactPoint + dir * probeBack + shift;
    FHitResult faceHit;
    static const FName OpposingNormalTag("OpposingNormal");
    const FCollisionQueryParams params(OpposingNormalTag, false);
    // Only a hit from outside counts. If the line misses or starts inside the component, the
    // sweep's own impact normal stays.
    if (component->LineTraceComponent(faceHit, start, end, params) && !faceHit.bStartPenetrating && faceHit.Time > 0.0f)
    {
        hit.ImpactNormal = faceHit.ImpactNormal;
    }
}

// Adjusts the normal for a character on the ground before the general slide uses it, so that
// sliding neither lifts it up steep slopes nor presses it into the floor.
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
                // True when the floor slopes up against the move, as when walking uphill under a
                // low ceiling. The floor's own slope then supplies the horizontal normal. A level
                // floor is excluded because flattening its normal would leave nothing.
                const bool bFloorOpposedToMovement = (delta | floorNormal) < 0.0f && floorNormal.Z < 1.0f - DELTA;
                if (bFloorOpposedToMovement) normal = floorNormal;
                normal = normal.GetSafeNormal2D();
            }
        }
    }
    const float percentTimeApplied = Super::SlideAlongSurface(delta, time, normal, hit, bHandleImpact);
    // The slide may have swept again and put a new contact into hit, whose impact normal needs the
    // same correction.
    FindOpposingImpactNormal(hit);
    return percentTimeApplied;
}

void UCharacterMovementComponent::TwoWallAdjust(FVector& delta, const FHitResult& hit, const FVector& oldHitNormal) const
{
    // Kept because Super overwrites delta, and the horizontal part of the original move is needed
    // below.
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
            // Keeps the horizontal move and adds the height the slope needs. For a move of (10, 0,
            // 0) hit at time 0.5, with an adjusted direction of (0.8, 0, 0.6) and a normal Z of
            // 0.8, the rise is 6 / 0.8 = 7.5 and the result (5, 0, 3.75).
            delta = FVector(inDelta.X, inDelta.Y, scaledDelta.Z / hit.Normal.Z) * time;
            // Shortens the whole move, not just its height, so that it keeps to the slope: with a
            // limit of 45, a rise of 90 halves all three parts.
            if (delta.Z > MaxStepHeight) delta *= MaxStepHeight / delta.Z;
        }
        else
        {
            delta.Z = 0.0f;
        }
    }
    else if (delta.Z < 0.0f)
    {
        // The floor is already right below the capsule, so a downward part would only end in
        // another hit.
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
        // Adding gravity during a fall makes the push reflect that the character is coming down on
        // the body, even without input.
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
    // The impact normal points from the body toward the character, so its opposite pushes into the
    // body.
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
    // Multiplying by the mass cancels the division the physics makes, so light and heavy bodies
    // pick up speed alike.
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
        // While the body is in physics, this only drops the pending forces and returns. In the
        // other cases it runs the complete update.
        PerformMovement(deltaSeconds);
    }
    else
    {
        SimulateMovement(deltaSeconds);
    }
    SmoothClientPosition(deltaSeconds);
}

// Carries a proxy on between updates from the server, using the last velocity received. The move
// comes first and the floor is judged after it, so gravity added here shows in the next tick's
// move.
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
        // The walking move may already have found the floor while stepping down, which saves a
        // second search. A rising character is not looked for a floor at all, as it could
        // otherwise be taken as landed right after its jump.
        if (stepDownResult.bComputedFloor) CurrentFloor = stepDownResult.FloorResult;
        else if (Velocity.Z <= 0.0f) FindFloor(UpdatedComponent->GetComponentLocation(), CurrentFloor, Velocity.IsZero(), nullptr);
        else CurrentFloor.Clear();

        if (!CurrentFloor.IsWalkableFloor())
        {
            if (!bSimGravityDisabled) Velocity = NewFallVelocity(Velocity, FVector(0.0f, 0.0f, GetGravityZ()), deltaTime);
            // No walkable floor below: a walking proxy starts to fall without waiting for the
            // server's mode. For one that is already falling the call changes nothing.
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
    // Only a simulated proxy takes its velocity from the network. In the other roles Velocity is
    // the product of their own movement, and overwriting it would disturb the next step.
    if (CharacterOwner && CharacterOwner->Role == ROLE_SimulatedProxy) Velocity = newVelocity;
}

// ---------------------------------------------------------------------------------------------
// capsule

UCapsuleComponent* UCharacterMovementComponent::GetCapsule() const
{
    return CharacterOwner ? CharacterOwner->GetCapsuleComponent() : nullptr;
}

// Both results are written in either case. Without a capsule they are zero, so a caller that
// divides by them has to check first.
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
    // Sweeps use the moved component's own object type, so that they meet the same things it does.
    // Without a primitive the pawn channel stands in.
    return UpdatedPrimitive ? UpdatedPrimitive->GetCollisionObjectType() : ECC_Pawn;
}
