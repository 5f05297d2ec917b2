// QAIEventGateNode: an action that lets a tree branch on the event that woke it: it can run only in the
// walk that its event started, and then succeeds at once. So a sequence that starts with a gate runs its
// other children only after an event of that kind.
#pragma once

#include "AI/Behavior/System/QAIActionNode.h"

class QAIEventGateNode : public QAIActionNode
{
public:
    static const QAINodeType s_type;

    const QAINodeType* GetType() const override { return &s_type; }
    QAINodeResultStatus EvaluateForExecution(float deltaTime, QAIUpdateType updateType) override;
    QAINodeResultStatus Execute(float deltaTime, QAIUpdateType updateType, int32 reserved) override;
    bool CanBeInterrupted() const override { return false; }
    FString GetDebugName() const override;

    int32 m_event = QAIBHE_NoEvent;  // a QAIBehaviorEvent
};
