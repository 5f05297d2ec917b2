// Falling: jumping and launches, the fall with its air control, and the landing.
#include "GameFramework/CharacterMovementComponent.h"

#include "GameFramework/Character.h"
#include "GameFramework/CharacterMovementInternal.h"

using CharacterMovementInternal::MIN_TICK_TIME;

namespace
{
// Normals with less Z than this count as vertical walls.
constexpr float VERTICAL_SLOPE_NORMAL_Z = 0.001f;
}

// ---------------------------------------------------------------------------------------------
// jumping and launches

bool UCharacterMovementComponent::IsJumpAllowed() const
{
    return CanEverJump() && m_jumpAllowed;
}

bool UCharacterMovementComponent::CanAttemptJump() const
{
    // The wish to crouch blocks the jump even before the capsule has shrunk. Falling is accepted,
    // so this test puts no limit on jumps in the air.
    return IsJumpAllowed() && !bWantsToCrouch && (IsMovingOnGround() || IsFalling());
}

// Returns true only if the jump began; the move itself comes later, when PhysFalling uses the new
// Velocity.
bool UCharacterMovementComponent::DoJump(bool bReplayingMoves)
{
    if (!CharacterOwner || !CharacterOwner->CanJump()) return false;
    // A character held in a plane without vertical freedom cannot jump.
    if (bConstrainToPlane && FMath::Abs(PlaneConstraintNormal.Z) == 1.0f) return false;
    // Raises the vertical speed to the jump speed but never lowers it. With JumpZVelocity 420, a
    // fall at -300 becomes 420, while a rise at 600 stays 600.
    Velocity.Z = FMath::Max(Velocity.Z, JumpZVelocity);
    SetMovementMode(MOVE_Falling);
    return true;
}

// Only records the request, which HandlePendingLaunch applies later. A second launch before that
// replaces the first, and one made in MOVE_None is dropped.
void UCharacterMovementComponent::Launch(const FVector& launchVelocity)
{
    if (MovementMode != MOVE_None && IsActive() && HasValidData()) PendingLaunchVelocity = launchVelocity;
}

bool UCharacterMovementComponent::HandlePendingLaunch()
{
    // Zero stands for "nothing pending", so launching with a zero velocity has no effect.
    if (PendingLaunchVelocity.IsZero() || !HasValidData()) return false;
    // Replaces the whole velocity instead of adding to it.
    Velocity = PendingLaunchVelocity;
    SetMovementMode(MOVE_Falling);
    // Cleared so that a launch is applied once.
    PendingLaunchVelocity = FVector::ZeroVector;
    bForceNextFloorCheck = true;
    return true;
}
// ---------------------------------------------------------------------------------------------
// falling and landing

void UCharacterMovementComponent::StartFalling(int32 iterations, float remainingTime, float timeTick, const FVector& delta, const FVector& subLoc)
{
    // The part of the step the walk did not use is spent falling.
    const float desiredDist = delta.Size();
    const float actualDist = (UpdatedComponent->GetComponentLocation() - subLoc).Size2D();
    // Of a 0.02 step meant to cover 10 units, a walk that covered 4 gives back 0.012. The Min
    // keeps an overshoot from giving negative time, and the near-zero test avoids dividing by
    // nothing.
    remainingTime = desiredDist < KINDA_SMALL_NUMBER ? 0.0f : remainingTime + timeTick * (1.0f - FMath::Min(1.0f, actualDist / desiredDist));
    // Leaves the mode alone if it is no longer a ground mode; StartNewPhysics then continues in
    // whichever mode is current.
    if (IsMovingOnGround()) SetMovementMode(MOVE_Falling);
    StartNewPhysics(remainingTime, iterations);
}

