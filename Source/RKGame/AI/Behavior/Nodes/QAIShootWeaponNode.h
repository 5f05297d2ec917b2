// QAIShootWeaponNode: what the gun-fighting actions share (shooting from cover, shooting while
// strafing): the target taken from the blackboard, the AI pawn, and the procedures that move the
// agent, use interactables on the way, fire bursts and keep the magazine budget. It cannot run by
// itself: each subclass executes its own fight, asking CheckTarget every update and driving the shoot
// and reload procedures.
#pragma once

#include "AI/Behavior/System/Procedures/QAIGotoProcedure.h"
#include "AI/Behavior/System/Procedures/QAIInteractionProcedure.h"
#include "AI/Behavior/System/Procedures/QAIReloadWeaponProcedure.h"
#include "AI/Behavior/System/Procedures/QAIShootProcedure.h"
#include "AI/Behavior/System/QAIProceduralActionNode.h"

class AQPawnAI;
struct FQAITarget;

class QAIShootWeaponNode : public QAIProceduralActionNode
{
public:
    static const QAINodeType s_type;

    const QAINodeType* GetType() const override { return &s_type; }
    // Binds the controller (and the procedures) and its AI pawn, takes the friendly-fire settings from
    // its character row, then the sibling.
    void InitializeTree() override;
    void BindToController(AQAIController* controller) override;
    FString GetDebugName() const override;
    // The same node still shooting at the blackboard's current target.
    bool IsSameAction(const QAIActionNode* activeAction) const override;
    QAINodeResultStatus EvaluateForExecution(float deltaTime, QAIUpdateType updateType) override;
    bool CanBeInterrupted() const override { return true; }
    // The shoot procedure stops (no aiming, no fire).
    void OnExecutionSuspended() override;
    AActor* GetTargetActor() const override { return m_target.Get(); }
    int32 GetProcedureCount() const override { return 3; }
    // 0 shoot, 1 reload, 2 go-to; another index is reported and gives null.
    QAIProcedure* GetProcedure(int32 index) const override;

    // The target list's record of m_target; null without controller, list or record.
    FQAITarget* GetTargetRecord() const;
    // Whether the node may go on shooting at m_target; a target unsensed for longer than
    // m_notVisTargetCombatTime and no longer remembered is handed to investigation. On failure the
    // pawn comments on a pawn target that is no longer valid (killed or lost).
    bool CheckTarget();
    // The actor in blackboard entry m_targetEntry; null without one.
    AActor* GetBlackboardTarget() const;
    // A reload starts only while the pawn stands still: then it stops walking and shooting. Whether it started.
    bool StartReloadStandingStill(AQPawnAI* pawn);

    uint8 m_targetEntry = QAIBBE_COUNT;  // a QAIBlackboardEntry; none by default
    TWeakObjectPtr<AQPawnAI> m_pawn;
    TWeakObjectPtr<AActor> m_target;
    QAIGotoProcedure m_gotoProcedure;
    QAIShootProcedure m_shootProcedure;
    QAIReloadWeaponProcedure m_reloadProcedure;
    QAIInteractionProcedure m_interactionProcedure;
    float m_notVisTargetCombatTime = 0.0f;  // seconds
};
