/*
 * Works in two phases: evaluation searches a path to the blackboard's target over several updates,
 * and execution then throws at that target or follows the path, deciding anew on each update. The
 * phases are linked by m_target, which evaluation sets only when a path was found. The goto, throw
 * and facing procedures work through the node's controller, which InitializeTree finds and binds.
 * Execution looks the target up in the target list again on each update and fails once its record
 * is missing or invalid.
 */
#include "AI/Behavior/Nodes/QAIThrowNode.h"

#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Behavior/System/QAIActiveBehaviorNode.h"
#include "AI/Behavior/System/QAIBehaviorBuilders.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "Engine/SceneComponent.h"
#include "RKGameModule.h"

// The parent's type is linked by address, so this does not depend on the order in which statics
// are initialised.
const QAINodeType QAIThrowNode::s_type = {"QAIThrowNode", &QAIActionNode::s_type};

QAIThrowNode* QAIBuildThrow(QAINode* anchor, const char* nodeName)
{
    return QAIBuildNode<QAIThrowNode>(anchor, nodeName);
}

void QAIThrowNode::InitializeTree()
{
    const QAIActiveBehaviorNode* root = GetRootBehavior();
    const UQAIBehaviorComponent* behavior = root ? root->m_aiBehaviorComponent : nullptr;
    AQAIController* ctrl = behavior ? Cast<AQAIController>(behavior->GetOwner()) : nullptr;
    // a tree without its agent reports it; the node then fails instead of taking the server down
    if (ensureMsgf(behavior != nullptr, "behavior !=NULL")) ensureMsgf(ctrl != nullptr, "ctrl !=NULL");
    BindToController(ctrl);
    QAINode::InitializeTree();
}

void QAIThrowNode::BindToController(AQAIController* controller)
{
    QAIActionNode::BindToController(controller);
    m_throwProcedure.Bind(controller);
    m_gotoProcedure.Bind(controller);
    m_meleeProcedure.Bind(controller);
}

FString QAIThrowNode::GetDebugName() const
{
    return FString::Printf("%s (%i)", "Throw Node", m_id);
}

QAINodeResultStatus QAIThrowNode::EvaluateForExecution(float deltaTime, QAIUpdateType updateType)
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Beh. Evaluate ThrowNode", STAT_QAIBehEvaluateThrowNode, STATGROUP_Behavior);
    if (updateType == QAIUT_Aborted) return QAINRS_Aborted;
    if (updateType == QAIUT_FirstUpdate)
    {
        const QAIActiveBehaviorNode* root = GetRootBehavior();
        const UQAIBehaviorComponent* component = root ? root->m_aiBehaviorComponent : nullptr;
        // m_targetEntry starts as QAIBBE_COUNT, for which GetBlackboardActor returns null, so a
        // node whose entry was not set fails here.
        AActor* actor = component ? component->GetBlackboardActor(m_targetEntry) : nullptr;
        if (!actor) return QAINRS_Failed;
        m_pendingTarget = actor;
        return m_gotoProcedure.FindPathToActor(actor) ? QAINRS_Pending : QAINRS_Failed;
    }
    bool found = false;
    if (!m_gotoProcedure.PollPathQuery(found)) return QAINRS_Pending;
    if (!found) return QAINRS_Failed;
    m_gotoProcedure.StartFollowing(false);
    // Copied only now, so a search that is pending or fails does not change the target execution
    // uses. If the actor was destroyed during the search, the weak pointer gives null and Execute
    // fails.
    m_target = m_pendingTarget;
    return QAINRS_Succeeded;
}

QAINodeResultStatus QAIThrowNode::FailAndClearFocus()
{
    if (AQAIController* controller = GetController()) controller->ClearFocus(EAIFocusPriority::Gameplay);
    return QAINRS_Failed;
}

QAINodeResultStatus QAIThrowNode::Execute(float deltaTime, QAIUpdateType updateType, int32 reserved)
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Beh. Execute ThrowNode", STAT_QAIBehExecuteThrowNode, STATGROUP_Behavior);
    AQAIController* controller = GetController();
    if (updateType == QAIUT_Aborted)
    {
        if (controller) controller->ClearFocus(EAIFocusPriority::Gameplay);
        return QAINRS_Aborted;
    }
    const UQAIBehaviorComponent* component = controller ? controller->GetBehaviorComponent() : nullptr;
    AActor* target = m_target.Get();
    UQAITargetListComponent* targets = component ? component->GetTargetList() : nullptr;
    const FQAITarget* record = target && targets ? targets->GetTargetByActorSearch(target) : nullptr;
    AQPawnAI* pawn = controller ? controller->GetPawnAI() : nullptr;
    // A missing controller or component leaves record null, so this one test covers the whole
    // chain; controller, target and pawn are non-null below.
    if (!record || !record->IsValidTarget() || !pawn) return FailAndClearFocus();

    if (record->m_isInSight)
    {
        // turning towards the target comes first: nothing else happens until it faces it
        if (!m_meleeProcedure.IsFacingTarget(target, FMath::Cos(FMath::DegreesToRadians(m_throwFacingAngle)))) return QAINRS_Pending;
        const FVector targetLocation = target->GetActorLocation();
        const FVector pawnLocation = pawn->GetActorLocation();
        // Comparing squares avoids a square root: with the default 500, a target 400 away gives
        // 160000 < 250000 and takes the short throw, while one exactly 500 away goes on to the
        // long throw.
        if (FVector::DistSquared(targetLocation, pawnLocation) < m_shortThrowDistance * m_shortThrowDistance)
        {
            m_throwProcedure.ThrowShort(m_shortThrowWeaponName);
            return QAINRS_Pending;
        }
        // A zero velocity rules out the long throw; like a blocked line, it falls through to
        // following the path.
        const FVector velocity = m_throwProcedure.ComputeThrowVelocity(targetLocation);
        if (!velocity.IsZero())
        {
            // the first half of the flight line must be free
            const float halfDistance = 0.5f * FVector::Dist(targetLocation, pawnLocation);
            // The point lies along the launch direction, not on the straight line to the target:
            // for a target 1200 away it is 600 from the pawn, on the initial slope of the throw.
            const FVector checkPoint = pawnLocation + velocity.GetSafeNormal() * halfDistance;
            FVector hitLocation;
            if (!pawn->DoAIMeleeLineTrace(pawnLocation, checkPoint, hitLocation, target))
            {
                m_throwProcedure.ThrowLong(velocity, m_longThrowWeaponName);
                return QAINRS_Pending;
            }
        }
    }

    bool reached = false;
    if (!m_gotoProcedure.FollowPath(deltaTime, static_cast<QE_AIMovementMode>(m_movementMode), nullptr, reached, target, false, false, false))
        return QAINRS_Failed;
    if (reached) controller->SetFocus(target, EAIFocusPriority::Gameplay);
    else controller->ClearFocus(EAIFocusPriority::Gameplay);
    return QAINRS_Pending;
}
