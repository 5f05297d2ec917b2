/*
 * Integrates a velocity over each frame and sweeps the updated component along the resulting path.
 * InitializeComponent prepares the starting velocity; TickComponent then splits the frame into
 * iterations that compute a displacement, sweep it through MoveThroughSkippedHits, and either
 * advance the velocity or pass the blocking hit to HandleImpact. Velocity, UpdatedComponent and
 * the previous-hit fields carry over between iterations. Handlers called during a step may change
 * them or destroy the owner, so the loop checks again after the sweep and after the impact.
 * StopSimulating clears UpdatedComponent, which ends the loop and makes later ticks return early.
 */
#include "GameFramework/ProjectileMovementComponent.h"

#include "Engine/World.h"
#include "Engine/WorldSettings.h"
#include "GameFramework/DamageType.h"
#include "Physics/HitResult.h"

IMPLEMENT_CLASS(UProjectileMovementComponent, "/Script/Engine", CLASS_None)

DEFINE_LOG_CATEGORY_STATIC(LogProjectileMovement, Log, All);

UProjectileMovementComponent::UProjectileMovementComponent(const FObjectInitializer& init) : Super(init)
{
    // Along the component's forward axis until launched otherwise (see bInitialVelocityInLocalSpace).
    Velocity = FVector(1.0f, 0.0f, 0.0f);
}

void UProjectileMovementComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("InitialSpeed", &UProjectileMovementComponent::InitialSpeed, CPF_Edit);
    c.Property("MaxSpeed", &UProjectileMovementComponent::MaxSpeed, CPF_Edit);
    c.Property("bRotationFollowsVelocity", &UProjectileMovementComponent::bRotationFollowsVelocity, CPF_Edit);
    c.Property("bShouldBounce", &UProjectileMovementComponent::bShouldBounce, CPF_Edit);
    c.Property("bInitialVelocityInLocalSpace", &UProjectileMovementComponent::bInitialVelocityInLocalSpace, CPF_Edit);
    c.Property("bForceSubStepping", &UProjectileMovementComponent::bForceSubStepping, CPF_Edit);
    c.Property("bIsHomingProjectile", &UProjectileMovementComponent::bIsHomingProjectile, CPF_Edit);
    c.Property("bBounceAngleAffectsFriction", &UProjectileMovementComponent::bBounceAngleAffectsFriction, CPF_Edit);
    c.Property("ProjectileGravityScale", &UProjectileMovementComponent::ProjectileGravityScale, CPF_Edit);
    c.Property("Buoyancy", &UProjectileMovementComponent::Buoyancy, CPF_Edit);
    c.Property("Bounciness", &UProjectileMovementComponent::Bounciness, CPF_Edit);
    c.Property("Friction", &UProjectileMovementComponent::Friction, CPF_Edit);
    c.Property("BounceVelocityStopSimulatingThreshold", &UProjectileMovementComponent::BounceVelocityStopSimulatingThreshold, CPF_Edit);
    c.Property("HomingAccelerationMagnitude", &UProjectileMovementComponent::HomingAccelerationMagnitude, CPF_Edit);
    c.Property("MaxSimulationTimeStep", &UProjectileMovementComponent::MaxSimulationTimeStep, CPF_Edit);
    c.Property("MaxSimulationIterations", &UProjectileMovementComponent::MaxSimulationIterations, CPF_Edit);
}

void UProjectileMovementComponent::InitializeComponent()
{
    Super::InitializeComponent();
    // A zero velocity has no direction to scale or to face, so InitialSpeed alone can not launch
    // the projectile.
    if (Velocity.SizeSquared() <= 0.0f) return;
    // Only the length is replaced: (1, 0, 0) with an InitialSpeed of 3000 becomes (3000, 0, 0). At
    // 0 the velocity keeps its own length as the speed.
    if (InitialSpeed > 0.0f) Velocity = Velocity.GetSafeNormal() * InitialSpeed;
    // Has to precede the rotation below, which needs the direction in world space.
    if (bInitialVelocityInLocalSpace) SetVelocityInLocalSpace(Velocity);
    if (bRotationFollowsVelocity && UpdatedComponent) UpdatedComponent->SetWorldRotation(Velocity.Rotation());
    UpdateComponentVelocity();
}

