/*
 * Moves an AI pawn in one of two ways: the full character movement of the base class, or a cheap
 * mode that replaces floor sweeps with a navigation-mesh lookup and hand-made collision checks.
 * PhysWalking and PhysFalling ask IsUsingCheapMovement at their start and hand over to the base
 * class when it says no. A cheap walking tick is cut into steps, and a step has to pass
 * CheckCheapMovementCollisions and then TryMoveOnNavMesh before the pawn moves. TickComponent
 * refreshes the animation turn rate and the mesh tilt before the base tick, and remembers the mode
 * so that leaving cheap movement can put the pawn back on the real floor. CurrentFloor is shared
 * state: the ground snap writes it, while mesh alignment and MoveSmooth read it.
 */
#include "Pawn/Component/QMovementComp_CharacterAI.h"
#include "Core/Stats/FrameParts.h"

#include "AI/Controllers/QAIController.h"
#include "AI/PawnComponent/QAIBlockingComponent.h"
#include "AI/PawnComponent/QAIDebugComponent.h"
#include "AI/Pathfinding/QAIPathFinderComponent.h"
#include "AI/Pathfinding/QRecastNavMesh.h"
#include "AI/Pawns/QPawnAI.h"
#include "Animation/QAnimGraphInstance.h"
#include "Components/CapsuleComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QS_BlockingComponentKDTreeEntry.h"
#include "Core/Math/RotationMatrix.h"
#include "Debug/DrawDebugHelpers.h"
#include "Engine/World.h"
#include "Net/NetTestHooks.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"
#include "Trait/QTrait.h"

IMPLEMENT_CLASS(UQMovementComp_CharacterAI, "/Script/RKGame", CLASS_Config)
DEFINE_LOG_CATEGORY(LogQAIMovement);

bool UQMovementComp_CharacterAI::s_debugDraw = false;
bool UQMovementComp_CharacterAI::s_debugDrawToVisLog = false;
bool UQMovementComp_CharacterAI::s_debugDrawCollision = false;
// When set, TryMoveOnNavMesh replaces the navigation mesh's height with that of a ground trace,
// except on a dedicated server. A step then also fails when the trace finds no ground.
bool UQMovementComp_CharacterAI::s_feetPlacingMode = false;

namespace
{
// The navigation-mesh point of a step lies this close to the desired feet, or the step does not move.
const FVector CheapMoveNavMeshQueryExtent(2.0f, 2.0f, 100.0f);
// Measured from the feet down, because TraceGroundLocation adds the capsule's half height first:
// with a half height of 90 the ray ends 590 units below the capsule centre.
constexpr float CheapMoveGroundTraceExtraDistance = 500.0f;
// Compared with each axis on its own, not with the vector's length.
constexpr float CheapMoveMinDelta = 1e-4f;
// The floor distance the ground snap keeps, and the band it leaves alone.
constexpr float CheapMoveSnapFloorDistance = 2.15f;
// A floor distance from 1.9 to 2.4 is left as it is, so a standing pawn is not shifted up and down
// by tiny corrections.
constexpr float CheapMoveSnapFloorDistanceMin = 1.9f;
constexpr float CheapMoveSnapFloorDistanceMax = 2.4f;
constexpr float CheapMoveSnapLift = 0.1f;
// resolved once: every AI pawn asks for the curve every tick
const FName CheapMoveRotationRateCurveName("RotationRate");
const FName CheapMoveGroundTraceTag("AIGroundAlign_WorldStatic");

struct FRegisterCheapMovementReset
{
    // The constructor of a global object does the registration, so it happens during static
    // initialisation and needs no call from elsewhere.
    FRegisterCheapMovementReset() { UE::Net::AddResetForTestsHook(&UQMovementComp_CharacterAI::ResetForTests); }
} GRegisterCheapMovementReset;

bool CheapMoveIsNearlyZero(const FVector& v)
{
    // A NaN fails all such comparisons and so does not count as nearly zero. CheapMoveStep relies
    // on this: a NaN delta gets past its early return and reaches the NaN test.
    return FMath::Abs(v.X) < CheapMoveMinDelta && FMath::Abs(v.Y) < CheapMoveMinDelta && FMath::Abs(v.Z) < CheapMoveMinDelta;
}

// A missing trait forbids nothing, so callers may pass empty trait slots.
bool TraitForbidsCheapMovement(const UQTrait* trait) { return trait && !trait->m_allowCheapAIMovement; }

// Tells an actor that something ran into it (the platform's blocking hit reaches only the mover).
void CheapMoveNotifyHitActor(AActor& hitActor, UPrimitiveComponent* hitComponent, AActor* mover, UPrimitiveComponent* moverComponent,
                             const FHitResult& hit)
{
    // The false says that the notified actor did not move itself into the hit. Both the virtual
    // call and the delegate are needed, since listeners may use either, and the impulse is zero
    // because no physical push is applied.
    hitActor.NotifyHit(hitComponent, mover, moverComponent, false, hit.Location, hit.Normal, FVector::ZeroVector, hit);
    hitActor.OnActorHit.Broadcast(&hitActor, mover, FVector::ZeroVector, hit);
}
}

