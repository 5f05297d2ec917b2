// QAIActiveBehaviorNode: the root of a behaviour tree and the owner of its run-time state: the cursor of
// the evaluation walk, the running action and its last result, the event registrations and the pending
// event. Each update of the behaviour component first re-evaluates (find the action that should run,
// aborting the running one when another is chosen) and then executes the running action. While an
// action runs the evaluation sleeps, unless an event the applied decorators registered wakes it.
#pragma once

#include "AI/Behavior/System/QAIBehaviorDebugger.h"
#include "AI/Behavior/System/QAIBehaviorNode.h"

class QAIActionNode;

class QAIActiveBehaviorNode : public QAIBehaviorNode
{
public:
    static const QAINodeType s_type;

    QAIActiveBehaviorNode(QAICompositeType kind, const char* behaviorName, UQAIBehaviorComponent* component);

    const QAINodeType* GetType() const override { return &s_type; }
    // Also makes the root the cursor: the walk starts here.
    void ResetUpdate() override;

    // ---- an update ------------------------------------------------------------------------------
    // The evaluation part: wakes on a pending event, walks, and starts, keeps or replaces the action.
    void ReEvaluate(UQAIBehaviorComponent* component, float deltaTime);
    // The execution part: finishes a pending abort, else executes the running action.
    void UpdateBehavior(UQAIBehaviorComponent* component, float deltaTime);
    // Advances the walk; the action that may run now, or null (waiting, or the tree is done).
    QAIActionNode* EvaluateNextAction(UQAIBehaviorComponent* component, float deltaTime);
    // Stops the walk, aborting the node it is on and every node above.
    void AbortEvaluation(UQAIBehaviorComponent* component);
    // Tells the running action to stop (isClearing: the whole tree goes); true when none runs any more.
    bool AbortExecution(bool isClearing, float deltaTime);
    // One execution update of the running action.
    void Execute(float deltaTime);

    // ---- events -----------------------------------------------------------------------------------
    void RegisterEvent(QAIBehaviorEvent event, bool forExecution);
    void UnregisterEvent(QAIBehaviorEvent event, bool forExecution);
    bool IsEventRegistered(QAIBehaviorEvent event, bool forExecution) const;
    // Makes the event pending when it is registered in that mode; false (and nothing changes) otherwise.
    bool OfferEvent(QAIBehaviorEvent event, bool forExecution);
    // An event is pending and the running action, if any, may be interrupted.
    bool HasEventToHandle() const;
    bool HasPendingEvent() const { return m_pendingEvent != QAIBHE_COUNT; }
    QAIBehaviorEvent GetPendingEvent() const { return m_pendingEvent; }
    int32 GetEventCounter(QAIBehaviorEvent event, bool forExecution) const;

    // ---- state ------------------------------------------------------------------------------------
    bool IsEvaluating() const { return m_currentNode != nullptr; }
    bool CanActiveActionBeInterrupted() const;
    bool IsPendingAbort() const { return m_pendingAbort; }
    // Node memory from the owning component's buffer; null when it is full.
    void* AllocateNodeMemory(int32 size);
    // What the tree has done, step by step.
    QAIBehaviorDebugger& GetDebugger() { return m_debugger; }
    const QAIBehaviorDebugger& GetDebugger() const { return m_debugger; }

    QAIActionNode* m_activeAction = nullptr;                 // the running action
    QAINodeResultStatus m_activeActionResult = QAINRS_Pending;  // its last execution; Pending when just started
    QAINode* m_currentNode = nullptr;                        // the walk's cursor; null when not walking
    UQAIBehaviorComponent* m_aiBehaviorComponent = nullptr;  // the owner of the buffer the tree lives in

private:
    void RetireActiveAction(bool isClearing);

    uint8 m_reevaluateOnEventEvaluation[QAIBHE_COUNT] = {};
    uint8 m_reevaluateOnEventExecution[QAIBHE_COUNT] = {};
    QAIBehaviorEvent m_pendingEvent = QAIBHE_COUNT;
    bool m_pendingAbort = false;  // the running action was told to abort and has not finished
    bool m_activeActionHasCondition = false;  // an ancestor of m_activeAction has m_hasExecutionCondition
    QAIBehaviorDebugger m_debugger;
};
