/*
 * Moves an AI pawn along a path by driving its controller's path finder and path follower. A
 * search is started with a location or an actor, polled until the query is over, then handed to
 * the follower, which is stepped once per update until it reaches the goal or fails. The stuck
 * time lives on the follower and the count of restart attempts lives here; starting a request,
 * starting to follow, stopping and moving fast enough again clear both.
 */
#include "AI/Behavior/System/Procedures/QAIGotoProcedure.h"

#include "AI/Controllers/QAIController.h"
#include "AI/Pathfinding/QAIPathFinderComponent.h"
#include "AI/Pathfinding/QAIPathFollowerComponent.h"
#include "AI/Pawns/QPawnAI.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "RKGameModule.h"

DEFINE_LOG_CATEGORY(LogQAIGoto);

// Looked up through m_controller on each call, so the result is null once the controller is gone
// and callers have to test it.
UQAIPathFinderComponent* QAIGotoProcedure::GetPathFinder() const
{
    const AQAIController* controller = m_controller.Get();
    return controller ? controller->GetPathFinderComponent() : nullptr;
}

UQAIPathFollowerComponent* QAIGotoProcedure::GetPathFollower() const
{
    const AQAIController* controller = m_controller.Get();
    return controller ? controller->GetPathFollowerComponent() : nullptr;
}

AQPawnAI* QAIGotoProcedure::GetPawn() const
{
    const AQAIController* controller = m_controller.Get();
    return controller ? controller->GetPawnAI() : nullptr;
}

// True only with a controller, a pawn and a path finder that holds no valid query id. The old path
// is cleared before these checks, so it is gone even when the request fails.
bool QAIGotoProcedure::PrepareRequest()
{
    UQAIPathFinderComponent* pathFinder = GetPathFinder();
    if (pathFinder)
    {
        pathFinder->ClearPath();
        pathFinder->BeginPathRequest();
    }
    // a node without its agent reports it and fails instead of taking the server down
    if (!ensureMsgf(m_controller.IsValid(), "m_controller !=NULL") || !ensureMsgf(GetPawn() != nullptr, "m_controller->GetPawn() !=NULL") ||
        !pathFinder || !ensureMsgf(!pathFinder->HasValidQueryID(), "!m_controller->GetPathFinderComponent()->HasValidQueryID()"))
    {
        return false;
    }
    if (UQAIPathFollowerComponent* pathFollower = GetPathFollower()) pathFollower->SetStuckTime(0.0f);
    m_unstuckAttempts = 0;
    return true;
}

bool QAIGotoProcedure::FindPath(const FVector& goal)
{
    if (!PrepareRequest())
    {
        m_isActive = false;
        return false;
    }
    // GetPathFinder() and GetPawn() need no test here, since PrepareRequest succeeds only when
    // both exist.
    m_isActive = GetPathFinder()->FindPath(GetPawn()->GetActorLocation(), goal, m_allowPartialPath);
    return m_isActive;
}

// Unlike FindPath, true means only that the request was prepared; whether the finder took it is
// left in m_isActive.
bool QAIGotoProcedure::FindPathToActor(AActor* actor)
{
    const bool prepared = PrepareRequest();
    UQAIPathFinderComponent* pathFinder = GetPathFinder();
    if (!prepared || !pathFinder) return false;
    if (!actor) UE_LOG(LogQAIGoto, Error, "Sent a nullptr actor towards the goto procedure when trying to find a path");
    m_isActive = pathFinder->FindPathToActor(actor, m_allowPartialPath);
    return true;
}

// False while the query is pending, with outFound left unwritten. True once it is over or there is
// no path finder, and outFound then tells whether a path exists.
bool QAIGotoProcedure::PollPathQuery(bool& outFound)
{
    m_isActive = false;
    const UQAIPathFinderComponent* pathFinder = GetPathFinder();
    if (pathFinder && pathFinder->HasValidQueryID()) return false;
    outFound = pathFinder && pathFinder->HasPath();
    return true;
}