UQMovementComp_CharacterAI::UQMovementComp_CharacterAI(const FObjectInitializer& init) : Super(init)
{
    SetIsReplicated(false);
    bUseControllerDesiredRotation = true;
    m_useFallingToGroundFrictionBlend = false;
    AnalogInputModifier = 1.0f;
    // Together these two limits let a cheap walking tick cover at most 2 x 0.05 = 0.1 seconds of
    // movement. Changing either also changes how far a pawn can travel in a long frame.
    MaxSimulationTimeStep = 0.05f;
    MaxSimulationIterations = 2;
}

void UQMovementComp_CharacterAI::DeclareReflection(FClassBuilder& c)
{
    using T = UQMovementComp_CharacterAI;
    c.Property("m_navMeshReturnPoint", &T::m_navMeshReturnPoint);
    c.Property("m_pawnToPawnCollisionHalfExtent", &T::m_pawnToPawnCollisionHalfExtent, CPF_Edit);
    c.Property("m_clientZCorrectionThreshold", &T::m_clientZCorrectionThreshold, CPF_Config);
    c.Property("m_meshAlignmentRotationThreshold", &T::m_meshAlignmentRotationThreshold, CPF_Edit);
    c.Property("m_meshAlignmentRotationSpeed", &T::m_meshAlignmentRotationSpeed, CPF_Edit);
    c.Property("m_useMeshRotationAlignment", &T::m_useMeshRotationAlignment, CPF_Edit);
}

// Restores the static debug and feet-placing flags to their initial values. A new static flag has
// to be added here too, or its value leaks from one test into the next.
void UQMovementComp_CharacterAI::ResetForTests()
{
    s_debugDraw = false;
    s_debugDrawToVisLog = false;
    s_debugDrawCollision = false;
    s_feetPlacingMode = false;
}

// ---------------------------------------------------------------------------------------------
// cheap movement

bool UQMovementComp_CharacterAI::IsUsingCheapMovement() const
{
    // the request first: without it the owner's traits are not looked at
    if (!m_cheapMovementRequested) return false;
    const AQPawn* owningPawn = Cast<AQPawn>(GetOwner());
    // A component with a cheap request must be owned by an AQPawn; other owners pass only while no
    // request is set.
    check(owningPawn);
    if (TraitForbidsCheapMovement(owningPawn->m_foregroundTrait)) return false;
    for (const UQTrait* trait : owningPawn->m_backgroundTraits)
    {
        if (TraitForbidsCheapMovement(trait)) return false;
    }
    return true;
}

// Returns true when there is no AQPawn or no root motion is playing, so the pawn's flag can only
// hold back movement during a montage.
bool UQMovementComp_CharacterAI::IsMovementPhysicsAllowed() const
{
    // the pawn's flag speaks only while a root-motion montage plays
    const AQPawn* pawn = Cast<AQPawn>(CharacterOwner);
    return !pawn || !pawn->IsPlayingRootMotion() || pawn->m_isRootMotionPhysicsEnabled;
}

