// Walking: finding the floor below the capsule, keeping to it, stepping up and walking off ledges.
#include "GameFramework/CharacterMovementComponent.h"

#include "Components/CapsuleComponent.h"
#include "Components/PrimitiveComponent.h"
#include "Engine/World.h"
#include "GameFramework/Character.h"
#include "GameFramework/CharacterMovementInternal.h"

using CharacterMovementInternal::MAX_FLOOR_DIST;
using CharacterMovementInternal::MIN_FLOOR_DIST;
using CharacterMovementInternal::MIN_TICK_TIME;

namespace
{
// Hits this close to the capsule's rim are edges, not floors.
constexpr float SWEEP_EDGE_REJECT_DISTANCE = 0.15f;
// A step whose side is steeper than this (normal Z) and that leaves nothing to stand on is no step.
constexpr float MAX_STEP_SIDE_Z = 0.08f;
}

// ---------------------------------------------------------------------------------------------
// floor

void UCharacterMovementComponent::SetWalkableFloorAngle(float walkableFloorAngle)
{
    // The angle and the normal's Z are two forms of one limit and are written together so that
    // they cannot drift apart. 60 degrees gives a Z of 0.5, 0 degrees gives 1 (level floors), 90
    // degrees gives about 0. IsWalkable compares against the Z.
    WalkableFloorAngle = FMath::Clamp(walkableFloorAngle, 0.0f, 90.0f);
    WalkableFloorZ = FMath::Cos(FMath::DegreesToRadians(WalkableFloorAngle));
}

// The same limit set from the other side: a Z of 0.5 gives 60 degrees. The clamp to 0..1 also
// keeps the value within what Acos accepts, so the angle ends up between 90 and 0.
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
    // A slope exactly at the limit still counts as floor. With WalkableFloorZ at 0.5, a normal Z
    // of 0.5 is walkable and 0.49 is not.
    return hit.ImpactNormal.Z >= WalkableFloorZ;
}

// Compares the horizontal distance between the contact and the capsule's axis with the radius less
// the rim; height plays no part. With a radius of 34, a contact 33.8 out is accepted and one at
// 33.9 is rejected, the limit being 33.85. For a tiny capsule the Max keeps the reduced radius
// just above 0.15, since squaring a negative one would give a meaningless limit.
bool UCharacterMovementComponent::IsWithinEdgeTolerance(const FVector& capsuleLocation, const FVector& testImpactPoint, float capsuleRadius) const
{
    const float distFromCenterSq = (testImpactPoint - capsuleLocation).SizeSquared2D();
    const float reducedRadiusSq = FMath::Square(FMath::Max(SWEEP_EDGE_REJECT_DISTANCE + KINDA_SMALL_NUMBER, capsuleRadius - SWEEP_EDGE_REJECT_DISTANCE));
    return distFromCenterSq < reducedRadiusSq;
}

// Without an updated primitive both outputs stay as the caller built them, so the query runs with
// its default parameters and responses.
void UCharacterMovementComponent::InitCollisionParams(FCollisionQueryParams& outParams, FCollisionResponseParams& outResponseParam) const
{
    if (!UpdatedPrimitive) return;
    UpdatedPrimitive->InitSweepCollisionParams(outParams);
    outResponseParam.CollisionResponse = UpdatedPrimitive->GetCollisionResponseToChannels();
}

// Sweeps with no rotation, so the capsule stands upright whatever way the pawn is turned. The
// impact normal is reworked before the hit is handed back, because the callers judge walkability
// by it. Without a world outHit is left as it came in.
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
    // Static, so the name is built on the first call and not on each test.
    static const FName CharacterOverlapTestTag("CharacterOverlapTest");
    FCollisionQueryParams params(CharacterOverlapTestTag, false, ignoreActor);
    FCollisionResponseParams responseParams;
    InitCollisionParams(params, responseParams);
    return world->OverlapBlockingTestByChannel(location, rotationQuat, collisionChannel, collisionShape, params, responseParams);
}

