/*
 * Moves one scene component and works out what happens when that move is blocked. Moves with a
 * rotator are turned into quaternion moves, and those go through the MoveUpdatedComponent overload
 * that applies the plane constraint. SafeMoveUpdatedComponent adds a way out of a starting
 * penetration, and SlideAlongSurface builds on it, using up the rest of a blocked move with at
 * most two more moves. The hit result is shared along this path and overwritten by each move, so
 * values needed later are read before the next one. Velocity is only stored and reported here;
 * turning it into a delta is left to subclasses.
 */
#include "GameFramework/MovementComponent.h"

#include "Engine/World.h"
#include "Engine/WorldSettings.h"
#include "Physics/HitResult.h"

IMPLEMENT_CLASS(UMovementComponent, "/Script/Engine", CLASS_Abstract)

namespace
{
constexpr float DefaultGravityZ = -980.0f;
// Above the limit by this fraction counts as exceeding it (float noise is not).
constexpr float OverVelocityPercent = 1.01f;
// Out of a penetration a little further than its depth, so that the next sweep starts free.
constexpr float PenetrationPullbackDistance = 0.125f;
}

UMovementComponent::UMovementComponent(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.TickGroup = TG_PrePhysics;
    PrimaryComponentTick.bCanEverTick = true;
    // Asks for the InitializeComponent call, where the plane normal is brought to unit length.
    bWantsInitializeComponent = true;
    bAutoActivate = true;
}

void UMovementComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("UpdatedComponent", &UMovementComponent::UpdatedComponent, CPF_Transient);
    c.Property("Velocity", &UMovementComponent::Velocity, CPF_Edit);
    c.Property("bConstrainToPlane", &UMovementComponent::bConstrainToPlane, CPF_Edit);
    c.Property("bSnapToPlaneAtStart", &UMovementComponent::bSnapToPlaneAtStart, CPF_Edit);
    c.Property("PlaneConstraintNormal", &UMovementComponent::PlaneConstraintNormal, CPF_Edit);
    c.Property("PlaneConstraintOrigin", &UMovementComponent::PlaneConstraintOrigin, CPF_Edit);
    c.Property("bAutoRegisterUpdatedComponent", &UMovementComponent::bAutoRegisterUpdatedComponent, CPF_Edit);
    c.Property("bUpdateOnlyIfRendered", &UMovementComponent::bUpdateOnlyIfRendered, CPF_Edit);
}

void UMovementComponent::OnRegister()
{
    Super::OnRegister();
    if (bAutoRegisterUpdatedComponent && !UpdatedComponent)
    {
        if (AActor* owner = GetOwner()) SetUpdatedComponent(owner->GetRootComponent());
    }
    // This comes after the lookup above because the snap does nothing while there is no updated
    // component.
    if (bSnapToPlaneAtStart) SnapUpdatedComponentToPlane();
}

void UMovementComponent::InitializeComponent()
{
    Super::InitializeComponent();
    // A second chance for an owner that had no root component yet at registration; a component
    // that is already set is kept.
    if (bAutoRegisterUpdatedComponent && !UpdatedComponent)
    {
        if (AActor* owner = GetOwner()) SetUpdatedComponent(owner->GetRootComponent());
    }
    // An edited normal can have any length, but the plane projections expect a unit vector.
    PlaneConstraintNormal = PlaneConstraintNormal.GetSafeNormal();
}

void UMovementComponent::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
}

// ---------------------------------------------------------------------------------------------
// the moved component

void UMovementComponent::SetUpdatedComponent(USceneComponent* newUpdatedComponent)
{
    // Undo what the earlier call set up on the old component, or its tick would still hold this
    // one back. Setting the same component again skips this.
    if (UpdatedComponent && UpdatedComponent != newUpdatedComponent)
    {
        UpdatedComponent->bShouldUpdatePhysicsVolume = false;
        PrimaryComponentTick.RemovePrerequisite(UpdatedComponent, UpdatedComponent->PrimaryComponentTick);
    }
    // A component that is being destroyed counts as null, which makes later moves return false and
    // ShouldSkipUpdate return true.
    UpdatedComponent = (newUpdatedComponent && !newUpdatedComponent->IsPendingKill()) ? newUpdatedComponent : nullptr;
    if (UpdatedComponent)
    {
        UpdatedComponent->bShouldUpdatePhysicsVolume = true;
        // The moved component's own tick (an animation, a spin) runs first.
        if (UpdatedComponent->PrimaryComponentTick.bCanEverTick)
        {
            PrimaryComponentTick.AddPrerequisite(UpdatedComponent, UpdatedComponent->PrimaryComponentTick);
        }
    }
}

