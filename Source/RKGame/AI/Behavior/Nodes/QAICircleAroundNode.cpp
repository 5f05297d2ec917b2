/*
 * Walks the agent in legs around a target, each leg planned as a path query and then followed.
 * EvaluateForExecution takes the target from the blackboard on its first update, has
 * TryStartCircling plan a leg, and polls the query until a path is found or refused. Execute then
 * follows that leg, and calls TryStartCircling again whenever a leg ends, so m_target stays fixed
 * for the action while m_goalLocation changes with each leg. Both phases share one goto procedure,
 * which BindToController ties to the controller.
 */
#include "AI/Behavior/Nodes/QAICircleAroundNode.h"

#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Behavior/System/QAIActiveBehaviorNode.h"
#include "AI/Behavior/System/QAIBehaviorBuilders.h"
#include "AI/Components/QAIFleeOrMeleeComponent.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "Core/Math/RotationMatrix.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"

const QAINodeType QAICircleAroundNode::s_type = {"QAICircleAroundNode", &QAIProceduralActionNode::s_type};

QAICircleAroundNode* QAIBuildCircleAround(QAINode* anchor, const char* nodeName)
{
    return QAIBuildNode<QAICircleAroundNode>(anchor, nodeName);
}

void QAICircleAroundNode::BindToController(AQAIController* controller)
{
    QAIProceduralActionNode::BindToController(controller);
    m_gotoProcedure.Bind(controller);
    // A null controller clears the component, and the node then circles without asking for
    // permission.
    m_fleeOrMeleeComponent = controller ? controller->GetFleeOrMeleeComponent() : nullptr;
}

FString QAICircleAroundNode::GetDebugName() const
{
    return FString::Printf("%s (%i)", "Circle and attack", m_id);
}

QAIProcedure* QAICircleAroundNode::GetProcedure(int32 index) const
{
    if (index == 0) return const_cast<QAIGotoProcedure*>(&m_gotoProcedure);
    ensureMsgf(false, "false");
    return nullptr;
}

bool QAICircleAroundNode::IsSameAction(const QAIActionNode* activeAction) const
{
    const AQAIController* controller = GetController();
    // The same node with a different target counts as a new action, so a change of the
    // controller's target is not mistaken for the walk in progress.
    return activeAction == this && controller && m_target.Get() == controller->GetCurrentTargetActor();
}

// The 0 returned without a pawn lies outside the default band of 100 to 500, so Execute does not
// hold a pause on it.
float QAICircleAroundNode::GetDistanceToTarget() const
{
    const AActor* target = m_target.Get();
    const AQPawn* targetPawn = target ? target->GetQPawn() : nullptr;
    const AQAIController* controller = GetController();
    const APawn* pawn = controller ? controller->GetPawn() : nullptr;
    return targetPawn && pawn ? FVector::Dist(targetPawn->GetActorLocation(), pawn->GetActorLocation()) : 0.0f;
}

// The direction from agent to target is turned by the angle and laid off from the target, so angle
// 0 lies straight behind it. With the default distances, an agent at (0,0,0), a target at
// (1000,0,0) and angle 90, the direction (1,0,0) turns to (0,1,0) and the goal is (1000,300,0).
// The axis is the up vector of the line between them, so the turn follows a slope.
bool QAICircleAroundNode::ComputeCirclePosition(float angle)
{
    const AActor* target = m_target.Get();
    // players are circled as much as other agents: the target stands for its game pawn
    const AQPawn* targetPawn = target ? target->GetQPawn() : nullptr;
    const AQAIController* controller = GetController();
    const APawn* pawn = controller ? controller->GetPawn() : nullptr;
    if (!targetPawn || !pawn) return false;
    const FVector targetLocation = targetPawn->GetActorLocation();
    FVector dir = targetLocation - pawn->GetActorLocation();
    // With both pawns at one spot there is no direction to turn: the vector stays near zero, its
    // safe normal is zero, and the goal is the target's own location.
    if (dir.SizeSquared() > 1e-8f) dir = dir.GetSafeNormal();
    const FVector up = FRotationMatrix(dir.Rotation()).GetUnitAxis(EAxis::Z);
    const FVector turned = dir.RotateAngleAxis(angle, up).GetSafeNormal();
    m_goalLocation = targetLocation + turned * (m_minDistance + m_maxDistance) * 0.5f;
    return m_gotoProcedure.FindPath(m_goalLocation);
}

bool QAICircleAroundNode::TryStartCircling()
{
    // The casts drop fractions and both ends can be drawn, so the defaults give a whole angle from
    // 15 to 90.
    float angle = static_cast<float>(FMath::RandRange(static_cast<int32>(m_minAngle), static_cast<int32>(m_maxAngle)));
    if (FMath::RandBool()) angle = -angle;
    // The mirrored side is tried only when no path query could be started for the first;
    // m_goalLocation is left at the side tried last.
    if (!ComputeCirclePosition(angle) && !ComputeCirclePosition(-angle)) return false;
    m_gotoProcedure.StartFollowing(false);
    return true;
}