// Picks how far to look, reuses the last floor where that is allowed, and leaves the measuring to
// ComputeFloorDist. Callers that have just swept straight down pass that hit along to save a
// second sweep. Without query collision the result is a cleared one, which callers treat as no
// walkable floor.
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
    // With a MaxStepHeight of 45 a walking character looks about 47.4 down and one in another mode
    // 42.6. The Max keeps the reach at 2.4 or more even when MaxStepHeight is 0, so the floor gap
    // itself is covered.
    const float floorSweepTraceDist = FMath::Max(MAX_FLOOR_DIST, MaxStepHeight + heightCheckAdjust);
    const float floorLineTraceDist = floorSweepTraceDist;

    UCharacterMovementComponent* mutableThis = const_cast<UCharacterMovementComponent*>(this);
    // The stored floor is reused when the caller permits it, nothing has asked for a fresh check,
    // and there is still a base. PhysWalking permits it for a slice without movement. A teleport
    // or a height adjustment sets one of the flags, since CurrentFloor then describes another
    // position.
    if (!bAlwaysCheckFloor && bCanUseCachedLocation && !bForceNextFloorCheck && !bJustTeleported && CharacterOwner->GetMovementBase())
    {
        // Standing still on a known base: the floor has not changed.
        outFloorResult = CurrentFloor;
        return;
    }
    // The request is used up here, on the path that really measures. The method is const for its
    // callers, hence the cast to clear the flag.
    mutableThis->bForceNextFloorCheck = false;
    float radius = 0.0f;
    float halfHeight = 0.0f;
    GetScaledCapsuleSize(radius, halfHeight);
    ComputeFloorDist(capsuleLocation, floorLineTraceDist, floorSweepTraceDist, outFloorResult, radius * GetFloorSweepRadiusScale(), downwardSweepResult);
}

