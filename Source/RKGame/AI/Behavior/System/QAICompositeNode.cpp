/*
 * Keeps the children as a singly linked list and walks it one child per step. The first update
 * names a child and returns pending; a later continuous update brings that child's result, which
 * either ends the composite or moves it to the next sibling. m_currentChild holds the position
 * between those calls, and SaveExecutionPath and RestoreEvaluation copy it to m_executionChild and
 * back around a running action.
 */
#include "AI/Behavior/System/QAICompositeNode.h"

#include "Core/Math/UnrealMathUtility.h"
#include "Core/Misc/AssertionMacros.h"

const QAINodeType QAICompositeNode::s_type = {"QAICompositeNode", &QAINode::s_type};

void QAICompositeNode::AddNode(QAINode* node)
{
    if (m_isClosed)
    {
        QAINode::AddNode(node);
        return;
    }
    checkf(node != nullptr, "child !=NULL");
    checkf(m_sibling == nullptr, "m_sibling ==NULL");
    node->m_parent = this;
    if (!m_firstChild)
    {
        m_firstChild = node;
        return;
    }
    QAINode* last = m_firstChild;
    while (last->m_sibling) last = last->m_sibling;
    last->m_sibling = node;
}

void QAICompositeNode::InitializeTree()
{
    // Starting the first child is enough, since QAINode::InitializeTree passes the call along the
    // siblings; the base call below then moves on to this node's own sibling.
    if (m_firstChild) m_firstChild->InitializeTree();
    QAINode::InitializeTree();
}

int32 QAICompositeNode::GetChildCount() const
{
    int32 count = 0;
    for (const QAINode* child = m_firstChild; child; child = child->m_sibling) ++count;
    return count;
}

QAINodeResultStatus QAICompositeNode::UpdateEvaluation(UQAIBehaviorComponent* component, float deltaTime,
                                                       QAIUpdateType updateType, QAINodeResultStatus childResult,
                                                       QAINode*& outNextChild)
{
    if (updateType == QAIUT_Aborted) return QAINRS_Aborted;
    if (updateType == QAIUT_FirstUpdate)
    {
        // An empty composite succeeds whatever its kind, a selector too; returning here also keeps
        // the modulo below from dividing by zero.
        if (!m_firstChild) return QAINRS_Succeeded;
        m_currentChild = m_firstChild;
        if (m_kind == QAICT_Random)
        {
            // With three children and a random number of 7, 7 % 3 is 1, so one step leads to the
            // second child.
            for (int32 step = FMath::Rand() % GetChildCount(); step > 0; --step) m_currentChild = m_currentChild->m_sibling;
        }
        outNextChild = m_currentChild;
        return QAINRS_Pending;
    }
    checkf(childResult == QAINRS_Succeeded || childResult == QAINRS_Failed, "childResult ==QAINRS_Succeeded || childResult ==QAINRS_Failed");
    // the kind decides which result ends the composite; the other moves on to the next child
    QAINodeResultStatus endingResult;
    switch (m_kind)
    {
        case QAICT_Sequence: endingResult = QAINRS_Failed; break;
        case QAICT_Selector: endingResult = QAINRS_Succeeded; break;
        case QAICT_Random: return childResult;
        default: checkf(false, "false"); return QAINRS_Succeeded;
    }
    // In a sequence of A and B, A failing ends it here and B is not entered; A succeeding leads to
    // B, and B succeeding falls through to the last return.
    if (childResult == endingResult) return childResult;
    if (m_currentChild && m_currentChild->m_sibling)
    {
        m_currentChild = m_currentChild->m_sibling;
        outNextChild = m_currentChild;
        return QAINRS_Pending;
    }
    return childResult;
}

void QAICompositeNode::RestoreEvaluation()
{
    QAINode::RestoreEvaluation();
    // The walk may have moved m_currentChild while the action ran; putting the saved child back
    // lets the next continuous update go on from the action's branch.
    m_currentChild = m_executionChild;
    m_executionChild = nullptr;
}

FString QAICompositeNode::GetDebugName() const
{
    const char* label = "Composite INVALID";
    switch (m_kind)
    {
        case QAICT_Sequence: label = "Composite Sequence"; break;
        case QAICT_Selector: label = "Composite Selector"; break;
        case QAICT_Random: label = "Composite Random"; break;
        default: checkf(false, "false"); break;
    }
    return FString::Printf("%s (%i)", label, m_id);
}
