/*
 * Searches a path to the base roaming location during evaluation and follows it during execution.
 * Reaching the goal and losing the path both end in EndReset, so targets are cleared and the pawn
 * is told the result either way. The node refuses interruption, which lets a started reset run to
 * one of these ends unless it is aborted.
 */
#include "AI/Behavior/Nodes/QAIResetNode.h"

#include "AI/Behavior/System/QAIBehaviorBuilders.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "RKGameModule.h"

const QAINodeType QAIResetNode::s_type = {"QAIResetNode", &QAIActionNode::s_type};

QAIResetNode* QAIBuildReset(QAINode* anchor, const char* nodeName)
{
    return QAIBuildNode<QAIResetNode>(anchor, nodeName);
}

void QAIResetNode::BindToController(AQAIController* controller)
{
    QAIActionNode::BindToController(controller);
    m_pawn = controller ? controller->GetPawnAI() : nullptr;
    m_gotoProcedure.Bind(controller);
}

QAINodeResultStatus QAIResetNode::EvaluateForExecution(float deltaTime, QAIUpdateType updateType)
{
    if (updateType == QAIUT_Aborted) return QAINRS_Aborted;
    if (updateType == QAIUT_FirstUpdate)
    {
        const AQAIController* controller = GetController();
        const FVector goal = controller ? controller->GetBaseRoamingLocation() : FVector::ZeroVector;
        // The first update only starts the search; its result is polled from the next update on.
        if (m_gotoProcedure.FindPath(goal)) return QAINRS_Pending;
        UE_LOG(LogQAI, Warning, "Pathfinding failed in Evaluation of Reset Behavior Node. GotoLocation: %s", *goal.ToString());
        return QAINRS_Failed;
    }
    bool found = false;
    if (!m_gotoProcedure.PollPathQuery(found)) return QAINRS_Pending;
    return found && m_gotoProcedure.StartFollowing(false) ? QAINRS_Succeeded : QAINRS_Failed;
}

QAINodeResultStatus QAIResetNode::Execute(float deltaTime, QAIUpdateType updateType, int32 reserved)
{
    if (updateType == QAIUT_Aborted) return QAINRS_Aborted;
    AQPawnAI* pawn = m_pawn.Get();
    // A pawn that is gone skips the start notice but does not end the node here; the path
    // following below decides.
    if (updateType == QAIUT_FirstUpdate && pawn)
    {
        pawn->SetStance(QAIMVM_InCombat);
        pawn->OnAIStartReset();
    }
    bool reached = false;
    if (m_gotoProcedure.FollowPath(deltaTime, QAIMVM_NoneSet, nullptr, reached, nullptr, false, false, false))
        return reached ? EndReset(true) : QAINRS_Pending;
    if (pawn) UE_LOG(LogQAI, Warning, "AI Reset Logic pathfollowing failed for Pawn: %s. Cannot continue following paths.", *pawn->GetName());
    return EndReset(false);
}

QAINodeResultStatus QAIResetNode::EndReset(bool success)
{
    const AQAIController* controller = GetController();
    // Targets are cleared after a failed walk too, and before the pawn hears of the end, so its
    // handler runs with the list already cleared.
    if (UQAITargetListComponent* targets = controller ? controller->GetTargetListComponent() : nullptr) targets->ClearTargets();
    if (AQPawnAI* pawn = m_pawn.Get()) pawn->OnAIStopReset(success);
    return success ? QAINRS_Succeeded : QAINRS_Failed;
}