// Measures the gap below the capsule in up to three stages: a downward sweep the caller already
// has, a capsule sweep of its own, then a line trace from the centre. The first walkable answer
// ends the search. Distances count from the bottom of the full capsule and are negative when it is
// sunk into the surface.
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
        // Only a sweep going down with no sideways part can stand in for the floor check; a
        // slanted one would report a surface that is not under this spot.
        if (traceStart.Z > traceEnd.Z && (traceStart - traceEnd).SizeSquared2D() <= KINDA_SMALL_NUMBER)
        {
            if (IsWithinEdgeTolerance(downwardSweepResult->Location, downwardSweepResult->ImpactPoint, pawnRadius))
            {
                // An unwalkable result does not return: its data stay in outFloorResult and the
                // capsule sweep is skipped, but the line trace below still gets its chance to find
                // floor under the centre.
                bSkipSweep = true;
                const bool bIsWalkable = IsWalkable(*downwardSweepResult);
                // Location is where the swept capsule's centre came to rest, so the difference of
                // the two centres is the gap: a centre at 100 against a stop at 98 leaves 2.
                const float floorDist = capsuleLocation.Z - downwardSweepResult->Location.Z;
                outFloorResult.SetFromSweep(*downwardSweepResult, floorDist, bIsWalkable);
                if (bIsWalkable) return;
            }
        }
    }

    // The sweep must reach at least as far as the trace for its result to stand for both.
    if (sweepDistance < lineDistance)
    {
        // The result was cleared at the top, so returning here reports no walkable floor.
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
        // The capsule shrinks about its centre, so its bottom rises by shrinkHeight and the sweep
        // is lengthened by as much. With half height 88 and radius 34 the shrink is 5.4, the swept
        // half height 82.6, and a reach of 47.4 becomes a sweep of 52.8.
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
                // Narrower than the edge tolerance, so the wall or rim that the first sweep
                // touched is no longer in the way. A capsule too thin for that skips the second
                // try and keeps the first hit.
                const float thinnerRadius = FMath::Max(0.0f, capsuleShape.GetCapsuleRadius() - SWEEP_EDGE_REJECT_DISTANCE - KINDA_SMALL_NUMBER);
                if (thinnerRadius > KINDA_SMALL_NUMBER)
                {
                    // Much shorter this time: half height 88 and radius 34 give a shrink of 48.6
                    // and a half height of 39.4. The Max below keeps the half height from dropping
                    // under the radius, which would not be a capsule.
                    shrinkHeight = (pawnHalfHeight - pawnRadius) * (1.0f - shrinkScaleOverlap);
                    traceDist = sweepDistance + shrinkHeight;
                    capsuleShape = FCollisionShape::MakeCapsule(thinnerRadius, FMath::Max(pawnHalfHeight - shrinkHeight, thinnerRadius));
                    // Cleared because the first sweep's contact must not show through if the
                    // second one finds nothing.
                    hit.Reset(1.0f, false);
                    bBlockingHit = FloorSweepTest(hit, capsuleLocation, capsuleLocation + FVector(0.0f, 0.0f, -traceDist), collisionChannel,
                                                  capsuleShape, queryParams, responseParam);
                }
            }
            // Measured from the full capsule's bottom; negative inside, so that it can pull out.
            const float maxPenetrationAdjust = FMath::Max(MAX_FLOOR_DIST, pawnRadius);
            // Taking shrinkHeight off again turns the sweep's travel into a gap under the full
            // capsule: 7.4 travelled with a shrink of 5.4 leaves 2. Travel of 1.4 gives -4,
            // meaning 4 deep. The lower bound limits how far one correction can lift the capsule,
            // here to its radius.
            const float sweepResult = FMath::Max(-maxPenetrationAdjust, hit.Time * traceDist - shrinkHeight);
            // Stored as unwalkable first, so that the distance and the hit survive for the line
            // trace stage even when the test below fails.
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
        // Nothing within reach: the distance reports the whole length searched, as a lower bound
        // on the real gap.
        outFloorResult.FloorDist = sweepDistance;
        return;
    }

    if (lineDistance > 0.0f)
    {
        // The trace starts at the capsule's centre, so the half height is added to its length and
        // taken off the result. With half height 88, a surface 90 below the centre is 2 below the
        // feet.
        const float shrinkHeight = pawnHalfHeight;
        const FVector lineTraceStart = capsuleLocation;
        const float traceDist = lineDistance + shrinkHeight;
        FHitResult hit(1.0f);
        static const FName FloorLineTraceTag("FloorLineTrace");
        queryParams.TraceTag = FloorLineTraceTag;
        const UWorld* world = GetWorld();
        const bool bBlockingHit = world && world->LineTraceSingleByChannel(hit, lineTraceStart, lineTraceStart + FVector(0.0f, 0.0f, -traceDist),
                                                                           collisionChannel, queryParams, responseParam);
        // A time of 0 means the trace began on or inside geometry, which says nothing about a
        // floor further down.
        if (bBlockingHit && hit.Time > 0.0f)
        {
            const float maxPenetrationAdjust = FMath::Max(MAX_FLOOR_DIST, pawnRadius);
            const float lineResult = FMath::Max(-maxPenetrationAdjust, hit.Time * traceDist - shrinkHeight);
            outFloorResult.bBlockingHit = true;
            if (lineResult <= lineDistance && IsWalkable(hit))
            {
                // Keeps the sweep's distance beside the trace's, as the two can differ widely on
                // an edge. AdjustFloorHeight weighs one against the other.
                outFloorResult.SetFromLineTrace(hit, outFloorResult.FloorDist, lineResult, true);
                return;
            }
        }
    }

    // Something is there, but nothing to stand on.
    outFloorResult.bWalkableFloor = false;
}

// Decides whether a contact can end a fall. The cheap tests on the hit itself come first; a
// contact that passes is then confirmed by FindFloor, which has the last word. A hit that starts
// in penetration skips the walkable and edge tests, as its normal is the way out and not a surface
// found by moving.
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
        // The limit is the centre of the capsule's lower hemisphere. A capsule stopped at Z 100
        // with half height 88 and radius 34 has it at 46: a contact at 46 or higher is on its
        // side, one at 20 is under it.
        if (hit.ImpactPoint.Z >= lowerHemisphereZ) return false;
        if (!IsWithinEdgeTolerance(hit.Location, hit.ImpactPoint, pawnRadius)) return false;
    }
    else if (hit.Normal.Z < KINDA_SMALL_NUMBER)
    {
        // Pushed out sideways from a wall or an overhang: no floor there.
        return false;
    }
    // No cached floor here, since the spot being judged need not be where CurrentFloor was found.
    // The hit is offered for reuse, and ComputeFloorDist takes it only if its sweep went straight
    // down.
    FFindFloorResult floorResult;
    FindFloor(capsuleLocation, floorResult, false, &hit);
    return floorResult.IsWalkableFloor();
}