bool UMovementComponent::ShouldSkipUpdate(float deltaTime) const
{
    return !UpdatedComponent || UpdatedComponent->GetMobility() != EComponentMobility::Movable;
}

// ---------------------------------------------------------------------------------------------
// moving

bool UMovementComponent::MoveUpdatedComponent(const FVector& delta, const FQuat& newRotation, bool bSweep, FHitResult* outHit, ETeleportType teleport)
{
    if (!UpdatedComponent) return false;
    return UpdatedComponent->MoveComponent(ConstrainDirectionToPlane(delta), newRotation, bSweep, outHit, teleport);
}

bool UMovementComponent::MoveUpdatedComponent(const FVector& delta, const FRotator& newRotation, bool bSweep, FHitResult* outHit,
                                              ETeleportType teleport)
{
    return MoveUpdatedComponent(delta, newRotation.Quaternion(), bSweep, outHit, teleport);
}

bool UMovementComponent::SafeMoveUpdatedComponent(const FVector& delta, const FQuat& newRotation, bool bSweep, FHitResult& outHit,
                                                  ETeleportType teleport)
{
    // MoveUpdatedComponent leaves the hit untouched when there is no component, so it is reset
    // here to keep the caller from reading the result of an earlier move.
    if (!UpdatedComponent)
    {
        outHit.Reset(1.0f);
        return false;
    }
    bool bMoved = MoveUpdatedComponent(delta, newRotation, bSweep, &outHit, teleport);
    // The push is computed from outHit, and ResolvePenetration also reads its trace ends, so both
    // must finish before the retry overwrites it. The full delta is retried once, and only if the
    // push really moved the component; otherwise outHit keeps the penetrating hit.
    if (outHit.bStartPenetrating && ResolvePenetration(GetPenetrationAdjustment(outHit), outHit, newRotation))
    {
        bMoved = MoveUpdatedComponent(delta, newRotation, bSweep, &outHit, teleport);
    }
    return bMoved;
}

bool UMovementComponent::SafeMoveUpdatedComponent(const FVector& delta, const FRotator& newRotation, bool bSweep, FHitResult& outHit,
                                                  ETeleportType teleport)
{
    return SafeMoveUpdatedComponent(delta, newRotation.Quaternion(), bSweep, outHit, teleport);
}

FVector UMovementComponent::GetPenetrationAdjustment(const FHitResult& hit) const
{
    if (!hit.bStartPenetrating) return FVector::ZeroVector;
    // A missing depth is replaced by the pull-back distance, which is then added once more below:
    // depth 2 pushes by 2.125, depth 0 by 0.25.
    const float depth = hit.PenetrationDepth > 0.0f ? hit.PenetrationDepth : PenetrationPullbackDistance;
    return ConstrainDirectionToPlane(FVector(hit.Normal) * (depth + PenetrationPullbackDistance));
}

// Makes up to three swept attempts, each only when the one before did not move: the push alone,
// the push combined with that of a second surface, and the push plus the original move. The
// teleport flag marks these as corrections rather than real motion.
bool UMovementComponent::ResolvePenetration(const FVector& proposedAdjustment, const FHitResult& hit, const FQuat& newRotation)
{
    const FVector adjustment = ConstrainDirectionToPlane(proposedAdjustment);
    if (adjustment.IsZero() || !UpdatedComponent) return false;
    FHitResult sweepHit(1.0f);
    bool bMoved = MoveUpdatedComponent(adjustment, newRotation, true, &sweepHit, ETeleportType::TeleportPhysics);
    if (!bMoved && sweepHit.bStartPenetrating)
    {
        // Between two surfaces: both pushes together may get out.
        const FVector second = GetPenetrationAdjustment(sweepHit);
        const FVector combined = adjustment + second;
        // An identical second push adds no new direction, and two opposite pushes cancel to zero,
        // so neither case is worth a try.
        if (second != adjustment && !combined.IsZero()) bMoved = MoveUpdatedComponent(combined, newRotation, true, nullptr, ETeleportType::TeleportPhysics);
    }
    if (!bMoved)
    {
        // Out along the push plus the move that was attempted.
        const FVector moveDelta = ConstrainDirectionToPlane(FVector(hit.TraceEnd) - FVector(hit.TraceStart));
        if (!moveDelta.IsZero()) bMoved = MoveUpdatedComponent(adjustment + moveDelta, newRotation, true, nullptr, ETeleportType::TeleportPhysics);
    }
    return bMoved;
}