bool QAIGotoProcedure::StartFollowing(bool playTurnAnimation)
{
    UQAIPathFollowerComponent* pathFollower = GetPathFollower();
    if (pathFollower)
    {
        pathFollower->OnPathFound(GetPathFinder(), playTurnAnimation);
        pathFollower->SetStuckTime(0.0f);
    }
    m_isActive = true;
    m_unstuckAttempts = 0;
    return true;
}

bool QAIGotoProcedure::FollowPath(float deltaTime, QE_AIMovementMode movementMode, const FVector* updatedGoal, bool& outReached, AActor* goalActor,
                                  bool forcePathfinding, bool keepFocus, bool ignoreAvoidance)
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI MoveProcedure FollowPath", STAT_QAIMoveProcedureFollowPath, STATGROUP_Behavior);
    ensureMsgf(updatedGoal == nullptr || !updatedGoal->IsZero(), "updatedGoal ==NULL || !updatedGoal->IsZero()");
    m_isActive = true;
    UQAIPathFollowerComponent* pathFollower = GetPathFollower();
    if (!pathFollower)
    {
        outReached = false;
        return false;
    }
    // Goal changes go in before the step below, so this update already follows the new goal.
    if (updatedGoal) pathFollower->ChangeGoalLocation(*updatedGoal, forcePathfinding, m_allowPartialPath);
    if (goalActor) pathFollower->ChangeGoalActor(goalActor, forcePathfinding, m_allowPartialPath);
    QE_FollowPathResult answer =
        pathFollower->FollowPath(deltaTime, FVector2D(m_acceptanceRadius, m_acceptanceHeight), movementMode, keepFocus, ignoreAvoidance);

    AQPawnAI* pawn = GetPawn();
    UCharacterMovementComponent* movement = pawn ? pawn->GetCharacterMovement() : nullptr;
    if (!movement) return false;
    movement->SetShouldIgnoreMovingWithAvoidance(ignoreAvoidance);

    if (pathFollower->GetIsAnyStuckReaction())
    {
        // Caps what one long frame can add to the stuck time: with a time-out of 3 s, a 5 s hitch
        // counts as about 1 s, so a single hitch can't exceed the time-out from zero.
        const float limitedDelta = FMath::Min(deltaTime, pathFollower->m_stuckTimeOut * 0.33333334f);
        if (IsStuck(limitedDelta, pathFollower->m_stuckTimeOut, pathFollower->m_stuckTimeOutRoaming, answer == QAIFPR_GoalReached,
                    pathFollower->GetStuckTime()))
        {
            pathFollower->NotifyStuck();
            // Replaces the follower's answer, even a reached goal, so the switch reports failure.
            answer = QAIFPR_Stuck;
        }
    }
    switch (answer)
    {
    case QAIFPR_FollowingPath: outReached = false; return true;
    case QAIFPR_GoalReached: outReached = true; return true;
    default: outReached = false; return false;
    }
}