// On a flat face the contact normal and the surface normal agree; on an edge they differ, which is
// how an edge is recognised here. The edge must also lie within the radius around the component's
// present location, or a sweep down from there would miss its top.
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

// Brings the gap back to the middle of its range, 2.15, when it has left 1.9..2.4. Inside the
// range nothing moves, which avoids a small correction on each update. The move is swept, so the
// recorded distance must follow what was really achieved and not what was asked.
void UCharacterMovementComponent::AdjustFloorHeight()
{
    if (!CurrentFloor.IsWalkableFloor()) return;
    float oldFloorDist = CurrentFloor.FloorDist;
    if (CurrentFloor.bLineTrace)
    {
        // Walking up an unwalkable wall on the trace's word would be wrong.
        if (oldFloorDist < MIN_FLOOR_DIST && CurrentFloor.LineDist >= MIN_FLOOR_DIST) return;
        // The sweep touched an edge here, so the gap is the one under the centre, as the trace
        // measured it.
        oldFloorDist = CurrentFloor.LineDist;
    }
    if (oldFloorDist >= MIN_FLOOR_DIST && oldFloorDist <= MAX_FLOOR_DIST) return;

    FHitResult adjustHit(1.0f);
    const float initialZ = UpdatedComponent->GetComponentLocation().Z;
    const float avgFloorDist = (MIN_FLOOR_DIST + MAX_FLOOR_DIST) * 0.5f;
    // Positive lifts, negative lowers: a gap of 0.5 gives +1.65 and a gap of 5 gives -2.85.
    const float moveDist = avgFloorDist - oldFloorDist;
    SafeMoveUpdatedComponent(FVector(0.0f, 0.0f, moveDist), UpdatedComponent->GetComponentQuat(), true, adjustHit);
    if (!adjustHit.IsValidBlockingHit())
    {
        CurrentFloor.FloorDist += moveDist;
    }
    else if (moveDist > 0.0f)
    {
        // Something overhead cut the lift short, so only the height really gained is counted.
        CurrentFloor.FloorDist += UpdatedComponent->GetComponentLocation().Z - initialZ;
    }
    else
    {
        // Something was met on the way down before the gap was right. The distance is now measured
        // to that contact, and if it is walkable it becomes the current floor in place of the one
        // found earlier.
        CurrentFloor.FloorDist = UpdatedComponent->GetComponentLocation().Z - adjustHit.Location.Z;
        if (IsWalkable(adjustHit)) CurrentFloor.SetFromSweep(adjustHit, CurrentFloor.FloorDist, true);
    }
    // The height change is not movement: the velocity ignores it.
    bJustTeleported |= !bMaintainHorizontalGroundVelocity || oldFloorDist < 0.0f;
    // The capsule has moved or tried to, so the stored floor must not be reused by the next
    // FindFloor.
    bForceNextFloorCheck = true;
}

// The base ties the character to the component it stands on. It must be cleared when there is no
// walkable floor, because FindFloor takes an existing base as leave to reuse the stored floor.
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
    // A blocking hit that names no component has nobody to refuse the step, so it is allowed.
    if (!hitComponent) return true;
    if (!hitComponent->CanCharacterStepUp(CharacterOwner)) return false;
    const AActor* hitActor = hit.GetActor();
    // Stepping onto another character would end with standing on it, so that character decides.
    if (const ACharacter* character = Cast<ACharacter>(hitActor)) return character->CanBeBaseForCharacter(CharacterOwner);
    return true;
}