// Turns a wanted step into one that ends on the navigation mesh, without moving the pawn itself.
// Call it only in cheap mode, which the check enforces, and use r_correctedDelta as a correction
// only when the result is Moved.
EQNavMeshMoveResult UQMovementComp_CharacterAI::TryMoveOnNavMesh(const FVector& delta, FVector& r_correctedDelta)
{
    QUICK_SCOPE_CYCLE_COUNTER(QSTAT_TryMoveOnNavMesh);
    check(IsUsingCheapMovement());
    UWorld* world = GetWorld();
    check(world);

    // Set before the first early return, so that a failed lookup hands back the caller's own delta
    // and not an undefined value.
    r_correctedDelta = delta;
    const APawn* pawn = PawnOwner;
    if (!pawn || !pawn->GetController()) return EQNavMeshMoveResult::NoNavigation;

    float radius = 0.0f;
    float halfHeight = 0.0f;
    GetScaledCapsuleSize(radius, halfHeight);
    const FVector location = pawn->GetActorLocation();
    // The actor's location is the capsule centre while the mesh lies at foot level, so half the
    // height is taken off for the query and added back to the result.
    const FVector desiredFeet = location + delta - FVector(0.0f, 0.0f, halfHeight);

    const AQAIController* controller = Cast<AQAIController>(pawn->GetController());
    const UQAIPathFinderComponent* pathFinder = controller ? controller->GetPathFinderComponent() : nullptr;
    if (!pathFinder)
    {
        UE_LOG(LogQAIMovement, Warning, "UQMovementComp_CharacterAI::TryMoveOnNavMesh null pathFinderComp!");
        return EQNavMeshMoveResult::NoNavigation;
    }
    const AQRecastNavMesh* navMesh = pathFinder->GetNavMesh();
    if (!navMesh)
    {
        UE_LOG(LogQAIMovement, Warning, "UQMovementComp_CharacterAI::TryMoveOnNavMesh null navmesh!");
        return EQNavMeshMoveResult::NoNavigation;
    }

    FVector navPoint;
    // The search box is narrow in the plane and tall in height: a slope or step can raise or lower
    // the pawn, but a target more than about 2 units beyond the mesh edge finds no point and the
    // step is refused.
    if (!navMesh->GetNearestPoly(desiredFeet, CheapMoveNavMeshQueryExtent, CharacterOwner, navPoint)) return EQNavMeshMoveResult::NoNavMeshPoint;
    if (s_debugDraw)
    {
        DrawDebugBox(world, desiredFeet, CheapMoveNavMeshQueryExtent, FColor::Yellow);
        DrawDebugPoint(world, desiredFeet, 5.0f, FColor::Red);
        DrawDebugPoint(world, navPoint, 5.0f, FColor::Green);
        DrawDebugLine(world, desiredFeet, navPoint, FColor::Blue);
    }

    FVector newLocation(navPoint.X, navPoint.Y, navPoint.Z + halfHeight);
    // a server trusts the mesh's height; where the pawn is seen the feet may find the real ground
    if (world->GetNetMode() != NM_DedicatedServer && s_feetPlacingMode)
    {
        FHitResult hit;
        if (!TraceGroundLocation(hit, newLocation, CheapMoveGroundTraceExtraDistance)) return EQNavMeshMoveResult::GroundTraceFailed;
        newLocation.Z = hit.Location.Z + halfHeight;
    }
    // Includes height, unlike the flat delta that came in. With the centre at Z 190, a half height
    // of 90 and a mesh point at Z 103, the new centre is at 193 and the correction carries +3 in
    // Z.
    r_correctedDelta = newLocation - location;
    return EQNavMeshMoveResult::Moved;
}

