// Flying, swimming and the custom modes.
#include "GameFramework/CharacterMovementComponent.h"

#include "GameFramework/Character.h"
#include "GameFramework/CharacterMovementInternal.h"
#include "GameFramework/PhysicsVolume.h"

using CharacterMovementInternal::MIN_TICK_TIME;
using CharacterMovementInternal::VolumeOrDefault;

// Moves the character where no floor carries it. Flying and swimming share one pattern: friction
// from the surrounding physics volume, one sweep over the whole tick, a slide along whatever was
// hit, and a Velocity reset to the distance really covered. Custom modes leave the movement to the
// owner's event.
void UCharacterMovementComponent::PhysFlying(float deltaTime, int32 iterations)
{
    if (deltaTime < MIN_TICK_TIME) return;
    if (!HasAnimRootMotion())
    {
        // Cheat flying stops at once without input, instead of braking.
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
        // Runs from 1 straight down to -1 straight up. The limits below allow a step over for
        // descents under 30 degrees and climbs under about 11.5.
        const float upDown = gravDir | Velocity.GetSafeNormal();
        bool bSteppedUp = false;
        // Flying into a low wall steps over it.
        if (FMath::Abs(hit.ImpactNormal.Z) < 0.2f && upDown < 0.5f && upDown > -0.2f && CanStepUp(hit))
        {
            const float stepZ = UpdatedComponent->GetComponentLocation().Z;
            bSteppedUp = StepUp(gravDir, adjusted * (1.0f - hit.Time), hit);
            // Keeps the step out of the new velocity. From 100 to 103, then stepped to 120, the
            // old height becomes 117, so only 3 counts as climbing.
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
        // Buoyancy 1 cancels gravity, 0.75 leaves a quarter of it, and more than 1 makes the
        // character rise.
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
