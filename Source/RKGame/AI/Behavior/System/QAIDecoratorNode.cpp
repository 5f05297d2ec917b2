/*
 * Wraps the walk through one child in paired hook calls. The first update applies the decorator
 * and sends the walk into the child; the child's result or an abort removes it again, and a
 * child's result is passed on unchanged. Execution has its own flag and hooks, so both kinds can
 * be in force at once, and the checks catch a second apply or a remove without one.
 */
#include "AI/Behavior/System/QAIDecoratorNode.h"

#include "Core/Misc/AssertionMacros.h"

const QAINodeType QAIDecoratorNode::s_type = {"QAIDecoratorNode", &QAINode::s_type};

void QAIDecoratorNode::AddNode(QAINode* node)
{
    if (m_child)
    {
        // With decorator D under composite C, the first node added to D becomes its child; the
        // second goes to QAINode::AddNode, which makes it D's sibling under C.
        QAINode::AddNode(node);
        return;
    }
    checkf(node != nullptr, "child !=NULL");
    checkf(m_sibling == nullptr, "m_sibling ==NULL");
    m_child = node;
    node->m_parent = this;
}

void QAIDecoratorNode::InitializeTree()
{
    if (m_child) m_child->InitializeTree();
    QAINode::InitializeTree();
}

QAINodeResultStatus QAIDecoratorNode::UpdateEvaluation(UQAIBehaviorComponent* component, float deltaTime,
                                                       QAIUpdateType updateType, QAINodeResultStatus childResult,
                                                       QAINode*& outNextChild)
{
    if (updateType == QAIUT_FirstUpdate)
    {
        checkf(!m_appliedForEvaluation, "!m_appliedForEvaluation");
        m_appliedForEvaluation = true;
        OnApplyForEvaluation();
        outNextChild = m_child;  // none parks the walk here
        return QAINRS_Pending;
    }
    // without a child the walk stays parked here, still applied, until it is aborted
    if (!m_child && updateType == QAIUT_ContinuousUpdate) return QAINRS_Pending;
    checkf(m_appliedForEvaluation, "m_appliedForEvaluation");
    m_appliedForEvaluation = false;
    OnRemoveForEvaluation();
    return updateType == QAIUT_Aborted ? QAINRS_Aborted : childResult;
}

void QAIDecoratorNode::RestoreEvaluation()
{
    QAINode::RestoreEvaluation();
    checkf(!m_appliedForEvaluation, "!m_appliedForEvaluation");
    // Recreates the state a first update leaves behind, because the update that later removes the
    // decorator checks that this flag is set.
    m_appliedForEvaluation = true;
    OnApplyForEvaluation();
}

void QAIDecoratorNode::ApplyForExecution(QAIActionNode* action)
{
    checkf(!m_appliedForExecution, "!m_appliedForExecution");
    m_appliedForExecution = true;
    OnApplyForExecution(action);
}

void QAIDecoratorNode::RemoveForExecution(QAIActionNode* action, bool isClearing)
{
    checkf(m_appliedForExecution, "m_appliedForExecution");
    m_appliedForExecution = false;
    OnRemoveForExecution(action, isClearing);
}
