/*
 * Walks an AI pawn along the held path, or straight at the goal when there is no path or the
 * movement mode rejects its shape. A new goal is stored first and leads to a search only if goal
 * or pawn has drifted far enough since the last path. A found path goes through TakeOverPath,
 * which restarts the walk at the first point. FollowPath then tests for arrival, picks the next
 * target and turns it into move input and a focal point. The walk and the path queries share
 * m_currentPathPointIndex, which GetNextMoveTarget moves on.
 */
#include "AI/Pathfinding/QAIPathFollowerComponent.h"
#include "Core/Stats/FrameParts.h"

#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pathfinding/QRecastNavMesh.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Sensors/QAISensorVisionComponent.h"
#include "Components/BoxComponent.h"
#include "Components/CapsuleComponent.h"
#include "CoreUObject/NestedEnum.h"
#include "CoreUObject/UObjectGlobals.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Pawn/Component/QMovementComp_CharacterAI.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQAIPathFollowerComponent, "/Script/RKGame", CLASS_None)
IMPLEMENT_ENUM(QE_FollowPathResult, "/Script/RKGame", QAIFPR_FollowingPath, QAIFPR_GoalReached, QAIFPR_Stuck)
IMPLEMENT_NESTED_ENUM(UQAIPathFollowerComponent, EQStuck, NoReaction, ResetEvent, StuckEvent)

namespace
{
float FollowerHorizontalDistSquared(const FVector& a, const FVector& b) { return FVector::DistSquared2D(a, b); }
}

void UQAIPathFollowerComponent::DeclareReflection(FClassBuilder& c)
{
    using T = UQAIPathFollowerComponent;
    c.Property("m_pathNodeReached", &T::m_pathNodeReached, CPF_Edit);
    c.Property("m_goalReached", &T::m_goalReached, CPF_Edit);
    c.Property("m_repathDistance", &T::m_repathDistance, CPF_Edit);
    c.Property("m_stuckMinVelocity", &T::m_stuckMinVelocity, CPF_Edit);
    c.Property("m_stuckTimeOut", &T::m_stuckTimeOut, CPF_Edit);
    c.Property("m_maxTooSimplePath", &T::m_maxTooSimplePath, CPF_Edit);
    c.Property("m_stuckTimeOutRoaming", &T::m_stuckTimeOutRoaming, CPF_Edit);
    c.Property("m_isDumbMovementAllowed", &T::m_isDumbMovementAllowed, CPF_Edit);
    c.Property("m_maxPathComplexity", &T::m_maxPathComplexity, CPF_Edit);
    c.Property("m_minDirectPathDist", &T::m_minDirectPathDist, CPF_Edit);
    c.Property("m_forcePathfinding", &T::m_forcePathfinding);
    c.Property("m_stuckTime", &T::m_stuckTime);
    c.Property("m_checkVisiblityZHeightRange", &T::m_checkVisiblityZHeightRange, CPF_Edit);
    c.Property("m_characterMovement", &T::m_characterMovement, CPF_Transient);
    c.Property("m_checkVisibilityToTargetRange", &T::m_checkVisibilityToTargetRange, CPF_Edit);
    c.Property("m_dumbMovementMode", &T::m_dumbMovementMode, CPF_Transient);
    c.Property("m_stuckReaction", &T::m_stuckReaction, CPF_Edit | CPF_BlueprintVisible);
}

// ---------------------------------------------------------------------------------------------
// goals

bool UQAIPathFollowerComponent::ShouldRepath() const
{
    // A pending query is waited for, not replaced.
    if (HasValidQueryID()) return false;
    const APawn* pawn = m_owningController ? m_owningController->GetPawn() : nullptr;
    const FVector location = pawn ? pawn->GetActorLocation() : FVector::ZeroVector;
    const FVector& goal = m_goalLocation;
    // Goal and pawn are compared with the ends of the last path taken over, Y for height and X for
    // horizontal distance. With m_repathDistance (100, 50), a goal moved 60 sideways keeps the
    // path and one raised by 50 does not. A failed search leaves those ends alone, so the next
    // call asks again.
    if (FMath::Abs(goal.Z - m_pathGoalLocation.Z) >= m_repathDistance.Y) return true;
    const float repathSquared = m_repathDistance.X * m_repathDistance.X;
    if (FollowerHorizontalDistSquared(goal, m_pathGoalLocation) >= repathSquared) return true;
    if (FMath::Abs(location.Z - m_pathStartLocation.Z) >= m_repathDistance.Y) return true;
    return FollowerHorizontalDistSquared(location, m_pathStartLocation) >= repathSquared;
}