// Tries the obstacle as a step by moving the capsule up, forward and down in three swept moves.
// False means that the capsule is where it started and the caller should slide instead; true means
// that the new position stands, or that an impact on the way made the character fall. The capsule
// really moves during the attempt, so any new way out that fails has to go through revert.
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
    // The limit is the centre of the upper hemisphere: with the capsule's centre at 100, half
    // height 88 and radius 34, a contact above 154 is refused.
    if (initialImpactZ > oldLocation.Z + (pawnHalfHeight - pawnRadius)) return false;

    float stepTravelUpHeight = MaxStepHeight;
    float stepTravelDownHeight = stepTravelUpHeight;
    // With gravity straight down this is the Z of the obstacle's normal: 0 for a vertical side, 1
    // for a level top.
    const float stepSideZ = -1.0f * (FVector(inHit.ImpactNormal) | gravDir);
    float pawnInitialFloorBaseZ = oldLocation.Z - pawnHalfHeight;
    float pawnFloorPointZ = pawnInitialFloorBaseZ;

    if (IsMovingOnGround() && CurrentFloor.IsWalkableFloor())
    {
        // The step height counts from the floor itself, not from the gap above it.
        const float floorDist = FMath::Max(0.0f, CurrentFloor.GetDistanceToFloor());
        pawnInitialFloorBaseZ -= floorDist;
        stepTravelUpHeight = FMath::Max(stepTravelUpHeight - floorDist, 0.0f);
        // Down goes further than up so that the sweep still reaches the floor across the gap. With
        // MaxStepHeight 45 and a gap of 2, the capsule rises 43 and searches 49.8 down.
        stepTravelDownHeight = MaxStepHeight + MAX_FLOOR_DIST * 2.0f;
        const bool bHitVerticalFace = !IsWithinEdgeTolerance(inHit.Location, inHit.ImpactPoint, pawnRadius);
        // The floor's own contact point is the better reference for the height of the step. It is
        // not used when the floor came from a trace or the obstacle was met at the rim; then the
        // capsule's bottom less the swept gap stands in.
        if (!CurrentFloor.bLineTrace && !bHitVerticalFace) pawnFloorPointZ = CurrentFloor.HitResult.ImpactPoint.Z;
        else pawnFloorPointZ -= CurrentFloor.FloorDist;
    }

    // Something below the feet is no step either.
    if (initialImpactZ <= pawnInitialFloorBaseZ) return false;

    auto revert = [&]() {
        // Not swept, so nothing in the way can stop the capsule from getting back to where it
        // began.
        UpdatedComponent->SetWorldLocationAndRotation(oldLocation, pawnRotation.Rotator(), false, nullptr, ETeleportType::TeleportPhysics);
        return false;
    };

    // Up, as if the obstacle were a wall.
    FHitResult sweepUpHit(1.0f);
    // A ceiling that shortens the rise does not end the attempt; the step may be low enough to
    // clear with the height gained.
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
        // The impact may have changed the movement mode. The step is then over, and the true tells
        // MoveAlongFloor not to slide as well.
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
        // Measured from the floor the character stood on, not from where the capsule now hangs.
        // With MaxStepHeight 45 and the floor at Z 0, a contact at 45 passes and one at 46 does
        // not.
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
        // The surface landed on can belong to another component than the one first hit, so it is
        // asked too, but only when it lies higher than the old floor.
        if (deltaZ > 0.0f && !CanStepUp(hit)) return revert();

        if (outStepDownResult)
        {
            // The downward hit is passed on so that the floor check can reuse it. With
            // bComputedFloor set, PhysWalking takes this floor and does not search again.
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

// Tilts a level move so that it follows the ramp. For a normal of (-0.6, 0, 0.8) and a delta of
// (10, 0, 0) the dot product is -6, so the rise is 7.5 and the result (10, 0, 7.5), at right
// angles to the normal. Level, unwalkable and line-traced floors return the delta unchanged.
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
        // Keeps the length of the move instead of its horizontal part: (10, 0, 7.5) is 12.5 long
        // and shrinks to (8, 0, 6), so climbing costs ground speed.
        return rampMovement.GetSafeNormal() * delta.Size();
    }
    return delta;
}

