// QAIEngageTargetNode: a decorator that lets the walk into its sub-tree only while the blackboard's
// target is visible or remembered, and puts the agent into combat each time an action below it starts:
// combat stance, the target as its attack target, and a voice line when it was not in combat yet.
#pragma once

#include "AI/Behavior/System/QAIDecoratorNode.h"

class QAIEngageTargetNode : public QAIDecoratorNode
{
public:
    static const QAINodeType s_type;

    const QAINodeType* GetType() const override { return &s_type; }
    QAINodeResultStatus UpdateEvaluation(UQAIBehaviorComponent* component, float deltaTime, QAIUpdateType updateType,
                                         QAINodeResultStatus childResult, QAINode*& outNextChild) override;
    void OnApplyForExecution(QAIActionNode* action) override;
    FString GetDebugName() const override;

    uint8 m_targetEntry = QAIBBE_Target;  // a QAIBlackboardEntry
    float m_unseenTargetTime = -1.0f;     // the factories' row time; kept for them, read by no node

private:
    UQAIBehaviorComponent* GetRootComponent() const;
};

// An engage-target decorator built at anchor (QAIBuildNode).
QAIEngageTargetNode* QAIBuildEngageTarget(QAINode* anchor, const char* nodeName);