// The return value is a fraction of the time passed in, not of the whole tick. It is 0 when there
// was no blocking hit or the surface leaves no forward motion.
float UMovementComponent::SlideAlongSurface(const FVector& delta, float time, const FVector& normal, FHitResult& hit, bool bHandleImpact)
{
    if (!hit.bBlockingHit || !UpdatedComponent) return 0.0f;
    // Copied because normal is a reference and may point at data that the moves below overwrite;
    // TwoWallAdjust needs the first wall's normal.
    const FVector oldHitNormal = normal;
    FVector slideDelta = ComputeSlideVector(delta, time, normal, hit);
    // A head-on hit projects to nothing, so there is no direction to slide in.
    if ((slideDelta | delta) <= 0.0f) return 0.0f;

    const FQuat rotation = UpdatedComponent->GetComponentQuat();
    SafeMoveUpdatedComponent(slideDelta, rotation, true, hit);
    const float firstHitPercent = hit.Time;
    float percentTimeApplied = firstHitPercent;
    if (hit.IsValidBlockingHit())
    {
        if (bHandleImpact) HandleImpact(hit, firstHitPercent * time, slideDelta);
        // Must run before the second move, since it scales the slide by the part of this hit's
        // move that was left unused.
        TwoWallAdjust(slideDelta, hit, oldHitNormal);
        // A second move only when it still goes somewhere and not back against the first.
        if (!slideDelta.IsNearlyZero(1e-3f) && (slideDelta | delta) > 0.0f)
        {
            SafeMoveUpdatedComponent(slideDelta, rotation, true, hit);
            // The second move covers only what the first left over, so its hit time is scaled
            // down. With a first hit at 0.4 and a second at 0.5, this is 0.5 * 0.6 = 0.3 and the
            // total becomes 0.7.
            const float secondHitPercent = hit.Time * (1.0f - firstHitPercent);
            percentTimeApplied += secondHitPercent;
            if (bHandleImpact && hit.bBlockingHit) HandleImpact(hit, secondHitPercent * time, slideDelta);
        }
    }
    return FMath::Clamp(percentTimeApplied, 0.0f, 1.0f);
}

void UMovementComponent::TwoWallAdjust(FVector& delta, const FHitResult& hit, const FVector& oldHitNormal) const
{
    const FVector desired = delta;
    const FVector hitNormal = hit.Normal;
    // Unit normals with a dot product of zero or less point at least 90 degrees apart.
    if ((oldHitNormal | hitNormal) <= 0.0f)
    {
        // A corner of 90 degrees or less: along the crease.
        const FVector crease = FVector::CrossProduct(hitNormal, oldHitNormal).GetSafeNormal();
        // Keeps the part of the slide along the crease, for the time left. With walls facing +Y
        // and -X, a slide of (10, 0, 5) hit at 0.2 becomes (0, 0, 4). Directly opposed walls have
        // no crease, which gives a zero delta and no second move.
        delta = crease * ((delta | crease) * (1.0f - hit.Time));
        if ((desired | delta) < 0.0f) delta = delta * -1.0f;
    }
    else
    {
        delta = ComputeSlideVector(delta, 1.0f - hit.Time, hitNormal, hit);
        // Sliding back against the incoming direction would make the component jitter between the
        // walls, so it stops instead.
        if ((delta | desired) <= 0.0f) delta = FVector::ZeroVector;
        // The same wall again after sliding along it: precision; step off it a little.
        else if (FMath::Abs((hitNormal | oldHitNormal) - 1.0f) < KINDA_SMALL_NUMBER) delta += hitNormal * 0.01f;
    }
}

FVector UMovementComponent::ComputeSlideVector(const FVector& delta, float time, const FVector& normal, const FHitResult& hit) const
{
    // With a plane constraint the normal is flattened into the plane first, so a sloped surface
    // cannot steer the slide out of it.
    const FVector surfaceNormal = bConstrainToPlane ? ConstrainNormalToPlane(normal) : normal;
    // Removes the part of delta that runs into the surface: (100, -100, 0) against normal (0, 1,
    // 0) with time 0.25 gives (25, 0, 0).
    return FVector::VectorPlaneProject(delta, surfaceNormal) * time;
}