// The goal is stored before the drift test because ShouldRepath reads m_goalLocation. When no new
// path is needed the held one stays, while direct movement heads for the new m_goal at once. A
// synchronous search hands its path to OnPathFound here; an asynchronous one comes back through
// OnPathQueryFinished.
void UQAIPathFollowerComponent::ChangeGoalLocation(const FVector& goal, bool forcePathfinding, bool allowPartial)
{
    m_goal = goal;
    m_goalLocation = goal;
    m_forcePathfinding = forcePathfinding;
    m_allowPartialPath = allowPartial;
    if (!ShouldRepath()) return;
    const APawn* pawn = m_owningController ? m_owningController->GetPawn() : nullptr;
    if (!pawn) return;
    // a failed plan keeps the held path
    if (FindPath(pawn->GetActorLocation(), goal, allowPartial) && !m_useAsyncPathFinding) OnPathFound(this, false);
}

// Works like ChangeGoalLocation, with the actor's root as a first goal for the drift test. After a
// successful synchronous search OnPathFound replaces it with the end the path finder holds.
// Without an actor or a root the first goal is the origin.
void UQAIPathFollowerComponent::ChangeGoalActor(AActor* actor, bool forcePathfinding, bool allowPartial)
{
    const USceneComponent* root = actor ? actor->GetRootComponent() : nullptr;
    m_goal = root ? root->GetComponentLocation() : FVector::ZeroVector;
    m_goalLocation = m_goal;
    m_forcePathfinding = forcePathfinding;
    m_allowPartialPath = allowPartial;
    if (!ShouldRepath()) return;
    if (FindPathToActor(actor, allowPartial) && !m_useAsyncPathFinding) OnPathFound(this, false);
}

// Goes through ShouldRepath like a new goal, so it does not force a search. An actor goal is
// repeated as the last stored location, not as the actor.
void UQAIPathFollowerComponent::Repath()
{
    ChangeGoalLocation(m_goal, m_forcePathfinding, m_allowPartialPath);
}

// pathFinder may be this component or another one; its ends are copied along with its path so that
// goal, start and path belong together.
void UQAIPathFollowerComponent::OnPathFound(UQAIPathFinderComponent* pathFinder, bool updateDebugData)
{
    check(pathFinder);
    m_goal = pathFinder->GetGoalLocation();
    m_goalLocation = pathFinder->GetGoalLocation();
    m_startLocation = pathFinder->GetStartLocation();
    TakeOverPath(pathFinder->GetPath(), pathFinder->GetGoalLocation(), pathFinder->GetStartLocation());
    // More than debug data: GetNextMoveTarget can advance the path point and switch between direct
    // and path movement.
    if (updateDebugData)
    {
        if (const AQPawnAI* pawn = m_owningController ? m_owningController->GetPawnAI() : nullptr) GetNextMoveTarget(pawn);
    }
}

void UQAIPathFollowerComponent::OnPathQueryFinished(uint32 queryId, ENavigationQueryResult::Type result, FNavPathSharedPtr path)
{
    if (queryId != m_queryID) return;
    // only a full path is taken over
    if (result == ENavigationQueryResult::Success && path.IsValid() && path->IsValid()) TakeOverPath(path, m_goalLocation, m_startLocation);
    // Cleared after a failure too, since ShouldRepath refuses a new search while an id is set. The
    // held path then stays in use.
    m_queryID = 0;
}

// Synchronous and asynchronous searches both end here. Clearing m_queryID makes a late answer to
// an older query miss the id test. The new path must be in m_path before the volume checks, which
// judge the held path. Without a path m_dumbMovementMode keeps its last value.
void UQAIPathFollowerComponent::TakeOverPath(FNavPathSharedPtr path, const FVector& goal, const FVector& start)
{
    m_currentPathPointIndex = 0;
    m_queryID = 0;
    m_pathGoalLocation = goal;
    m_pathStartLocation = start;
    m_path = path;
    // a path that arrives late is judged against the volumes like one found at once
    m_isDumbMovementAllowed = HasPath() ? IsPathFreeOfDumbMovementVolumes() : true;
    if (HasPath()) m_dumbMovementMode = GetDumbMovementModeForPath();
}

