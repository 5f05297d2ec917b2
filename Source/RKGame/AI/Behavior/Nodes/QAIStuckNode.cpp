/*
 * Handles a stuck agent by alternating between standing in front of the obstacle and walking a
 * partial path. EvaluateForExecution sets up the stuck state and calls LookForRoute, which halts,
 * faces the blocker and picks a pose. Execute then follows the current path if there is one, tries
 * a melee attack, and at intervals lets IsNoLongerStuck search for a path again. That search
 * either ends the node or, through TryMoveShorterPath, sets m_isMoving so that the next update
 * walks. m_isMoving, m_referenceLocation and m_shorterPathGoal carry the decision from one update
 * to the next.
 */
#include "AI/Behavior/Nodes/QAIStuckNode.h"

#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Behavior/System/QAIActiveBehaviorNode.h"
#include "AI/Behavior/System/QAIBehaviorBuilders.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pathfinding/QAIPathFollowerComponent.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Sensors/QAISensorVisionComponent.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "Components/PrimitiveComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/World.h"
#include "RKGameModule.h"

namespace
{
const FName NAME_StuckHeadSocket("Head");
constexpr float StuckTargetMovedSquared = 15625.0f;  // 125 units
constexpr float StuckShorterPathKeptRange = 250.0f;
constexpr float StuckStandStillSpeed = 10.0f;
constexpr float StuckReachProbeLength = 200.0f;

UQAIBehaviorComponent* StuckBehaviorOf(const QAINode& node)
{
    const QAIActiveBehaviorNode* root = node.GetRootBehavior();
    return root ? root->m_aiBehaviorComponent : nullptr;
}

// The zero vector stands for "no valid path"; TryMoveShorterPath tests for it before accepting a
// goal.
FVector StuckPathEnd(const UQAIPathFinderComponent* pathFinder)
{
    return pathFinder && pathFinder->HasPath() && pathFinder->GetPath()->IsValid() ? pathFinder->GetPath()->GetEndLocation() : FVector::ZeroVector;
}
}  // namespace

const QAINodeType QAIStuckNode::s_type = {"QAIStuckNode", &QAIActionNode::s_type};

QAIStuckNode* QAIBuildStuck(QAINode* anchor, const char* nodeName)
{
    return QAIBuildNode<QAIStuckNode>(anchor, nodeName);
}

void QAIStuckNode::BindToController(AQAIController* controller)
{
    QAIActionNode::BindToController(controller);
    m_gotoProcedure.Bind(controller);
    m_meleeProcedure.Bind(controller);
    m_interactionProcedure.Bind(controller);
}

float QAIStuckNode::GetNow() const
{
    const AQAIController* controller = GetController();
    const UWorld* world = controller ? controller->GetWorld() : nullptr;
    return world ? world->GetTimeSeconds() : 0.0f;
}

// Not const, because asking also updates the melee procedure's attack state; a true result from it
// is read as "no attack running".
bool QAIStuckNode::IsAttackInProgress()
{
    return !m_meleeProcedure.UpdateAttackState();
}

bool QAIStuckNode::IsLineBlocked(const FVector& from, const FVector& to, const FVector& target, FHitResult& outHit) const
{
    const AQAIController* controller = m_gotoProcedure.m_controller.Get();
    UWorld* world = controller ? controller->GetWorld() : nullptr;
    if (!world) return false;
    FCollisionQueryParams params(FName("QAIStuckLineCheck"), true, controller->GetPawn());
    bool hit = world->LineTraceSingleByChannel(outHit, from, to, ECC_GameTraceChannel8, params);
    if (!hit)
    {
        params.bTraceComplex = false;
        hit = world->LineTraceSingleByChannel(outHit, from, to, ECC_GameTraceChannel8, params);
    }
    if (!hit) return false;
    const AActor* actor = outHit.GetActor();
    // The actor hit is recognised by its location, not by identity, so target has to be the target
    // actor's own location and not an aim point on it. A hit without an actor counts as blocked.
    return !actor || !actor->GetActorLocation().Equals(target, 0.0001f);
}

void QAIStuckNode::FindBlocker(const FVector& from, const FVector& targetLocation)
{
    FHitResult hit;
    // The trace stays level at the height of from: with the agent at (0, 0, 100) and the target at
    // (500, 0, 300) it ends at (500, 0, 100), so it finds what stands in the way of walking. An
    // unblocked line leaves m_blocker as it was, which keeps the blackboard's secondary target.
    if (IsLineBlocked(from, FVector(targetLocation.X, targetLocation.Y, from.Z), targetLocation, hit)) m_blocker = hit.GetActor();
}