// Returns true when the way is free. It tests only the end position of the move, first against
// blocking components and then against other characters, and stops at the first obstacle. Callers
// must give up the move on false and not go by r_delta, which only the character branch sets to
// zero.
bool UQMovementComp_CharacterAI::CheckCheapMovementCollisions(FVector& r_delta, float deltaTime)
{
    UWorld* world = GetWorld();
    AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    if (!gameState)
    {
        if (world && world->IsServer())
        {
            ensureMsgf(false, "UQMovementComp_CharacterAI::CheckCheapMovementCollisions: no game state on the server; something is really broken");
        }
        UE_LOG(LogQAIMovement, Warning, "Failed to check collisions. AQGameReplicationInfo actor does not exist. Not replicated yet");
        // Without the game state the blocking components cannot be looked up, so the move counts
        // as blocked and the pawn waits. On a client this can happen before replication has
        // delivered it, hence only a warning there.
        return false;
    }
    AQPawnAI* pawnAI = Cast<AQPawnAI>(PawnOwner);
    // A pawn that does not block the AI channel is not blocked by others either: both the
    // component and the character tests are skipped.
    if (pawnAI && !pawnAI->ShouldBlockAIChannel()) return true;
    const AActor* mover = PawnOwner;
    if (!mover) return true;

    const FVector target = mover->GetActorLocation() + r_delta;
    float radius = 0.0f;
    float halfHeight = 0.0f;
    GetScaledCapsuleSize(radius, halfHeight);
    const FVector halfSize(radius, radius, halfHeight);
    if (s_debugDrawCollision) DrawDebugBox(world, target, halfSize, FColor::Orange);

    // AI blocking components
    TArray<FQS_BlockingComponentKDTreeEntry*> blockers;
    // The box query is a coarse first pass; the loop below makes the exact test with the capsule
    // radius.
    gameState->GetAIBlockingComponentsInBox(blockers, FBox(target - halfSize, target + halfSize));
    const QE_EnemyType enemyType = pawnAI ? pawnAI->GetEnemyType() : QET_Invalid;
    for (const FQS_BlockingComponentKDTreeEntry* entry : blockers)
    {
        UQAIBlockingComponent* blocker = entry ? entry->m_component.Get() : nullptr;
        if (!blocker || !blocker->IsBlockingActive()) continue;
        // The point is flattened to Z 0, so height plays no part in this test; the box query above
        // has already limited it.
        if (!blocker->IsInsideCollisionPoint(FVector(target.X, target.Y, 0.0f), halfSize.X) || blocker->IsEnemyTypeIgnored(enemyType)) continue;
        if (AActor* blockerOwner = blocker->GetOwner()) CheapMoveNotifyHitActor(*blockerOwner, blocker, PawnOwner, UpdatedPrimitive, FHitResult());
        return false;
    }

    // other pawns' capsules
    if (s_debugDrawCollision) DrawDebugBox(world, target, m_pawnToPawnCollisionHalfExtent, FColor::Purple);
    if (!pawnAI) return true;
    TArray<AActor*> candidates;
    pawnAI->GetCollisionCandidates(candidates);
    for (AActor* candidate : candidates)
    {
        // The candidate list may hold empty entries and the mover itself, which would otherwise
        // collide with its own capsule.
        if (!candidate || candidate == mover) continue;
        const AQPawnAI* otherAI = Cast<AQPawnAI>(candidate);
        if (otherAI && !otherAI->ShouldBlockAIChannel()) continue;
        const ACharacter* other = Cast<ACharacter>(candidate);
        UCapsuleComponent* otherCapsule = other ? other->GetCapsuleComponent() : nullptr;
        if (!otherCapsule) continue;
        const float otherRadius = otherCapsule->GetScaledCapsuleRadius();
        const float otherHalfHeight = otherCapsule->GetScaledCapsuleHalfHeight();
        const FVector otherLocation = candidate->GetActorLocation();
        // Compares the capsules as circles seen from above: with radii of 40 and 35 a pawn blocks
        // at a distance of 75 or less.
        if (FVector::Dist2D(otherLocation, target) > otherRadius + radius) continue;
        // a pawn on another floor, above or below, is not in the way
        if (FMath::Abs(otherLocation.Z - target.Z) >= otherHalfHeight + halfHeight) continue;
        // Characters that are not AQPawnAI still stop the mover, but no hit is reported to either
        // side.
        if (otherAI && UpdatedPrimitive)
        {
            // Points in the plane from the other pawn to the mover's present position, not its
            // target. It serves as the hit normal and places the impact point on the rim of the
            // other capsule.
            const FVector toMover = FVector(mover->GetActorLocation() - otherLocation).GetSafeNormal2D();
            FHitResult hit(0.0f);
            hit.bBlockingHit = true;
            hit.Actor = candidate;
            hit.Component = otherCapsule;
            hit.ImpactPoint = otherLocation + toMover * otherRadius;
            hit.Location = mover->GetActorLocation();
            hit.Normal = toMover;
            hit.ImpactNormal = toMover;
            // The mover gets the hit as built, and the other pawn gets it reversed, so that each
            // sees the normal from its own side.
            UpdatedPrimitive->DispatchBlockingHit(*PawnOwner, hit);
            CheapMoveNotifyHitActor(*candidate, otherCapsule, PawnOwner, UpdatedPrimitive, FHitResult::GetReversedHit(hit));
        }
        r_delta = FVector::ZeroVector;
        return false;
    }
    return true;
}

