// QAIActionNode: a leaf that does something in the world. The walk asks it whether it can run now
// (EvaluateForExecution); the root then starts it and executes it once per update until it succeeds
// or fails, or tells it to abort. It binds itself to the AI controller that owns the tree when the
// finished tree is initialised.
#pragma once

#include "AI/Behavior/System/QAINode.h"
#include "AI/Controllers/QAIController.h"  // held by weak reference, used inline by the nodes
#include "CoreUObject/WeakObjectPtr.h"

class AActor;
class AQAIController;
class QAIInteractionProcedure;

class QAIActionNode : public QAINode
{
public:
    static const QAINodeType s_type;

    const QAINodeType* GetType() const override { return &s_type; }
    // Binds to the owning controller, then forwards to the sibling.
    void InitializeTree() override;
    // Actions are evaluated through EvaluateForExecution: reaching this is a programming error.
    QAINodeResultStatus UpdateEvaluation(UQAIBehaviorComponent* component, float deltaTime, QAIUpdateType updateType,
                                         QAINodeResultStatus childResult, QAINode*& outNextChild) override;
    void ApplyForExecution(QAIActionNode* action) override;
    void RemoveForExecution(QAIActionNode* action, bool isClearing) override;
    FLinearColor GetDebugColor() const override { return FLinearColor(0.5f, 1.0f, 0.0f, 0.5f); }

    // 16: whether this action, newly chosen, is the one already running (activeAction [opt]), so it
    // need not be restarted. The base never is.
    virtual bool IsSameAction(const QAIActionNode* activeAction) const { return false; }
    // 17: QAINRS_Succeeded when it can run now, QAINRS_Failed when not, QAINRS_Pending to be asked
    // again next update; QAINRS_Aborted to QAIUT_Aborted.
    virtual QAINodeResultStatus EvaluateForExecution(float deltaTime, QAIUpdateType updateType) = 0;
    // 18: once, when it becomes the running action.
    virtual void StartExecution(UQAIBehaviorComponent* component) { m_executionUpdateType = QAIUT_FirstUpdate; }
    // 19: false blocks events and re-evaluation while it runs.
    virtual bool CanBeInterrupted() const { return true; }
    // 20: one update of the running action: QAINRS_Pending, QAINRS_Succeeded or QAINRS_Failed; to
    // QAIUT_Aborted QAINRS_Aborted or QAINRS_PendingAbort. reserved is always 0.
    virtual QAINodeResultStatus Execute(float deltaTime, QAIUpdateType updateType, int32 reserved) = 0;
    // 21: instead of Execute on an update where a higher animation priority holds it.
    virtual void OnExecutionSuspended() {}
    // 22: the interaction procedure the action embeds [opt].
    virtual QAIInteractionProcedure* GetInteractionProcedure() { return nullptr; }
    // 23: the actor it works on [opt].
    virtual AActor* GetTargetActor() const { return nullptr; }
    // What InitializeTree binds it to; a subclass binding procedures as well extends it.
    virtual void BindToController(AQAIController* controller);

    AQAIController* GetController() const;

    QAIUpdateType m_executionUpdateType = QAIUT_FirstUpdate;
    float m_animationPriority = 0.0f;  // runs only while at least the pawn's animation priority

private:
    TWeakObjectPtr<AQAIController> m_controller;
};