void UMovementComponent::StopMovementImmediately()
{
    Velocity = FVector::ZeroVector;
    // Without this the component would go on reporting its old speed.
    UpdateComponentVelocity();
}

void UMovementComponent::UpdateComponentVelocity()
{
    if (UpdatedComponent) UpdatedComponent->ComponentVelocity = Velocity;
}

// ---------------------------------------------------------------------------------------------
// physics of the surroundings

APhysicsVolume* UMovementComponent::GetPhysicsVolume() const
{
    if (UpdatedComponent) return UpdatedComponent->GetPhysicsVolume();
    const UWorld* world = GetWorld();
    return world ? world->GetDefaultPhysicsVolume() : nullptr;
}

float UMovementComponent::GetGravityZ() const
{
    const UWorld* world = GetWorld();
    const AWorldSettings* settings = world ? world->GetWorldSettings(false, false) : nullptr;
    return settings ? settings->GetGravityZ() : DefaultGravityZ;
}

bool UMovementComponent::IsExceedingMaxSpeed(float maxSpeed) const
{
    maxSpeed = FMath::Max(0.0f, maxSpeed);
    // Comparing squares avoids a square root, and the one percent applies to the square, so about
    // half a percent of speed. For a limit of 600, a speed of 602 passes and 604 exceeds. A
    // negative limit was raised to 0, so it acts as a standstill limit.
    return Velocity.SizeSquared() > FMath::Square(maxSpeed) * OverVelocityPercent;
}

// ---------------------------------------------------------------------------------------------
// plane constraint

void UMovementComponent::SetPlaneConstraintAxisSetting(EPlaneConstraintAxisSetting newAxisSetting)
{
    PlaneConstraintAxisSetting = newAxisSetting;
    switch (newAxisSetting)
    {
    case EPlaneConstraintAxisSetting::X: PlaneConstraintNormal = FVector(1.0f, 0.0f, 0.0f); break;
    case EPlaneConstraintAxisSetting::Y: PlaneConstraintNormal = FVector(0.0f, 1.0f, 0.0f); break;
    case EPlaneConstraintAxisSetting::Z: PlaneConstraintNormal = FVector(0.0f, 0.0f, 1.0f); break;
    // Keeps the normal that is already stored.
    case EPlaneConstraintAxisSetting::Custom: break;
    }
}

void UMovementComponent::SetPlaneConstraintNormal(FVector planeNormal)
{
    PlaneConstraintNormal = planeNormal.GetSafeNormal();
    // A free normal no longer matches a named axis, so the setting follows it.
    PlaneConstraintAxisSetting = EPlaneConstraintAxisSetting::Custom;
}

void UMovementComponent::SetPlaneConstraintFromVectors(FVector forward, FVector up)
{
    // The plane holds both vectors: forward (1, 0, 0) and up (0, 0, 1) give the normal (0, 1, 0).
    // Parallel vectors span no plane and have a zero cross product.
    SetPlaneConstraintNormal(FVector::CrossProduct(up, forward));
}

FVector UMovementComponent::ConstrainDirectionToPlane(FVector direction) const
{
    return bConstrainToPlane ? FVector::VectorPlaneProject(direction, PlaneConstraintNormal) : direction;
}

FVector UMovementComponent::ConstrainLocationToPlane(FVector location) const
{
    return bConstrainToPlane ? FVector::PointPlaneProject(location, PlaneConstraintOrigin, PlaneConstraintNormal) : location;
}

FVector UMovementComponent::ConstrainNormalToPlane(FVector normal) const
{
    // Flattening shortens a tilted normal, so it is brought back to unit length for use in further
    // projections.
    return bConstrainToPlane ? FVector::VectorPlaneProject(normal, PlaneConstraintNormal).GetSafeNormal() : normal;
}

void UMovementComponent::SnapUpdatedComponentToPlane()
{
    if (UpdatedComponent && bConstrainToPlane)
    {
        // Sets the location directly instead of using the move functions, which constrain only the
        // delta and would keep an existing offset from the plane.
        UpdatedComponent->SetWorldLocation(ConstrainLocationToPlane(UpdatedComponent->GetComponentLocation()));
    }
}