// Casts a ray from the given capsule centre straight down to extraDistance below the feet, against
// world-static geometry and ignoring the owner. False means no ground or no owner or world, and
// outHit should not be used then.
bool UQMovementComp_CharacterAI::TraceGroundLocation(FHitResult& outHit, const FVector& location, float extraDistance) const
{
    if (!CharacterOwner)
    {
        UE_LOG(LogQAIMovement, Warning, "CheapMovement - TraceGroundLocation - No Character Owner");
        return false;
    }
    const UWorld* world = GetWorld();
    if (!world) return false;
    float radius = 0.0f;
    float halfHeight = 0.0f;
    GetScaledCapsuleSize(radius, halfHeight);
    const FVector end(location.X, location.Y, location.Z - (halfHeight + extraDistance));
    const FCollisionQueryParams params(CheapMoveGroundTraceTag, false, CharacterOwner);
    return world->LineTraceSingleByChannel(outHit, location, end, ECC_WorldStatic, params);
}

// Finds the ground under a location and returns the centre at which the capsule rests on it. It
// does not move the pawn, but it does overwrite CurrentFloor and may change the character's
// movement base. Without ground in reach the location comes back unchanged.
FVector UQMovementComp_CharacterAI::AdjustCheapMovementLocationAndFloorToGeometry(FVector location)
{
    DECLARE_SCOPE_CYCLE_COUNTER("QSTAT_QAIMovementComp_AdjustCheapMovementLocationAndFloorToGeometry",
                                QSTAT_QAIMovementComp_AdjustCheapMovementLocationAndFloorToGeometry, STATGROUP_QAI);
    FHitResult hit;
    if (!TraceGroundLocation(hit, location, CheapMoveGroundTraceExtraDistance)) return location;
    check(PawnOwner);
    float radius = 0.0f;
    float halfHeight = 0.0f;
    GetScaledCapsuleSize(radius, halfHeight);
    // The small lift keeps the capsule from starting in contact with the ground, which the
    // following floor search could take for penetration.
    location.Z = hit.Location.Z + halfHeight + CheapMoveSnapLift;

    FindFloor(location, CurrentFloor, false);
    if (CurrentFloor.IsWalkableFloor())
    {
        if (CurrentFloor.FloorDist > CheapMoveSnapFloorDistanceMax || CurrentFloor.FloorDist < CheapMoveSnapFloorDistanceMin)
        {
            // Shifts the capsule so that the gap becomes 2.15: a measured distance of 3.0 gives
            // -0.85, and one of 1.0 gives +1.15.
            location.Z += CheapMoveSnapFloorDistance - CurrentFloor.FloorDist;
        }
        UPrimitiveComponent* floorComponent = CurrentFloor.HitResult.GetComponent();
        if (CharacterOwner && floorComponent != CharacterOwner->GetMovementBase()) CharacterOwner->SetBase(floorComponent);
    }
    else if (CurrentFloor.HitResult.bStartPenetrating)
    {
        // inside geometry: out along the penetration in the plane, the height stays
        const FVector adjusted = FVector(CurrentFloor.HitResult.Location) + GetPenetrationAdjustment(CurrentFloor.HitResult);
        location.X = adjusted.X;
        location.Y = adjusted.Y;
    }
    return location;
}

void UQMovementComp_CharacterAI::GetFloorAdjustedLocation(FVector& r_location)
{
    if (!CharacterOwner) return;
    // A character that moves with simulated gravity off is not pulled to the floor; the passed
    // location is replaced by where the actor already is.
    if (CharacterOwner->bSimGravityDisabled && !CheapMoveIsNearlyZero(Velocity))
    {
        r_location = CharacterOwner->GetActorLocation();
        return;
    }
    r_location = AdjustCheapMovementLocationAndFloorToGeometry(r_location);
}

// Cheap steps follow the navigation mesh, whose height can differ from the real ground, so a
// dedicated server snaps the pawn to the floor once when the mode ends. The move is swept, so
// geometry in the way can stop it.
void UQMovementComp_CharacterAI::LeaveCheapMovement()
{
    const UWorld* world = GetWorld();
    if (!world || world->GetNetMode() != NM_DedicatedServer || !PawnOwner) return;
    const FVector adjusted = AdjustCheapMovementLocationAndFloorToGeometry(UpdatedComponent->GetComponentLocation());
    if (adjusted.IsZero()) return;
    MoveUpdatedComponent(adjusted - PawnOwner->GetActorLocation(), PawnOwner->GetActorQuat(), true);
}