void UProjectileMovementComponent::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    if (HasStoppedSimulation() || ShouldSkipUpdate(deltaTime)) return;
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    if (!UpdatedComponent) return;
    AActor* owner = UpdatedComponent->GetOwner();
    // CheckStillInWorld may itself stop the simulation or notify the owner, so the frame ends when
    // it returns false.
    if (!owner || !CheckStillInWorld()) return;

    float remainingTime = deltaTime;
    int32 iterations = 0;
    FHitResult hit(1.0f);
    while (remainingTime >= MIN_TICK_TIME && iterations < MaxSimulationIterations && !owner->IsPendingKillPending() && !HasStoppedSimulation())
    {
        // Counted before the step length is chosen, so GetSimulationTimeStep sees 1 on the first
        // pass and MaxSimulationIterations on the last.
        ++iterations;
        const float timeTick = ShouldUseSubStepping() ? GetSimulationTimeStep(remainingTime, iterations) : remainingTime;
        remainingTime -= timeTick;

        // Compared with Velocity after the sweep: if they differ, a handler has set a new velocity
        // and the integration must not overwrite it.
        const FVector oldVelocity = Velocity;
        const FVector moveDelta = ComputeMoveDelta(oldVelocity, timeTick);
        // A nearly zero velocity gives no usable direction, so the component keeps the rotation it
        // has.
        const FQuat newRotation =
            (bRotationFollowsVelocity && !oldVelocity.IsNearlyZero(0.01f)) ? oldVelocity.Rotation().Quaternion() : UpdatedComponent->GetComponentQuat();
        // hitTime is a fraction of the whole moveDelta, whereas hit.Time covers only the last
        // partial sweep; the time sums below need the former.
        const float hitTime = MoveThroughSkippedHits(moveDelta, newRotation, hit);
        // Something the move touched may have destroyed or stopped the projectile.
        if (owner->IsPendingKillPending() || HasStoppedSimulation()) return;

        if (!hit.bBlockingHit)
        {
            // A free step ends the contact: with PreviousHitTime back at 1, the next hit can not
            // start a slide.
            PreviousHitTime = 1.0f;
            bIsSliding = false;
            // A handler may have set a new velocity during the move: keep it.
            if (Velocity == oldVelocity) Velocity = ComputeVelocity(Velocity, timeTick);
            continue;
        }
        // Only the flown part of the step accelerates: a 0.05 s step blocked at 0.4 adds 0.02 s of
        // acceleration. A hit right at the start adds none, so gravity does not build up speed
        // into a surface already touched.
        if (Velocity == oldVelocity) Velocity = hitTime > KINDA_SMALL_NUMBER ? ComputeVelocity(oldVelocity, timeTick * hitTime) : oldVelocity;
        const float subTickTimeRemaining = timeTick * (1.0f - hitTime);
        // Hit again at once against the same surface: slide along it instead of bouncing in place.
        const FVector hitNormal = ConstrainNormalToPlane(hit.Normal);
        // PreviousHitTime below 1 means the previous iteration was blocked too, and a dot product
        // above 0.99 means the two normals lie within about 8 degrees of each other.
        if (bShouldBounce && hitTime <= KINDA_SMALL_NUMBER && PreviousHitTime < 1.0f && (hitNormal | PreviousHitNormal) > 0.99f)
        {
            bIsSliding = true;
        }
        // bIsSliding must be settled before this call, because ComputeBounceVelocity picks its
        // friction by it.
        HandleImpact(hit, subTickTimeRemaining, moveDelta);
        if (owner->IsPendingKillPending() || HasStoppedSimulation()) return;
        if (bIsSliding) Velocity = ComputeSlideVector(Velocity, 1.0f, hitNormal, hit);
        PreviousHitTime = hitTime;
        PreviousHitNormal = hitNormal;
        // The rest of the step goes on with the bounced velocity.
        if (subTickTimeRemaining >= MIN_TICK_TIME) remainingTime += subTickTimeRemaining;
    }
    // The early returns above skip this; StopSimulating makes the same call itself.
    UpdateComponentVelocity();
}

// ---------------------------------------------------------------------------------------------
// integration

FVector UProjectileMovementComponent::ComputeVelocity(FVector initialVelocity, float deltaTime) const
{
    // The acceleration is sampled once, at the start of the step, so a homing pull keeps its
    // direction for the whole step; shorter sub-steps follow a moving target more closely.
    const FVector acceleration = ComputeAcceleration(initialVelocity, deltaTime);
    return LimitVelocity(initialVelocity + acceleration * deltaTime);
}

FVector UProjectileMovementComponent::ComputeAcceleration(const FVector& inVelocity, float deltaTime) const
{
    FVector acceleration(0.0f, 0.0f, GetGravityZ());
    // The target is held weakly: once it is destroyed, the projectile flies on under gravity
    // alone.
    if (bIsHomingProjectile && HomingTargetComponent.IsValid()) acceleration += ComputeHomingAcceleration(inVelocity, deltaTime);
    return acceleration;
}

