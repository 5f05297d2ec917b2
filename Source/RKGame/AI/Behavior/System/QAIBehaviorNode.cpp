/*
 * Adds a debug name, a refusal to start after an incomplete build and an upward search for the
 * owning behaviour; choosing among children stays with QAICompositeNode.
 */
#include "AI/Behavior/System/QAIBehaviorNode.h"

const QAINodeType QAIBehaviorNode::s_type = {"QAIBehaviorNode", &QAICompositeNode::s_type};

QAIBehaviorNode::QAIBehaviorNode(QAICompositeType kind, const char* behaviorName)
    : QAICompositeNode(kind), m_behaviorName(behaviorName ? behaviorName : "")
{
}

QAINodeResultStatus QAIBehaviorNode::UpdateEvaluation(UQAIBehaviorComponent* component, float deltaTime,
                                                      QAIUpdateType updateType, QAINodeResultStatus childResult,
                                                      QAINode*& outNextChild)
{
    // Failing on the first update means no child is named or entered. The parent gets an ordinary
    // failure, so a selector above can go on to its next child.
    if (m_isIncomplete && updateType == QAIUT_FirstUpdate) return QAINRS_Failed;
    return QAICompositeNode::UpdateEvaluation(component, deltaTime, updateType, childResult, outNextChild);
}

FString QAIBehaviorNode::GetDebugName() const
{
    if (!*m_behaviorName) return FString::Printf(" (%i)", m_id);
    return FString::Printf("[%s] (%i)", m_behaviorName, m_id);
}

QAIBehaviorNode* QAIBehaviorNode::FindOwningBehavior(QAINode* node)
{
    for (; node; node = node->m_parent)
    {
        if (node->IsA<QAIBehaviorNode>()) return static_cast<QAIBehaviorNode*>(node);
    }
    return nullptr;
}