// ---------------------------------------------------------------------------------------------
// following

QE_FollowPathResult UQAIPathFollowerComponent::FollowPath(float, const FVector2D& goalTolerance, QE_AIMovementMode movementMode, bool keepFocus,
                                                          bool moveDirectly)
{
    // Arrival is tested with the direct or path mode of the previous step, because
    // GetNextMoveTarget settles the mode further down. Without a pawn the answer is goal reached,
    // which ends the walk for a caller waiting on the result.
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_Navigation);
    AQPawnAI* pawn = m_owningController ? m_owningController->GetPawnAI() : nullptr;
    if (!pawn) return QAIFPR_GoalReached;
    if (HasReachedGoal(pawn, goalTolerance))
    {
        StopMovement(keepFocus);
        return QAIFPR_GoalReached;
    }
    // the pawn's stance, charging flag and speed follow the mode
    if (movementMode != QAIMVM_NoneSet) pawn->SetStance(movementMode);
    const FVector target = GetNextMoveTarget(pawn);
    const FVector location = pawn->GetActorLocation();
    if (!moveDirectly && !IsWithinSlowDownDistance(goalTolerance))
    {
        // Away from the goal the pawn moves where it faces, and the focal point turns it towards
        // the target, so its course bends round as it turns.
        ApplyMoveInput(pawn->GetActorForwardVector(), target, keepFocus);
    }
    else
    {
        // Close in, it moves straight at the target whichever way it faces. The focal point lies a
        // hundred times as far along the same line, 5000 ahead for a target 50 away, so the pawn
        // does not walk onto it before the next call.
        ApplyMoveInput(target - location, location + (target - location) * 100.0f, keepFocus);
    }
    return QAIFPR_FollowingPath;
}

bool UQAIPathFollowerComponent::HasReachedGoal(const AQPawnAI* pawn, const FVector2D& goalTolerance) const
{
    if (!pawn) return false;
    // Each tolerance falls back by itself: (80, 0) uses a radius of 80 and takes the height from
    // m_goalReached.Y.
    const float radius = goalTolerance.X > 0.0f ? goalTolerance.X : m_goalReached.X;
    const float height = goalTolerance.Y > 0.0f ? goalTolerance.Y : m_goalReached.Y;
    const FVector goal = GetPathGoal();
    const FVector location = pawn->GetActorLocation();
    if (FMath::Abs(location.Z - goal.Z) < height && FollowerHorizontalDistSquared(location, goal) < radius * radius) return true;
    // in combat, a target seen close by across a height difference counts as reached
    if (pawn->m_stance == QAIS_InCombat && m_owningController)
    {
        const UQAIBehaviorComponent* behavior = m_owningController->GetBehaviorComponent();
        AActor* target = behavior ? behavior->GetBlackboard().GetEntry(QAIBBE_Target).m_actor.Get() : nullptr;
        UQAISensorVisionComponent* vision = m_owningController->m_sensorVisionComponent;
        if (target && vision)
        {
            const FVector targetLocation = target->GetActorLocation();
            // The vision check comes last, so it runs only for a target that is near horizontally
            // and far enough above or below.
            if (FollowerHorizontalDistSquared(location, targetLocation) < m_checkVisibilityToTargetRange * m_checkVisibilityToTargetRange &&
                FMath::Abs(location.Z - targetLocation.Z) > m_checkVisiblityZHeightRange && vision->DoVisionCheck(target))
                return true;
        }
    }
    // Direct movement has a looser test that ignores height and the caller's tolerance: being
    // within m_goalReached.X of m_goal is enough.
    if (m_isMovingDirectly) return FollowerHorizontalDistSquared(location, m_goal) < m_goalReached.X * m_goalReached.X;
    return false;
}

// Not a plain query: it settles the mode for this step and may move the path point on. The
// controller is told only when the mode changes, after the new value is stored. PeekNextMoveTarget
// answers without these effects.
FVector UQAIPathFollowerComponent::GetNextMoveTarget(const AQPawnAI* pawn)
{
    check(pawn != nullptr);
    const bool direct = ShouldMoveDirectly();
    if (direct != m_isMovingDirectly)
    {
        m_isMovingDirectly = direct;
        if (m_owningController) m_owningController->UpdateComponentActivation();
    }
    if (m_isMovingDirectly) return m_goal;
    return AdvanceAlongPath(pawn->GetActorLocation(), m_pathNodeReached);
}