FVector UCharacterMovementComponent::GetFallingLateralAcceleration(float deltaTime)
{
    // Input is flattened, so it can steer the fall but not lift or push down.
    FVector fallAcceleration(Acceleration.X, Acceleration.Y, 0.0f);
    // Falling, the input has only a little say.
    if (!HasAnimRootMotion() && fallAcceleration.SizeSquared2D() > 0.0f)
    {
        fallAcceleration = GetAirControl(deltaTime, AirControl, fallAcceleration);
        // Clamped after scaling, so that a boosted control still respects the maximum
        // acceleration.
        fallAcceleration = fallAcceleration.GetClampedToMaxSize(GetMaxAcceleration());
    }
    return fallAcceleration;
}

FVector UCharacterMovementComponent::GetAirControl(float deltaTime, float tickAirControl, const FVector& fallAcceleration)
{
    // Zero means no air control, and the boost must not be asked to change that.
    if (tickAirControl != 0.0f) tickAirControl = BoostAirControl(deltaTime, tickAirControl, fallAcceleration);
    return fallAcceleration * tickAirControl;
}

// Under the speed threshold a control of 0.05 with a multiplier of 2 becomes 0.1; 0.6 would become
// 1.2 and is capped at 1.
float UCharacterMovementComponent::BoostAirControl(float deltaTime, float tickAirControl, const FVector& fallAcceleration)
{
    // Nearly at a stop in the air, the input gets more say (to get off the top of a jump).
    if (Velocity.SizeSquared2D() < FMath::Square(AirControlBoostVelocityThreshold)) tickAirControl = FMath::Min(1.0f, AirControlBoostMultiplier * tickAirControl);
    return tickAirControl;
}

// Takes out the part of the air control that pushes into the surface just hit. Hits on vertical
// walls or overhangs pass through unchanged, because their normals do not tilt upward.
FVector UCharacterMovementComponent::LimitAirControl(float deltaTime, const FVector& fallAcceleration, const FHitResult& hitResult,
                                                     bool bCheckForValidLandingSpot)
{
    FVector result = fallAcceleration;
    if (hitResult.IsValidBlockingHit() && hitResult.Normal.Z > VERTICAL_SLOPE_NORMAL_Z)
    {
        // With the check on, a surface fit for landing keeps the full control. PhysFalling passes
        // false, having tried the landing itself.
        if (!bCheckForValidLandingSpot || !IsValidLandingSpot(hitResult.Location, hitResult))
        {
            // Along the wall, not into it (that could push the character up it).
            if ((fallAcceleration | FVector(hitResult.Normal)) < 0.0f)
            {
                // Projecting with the flattened normal keeps the result horizontal. Against a
                // slope facing +X, (-100, 50, 0) becomes (0, 50, 0), whereas the tilted normal
                // would add an upward part.
                const FVector normal2D = FVector(hitResult.Normal).GetSafeNormal2D();
                result = FVector::VectorPlaneProject(fallAcceleration, normal2D);
            }
        }
    }
    else if (hitResult.bStartPenetrating)
    {
        // Inside something, only control that leads out is kept.
        return (result | FVector(hitResult.Normal)) > 0.0f ? result : FVector::ZeroVector;
    }
    return result;
}