// ---------------------------------------------------------------------------------------------
// tick

void UQMovementComp_CharacterAI::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_Movement);
    if (!IsActive()) return;
    TickAnimRotationRate();
    TickMeshAlignment(deltaTime);
    // Must come before the base tick, so that the first full movement step already starts from the
    // real floor. The flag is stored after that tick, which makes this branch run once per change
    // of mode.
    if (m_wasUsingCheapMovement && !IsUsingCheapMovement() && UpdatedComponent) LeaveCheapMovement();
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    m_wasUsingCheapMovement = IsUsingCheapMovement();
}

void UQMovementComp_CharacterAI::TickAnimRotationRate()
{
    // Cleared each tick, so that GetDeltaRotation falls back to the base class as soon as the
    // curve is gone.
    m_usesAnimRotationRate = false;
    // The animation instance is looked up again only when the cached one is no longer valid, for
    // example after the mesh has received a new one and the old was destroyed.
    if (!m_cachedAnimInstance.IsValid() && CharacterOwner && CharacterOwner->GetMesh())
    {
        m_cachedAnimInstance = Cast<UQAnimGraphInstance>(CharacterOwner->GetMesh()->GetAnimInstance());
    }
    const UQAnimGraphInstance* animInstance = m_cachedAnimInstance.Get();
    const float* rate = animInstance ? animInstance->FindCurveValue(CheapMoveRotationRateCurveName) : nullptr;
    if (!rate) return;
    m_usesAnimRotationRate = true;
    m_animRotationRate = FRotator(*rate, *rate, *rate);
}

// Tilts the visible mesh to the slope under the pawn while the capsule stays upright. It is only
// for show and so runs on clients and in standalone play, and it leaves a physics-simulated mesh
// alone.
void UQMovementComp_CharacterAI::TickMeshAlignment(float deltaTime)
{
    const UWorld* world = GetWorld();
    if (!world || (world->GetNetMode() != NM_Client && world->GetNetMode() != NM_Standalone)) return;
    USkeletalMeshComponent* mesh = CharacterOwner ? CharacterOwner->GetMesh() : nullptr;
    if (!mesh || !UpdatedComponent || !m_useMeshRotationAlignment || m_runAuthorityMovementOnSimulatedProxy || mesh->IsSimulatingPhysics()) return;
    if (!CurrentFloor.bBlockingHit) return;

    const FRotator componentRotation = UpdatedComponent->GetComponentRotation();
    const FVector forward = ComputeGroundMovementDelta(componentRotation.Vector(), CurrentFloor.HitResult, CurrentFloor.bLineTrace).GetSafeNormal();
    const FRotator floorRotation = FRotationMatrix::MakeFromZX(CurrentFloor.HitResult.ImpactNormal, forward).Rotator();
    // The mesh rotation is relative to the component, so the component's own angles are taken off.
    // Facing yaw 90 up a 20 degree slope, the floor rotation has pitch 20 and yaw 90, and the
    // target becomes pitch 20 and yaw 0.
    m_meshAlignmentTarget = FRotator(floorRotation.Pitch - componentRotation.Pitch, floorRotation.Yaw - componentRotation.Yaw,
                                     floorRotation.Roll - componentRotation.Roll);
    const FRotator current = mesh->RelativeRotation;
    if (current.Equals(m_meshAlignmentTarget, m_meshAlignmentRotationThreshold)) return;
    mesh->SetRelativeRotation(FMath::RInterpTo(current, m_meshAlignmentTarget, deltaTime, m_meshAlignmentRotationSpeed));
}

// ---------------------------------------------------------------------------------------------
// engine steps

void UQMovementComp_CharacterAI::SetUpdatedComponent(USceneComponent* newUpdatedComponent)
{
    Super::SetUpdatedComponent(newUpdatedComponent);
    // Spares the physics-volume lookup on each move. The component can be null here, when the base
    // class is told to let go of the old one.
    if (UpdatedComponent) UpdatedComponent->bShouldUpdatePhysicsVolume = false;
}

void UQMovementComp_CharacterAI::InitCollisionParams(FCollisionQueryParams& outParams, FCollisionResponseParams& outResponseParam) const
{
    Super::InitCollisionParams(outParams, outResponseParam);
    // Has to follow the base call, which would otherwise fill in the responses again. Queries
    // using these parameters then meet only world-static geometry, so in cheap mode other pawns
    // are handled by CheckCheapMovementCollisions.
    outResponseParam.CollisionResponse.SetAllChannels(ECR_Ignore);
    outResponseParam.CollisionResponse.SetResponse(ECC_WorldStatic, ECR_Block);
}