// Works the mode out afresh instead of reading m_isMovingDirectly, and counts with a local index,
// so the walk is left as it was.
FVector UQAIPathFollowerComponent::PeekNextMoveTarget(const AQPawnAI* pawn) const
{
    if (!pawn || ShouldMoveDirectly()) return m_goal;
    if (!HasPath()) return m_goal;
    // the points the pawn already stands at are passed over; the timed look-ahead is left to the walk
    const TArray<FNavPathPoint>& points = m_path->PathPoints;
    const FVector location = pawn->GetActorLocation();
    for (int32 index = m_currentPathPointIndex; points.IsValidIndex(index); ++index)
    {
        if (!IsPathPointReachedAt(index, location, m_pathNodeReached)) return points[index].Location;
    }
    return m_path->IsValid() ? m_path->GetEndLocation() : FVector::ZeroVector;
}

bool UQAIPathFollowerComponent::IsPathPointReachedAt(int32 index, const FVector& pawnLocation, const FVector2D& reach) const
{
    const AQPawnAI* pawn = m_owningController ? m_owningController->GetPawnAI() : nullptr;
    if (!HasPath() || !pawn) return false;
    // The first point is where the path began, so it counts as reached wherever the pawn stands.
    if (index < 1) return true;
    const TArray<FNavPathPoint>& points = m_path->PathPoints;
    if (!points.IsValidIndex(index)) return false;
    const FVector& point = points[index].Location;
    const float halfHeight = pawn->GetCapsuleComponent() ? pawn->GetCapsuleComponent()->GetScaledCapsuleHalfHeight() : 0.0f;
    // Path points lie at foot level, the actor's location at the middle of the capsule. For a
    // point at Z 100 and a half height of 90, a pawn at Z 195 is 5 off in height, not 95.
    return FMath::Abs(pawnLocation.Z - (point.Z + halfHeight)) < reach.Y && FollowerHorizontalDistSquared(pawnLocation, point) < reach.X * reach.X;
}

// Forced pathfinding and FQSVT_NoDumbMovement win even over a missing path; AdvanceAlongPath then
// falls back to m_goal. Otherwise the mode decides which shape of path is dropped: one that winds
// too much, one that is nearly straight on its last leg, or either.
bool UQAIPathFollowerComponent::ShouldMoveDirectly() const
{
    if (m_forcePathfinding || m_dumbMovementMode == FQSVT_NoDumbMovement) return false;
    if (!HasPath()) return true;
    switch (m_dumbMovementMode)
    {
    case FQSVT_ComplexDumbMovement: return GetPathComplexity() > m_maxPathComplexity;
    case FQSVT_SimpleOrComplexDumbMovement: return IsPathTooSimple(*m_path) || GetPathComplexity() > m_maxPathComplexity;
    default: return IsPathTooSimple(*m_path);
    }
}

// Remaining length of the path over the straight distance to the goal, about 1 for a straight
// walk. With legs of 400 and 500 left and the goal 300 away it gives 900 / 300 = 3.
// m_minDirectPathDist is a floor for the divisor: with a floor of 100, a straight rest of 10 gives
// 0.1 instead of 1. No path or no pawn gives 0.
float UQAIPathFollowerComponent::GetPathComplexity() const
{
    const APawn* pawn = m_owningController ? m_owningController->GetPawn() : nullptr;
    if (!HasPath() || !pawn) return 0.0f;
    const TArray<FNavPathPoint>& points = m_path->PathPoints;
    FVector previous = pawn->GetActorLocation();
    float length = 0.0f;
    for (int32 i = FMath::Max(m_currentPathPointIndex, 0); i < points.Num(); ++i)
    {
        length += FVector::Dist(previous, points[i].Location);
        previous = points[i].Location;
    }
    return length / FMath::Max(m_minDirectPathDist, FVector::Dist(pawn->GetActorLocation(), GetPathGoal()));
}

// Can hold only once the walk is on the last point or past it: with 3 points, index 2 qualifies
// and index 1 does not.
bool UQAIPathFollowerComponent::IsPathTooSimple(const FNavMeshPath& path) const
{
    return m_currentPathPointIndex + 1 >= path.PathPoints.Num() && GetPathComplexity() < m_maxTooSimplePath;
}

