/*
 * Counts a random delay down across updates: the first update of an execution picks m_timeLeft,
 * later ones subtract the frame time, and evaluation succeeds at once because there is nothing to
 * prepare.
 */
#include "AI/Behavior/Nodes/QAIWaitNode.h"

#include "AI/Behavior/System/QAIBehaviorBuilders.h"
#include "Core/Math/UnrealMathUtility.h"
#include "Core/Misc/AssertionMacros.h"

const QAINodeType QAIWaitNode::s_type = {"QAIWaitNode", &QAIActionNode::s_type};

QAIWaitNode* QAIBuildWait(QAINode* anchor, const char* nodeName)
{
    return QAIBuildNode<QAIWaitNode>(anchor, nodeName);
}

void QAIWaitNode::BindToController(AQAIController* controller)
{
    QAIActionNode::BindToController(controller);
    m_interactionProcedure.Bind(controller);
}

QAIWaitNode* QAIWaitNode::SetDuration(float minDuration, float maxDuration)
{
    ensureMsgf(minDuration <= maxDuration, "minDuration <=maxDuration");
    m_minDuration = minDuration;
    m_maxDuration = maxDuration;
    return this;
}

QAINodeResultStatus QAIWaitNode::EvaluateForExecution(float deltaTime, QAIUpdateType updateType)
{
    return updateType == QAIUT_Aborted ? QAINRS_Aborted : QAINRS_Succeeded;
}

QAINodeResultStatus QAIWaitNode::Execute(float deltaTime, QAIUpdateType updateType, int32 reserved)
{
    if (updateType == QAIUT_Aborted) return QAINRS_Aborted;
    if (updateType == QAIUT_FirstUpdate)
    {
        // With bounds 2 and 4 and a random 0.25, the wait is 2 + 2 * 0.25 = 2.5 seconds. This
        // first update does not subtract deltaTime, so a positive wait stays pending for at least
        // one update.
        m_timeLeft = m_maxDuration <= 0.0f ? 0.0f : m_minDuration + (m_maxDuration - m_minDuration) * FMath::FRand();
    }
    else if (m_timeLeft > 0.0f)
    {
        if (m_interactionProcedure.ShouldFindNewInteraction()) m_interactionProcedure.CheckForInteractions();
        m_timeLeft -= deltaTime;
    }
    return m_timeLeft > 0.0f ? QAINRS_Pending : QAINRS_Succeeded;
}