void UQMovementComp_CharacterAI::OnMovementModeChanged(EMovementMode previousMovementMode, uint8 previousCustomMode)
{
    if (MovementMode != MOVE_Walking)
    {
        Super::OnMovementModeChanged(previousMovementMode, previousCustomMode);
        return;
    }
    // walking needs no floor search here: the navigation mesh (or the next walking step) gives it
    Velocity.Z = 0.0f;
    // The base method is skipped for walking, so the character has to be told of the change here.
    if (CharacterOwner) CharacterOwner->OnMovementModeChanged(previousMovementMode, previousCustomMode);
}

FRotator UQMovementComp_CharacterAI::GetDeltaRotation(float deltaTime) const
{
    if (!m_usesAnimRotationRate) return Super::GetDeltaRotation(deltaTime);
    // Adding 0.5 and rounding down gives the nearest whole number of degrees per second before
    // scaling by time: a curve value of 89.6 becomes 90, and over 0.05 seconds turns 4.5 degrees.
    // Rates from -0.5 up to just under 0.5 turn nothing.
    return FRotator(deltaTime * FMath::FloorToFloat(m_animRotationRate.Pitch + 0.5f), deltaTime * FMath::FloorToFloat(m_animRotationRate.Yaw + 0.5f),
                    deltaTime * FMath::FloorToFloat(m_animRotationRate.Roll + 0.5f));
}

void UQMovementComp_CharacterAI::PhysWalking(float deltaTime, int32 iterations)
{
    if (!IsUsingCheapMovement())
    {
        Super::PhysWalking(deltaTime, iterations);
        return;
    }
    const UWorld* world = GetWorld();
    if (world && world->GetNetMode() == NM_Client)
    {
        if (HasAnimRootMotion()) Super::PhysWalking(deltaTime, iterations);
        else UE_LOG(LogQAI, Warning, "PhysWalking called on client, but not runinng root motion. Why do we end up here?");
        return;
    }

    // Cheap steps do not refresh CurrentFloor, so the next full floor search must not reuse an old
    // result.
    bForceNextFloorCheck = true;
    QUICK_SCOPE_CYCLE_COUNTER(QSTAT_Cheap_PhysWalking);
    const bool driven = CharacterOwner && (CharacterOwner->Controller || bRunPhysicsWithNoController || HasAnimRootMotion());
    // The time test also protects the division by deltaTime at the end.
    if (!driven || FMath::Abs(deltaTime) < 1e-8f)
    {
        Acceleration = FVector::ZeroVector;
        Velocity = FVector::ZeroVector;
        return;
    }
    if (!IsMovementPhysicsAllowed()) return;
    if (!UpdatedPrimitive || !UpdatedPrimitive->IsQueryCollisionEnabled())
    {
        SetMovementMode(MOVE_Walking);
        return;
    }

    Acceleration.Z = 0.0f;
    // Root motion supplies its own velocity, which CalcVelocity would change with friction and
    // braking, so only avoidance is applied.
    if (!HasAnimRootMotion()) CalcVelocity(deltaTime, GroundFriction, false, GetMaxBrakingDeceleration());
    else CalcAvoidanceVelocity(deltaTime);

    float remaining = deltaTime;
    FVector accumulated = FVector::ZeroVector;
    while (iterations < MaxSimulationIterations && (CharacterOwner->Controller || bRunPhysicsWithNoController || HasAnimRootMotion()))
    {
        ++iterations;
        // A remainder above the limit is halved, but a step never exceeds the limit. With the
        // constructor's values 0.08 seconds gives two steps of 0.04, while 0.2 seconds gives two
        // of 0.05 and the other 0.1 is not simulated.
        const float step = remaining <= MaxSimulationTimeStep ? remaining : FMath::Min(MaxSimulationTimeStep, remaining * 0.5f);
        const FVector moved = CheapMoveStep(step);
        accumulated.X += moved.X;
        accumulated.Y += moved.Y;
        remaining -= step;
        if (remaining <= 0.0f) break;
    }
    // Velocity reports what was really covered, without height. At 300 units per second over 0.08
    // seconds, a first step of 12 units and a blocked second one give 12 / 0.08 = 150.
    Velocity = FVector(accumulated.X / deltaTime, accumulated.Y / deltaTime, 0.0f);
}

