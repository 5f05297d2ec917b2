// QAIInvestigateTargetNode: the decorator of a suspicion branch. It lets the walk into its child only
// while the blackboard's target has a fresh sensed location and has not been seen long enough to be
// visible; while an action below it runs, the agent searches: stance Searching, the target as a
// combat target it is only alerted to, and an alarm voice line.
#pragma once

#include "AI/Behavior/System/QAIDecoratorNode.h"
#include "AI/Behavior/System/QAINodeTypes.h"

class QAIInvestigateTargetNode : public QAIDecoratorNode
{
public:
    static const QAINodeType s_type;

    const QAINodeType* GetType() const override { return &s_type; }
    QAINodeResultStatus UpdateEvaluation(UQAIBehaviorComponent* component, float deltaTime, QAIUpdateType updateType,
                                         QAINodeResultStatus childResult, QAINode*& outNextChild) override;
    void OnApplyForExecution(QAIActionNode* action) override;
    FString GetDebugName() const override;

    uint8 m_targetEntry = QAIBBE_COUNT;  // the blackboard entry naming the target; none by default
};