QAINodeResultStatus QAICircleAroundNode::EvaluateForExecution(float deltaTime, QAIUpdateType updateType)
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Beh. Evaluate CircleAroundNode", STAT_QAIBehEvaluateCircleAroundNode, STATGROUP_Behavior);
    if (updateType == QAIUT_Aborted)
    {
        m_gotoProcedure.CancelQuery();
        return QAINRS_Aborted;
    }
    UQAIFleeOrMeleeComponent* fleeOrMelee = m_fleeOrMeleeComponent.Get();
    // Asked on every update, so permission withdrawn while the path query is pending also fails
    // the evaluation.
    if (fleeOrMelee && !fleeOrMelee->IsAllowedToCircle()) return QAINRS_Failed;
    if (updateType == QAIUT_FirstUpdate)
    {
        const QAIActiveBehaviorNode* root = GetRootBehavior();
        const UQAIBehaviorComponent* component = root ? root->m_aiBehaviorComponent : nullptr;
        AActor* actor = component ? component->GetBlackboardActor(m_targetEntry) : nullptr;
        if (!actor) return QAINRS_Failed;
        // Held from here on, so a later change of the blackboard entry does not redirect this
        // action.
        m_target = actor;
        if (!TryStartCircling())
        {
            // When neither side can be planned, the first walk heads straight for the target;
            // circling can start with the next leg.
            m_goalLocation = actor->GetActorLocation();
            return m_gotoProcedure.FindPath(m_goalLocation) ? QAINRS_Pending : QAINRS_Failed;
        }
    }
    bool found = false;
    if (!m_gotoProcedure.PollPathQuery(found)) return QAINRS_Pending;
    if (!found || !m_gotoProcedure.StartFollowing(false)) return QAINRS_Failed;
    // Reported only once a path exists and is being followed, so a failed evaluation never
    // announces circling.
    if (fleeOrMelee) fleeOrMelee->OnBeginCircling();
    // Any value not above zero means no pause, so the first leg starts at once, whatever an
    // earlier run left here.
    m_pauseTimeLeft = -3.4028235e38f;
    return QAINRS_Succeeded;
}

QAINodeResultStatus QAICircleAroundNode::Execute(float deltaTime, QAIUpdateType updateType, int32 reserved)
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Beh. Execute CircleAroundNode", STAT_QAIBehExecuteCircleAroundNode, STATGROUP_Behavior);
    if (updateType == QAIUT_Aborted)
    {
        m_gotoProcedure.Stop(false);
        return QAINRS_Aborted;
    }
    const AActor* target = m_target.Get();
    const QAIActiveBehaviorNode* root = GetRootBehavior();
    const UQAIBehaviorComponent* component = root ? root->m_aiBehaviorComponent : nullptr;
    UQAITargetListComponent* targets = component ? component->GetTargetList() : nullptr;
    const FQAITarget* record = target && targets ? targets->GetTargetByActorSearch(target) : nullptr;
    // A target missing from the target list is still circled; only a vanished actor or a record
    // that is no longer valid ends the action.
    if (!target || (record && !record->IsValidTarget()))
    {
        m_gotoProcedure.Stop(false);
        return QAINRS_Failed;
    }
    const UQAIFleeOrMeleeComponent* fleeOrMelee = m_fleeOrMeleeComponent.Get();
    if (fleeOrMelee && !fleeOrMelee->IsAllowedToCircle())
    {
        // the melee phase takes over
        m_gotoProcedure.Stop(false);
        return QAINRS_Succeeded;
    }
    const float distance = GetDistanceToTarget();
    // The pause runs down only strictly inside the band. An agent outside it moves on at once and
    // keeps the rest: with 2 seconds left at distance 600 it walks, and the 2 seconds start to
    // count when it is back below 500.
    if (m_pauseTimeLeft > 0.0f && m_minDistance < distance && distance < m_maxDistance)
    {
        m_pauseTimeLeft -= deltaTime;
        m_gotoProcedure.Stop(false);
        return QAINRS_Pending;
    }
    bool reached = false;
    if (m_gotoProcedure.FollowPath(deltaTime, static_cast<QE_AIMovementMode>(m_movementMode), &m_goalLocation, reached, nullptr, false, false, false) &&
        !reached)
        return QAINRS_Pending;
    // Reached both on arrival and when following fails. The next leg is planned before the pause,
    // which then delays its walking.
    if (TryStartCircling())
    {
        m_pauseTimeLeft = m_pauseDuration;
        return QAINRS_Pending;
    }
    m_gotoProcedure.Stop(false);
    return QAINRS_Succeeded;
}