bool UCharacterMovementComponent::CanWalkOffLedges() const
{
    if (!bCanWalkOffLedgesWhenCrouching && IsCrouching()) return false;
    return bCanWalkOffLedges;
}

// Offers the two level directions at right angles to the move, as long as its horizontal part:
// (10, 0, 0) is tried as (0, -10, 0), then as (0, 10, 0). Zero means that neither side has
// footing.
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
    // First sideways: a clear path leads to the search for a floor at its end, a walkable slope in
    // the way counts as footing by itself, and anything else rules the side out.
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
        // A time of 1 means that the sweep down ran its full length without meeting a floor.
        if (result.Time < 1.0f && IsWalkable(result)) return true;
    }
    return false;
}

// Removes the vertical part of the walking velocity, either dropping it or turning it into
// horizontal speed. (3, 0, 4) becomes (3, 0, 0) with the flag set and (5, 0, 0) without. A purely
// vertical velocity ends as zero both ways.
void UCharacterMovementComponent::MaintainHorizontalGroundVelocity()
{
    if (Velocity.Z == 0.0f) return;
    if (bMaintainHorizontalGroundVelocity) Velocity.Z = 0.0f;
    else Velocity = Velocity.GetSafeNormal2D() * Velocity.Size();
}

// Position, floor and base go back together, since a floor or base that belongs to another
// position would mislead the next check. With bFailMove the character also stops; the ledge
// attempt passes false because it sets a new velocity itself.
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
// walking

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

    // Each pass moves for one slice and then settles what is underfoot. The conditions on the
    // owner are tested again because a move can run game code that takes away the character or its
    // controller. The iteration count is handed on when the mode changes, so the limit covers the
    // whole update and not this mode alone.
    while (remainingTime >= MIN_TICK_TIME && iterations < MaxSimulationIterations && CharacterOwner &&
           (CharacterOwner->Controller || bRunPhysicsWithNoController || HasAnimRootMotion() || CharacterOwner->Role == ROLE_SimulatedProxy))
    {
        iterations++;
        bJustTeleported = false;
        const float timeTick = GetSimulationTimeStep(remainingTime, iterations);
        remainingTime -= timeTick;

        // Taken before anything moves: RevertMove restores these three, and the fall and ledge
        // handling compare against them.
        UPrimitiveComponent* const oldBase = CharacterOwner->GetMovementBase();
        const FVector oldLocation = UpdatedComponent->GetComponentLocation();
        const FFindFloorResult oldFloor = CurrentFloor;

        // Both are flattened before CalcVelocity, so that no vertical part left from a ramp feeds
        // into the ground speed.
        MaintainHorizontalGroundVelocity();
        Acceleration.Z = 0.0f;
        if (!HasAnimRootMotion()) CalcVelocity(timeTick, GroundFriction, false, GetMaxBrakingDeceleration());

        const FVector moveVelocity = Velocity;
        const FVector delta = moveVelocity * timeTick;
        const bool bZeroDelta = delta.IsNearlyZero();
        FStepDownResult stepDownResult;

        if (bZeroDelta)
        {
            // Standing still uses up the time at once, but the floor is still checked below, as it
            // may have gone.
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
                    // Gives back the part of the slice that was not walked. With 10 wanted, 4
                    // covered and a slice of 0.02, 0.6 of it returns, so 0.012 goes to the fall.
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
            // The flag limits this to one sidestep per call; without it two bad directions could
            // keep handing the time back until the iterations ran out.
            const FVector newDelta = bTriedLedgeMove ? FVector::ZeroVector : GetLedgeMove(oldLocation, delta, gravDir);
            if (!newDelta.IsZero())
            {
                RevertMove(oldLocation, oldBase, oldFloor, false);
                bTriedLedgeMove = true;
                // The slice is undone and run again with its time returned. A sidestep of (0, -10,
                // 0) over 0.02 becomes a velocity of (0, -500, 0), which the next pass still puts
                // through CalcVelocity.
                Velocity = newDelta / timeTick;
                remainingTime += timeTick;
                continue;
            }
            // Being kept on the ledge needs somewhere to go back to. A character that did not
            // move, or whose base is gone or has lost its collision, falls even though it may not
            // walk off.
            const bool bMustJump = bZeroDelta || oldBase == nullptr || !oldBase->IsQueryCollisionEnabled();
            if ((bMustJump || !bCheckedFall) && CheckFall(oldFloor, CurrentFloor.HitResult, delta, oldLocation, remainingTime, timeTick, iterations, bMustJump))
            {
                return;
            }
            bCheckedFall = true;
            // The fall was refused, so the character goes back to the start of the slice, stops
            // there and gives up the remaining time.
            RevertMove(oldLocation, oldBase, oldFloor, true);
            remainingTime = 0.0f;
            break;
        }

        if (CurrentFloor.IsWalkableFloor())
        {
            if (ShouldCatchAir(oldFloor, CurrentFloor))
            {
                HandleWalkingOffLedge(oldFloor.HitResult.ImpactNormal, oldFloor.HitResult.Normal, oldLocation, timeTick);
                // A walkable floor can still be left, for instance where ShouldCatchAir judges the
                // change of floor that way. The event runs first and may pick another mode, which
                // a fall must not overwrite.
                if (IsMovingOnGround()) StartFalling(iterations, remainingTime, timeTick, delta, oldLocation);
                return;
            }
            // Before the base is set, because the adjustment may replace CurrentFloor with a
            // surface met on the way down.
            AdjustFloorHeight();
            SetBaseFromFloor(CurrentFloor);
        }
        else if (CurrentFloor.HitResult.bStartPenetrating && remainingTime <= 0.0f)
        {
            // The floor check started inside something: pop out upward rather than sweep down.
            FHitResult hit(CurrentFloor.HitResult);
            hit.TraceEnd = FVector(hit.TraceStart) + FVector(0.0f, 0.0f, MAX_FLOOR_DIST);
            const FVector requestedAdjustment = GetPenetrationAdjustment(hit);
            // Reached only when no time is left, so earlier slices can still move out by
            // themselves. The fresh check it asks for is needed because the floor found here came
            // from inside geometry.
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
                // A wall that lets through 4 of 10 units in 0.02 leaves a speed of 200, not 500.
                // Skipped after a teleport, whose change of position is not speed, and under root
                // motion, which sets the velocity itself.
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

    // On a ramp the velocity taken from the displacement has a vertical part; it is removed before
    // the other code reads it.
    if (IsMovingOnGround()) MaintainHorizontalGroundVelocity();
}

void UCharacterMovementComponent::PhysNavWalking(float deltaTime, int32 iterations)
{
    // Without a navigation mesh to project on, nav-walking walks on the collision floor.
    PhysWalking(deltaTime, iterations);
}

// Makes the horizontal part of the velocity into a move along the current floor, then deals with
// what blocks it: another ramp, a step, or a wall to slide along. It can leave the character in
// another movement mode, so the caller must check for that. outStepDownResult is filled only by a
// step up.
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
        // The whole delta is offered to the slide, as a move that begins inside something has
        // covered none of it.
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
            // Adds up the share of the move already made. Blocked at 0.4, then at half of the
            // remaining 0.6, it comes to 0.7, and the step or slide below gets the last 0.3.
            percentTimeApplied = FMath::Clamp(percentTimeApplied + secondHitPercent, 0.0f, 1.0f);
        }

        // Asked again because the second ramp move wrote its own result into hit and may have
        // ended free.
        if (hit.IsValidBlockingHit())
        {
            const UPrimitiveComponent* base = CharacterOwner->GetMovementBase();
            // A part of the actor stood on comes this way even when CanStepUp refuses it. StepUp
            // then repeats the question and returns false, so the character slides along it.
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

// True means that leaving the floor has been dealt with, by a fall or by the mode the event chose,
// and the caller must return at once because the remaining time is no longer its own. False means
// that the character has to stay; bMustJump overrides the ledge settings.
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