void QAIStuckNode::FocusBlocker(const FVector& from, const FVector& targetLocation)
{
    AQAIController* controller = GetController();
    if (!controller) return;
    const AActor* blocker = m_blocker.Get();
    // The agent looks at the nearest point of the blocker's collision. When the blocker is another
    // AI pawn, is missing or has no primitive root, it looks at the target instead.
    const UPrimitiveComponent* body = blocker && !blocker->IsA<AQPawnAI>() ? Cast<UPrimitiveComponent>(blocker->GetRootComponent()) : nullptr;
    FVector nearest = targetLocation;
    if (body) body->GetDistanceToCollision(from, nearest);
    controller->SetFocalPoint(nearest, EAIFocusPriority::Gameplay);
}

void QAIStuckNode::UpdateReachStance(AQPawnAI* pawn, const FVector& targetLocation)
{
    const AQAIController* controller = GetController();
    if (!pawn || !controller || !controller->GetPathFollowerComponent()) return;
    QE_AICombatIdleStance stance = QAICIS_Idle;
    const FVector pawnLocation = pawn->GetActorLocation();
    if (IsAttackInProgress())
    {
        stance = QAICIS_Idle;
    }
    else if (targetLocation.Z - pawnLocation.Z > m_animReachHighZDistance)
    {
        stance = QAICIS_ReachHigh;
    }
    else
    {
        const USkeletalMeshComponent* mesh = pawn->GetMesh();
        const FVector head = mesh ? mesh->GetSocketLocation(NAME_StuckHeadSocket) : pawnLocation;
        const FVector end = head + pawn->GetActorForwardVector() * StuckReachProbeLength;
        FHitResult hit;
        // The probe follows the agent's facing, not the direction to the target. With the default
        // limits, a target 130 units higher has already given ReachHigh; otherwise a free line, or
        // one that hits the target itself, gives ReachEyeLevel, and a blocked one gives the idle
        // pose from 768 units on and the combat pose when closer.
        if (!IsLineBlocked(head, end, targetLocation, hit)) stance = QAICIS_ReachEyeLevel;
        else stance = FVector::Dist(pawnLocation, targetLocation) >= m_animDistanceToCombatPose ? QAICIS_ReachDefaultIdle : QAICIS_ReachDefaultCombat;
    }
    pawn->SetCombatIdleStance(stance);
}

// Stops the agent and makes it face the obstacle; the path search itself is left to a later
// IsNoLongerStuck. FindBlocker has to run before FocusBlocker, which reads m_blocker. Clearing
// m_standStillSince keeps old standing time from counting against the next walk.
void QAIStuckNode::LookForRoute(AQPawnAI* pawn, const FVector& pawnLocation, const FVector& targetLocation)
{
    m_referenceLocation = pawnLocation;
    FindBlocker(pawnLocation, targetLocation);
    FocusBlocker(pawnLocation, targetLocation);
    m_isMoving = false;
    m_gotoProcedure.Stop(true);  // the controller's move request stays
    UpdateReachStance(pawn, targetLocation);
    m_standStillSince = 0.0f;
}

// A new path search is due when the interval has passed, the target has moved 125 units since the
// last check, or the agent, while not walking a path, has shifted from its reference location. The
// last case also moves the reference, so that one shift triggers one check. A running attack holds
// all of them back.
bool QAIStuckNode::ShouldCheckIfStillStuck(const FVector& pawnLocation, const FVector& targetLocation)
{
    if (IsAttackInProgress()) return false;
    if (GetNow() - m_lastCheckTime >= m_checkIfStillStuckFrequency) return true;
    if (FVector::DistSquared(targetLocation, m_lastCheckTargetLocation) >= StuckTargetMovedSquared) return true;
    if (m_isMoving) return false;
    if (FVector::Dist(pawnLocation, m_referenceLocation) >= m_deadZoneMoveToTargetEvalRange)
    {
        m_referenceLocation = pawnLocation;
        return true;
    }
    return false;
}

bool QAIStuckNode::IsNoLongerStuck(const FVector& targetLocation, AQPawnAI* pawn, AActor* currentTarget)
{
    if (!m_gotoProcedure.FindPathToActor(currentTarget)) return false;
    m_gotoProcedure.StartFollowing(false);
    const AQAIController* controller = GetController();
    const UQAIPathFinderComponent* pathFinder = controller ? controller->GetPathFinderComponent() : nullptr;
    const FVector pathEnd = StuckPathEnd(pathFinder);
    const bool partial = pathFinder && pathFinder->HasPath() && pathFinder->GetPath()->IsPartial();
    // A found path is no proof of being free, because partial paths are allowed while the node
    // runs. With the default tolerance of 150, a complete path ending 120 units from the target
    // ends the stuck state, while one ending 200 units away is still treated as a shorter path.
    if (!partial && FVector::Dist(pathEnd, targetLocation) <= m_pathEndTolerance) return true;
    TryMoveShorterPath(pathEnd, pawn, currentTarget);
    return false;
}

