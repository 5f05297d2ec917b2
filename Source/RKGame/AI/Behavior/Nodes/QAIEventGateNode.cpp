/*
 * Compares its event with the root's pending one during evaluation, the only place where the gate
 * can close. Execute does not look again, so an event that changes between the two phases cannot
 * fail a gate already passed.
 */
#include "AI/Behavior/Nodes/QAIEventGateNode.h"

#include "AI/Behavior/System/QAIActiveBehaviorNode.h"

const QAINodeType QAIEventGateNode::s_type = {"QAIEventGateNode", &QAIActionNode::s_type};

QAINodeResultStatus QAIEventGateNode::EvaluateForExecution(float deltaTime, QAIUpdateType updateType)
{
    if (updateType == QAIUT_Aborted) return QAINRS_Aborted;
    const QAIActiveBehaviorNode* root = GetRootBehavior();
    return root && m_event == root->GetPendingEvent() ? QAINRS_Succeeded : QAINRS_Failed;
}

QAINodeResultStatus QAIEventGateNode::Execute(float deltaTime, QAIUpdateType updateType, int32 reserved)
{
    return updateType == QAIUT_Aborted ? QAINRS_Aborted : QAINRS_Succeeded;
}

FString QAIEventGateNode::GetDebugName() const
{
    return FString::Printf("%s (%i)", "Event Gate", m_id);
}
