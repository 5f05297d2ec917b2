// QAIRelaxNode: a decorator that calms its agent down while an action below it runs: the pawn roams
// again, stops charging and forgets the combat target it was alerted to.
#pragma once

#include "AI/Behavior/System/QAIDecoratorNode.h"

class QAIRelaxNode : public QAIDecoratorNode
{
public:
    static const QAINodeType s_type;

    const QAINodeType* GetType() const override { return &s_type; }
    FString GetDebugName() const override { return "Relax"; }
    void OnApplyForExecution(QAIActionNode* action) override;
};

QAIRelaxNode* QAIBuildRelax(QAINode* anchor, const char* nodeName);
