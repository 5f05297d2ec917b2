// QAIWaitNode: an action that waits a random time between m_minDuration and m_maxDuration, using the
// interactions on its way while it waits. A zero wait succeeds on its first update; chosen again while
// it runs it goes on waiting instead of starting over.
#pragma once

#include "AI/Behavior/System/Procedures/QAIInteractionProcedure.h"
#include "AI/Behavior/System/QAIActionNode.h"

class QAIWaitNode : public QAIActionNode
{
public:
    static const QAINodeType s_type;

    const QAINodeType* GetType() const override { return &s_type; }
    void BindToController(AQAIController* controller) override;
    FString GetDebugName() const override { return "Wait"; }
    bool IsSameAction(const QAIActionNode* activeAction) const override { return activeAction == this; }
    QAINodeResultStatus EvaluateForExecution(float deltaTime, QAIUpdateType updateType) override;
    QAINodeResultStatus Execute(float deltaTime, QAIUpdateType updateType, int32 reserved) override;

    // A minimum above the maximum is reported and stored as given. Returns the node.
    QAIWaitNode* SetDuration(float minDuration, float maxDuration);

    float m_minDuration = 0.0f;
    float m_maxDuration = 0.0f;
    float m_timeLeft = 0.0f;
    QAIInteractionProcedure m_interactionProcedure;
};

QAIWaitNode* QAIBuildWait(QAINode* anchor, const char* nodeName);