void QAIStuckNode::TryMoveShorterPath(FVector pathEnd, AQPawnAI* pawn, AActor* currentTarget)
{
    AQAIController* controller = GetController();
    UQAIPathFollowerComponent* follower = controller ? controller->GetPathFollowerComponent() : nullptr;
    UQAISensorVisionComponent* vision = controller ? controller->m_sensorVisionComponent : nullptr;
    if (!follower || follower->IsExceedingMaxPathComplexity() || !vision) return;
    if (vision->DoVisionCheck(currentTarget))
    {
        const int32 closest = follower->CalcClosestPathPointIndex(currentTarget);
        if (closest == -1) return;
        // up to and including the point the target is seen from (a shorter cut could leave no path)
        if (follower->HasPath() && closest + 1 < follower->GetPath()->PathPoints.Num()) follower->ReducePathPoints(closest + 1);
        // pathEnd is read again because the cut may have moved it. With six points and closest 2,
        // points 0 to 2 remain; with closest 5 nothing is cut.
        pathEnd = StuckPathEnd(follower);
    }
    // A goal near the previous one is ignored, otherwise the agent would set off again and again
    // for the place it has just reached. With the default range of 100, a new end 60 units from
    // the last goal starts no walk.
    if (!pathEnd.IsZero() && FVector::Dist(pathEnd, m_shorterPathGoal) >= m_moveNewShorterLocRange)
    {
        m_shorterPathGoal = pathEnd;
        m_referenceLocation = pathEnd;
        m_isMoving = true;
        if (pawn) pawn->SetCombatIdleStance(QAICIS_Idle);
    }
}

// Partial-path permission returns to the value saved at the start, while the follower's stuck
// reaction is set to StuckEvent whatever it was before.
void QAIStuckNode::EndStuck(AQPawnAI* pawn)
{
    AQAIController* controller = GetController();
    if (controller) controller->ClearFocus(EAIFocusPriority::Gameplay);
    if (!pawn) return;
    pawn->SetStanceInternal(QAIS_InCombat);
    pawn->SetCombatIdleStance(QAICIS_Idle);
    m_gotoProcedure.m_allowPartialPath = m_savedAllowPartialPath;
    pawn->SetStuckStateActive(false);
    if (UQAIPathFollowerComponent* follower = controller ? controller->GetPathFollowerComponent() : nullptr)
        follower->SetStuckReaction(UQAIPathFollowerComponent::StuckEvent);
}

QAINodeResultStatus QAIStuckNode::EvaluateForExecution(float deltaTime, QAIUpdateType updateType)
{
    if (updateType == QAIUT_Aborted) return QAINRS_Aborted;
    const UQAIBehaviorComponent* component = StuckBehaviorOf(*this);
    if (!component) return QAINRS_Failed;
    AQAIController* controller = GetController();
    AQPawnAI* pawn = controller ? controller->GetPawnAI() : nullptr;
    AActor* target = component->GetBlackboardActor(m_targetEntry);
    if (!target || !pawn)
    {
        EndStuck(pawn);
        return QAINRS_Failed;
    }
    const FVector pawnLocation = pawn->GetActorLocation();
    m_target = target;
    m_isMoving = false;
    // Has to be set before LookForRoute, which replaces it just when its trace is blocked.
    m_blocker = component->GetBlackboardActor(QAIBBE_SecondaryTarget);
    m_lastCheckTime = GetNow();
    const FVector pathEnd = StuckPathEnd(controller->GetPathFinderComponent());
    // An agent already within 250 units of the path's end keeps that end as its last goal, so
    // TryMoveShorterPath does not send it there again. At 400 units the goal is zeroed and the
    // same end can be walked to.
    m_shorterPathGoal = FVector::Dist(pathEnd, pawnLocation) <= StuckShorterPathKeptRange ? pathEnd : FVector::ZeroVector;
    m_stuckLocation = pawnLocation;

    pawn->SetStuckStateActive(true);
    pawn->SetStance(QAIMVM_InCombatOutOfReach);
    LookForRoute(pawn, pawnLocation, target->GetActorLocation());
    // the node handles being stuck itself
    if (UQAIPathFollowerComponent* follower = controller->GetPathFollowerComponent()) follower->SetStuckReaction(UQAIPathFollowerComponent::NoReaction);
    m_isAttacking = false;
    m_timeLeftToSeeTarget = m_maxTimeTryToSeeTargetAgainUntilAbort;
    // Saved before the next line overwrites it; EndStuck puts it back.
    m_savedAllowPartialPath = m_gotoProcedure.m_allowPartialPath;
    m_gotoProcedure.m_allowPartialPath = true;
    return QAINRS_Succeeded;
}

