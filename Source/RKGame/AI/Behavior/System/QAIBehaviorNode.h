// QAIBehaviorNode: a composite that stands for one named behaviour inside a larger tree; the unit a
// behaviour factory returns. It walks exactly like a composite of its kind.
//
// A behaviour whose build ran out of node memory is marked incomplete: it fails when the walk enters
// it instead of running a tree with missing parts.
#pragma once

#include "AI/Behavior/System/QAICompositeNode.h"

class QAIBehaviorNode : public QAICompositeNode
{
public:
    static const QAINodeType s_type;

    // behaviorName [opt]: printed in square brackets; empty without one. Kept as given (a literal).
    QAIBehaviorNode(QAICompositeType kind, const char* behaviorName);

    const QAINodeType* GetType() const override { return &s_type; }
    QAINodeResultStatus UpdateEvaluation(UQAIBehaviorComponent* component, float deltaTime, QAIUpdateType updateType,
                                         QAINodeResultStatus childResult, QAINode*& outNextChild) override;
    FString GetDebugName() const override;
    FLinearColor GetDebugColor() const override { return FLinearColor(0.0f, 0.5f, 1.0f, 0.5f); }

    // The nearest behaviour node at or above node [opt]; null when there is none.
    static QAIBehaviorNode* FindOwningBehavior(QAINode* node);

    const char* m_behaviorName;  // without its brackets; empty without one
    bool m_isIncomplete = false; // a node of it could not be built
};