FVector UProjectileMovementComponent::ComputeHomingAcceleration(const FVector& inVelocity, float deltaTime) const
{
    const USceneComponent* target = HomingTargetComponent.Get();
    if (!target || !UpdatedComponent) return FVector::ZeroVector;
    // The pull has the same strength at every distance, as only the direction to the target is
    // used. On the target itself the safe normal is zero and so is the pull.
    return (target->GetComponentLocation() - UpdatedComponent->GetComponentLocation()).GetSafeNormal() * HomingAccelerationMagnitude;
}

FVector UProjectileMovementComponent::ComputeMoveDelta(const FVector& inVelocity, float deltaTime) const
{
    // The mean of the start and end velocities: exact for a constant acceleration.
    const FVector newVelocity = ComputeVelocity(inVelocity, deltaTime);
    // Rising at 100 under a gravity of -980 for 0.05 s, the velocity ends at 51 and the move is 5
    // - 1.225 = 3.775.
    return inVelocity * deltaTime + (newVelocity - inVelocity) * (0.5f * deltaTime);
}

FVector UProjectileMovementComponent::LimitVelocity(FVector newVelocity) const
{
    const float currentMaxSpeed = GetMaxSpeed();
    if (currentMaxSpeed > 0.0f) newVelocity = newVelocity.GetClampedToMaxSize(currentMaxSpeed);
    return ConstrainDirectionToPlane(newVelocity);
}

float UProjectileMovementComponent::GetGravityZ() const
{
    return ShouldApplyGravity() ? Super::GetGravityZ() * ProjectileGravityScale : 0.0f;
}

bool UProjectileMovementComponent::ShouldUseSubStepping() const
{
    // Without acceleration the path is straight, so a single step covers a frame of any length.
    return bForceSubStepping || GetGravityZ() != 0.0f || (bIsHomingProjectile && HomingTargetComponent.IsValid());
}

float UProjectileMovementComponent::GetSimulationTimeStep(float remainingTime, int32 iterations) const
{
    if (remainingTime > MaxSimulationTimeStep)
    {
        if (iterations < MaxSimulationIterations)
        {
            // Halving avoids a full step followed by a small rest: 0.08 s is flown as 0.04 and
            // 0.04 rather than 0.05 and 0.03, while 0.3 s starts with the full 0.05.
            remainingTime = FMath::Min(MaxSimulationTimeStep, remainingTime * 0.5f);
        }
        else
        {
            // The last iteration takes what is left: flying short would be worse than a long step.
            UE_LOG(LogProjectileMovement, Verbose, "%s: %d iterations could not cover the frame; the last step takes %.4f s", *GetName(),
                   iterations, remainingTime);
        }
    }
    // The lower bound makes each step use up some time, even with a MaxSimulationTimeStep of 0.
    return FMath::Max(MIN_TICK_TIME, remainingTime);
}

// ---------------------------------------------------------------------------------------------
// control

void UProjectileMovementComponent::SetVelocityInLocalSpace(FVector newVelocity)
{
    // Rotates without scaling, so the component's scale does not change the speed. With no updated
    // component Velocity stays as it was.
    if (UpdatedComponent) Velocity = UpdatedComponent->GetComponentTransform().TransformVectorNoScale(newVelocity);
}

float UProjectileMovementComponent::MoveThroughSkippedHits(const FVector& moveDelta, const FQuat& newRotation, FHitResult& outHit)
{
    // Time is the fraction of the whole move done when the last part stopped.
    float done = 0.0f;
    FVector rest = moveDelta;
    for (int32 attempt = 0; attempt < MaxSkippedHitsPerStep; ++attempt)
    {
        // Handlers set this during the sweep, so it is cleared before each one; a leftover value
        // would let the next hit through as well.
        m_skipCurrentHit = false;
        outHit.Reset(1.0f);
        if (bShouldBounce) SafeMoveUpdatedComponent(rest, newRotation, true, outHit);
        else MoveUpdatedComponent(rest, newRotation, true, &outHit);
        const float partTime = outHit.bBlockingHit ? outHit.Time : 1.0f;
        done += (1.0f - done) * partTime;
        // UpdatedComponent is tested because a handler may have stopped the simulation during the
        // sweep.
        if (!outHit.bBlockingHit || !m_skipCurrentHit || !UpdatedComponent) break;
        // The owner let this one pass: carry on with what is left of the move.
        rest = rest * (1.0f - partTime);
        // Erases the skipped hit, so that leaving the loop on the next line reports a free move.
        outHit.Reset(1.0f);
        if (rest.IsNearlyZero(SMALL_NUMBER)) break;
    }
    m_skipCurrentHit = false;
    return outHit.bBlockingHit ? done : 1.0f;
}

