// QAIDecoratorNode: an inner node that wraps exactly one child and applies something while the walk is
// inside that child (for evaluation) or while an action below it runs (for execution). The two flags
// are set and cleared in strict pairs; the hooks are what a decorator class applies.
#pragma once

#include "AI/Behavior/System/QAINode.h"

class QAIDecoratorNode : public QAINode
{
public:
    static const QAINodeType s_type;

    const QAINodeType* GetType() const override { return &s_type; }
    // Takes the node as its child unless it has one; else the node goes after the decorator.
    void AddNode(QAINode* node) override;
    void InitializeTree() override;
    QAINodeResultStatus UpdateEvaluation(UQAIBehaviorComponent* component, float deltaTime, QAIUpdateType updateType,
                                         QAINodeResultStatus childResult, QAINode*& outNextChild) override;
    void RestoreEvaluation() override;
    void ApplyForExecution(QAIActionNode* action) override;
    void RemoveForExecution(QAIActionNode* action, bool isClearing) override;
    QAINode* GetFirstChild() const override { return m_child; }
    FLinearColor GetDebugColor() const override { return FLinearColor(1.0f, 0.0f, 0.5f, 0.5f); }

    // 16 to 19: what the decorator class applies and removes.
    virtual void OnApplyForEvaluation() {}
    virtual void OnRemoveForEvaluation() {}
    virtual void OnApplyForExecution(QAIActionNode* action) {}
    virtual void OnRemoveForExecution(QAIActionNode* action, bool isClearing) {}

    bool IsAppliedForEvaluation() const { return m_appliedForEvaluation; }
    bool IsAppliedForExecution() const { return m_appliedForExecution; }

private:
    QAINode* m_child = nullptr;
    bool m_appliedForEvaluation = false;
    bool m_appliedForExecution = false;
};