// While moving directly the goal is m_goal, not the path's end. The two differ when the goal has
// drifted by less than the repath distance or the path is partial.
FVector UQAIPathFollowerComponent::GetPathGoal() const
{
    if (!HasPath() || m_isMovingDirectly) return m_goal;
    return m_path->IsValid() ? m_path->GetEndLocation() : FVector::ZeroVector;
}

// Passes over reached points until one is left to walk to. On a fresh path the index is 0, point 0
// counts as reached, and point 1 is returned if the pawn is not there yet. Past the last point the
// index stays out of range and the path's end is the target until a new path resets it.
FVector UQAIPathFollowerComponent::AdvanceAlongPath(const FVector& pawnLocation, const FVector2D& reach)
{
    if (!HasPath()) return m_goal;
    const TArray<FNavPathPoint>& points = m_path->PathPoints;
    while (points.IsValidIndex(m_currentPathPointIndex))
    {
        if (!HasReachedPathPoint(pawnLocation, reach)) return points[m_currentPathPointIndex].Location;
        ++m_currentPathPointIndex;
        if (points.IsValidIndex(m_currentPathPointIndex) && !HasReachedPathPoint(pawnLocation, reach)) return points[m_currentPathPointIndex].Location;
    }
    return m_path->IsValid() ? m_path->GetEndLocation() : FVector::ZeroVector;
}

// A point counts as reached by distance, or when a ray shows that the pawn can go straight to the
// one after it.
bool UQAIPathFollowerComponent::HasReachedPathPoint(const FVector& pawnLocation, const FVector2D& reach)
{
    const AQPawnAI* pawn = m_owningController ? m_owningController->GetPawnAI() : nullptr;
    if (!HasPath() || !pawn) return false;
    if (IsPathPointReachedAt(m_currentPathPointIndex, pawnLocation, reach)) return true;
    const TArray<FNavPathPoint>& points = m_path->PathPoints;
    if (!points.IsValidIndex(m_currentPathPointIndex)) return false;

    const UWorld* world = GetWorld();
    const float now = world ? world->GetTimeSeconds() : 0.0f;
    // The last point has none after it and must be reached by distance. A clear ray does not
    // restart the interval, so one call may pass several points over open ground; a blocked one
    // puts off the next try by m_skipAheadCheckInterval.
    if (now - m_lastSkipAheadCheckTime < m_skipAheadCheckInterval || !points.IsValidIndex(m_currentPathPointIndex + 1)) return false;
    const AQRecastNavMesh* navMesh = GetNavMesh();
    if (navMesh)
    {
        FVector next = points[m_currentPathPointIndex + 1].Location;
        next.Z = pawnLocation.Z;
        FVector hit;
        // The ray gets the pawn's own filter with its path flags excluded. The mesh's default
        // filter could open a shortcut over hazard polygons that the path goes round.
        if (!navMesh->Raycast(pawnLocation, next, hit, GetDefaultOwnerQueryFilter(pawn, false), pawn)) return true;
    }
    m_lastSkipAheadCheckTime = now;
    return false;
}

bool UQAIPathFollowerComponent::IsWithinSlowDownDistance(const FVector2D& goalTolerance) const
{
    const APawn* pawn = m_owningController ? m_owningController->GetPawn() : nullptr;
    if (!pawn || !HasPath()) return false;
    FVector goal = GetPathGoal();
    const int32 index = FMath::Max(m_currentPathPointIndex, 0);
    // A nav link as the current point stands in for the goal, so FollowPath steers straight at the
    // link when near it, as it does at the end of the path.
    if (m_path->PathPoints.IsValidIndex(index) && m_path->PathPoints[index].bIsNavLink) goal = m_path->PathPoints[index].Location;
    const float radius = goalTolerance.X > 0.0f ? goalTolerance.X : m_goalReached.X;
    const FQS_CharacterDataTableRow* row = m_owningController->GetCharacterData();
    const float slowDown = row ? row->m_slowDownDistance : 0.0f;
    return FollowerHorizontalDistSquared(pawn->GetActorLocation(), goal) - radius < slowDown * slowDown;
}

