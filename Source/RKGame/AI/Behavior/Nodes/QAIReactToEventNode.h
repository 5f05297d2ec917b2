// QAIReactToEventNode: the decorator through which a tree listens for behaviour events. While the walk
// is below it its events may restart the evaluation; while an action below it runs they may interrupt
// that action. It counts them on the root, so nested decorators with the same event add up.
#pragma once

#include "AI/Behavior/System/QAIDecoratorNode.h"

class QAIReactToEventNode : public QAIDecoratorNode
{
public:
    static const QAINodeType s_type;
    static constexpr int32 MaxEvents = 8;

    QAIReactToEventNode();

    const QAINodeType* GetType() const override { return &s_type; }
    FString GetDebugName() const override;
    void OnApplyForEvaluation() override { RegisterEvents(false, true); }
    void OnRemoveForEvaluation() override { RegisterEvents(false, false); }
    void OnApplyForExecution(QAIActionNode* action) override { RegisterEvents(true, true); }
    void OnRemoveForExecution(QAIActionNode* action, bool isClearing) override { RegisterEvents(true, false); }

    // Stores the event in the first empty slot; with all 8 in use it is ignored. Returns the node so
    // that calls chain.
    QAIReactToEventNode* AddEvent(QAIBehaviorEvent event);
    QAIBehaviorEvent GetEvent(int32 slot) const { return m_events[slot]; }

private:
    void RegisterEvents(bool forExecution, bool doRegister);

    QAIBehaviorEvent m_events[MaxEvents];  // QAIBHE_COUNT: empty
};
