// QAICopyTargetWithHighestAggroNode: writes the target list's target of highest aggro into a
// blackboard entry (with whether it is only a noise), so that the nodes after it act on it. Stateless.
#pragma once

#include "AI/Behavior/System/QAINode.h"

class QAICopyTargetWithHighestAggroNode : public QAINode
{
public:
    static const QAINodeType s_type;

    const QAINodeType* GetType() const override { return &s_type; }
    QAINodeResultStatus UpdateEvaluation(UQAIBehaviorComponent* component, float deltaTime, QAIUpdateType updateType,
                                         QAINodeResultStatus childResult, QAINode*& outNextChild) override;
    FString GetDebugName() const override;

    uint8 m_targetEntry = QAIBBE_COUNT;  // a QAIBlackboardEntry; the factories set it
};

// A copy node built at anchor (QAIBuildNode).
QAICopyTargetWithHighestAggroNode* QAIBuildCopyTargetWithHighestAggro(QAINode* anchor, const char* nodeName);