// Only the direction of the vector counts: it is normalised and scaled to full speed, so a target
// 5 away is approached as fast as one 500 away. A zero vector asks for no movement. An inactive
// component changes neither movement nor focus.
void UQAIPathFollowerComponent::ApplyMoveInput(const FVector& direction, const FVector& focusPoint, bool keepFocus)
{
    if (!IsActive() || !m_owningController) return;
    if (AQPawnAI* pawn = m_owningController->GetPawnAI())
    {
        if (UCharacterMovementComponent* movement = pawn->GetCharacterMovement())
        {
            movement->RequestDirectMove(direction.GetSafeNormal() * movement->GetMaxSpeed(), false);
        }
    }
    if (!keepFocus) m_owningController->SetFocalPoint(focusPoint, EAIFocusPriority::Move);
}

// ---------------------------------------------------------------------------------------------
// stuck

void UQAIPathFollowerComponent::NotifyStuck()
{
    // NoReaction falls into the default case, which logs a warning and triggers nothing. Without a
    // behavior component not even the warning appears.
    UQAIBehaviorComponent* behavior = m_owningController ? m_owningController->GetBehaviorComponent() : nullptr;
    if (!behavior) return;
    switch (m_stuckReaction)
    {
    case ResetEvent: behavior->TriggerBehaviorEvent(QAIBHE_Reset); break;
    case StuckEvent: behavior->TriggerBehaviorEvent(QAIBHE_Stuck); break;
    default:
        UE_LOG(LogQAI, Warning, "AI %s is getting notified about getting stuck, but no stuck reaciton is set up.", *m_owningController->GetName());
        break;
    }
}

FString UQAIPathFollowerComponent::GetStuckReactionName() const
{
    // Found by its full nested name, so renaming the class or the enum without this string ends in
    // the fallback text.
    const UEnum* stuck = FindEnumByPath("RKGame.QAIPathFollowerComponent.EQStuck");
    if (!stuck) return "Enum not retrieveable";
    return stuck->GetNameStringByValue(static_cast<int64>(m_stuckReaction));
}

// ---------------------------------------------------------------------------------------------
// the path for other components

FVector UQAIPathFollowerComponent::GetPathEnd() const
{
    // The origin stands for no path, so a caller must ask HasPath before using the result as a
    // place. GetPathGoal falls back to m_goal instead.
    return HasPath() && m_path->IsValid() ? m_path->GetEndLocation() : FVector::ZeroVector;
}

bool UQAIPathFollowerComponent::GetIsPathPartial() const
{
    return HasPath() && m_path->IsPartial();
}

// False once the walk has gone past the last point, with outPoint left untouched.
bool UQAIPathFollowerComponent::GetCurrentPathPoint(FNavPathPoint& outPoint) const
{
    if (!HasPath() || !m_path->PathPoints.IsValidIndex(m_currentPathPointIndex)) return false;
    outPoint = m_path->PathPoints[m_currentPathPointIndex];
    return true;
}

// count is the number of points kept from the front: 2 of 5 leaves points 0 and 1. The full number
// is refused like anything above it, while 0 empties the list. The path is shared, so other
// holders see the cut. m_currentPathPointIndex is not changed; if it now lies beyond the list,
// AdvanceAlongPath heads for the path's end.
void UQAIPathFollowerComponent::ReducePathPoints(int32 count)
{
    if (!HasPath()) return;
    TArray<FNavPathPoint>& points = m_path->PathPoints;
    if (count < 0 || count >= points.Num())
    {
        UE_LOG(LogQAI, Error, "Sent a negative or too high value for removal to removal of path points. Value: %d", count);
        return;
    }
    points.SetNum(count);
}

// The point nearest to the actor among those with a clear line to it from the pawn's eye height,
// or -1 when there is none. A path of one point gives 0 without a sight test.
int32 UQAIPathFollowerComponent::CalcClosestPathPointIndex(const AActor* actor) const
{
    const AQPawnAI* pawn = m_owningController ? m_owningController->GetPawnAI() : nullptr;
    const UWorld* world = GetWorld();
    if (!actor || !HasPath() || !pawn || !world) return -1;
    const TArray<FNavPathPoint>& points = m_path->PathPoints;
    if (points.Num() == 1) return 0;
    const FVector target = actor->GetActorLocation();
    const FVector eye(0.0f, 0.0f, pawn->BaseEyeHeight);
    int32 best = -1;
    float bestDistance = 0.0f;
    for (int32 i = 0; i < points.Num(); ++i)
    {
        const float distance = FVector::DistSquared(points[i].Location, target);
        // Distance first, so a trace is spent only on a point that would beat the best so far. At
        // equal distances the earlier point stays.
        if (best != -1 && distance >= bestDistance) continue;
        FCollisionQueryParams params(FName("LineOfSight"), false, pawn);
        FHitResult hit;
        // A hit on the actor itself means that it is in view.
        if (world->LineTraceSingleByChannel(hit, points[i].Location + eye, target, ECC_Visibility, params) && hit.GetActor() != actor) continue;
        best = i;
        bestDistance = distance;
    }
    return best;
}