QAINodeResultStatus QAIStuckNode::Execute(float deltaTime, QAIUpdateType updateType, int32 reserved)
{
    AQAIController* controller = GetController();
    AQPawnAI* pawn = controller ? controller->GetPawnAI() : nullptr;
    if (updateType == QAIUT_Aborted)
    {
        EndStuck(pawn);
        return QAINRS_Aborted;
    }
    if (!pawn)
    {
        EndStuck(pawn);
        return QAINRS_Failed;
    }
    const UQAIBehaviorComponent* component = StuckBehaviorOf(*this);
    AActor* target = m_target.Get();
    if (!component || !target || target != component->GetBlackboardActor(QAIBBE_Target))
    {
        EndStuck(pawn);
        return QAINRS_Failed;
    }
    FQAITarget* record = component->GetTargetByActor(target);
    // A target without a record is tolerated: the fight goes on, but the countdown below, which
    // needs the record, does not run.
    if (record && !record->IsValidTarget())
    {
        EndStuck(pawn);
        return QAINRS_Failed;
    }
    if (m_interactionProcedure.ShouldFindNewInteraction()) m_interactionProcedure.CheckForInteractions();

    const float now = GetNow();
    const FVector pawnLocation = pawn->GetActorLocation();
    const FVector targetLocation = target->GetActorLocation();
    if (m_isMoving)
    {
        bool reached = false;
        // A failed walk and a finished one are treated alike: the agent stops and faces the
        // obstacle again until a check finds another goal.
        if (!m_gotoProcedure.FollowPath(deltaTime, static_cast<QE_AIMovementMode>(m_movementMode), nullptr, reached, target, false, false, false) || reached)
        {
            LookForRoute(pawn, pawnLocation, targetLocation);
        }
        else
        {
            const FVector velocity = pawn->GetVelocity();
            // Each axis is compared on its own, so a velocity of (9, 9, 0) counts as standing
            // although its length is about 12.7. With the default 0.75 s, an agent standing since
            // 10.0 gives up the walk at 10.8.
            if (FMath::Abs(velocity.X) >= StuckStandStillSpeed || FMath::Abs(velocity.Y) >= StuckStandStillSpeed || FMath::Abs(velocity.Z) >= StuckStandStillSpeed)
            {
                m_standStillSince = 0.0f;
            }
            else if (m_standStillSince == 0.0f)
            {
                m_standStillSince = now;
            }
            else if (now - m_standStillSince > m_maxStandStillTime)
            {
                LookForRoute(pawn, pawnLocation, targetLocation);
            }
        }
    }
    else if (m_maxTimeTryToSeeTargetAgainUntilAbort > 0.0f && record)
    {
        // The countdown runs while the agent is not walking. m_needsInvestigation refills it; a
        // target nearer than m_minRangeNeedToSeeTarget merely pauses it. If it runs out during an
        // attack, the node waits for the attack to finish before giving up.
        if (record->m_needsInvestigation)
        {
            m_timeLeftToSeeTarget = m_maxTimeTryToSeeTargetAgainUntilAbort;
        }
        else if (FVector::Dist2D(pawnLocation, targetLocation) >= m_minRangeNeedToSeeTarget)
        {
            m_timeLeftToSeeTarget -= deltaTime;
            if (m_timeLeftToSeeTarget < 0.0f && !IsAttackInProgress())
            {
                record->Reset();  // the agent forgets the target
                EndStuck(pawn);
                return QAINRS_Failed;
            }
        }
    }

    if (!IsAttackInProgress())
    {
        FName attackName;
        // An attack needs the agent to face the target, but LookForRoute may have turned it to the
        // blocker. In that case this update just moves the focus to the target, and a later one
        // can start the attack.
        if (m_meleeProcedure.GetAttackType(target, attackName, QAIAC_Stuck))
        {
            if (m_meleeProcedure.IsFacingTarget(target, m_meleeFacingCos))
            {
                m_gotoProcedure.Stop(false);
                m_isMoving = false;
                m_isAttacking = m_meleeProcedure.StartAttack(target, attackName, false);
            }
            else
            {
                controller->SetFocalPoint(targetLocation, EAIFocusPriority::Gameplay);
            }
        }
    }
    // m_isAttacking outlasts the attack until this test, so the reach pose is chosen again once
    // when the attack ends; during the attack UpdateReachStance would give the idle stance.
    if (m_isAttacking && !IsAttackInProgress())
    {
        UpdateReachStance(pawn, targetLocation);
        m_isAttacking = false;
    }
    if (ShouldCheckIfStillStuck(pawnLocation, targetLocation))
    {
        // Recorded before the search, so a failed one also waits for the next interval or target
        // movement instead of repeating on the following update.
        m_lastCheckTime = now;
        m_lastCheckTargetLocation = targetLocation;
        if (IsNoLongerStuck(targetLocation, pawn, target))
        {
            EndStuck(pawn);
            return QAINRS_Succeeded;
        }
    }
    return QAINRS_Pending;
}