// Adds this update to the follower's stuck time while the pawn is too slow, then judges by stance.
// Roaming compares the time alone; in combat or stuck stance, restarts are tried first; a dead
// pawn or another stance is never stuck.
bool QAIGotoProcedure::IsStuck(float deltaTime, float stuckTimeOut, float stuckTimeOutRoaming, bool goalReachedThisUpdate, float stuckTime)
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI MoveProcedure IsStuck", STAT_QAIMoveProcedureIsStuck, STATGROUP_Behavior);
    if (!IsMovingTooSlowly())
    {
        ResetStuck();
        return false;
    }
    const float slowTime = deltaTime + stuckTime;
    if (UQAIPathFollowerComponent* pathFollower = GetPathFollower()) pathFollower->SetStuckTime(slowTime);
    AQPawnAI* pawn = GetPawn();
    if (!pawn) return false;
    if (pawn->m_stance == QAIS_Roaming) return slowTime > stuckTimeOutRoaming;
    if (pawn->IsDead() || (pawn->m_stance != QAIS_InCombat && pawn->m_stance != QAIS_InStuck)) return false;
    if (slowTime <= stuckTimeOut) return false;
    // Uses up the attempts, so the next test reports stuck without trying a restart.
    if (goalReachedThisUpdate) m_unstuckAttempts = m_maxUnstuckAttempts;
    if (m_unstuckAttempts >= m_maxUnstuckAttempts)
    {
        ResetStuck();
        return true;
    }
    // The stuck time isn't cleared here, so the next slow update counts again: with a maximum of
    // 3, three updates restart the pawn and the fourth reports stuck. A blocked way sets the count
    // back to zero.
    if (pawn->IsClearAhead())
    {
        // slow with the way open: start again from rest, a few times, before calling it stuck
        ++m_unstuckAttempts;
        if (UCharacterMovementComponent* movement = pawn->GetCharacterMovement())
        {
            movement->SetAcceleration(FVector::ZeroVector);
            movement->Velocity = FVector::ZeroVector;
        }
        return false;
    }
    m_unstuckAttempts = 0;
    return false;
}

void QAIGotoProcedure::ResetStuck()
{
    if (UQAIPathFollowerComponent* pathFollower = GetPathFollower()) pathFollower->SetStuckTime(0.0f);
    m_unstuckAttempts = 0;
}

// Compares squares to save the root: with a minimum of 10, velocity (6, 7, 0) gives 85 < 100, too
// slow. Without a follower the minimum is 0, which no speed is below.
bool QAIGotoProcedure::IsMovingTooSlowly() const
{
    const AQPawnAI* pawn = GetPawn();
    if (!pawn || pawn->IsPlayingRootMotion()) return false;
    const UQAIPathFollowerComponent* pathFollower = GetPathFollower();
    const float minVelocity = pathFollower ? pathFollower->m_stuckMinVelocity : 0.0f;
    return pawn->GetVelocity().SizeSquared() < minVelocity * minVelocity;
}

// Drops the finder's path but leaves the follower alone; Stop does the reverse.
void QAIGotoProcedure::CancelQuery()
{
    if (UQAIPathFinderComponent* pathFinder = GetPathFinder()) pathFinder->ClearPath();
    m_isActive = false;
}

void QAIGotoProcedure::Stop(bool keepMovementRequest)
{
    if (UQAIPathFollowerComponent* pathFollower = m_controller.IsValid() ? GetPathFollower() : nullptr)
    {
        pathFollower->StopMovement(keepMovementRequest);
        ResetStuck();
    }
    m_isActive = false;
}

// Returns an empty pointer without a pawn or path finder, so test it before use.
FSharedNavQueryFilter QAIGotoProcedure::GetQueryFilter(bool noExclude) const
{
    const AQPawnAI* pawn = GetPawn();
    const UQAIPathFinderComponent* pathFinder = GetPathFinder();
    return pawn && pathFinder ? pathFinder->GetDefaultOwnerQueryFilter(pawn, noExclude) : FSharedNavQueryFilter();
}

void QAIGotoProcedure::MoveDirectly(const FVector& direction, float)
{
    AQPawnAI* pawn = GetPawn();
    UCharacterMovementComponent* movement = pawn ? pawn->GetCharacterMovement() : nullptr;
    if (!movement) return;
    // Only the direction counts, not its length: (3, 4, 0) with a maximum of 1000 gives (600, 800,
    // 0). A zero direction gives no acceleration.
    const FVector acceleration = direction.GetSafeNormal() * movement->GetMaxAcceleration();
    movement->SetAcceleration(acceleration);
    m_controller->SetFocalPoint(pawn->GetActorLocation() + acceleration, EAIFocusPriority::Move);
}
