// QAIResetNode: after a reset event walks the agent back to its roaming location and then clears its
// targets. The pawn's script hears when the reset starts and how it ended; an aborted reset leaves the
// path following running and tells the script nothing.
#pragma once

#include "AI/Behavior/System/Procedures/QAIGotoProcedure.h"
#include "AI/Behavior/System/QAIActionNode.h"

class QAIResetNode : public QAIActionNode
{
public:
    static const QAINodeType s_type;

    const QAINodeType* GetType() const override { return &s_type; }
    void BindToController(AQAIController* controller) override;
    FString GetDebugName() const override { return "Reset"; }
    bool CanBeInterrupted() const override { return false; }
    QAINodeResultStatus EvaluateForExecution(float deltaTime, QAIUpdateType updateType) override;
    QAINodeResultStatus Execute(float deltaTime, QAIUpdateType updateType, int32 reserved) override;

    TWeakObjectPtr<AQPawnAI> m_pawn;
    QAIGotoProcedure m_gotoProcedure;

private:
    QAINodeResultStatus EndReset(bool success);
};

QAIResetNode* QAIBuildReset(QAINode* anchor, const char* nodeName);
