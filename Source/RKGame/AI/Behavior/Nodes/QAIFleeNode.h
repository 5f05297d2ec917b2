// QAIFleeNode: a decorator that puts its agent into running combat movement, no longer charging, each
// time an action below it starts. Nothing is undone when the action stops.
#pragma once

#include "AI/Behavior/System/QAIDecoratorNode.h"

class QAIFleeNode : public QAIDecoratorNode
{
public:
    static const QAINodeType s_type;

    const QAINodeType* GetType() const override { return &s_type; }
    FString GetDebugName() const override;
    void OnApplyForExecution(QAIActionNode* action) override;
};

QAIFleeNode* QAIBuildFlee(QAINode* anchor, const char* nodeName);
