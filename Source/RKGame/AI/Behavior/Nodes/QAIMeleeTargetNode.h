// QAIMeleeTargetNode: the action of the melee behaviours. It takes its target from the blackboard,
// runs to it with its go-to procedure and attacks whenever the target is in range and in front of the
// pawn, optionally within a budget of attacks, and gives up when it has not sensed the target for
// m_pursueTime. Attacks start from its second execution on, at most one attempt per
// m_attackCheckInterval, and not in a tick in which the controller's dodge component side-steps. Every
// way out stops the pawn and aborts a running attack.
#pragma once

#include "AI/Behavior/System/Procedures/QAIGotoProcedure.h"
#include "AI/Behavior/System/Procedures/QAIInteractionProcedure.h"
#include "AI/Behavior/System/Procedures/QAIMeleeProcedure.h"
#include "AI/Behavior/System/QAIProceduralActionNode.h"

class UQAIFleeOrMeleeComponent;

class QAIMeleeTargetNode : public QAIProceduralActionNode
{
public:
    static const QAINodeType s_type;

    QAIMeleeTargetNode();

    const QAINodeType* GetType() const override { return &s_type; }
    void InitializeTree() override;
    void BindToController(AQAIController* controller) override;
    FString GetDebugName() const override;
    QAINodeResultStatus EvaluateForExecution(float deltaTime, QAIUpdateType updateType) override;
    void StartExecution(UQAIBehaviorComponent* component) override;
    // A re-evaluation may replace the node only while no attack plays.
    bool CanBeInterrupted() const override;
    QAINodeResultStatus Execute(float deltaTime, QAIUpdateType updateType, int32 reserved) override;
    QAIInteractionProcedure* GetInteractionProcedure() override { return &m_interactionProcedure; }
    AActor* GetTargetActor() const override { return m_target.Get(); }
    int32 GetProcedureCount() const override { return 3; }
    // 0 go-to, 1 melee, 2 interaction.
    QAIProcedure* GetProcedure(int32 index) const override;

    virtual bool SelectAttack(AActor* target, FName& outAttackName);
    virtual bool StartAttack(AActor* target, FName attackName);

    TWeakObjectPtr<UQAIFleeOrMeleeComponent> m_fleeOrMeleeComponent;
    QAIGotoProcedure m_gotoProcedure;
    QAIMeleeProcedure m_meleeProcedure;
    QAIInteractionProcedure m_interactionProcedure;
    uint8 m_movementMode = QAIMVM_NoneSet;  // a QE_AIMovementMode; NoneSet leaves the pawn's mode alone
    int8 m_maxAttackCount = 0;              // 0 or less: no budget
    int8 m_minAttackCount = 0;              // above 0 and below the maximum: budgets are rolled
    int8 m_remainingAttackCount = 0;
    uint8 m_targetEntry = QAIBBE_COUNT;     // a QAIBlackboardEntry
    TWeakObjectPtr<AActor> m_pendingTarget;  // while the path search runs
    TWeakObjectPtr<AActor> m_target;         // once running
    float m_pursueTime = 0.0f;               // below 0: never gives up by time
    float m_pursueTimeLeft = 0.0f;
    bool m_moveWhileAttacking = false;
    bool m_startWithoutPath = false;
    float m_minFacingCos = 0.95f;
    float m_lastAttackCheckTime = 0.0f;
    float m_attackCheckInterval = 0.25f;
    float m_maxAttackRange = 1500.0f;
    EQAIAttackContext m_attackContext = QAIAC_Generic;

private:
    void StopAll();
    bool TryStartAttack();
    void ResetAttackCount();
    bool IsAttackDisallowed() const;
};

// A melee-target node built at anchor (QAIBuildNode).
QAIMeleeTargetNode* QAIBuildMeleeTarget(QAINode* anchor, const char* nodeName);
