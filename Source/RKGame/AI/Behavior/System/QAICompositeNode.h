// QAICompositeNode: an inner node that chooses among a list of children: a sequence runs them in
// order until one fails, a selector until one succeeds, a random composite enters one of them. It
// remembers the child the walk is in and, while an action below it runs, the child on the way to it,
// so the walk resumes there when the action has finished.
#pragma once

#include "AI/Behavior/System/QAINode.h"

class QAICompositeNode : public QAINode
{
public:
    static const QAINodeType s_type;

    explicit QAICompositeNode(QAICompositeType kind) : m_kind(kind) {}

    const QAINodeType* GetType() const override { return &s_type; }
    // Appends the node as the last child while the composite is open; once closed, adds it after.
    void AddNode(QAINode* node) override;
    void InitializeTree() override;
    QAINodeResultStatus UpdateEvaluation(UQAIBehaviorComponent* component, float deltaTime, QAIUpdateType updateType,
                                         QAINodeResultStatus childResult, QAINode*& outNextChild) override;
    void SaveExecutionPath() override { m_executionChild = m_currentChild; }
    void RestoreEvaluation() override;
    QAINode* GetFirstChild() const override { return m_firstChild; }
    FString GetDebugName() const override;
    FLinearColor GetDebugColor() const override { return FLinearColor(1.0f, 1.0f, 1.0f, 0.25f); }

    QAICompositeType GetKind() const { return m_kind; }
    QAINode* GetCurrentChild() const { return m_currentChild; }
    int32 GetChildCount() const;

    bool m_isClosed = false;  // nodes added to a closed composite go after it, not into it

private:
    QAICompositeType m_kind;
    QAINode* m_firstChild = nullptr;      // the others follow through m_sibling
    QAINode* m_executionChild = nullptr;  // on the way to the running action, while it runs
    QAINode* m_currentChild = nullptr;    // the child the walk is in
};