// Peeks at the target so that asking does not advance the path. The result is cut to acceleration
// times seconds: 2000 and 0.05 allow 100, so a target 300 away gives 100 towards it and one 60
// away gives the full 60. Without a movement component the limit is 0 and so is the result.
FVector UQAIPathFollowerComponent::GetClampedMoveDelta(float seconds) const
{
    const AQPawnAI* pawn = m_owningController ? m_owningController->GetPawnAI() : nullptr;
    if (!pawn) return FVector::ZeroVector;
    const FVector delta = PeekNextMoveTarget(pawn) - pawn->GetActorLocation();
    const UCharacterMovementComponent* movement = pawn->GetCharacterMovement();
    const float limit = movement ? movement->GetMaxAcceleration() * seconds : 0.0f;
    return delta.SizeSquared() > limit * limit ? delta.GetSafeNormal() * limit : delta;
}

bool UQAIPathFollowerComponent::IsNearNavLinkOnPath(float maxDistance) const
{
    const APawn* pawn = m_owningController ? m_owningController->GetPawn() : nullptr;
    if (!HasPath() || !pawn) return false;
    const TArray<FNavPathPoint>& points = m_path->PathPoints;
    // The window runs from one point behind to two ahead, so a link just passed still counts: at
    // index 4 of 10 points it covers 3 to 6.
    const int32 last = FMath::Min(m_currentPathPointIndex + 3, points.Num());
    for (int32 i = FMath::Max(m_currentPathPointIndex - 1, 0); i < last; ++i)
    {
        if (points[i].bIsNavLink && FVector::Dist2D(points[i].Location, pawn->GetActorLocation()) <= maxDistance) return true;
    }
    return false;
}

bool UQAIPathFollowerComponent::PathBoxIntersectTest(const UBoxComponent* box) const
{
    DECLARE_SCOPE_CYCLE_COUNTER("AI Path Follow Comp - PathBoxIntersectTest ", QSTAT_QAI_PathBoxIntersectTest, STATGROUP_QAI);
    if (!box || !HasPath() || !m_path->IsValid()) return false;
    const FTransform& transform = box->GetComponentTransform();
    // Segments are taken into the box's own space, where a turned box is axis-aligned. The inverse
    // transform also removes the scale, hence the unscaled extent; a scaled one would count the
    // scale twice.
    const FVector extent = box->GetUnscaledBoxExtent();
    const FBox local(-extent, extent);
    const TArray<FNavPathPoint>& points = m_path->PathPoints;
    // A segment needs two points, so a path of a single point meets no box.
    for (int32 i = 1; i < points.Num(); ++i)
    {
        const FVector a = transform.InverseTransformPosition(points[i - 1].Location);
        const FVector b = transform.InverseTransformPosition(points[i].Location);
        if (FMath::LineBoxIntersection(local, a, b, b - a)) return true;
    }
    return false;
}

bool UQAIPathFollowerComponent::IsOnPath(float tolerance) const
{
    if (!HasPath() || !m_path->IsValid()) return false;
    const AQPawnAI* pawn = m_owningController ? m_owningController->GetPawnAI() : nullptr;
    if (!pawn) return false;
    // the path lies on the mesh: measured from the feet
    const float halfHeight = pawn->GetCapsuleComponent() ? pawn->GetCapsuleComponent()->GetScaledCapsuleHalfHeight() : 0.0f;
    const FVector at = pawn->GetActorLocation() - FVector(0.0f, 0.0f, halfHeight);
    const TArray<FNavPathPoint>& points = m_path->PathPoints;
    if (points.Num() == 1) return FVector::Dist(at, points[0].Location) <= tolerance;
    // Segments already walked count too, so a pawn back on an earlier stretch is still on the
    // path.
    for (int32 i = 1; i < points.Num(); ++i)
        if (FMath::PointDistToSegment(at, points[i - 1].Location, points[i].Location) <= tolerance) return true;
    return false;
}