// Runs the fall in small steps. Each works out the velocity with and without air control, adds
// gravity, sweeps, then lands or slides along up to two surfaces. Whenever the mode changes on the
// way, the loop is left, so that falling code does not go on moving a character in another mode.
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
        // Taken off up front, so an early exit has to add back the part of the step it did not
        // use.
        remainingTime -= timeTick;

        const FQuat pawnRotation = UpdatedComponent->GetComponentQuat();
        // Cleared each step so that a teleport during the moves can be noticed; Velocity is then
        // not derived from the slide.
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
                // The fall speed is hidden from CalcVelocity, so that lateral friction and braking
                // do not act on it. It is put back afterwards.
                Velocity.Z = 0.0f;
                CalcVelocity(timeTick, FallingLateralFriction, false, maxDecel);
                velocityNoAirControl = FVector(Velocity.X, Velocity.Y, oldVelocity.Z);
                Acceleration = savedAcceleration;
                Velocity = savedVelocity;
            }
            {
                const FVector savedAcceleration = Acceleration;
                // The real velocity of the step, computed with the limited air acceleration in
                // place of the full input.
                Acceleration = fallAcceleration;
                Velocity.Z = 0.0f;
                CalcVelocity(timeTick, FallingLateralFriction, false, maxDecel);
                Velocity.Z = oldVelocity.Z;
                Acceleration = savedAcceleration;
            }
            // Without air control this run had no acceleration, so its result serves for both.
            if (!bHasAirControl) velocityNoAirControl = Velocity;
        }

        // Gravity, except while a held jump still pushes.
        const FVector gravity(0.0f, 0.0f, GetGravityZ());
        float gravityTime = timeTick;
        if (CharacterOwner->JumpForceTimeRemaining > 0.0f)
        {
            const float jumpForceTime = FMath::Min(CharacterOwner->JumpForceTimeRemaining, timeTick);
            // With 0.005 of jump force left in a step of 0.02, gravity acts for 0.015.
            gravityTime = FMath::Max(0.0f, timeTick - jumpForceTime);
            CharacterOwner->JumpForceTimeRemaining -= jumpForceTime;
            if (CharacterOwner->JumpForceTimeRemaining <= 0.0f) CharacterOwner->ResetJumpState();
        }
        Velocity = NewFallVelocity(Velocity, gravity, gravityTime);
        velocityNoAirControl = NewFallVelocity(velocityNoAirControl, gravity, gravityTime);
        // Both velocities received the same gravity, so their difference is what air control
        // contributed, here as an acceleration.
        const FVector airControlAccel = (Velocity - velocityNoAirControl) / timeTick;

        if (bNotifyApex && Velocity.Z < 0.0f)
        {
            // The top of the jump was passed.
            bNotifyApex = false;
            CharacterOwner->NotifyJumpApex();
        }

        // The average of the velocities before and after: exact for constant gravity.
        FHitResult hit(1.0f);
        // Speeding up from -100 to -120 over 0.02 moves the character by -2.2.
        FVector adjusted = (oldVelocity + Velocity) * 0.5f * timeTick;
        SafeMoveUpdatedComponent(adjusted, pawnRotation, true, hit);
        // The move can trigger events that invalidate the character or its component.
        if (!HasValidData()) return;

        float lastMoveTimeSlice = timeTick;
        // Time left after the hit: a step of 0.02 blocked at Time 0.25 leaves 0.015. An unblocked
        // move has Time 1 and leaves none.
        float subTimeTickRemaining = timeTick * (1.0f - hit.Time);

        // The move may have entered water, in which case swimming gets the unused time.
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
                // Lands on the floor that was found, passing its hit on instead of the one from
                // the edge.
                if (floorResult.IsWalkableFloor() && IsValidLandingSpot(pawnLocation, floorResult.HitResult))
                {
                    remainingTime += subTimeTickRemaining;
                    ProcessLanded(floorResult.HitResult, remainingTime, iterations);
                    return;
                }
            }

            HandleImpact(hit, lastMoveTimeSlice, adjusted);
            // The impact can change the mode or remove the character, and the slide must not run
            // then.
            if (!HasValidData() || !IsFalling()) return;

            if (bHasAirControl)
            {
                // Only the control left by LimitAirControl is added back to the uncontrolled
                // velocity, so input cannot drive the character up the surface.
                const FVector airControlDeltaV = LimitAirControl(lastMoveTimeSlice, airControlAccel, hit, false) * lastMoveTimeSlice;
                adjusted = (velocityNoAirControl + airControlDeltaV) * lastMoveTimeSlice;
            }

            // Copied because the next sweep overwrites hit, and the two-wall handling needs both
            // normals.
            const FVector oldHitNormal = hit.Normal;
            const FVector oldHitImpactNormal = hit.ImpactNormal;
            FVector delta = ComputeSlideVector(adjusted, 1.0f - hit.Time, oldHitNormal, hit);

            if (subTimeTickRemaining > KINDA_SMALL_NUMBER && !bJustTeleported)
            {
                const FVector newVelocity = delta / subTimeTickRemaining;
                // Velocity follows the slide, so speed into the wall is lost. Root motion keeps
                // its lateral velocity and takes only the vertical part.
                Velocity = HasAnimRootMotion() ? FVector(Velocity.X, Velocity.Y, newVelocity.Z) : newVelocity;
            }

            // A slide that no longer goes with the intended move is skipped.
            if (subTimeTickRemaining > KINDA_SMALL_NUMBER && (delta | adjusted) > 0.0f)
            {
                SafeMoveUpdatedComponent(delta, pawnRotation, true, hit);
                if (hit.bBlockingHit)
                {
                    // A second wall.
                    lastMoveTimeSlice = subTimeTickRemaining;
                    // lastMoveTimeSlice has to take the old value first, since this shrinks it:
                    // 0.015 blocked at Time 0.2 leaves 0.012.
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
                        // The slide is redone from the uncontrolled velocity, so that steering
                        // cannot help climb the second slope. The full fraction is used because
                        // the move already covers just this slice.
                        delta = ComputeSlideVector(lastMoveNoAirControl, 1.0f, oldHitNormal, hit);
                    }
                    TwoWallAdjust(delta, hit, oldHitNormal);
                    if (bHasAirControl)
                    {
                        const FVector airControlDeltaV = LimitAirControl(subTimeTickRemaining, airControlAccel, hit, false) * subTimeTickRemaining;
                        // Control is added only if it leads away from the first wall.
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
                    // bDitch had to be settled before this move replaces hit. Impact normals (0.8,
                    // 0, 0.6) and (-0.8, 0, 0.6) have a dot product of -0.28, so those slopes face
                    // each other.
                    SafeMoveUpdatedComponent(delta, pawnRotation, true, hit);
                    if (hit.Time == 0.0f)
                    {
                        // Stuck: try a side step.
                        FVector sideDelta = (oldHitNormal + FVector(hit.ImpactNormal)).GetSafeNormal2D();
                        // Opposite walls cancel out in the sum, so the step goes sideways along
                        // the first wall instead.
                        if (sideDelta.IsNearlyZero()) sideDelta = FVector(oldHitNormal.Y, -oldHitNormal.X, 0.0f).GetSafeNormal();
                        SafeMoveUpdatedComponent(sideDelta, pawnRotation, true, hit);
                    }
                    // Still blocked at Time 0 after the side step also counts as landed; otherwise
                    // a wedged character would keep falling in place.
                    if (bDitch || IsValidLandingSpot(UpdatedComponent->GetComponentLocation(), hit) || hit.Time == 0.0f)
                    {
                        remainingTime = 0.0f;
                        ProcessLanded(hit, remainingTime, iterations);
                        return;
                    }
                }
            }
        }

        // Removes a leftover lateral drift; the fall speed is untouched.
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
    // Landed runs first and may change the mode itself, in which case that choice stands.
    if (IsFalling()) SetPostLandedPhysics(hit);
    StartNewPhysics(remainingTime, iterations);
}

void UCharacterMovementComponent::SetPostLandedPhysics(const FHitResult& hit)
{
    if (!CharacterOwner) return;
    // Acceleration and velocity are captured before the mode switch, which can alter Velocity and
    // makes IsFalling false. The impact forces need the values from the fall.
    const FVector preImpactAccel = Acceleration + (IsFalling() ? FVector(0.0f, 0.0f, GetGravityZ()) : FVector::ZeroVector);
    const FVector preImpactVelocity = Velocity;
    // Water takes precedence over the landing mode, and no impact forces are applied.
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
        // Reached when the landing mode is neither a ground mode nor falling, such as flying.
        SetDefaultMovementMode();
    }
    ApplyImpactPhysicsForces(hit, preImpactAccel, preImpactVelocity);
}