// Makes one step and returns the distance moved; zero means the pawn stayed where it was. The
// collision check comes first, so a blocked step costs no navigation-mesh query.
FVector UQMovementComp_CharacterAI::CheapMoveStep(float timeStep)
{
    FVector delta(Velocity.X * timeStep, Velocity.Y * timeStep, 0.0f);
    if (CheapMoveIsNearlyZero(delta)) return FVector::ZeroVector;
    if (delta.ContainsNaN())
    {
        // a broken velocity stops this pawn, not the server
        UE_LOG(LogQAIMovement, Warning, "PhysWalking: NewTransform contains NaN (%s: %s)\n%s",
               *FString::Printf("X=%3.3f Y=%3.3f Z=%3.3f", delta.X, delta.Y, delta.Z), *GetName(), GetOwner() ? *GetOwner()->GetName() : "None");
        Velocity = FVector::ZeroVector;
        return FVector::ZeroVector;
    }
    FVector corrected = delta;
    if (!CheckCheapMovementCollisions(delta, timeStep)) return FVector::ZeroVector;
    if (TryMoveOnNavMesh(delta, corrected) != EQNavMeshMoveResult::Moved) return FVector::ZeroVector;
    const FQuat rotation = PawnOwner && PawnOwner->GetRootComponent() ? PawnOwner->GetRootComponent()->GetComponentQuat() : UpdatedComponent->GetComponentQuat();
    // No sweep is needed, as the two checks above have already decided the step.
    MoveUpdatedComponent(corrected, rotation, false);
    return corrected;
}

void UQMovementComp_CharacterAI::PhysFalling(float deltaTime, int32 iterations)
{
    if (!IsUsingCheapMovement())
    {
        Super::PhysFalling(deltaTime, iterations);
        return;
    }
    QUICK_SCOPE_CYCLE_COUNTER(QSTAT_Cheap_PhysFalling);
    // Gravity is applied before the early returns, so a blocked pawn keeps gaining fall speed.
    Velocity = NewFallVelocity(Velocity, FVector(0.0f, 0.0f, GetGravityZ()), deltaTime);
    const AController* controller = PawnOwner ? PawnOwner->GetController() : nullptr;
    if (!controller || !Cast<AQPawnAI>(controller->GetPawn())) return;
    FVector delta = Velocity * deltaTime;
    if (!CheckCheapMovementCollisions(delta, deltaTime)) return;
    FHitResult hit;
    // The ray reaches below the feet by the length of this tick's move: at 600 units per second
    // and 0.05 seconds, ground within 30 units ends the fall. The pawn is not moved then, and its
    // height comes from the mesh in the next walking step that succeeds.
    if (TraceGroundLocation(hit, PawnOwner->GetActorLocation(), delta.Size()))
    {
        SetMovementMode(MOVE_Walking);
        return;
    }
    MoveUpdatedComponent(delta, PawnOwner->GetActorQuat(), false);
}

void UQMovementComp_CharacterAI::MoveSmooth(const FVector& inVelocity, float deltaSeconds, FStepDownResult* outStepDownResult)
{
    if (!HasValidData()) return;
    const FVector flat(inVelocity.X * deltaSeconds, inVelocity.Y * deltaSeconds, 0.0f);
    // Bends the flat move along the last known floor, so the pawn follows a slope without a new
    // floor search.
    const FVector delta = ComputeGroundMovementDelta(flat, CurrentFloor.HitResult, CurrentFloor.bLineTrace);
    const FQuat rotation = PawnOwner && PawnOwner->GetRootComponent() ? PawnOwner->GetRootComponent()->GetComponentQuat() : UpdatedComponent->GetComponentQuat();
    MoveUpdatedComponent(delta, rotation, false);
}

FVector UQMovementComp_CharacterAI::GetRootMotionVelocity(float deltaTime)
{
    const FVector velocity = Super::GetRootMotionVelocity(deltaTime);
    const AQPawnAI* pawn = Cast<AQPawnAI>(CharacterOwner);
    // Passes a copy to the debug component; the velocity itself is returned unchanged.
    if (pawn && pawn->m_aiDebugComponent) pawn->m_aiDebugComponent->SetRootMotionVelocity(velocity);
    return velocity;
}