void UProjectileMovementComponent::HandleImpact(const FHitResult& hit, float timeSlice, const FVector& moveDelta)
{
    bool bStop = !bShouldBounce;
    if (bShouldBounce)
    {
        const FVector oldVelocity = Velocity;
        // Assigned before the broadcast: handlers find the bounced velocity in Velocity and get
        // the one before the impact as their argument.
        Velocity = ComputeBounceVelocity(Velocity, hit.Normal);
        OnProjectileBounce.Broadcast(hit, oldVelocity);
        // A handler may change the velocity or the threshold.
        Velocity = LimitVelocity(Velocity);
        bStop = IsVelocityUnderSimulationThreshold();
    }
    if (bStop) StopSimulating(hit);
}

void UProjectileMovementComponent::StopSimulating(const FHitResult& hitResult)
{
    Velocity = FVector::ZeroVector;
    // Done while UpdatedComponent is still set, since afterwards there is no component left to
    // receive the zero velocity.
    UpdateComponentVelocity();
    SetUpdatedComponent(nullptr);
    // Broadcast last, so handlers see a component that has already stopped.
    OnProjectileStop.Broadcast(hitResult);
}

// With Friction 0.2 and Bounciness 0.6, (100, 0, -100) hitting a floor loses its downward part to
// become (100, 0, 0), drops to (80, 0, 0) by friction and leaves as (80, 0, 60), before the speed
// limit.
FVector UProjectileMovementComponent::ComputeBounceVelocity(const FVector& inVelocity, const FVector& hitNormal) const
{
    FVector velocity = inVelocity;
    const FVector normal = ConstrainNormalToPlane(hitNormal);
    const float vDotNormal = velocity | normal;
    if (vDotNormal > 0.0f) return velocity;
    // Remove the part into the surface; friction slows only what is left, along the surface.
    const FVector projectedNormal = normal * -vDotNormal;
    velocity += projectedNormal;
    const float tangentialSpeed = velocity.Size();
    // Angle-dependent friction grows with the ratio of speed into the surface to speed along it,
    // capped at 1: 30 into and 100 along with Friction 0.2 gives 0.06. The tangentialSpeed test
    // prevents a division by zero in a head-on hit.
    const float scaledFriction = (bBounceAngleAffectsFriction || bIsSliding) && tangentialSpeed > SMALL_NUMBER
                                     ? FMath::Clamp(-vDotNormal / tangentialSpeed, 0.0f, 1.0f) * Friction
                                     : Friction;
    velocity *= FMath::Clamp(1.0f - scaledFriction, 0.0f, 1.0f);
    // Restitution acts across the surface only.
    velocity += projectedNormal * FMath::Max(Bounciness, 0.0f);
    return LimitVelocity(velocity);
}

bool UProjectileMovementComponent::IsVelocityUnderSimulationThreshold() const
{
    // The comparison is strict, so a threshold of 0 never stops a bouncing projectile.
    return Velocity.SizeSquared() < FMath::Square(BounceVelocityStopSimulatingThreshold);
}

bool UProjectileMovementComponent::CheckStillInWorld()
{
    if (!UpdatedComponent) return false;
    const UWorld* world = GetWorld();
    if (!world) return false;
    const AWorldSettings* settings = world->GetWorldSettings(false, false);
    // Without settings, or with the checks switched off, the projectile counts as inside wherever
    // it is.
    if (!settings || !settings->bEnableWorldBoundsChecks) return true;
    AActor* owner = UpdatedComponent->GetOwner();
    if (!owner || owner->IsPendingKillPending()) return false;
    // The kill height is tested against the owner's location, the world bounds below against the
    // updated component's.
    if (owner->GetActorLocation().Z < settings->KillZ)
    {
        owner->FellOutOfWorld(*UDamageType::StaticClass()->GetDefaultObject<UDamageType>());
        return false;
    }
    const FVector location = UpdatedComponent->GetComponentLocation();
    if (IsOutsideWorldBounds(location))
    {
        UE_LOG(LogProjectileMovement, Warning, "%s is outside the world bounds!", *owner->GetName());
        owner->OutsideWorldBounds();
        owner->SetActorEnableCollision(false);
        // No surface was hit, so an empty result with time 1 is passed; OnProjectileStop still
        // fires.
        StopSimulating(FHitResult(1.0f));
        return false;
    }
    return true;
}
