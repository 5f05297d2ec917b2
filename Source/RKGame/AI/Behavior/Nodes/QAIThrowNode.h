// QAIThrowNode: the floater's whole combat behaviour. It walks towards the blackboard's target and,
// while it sees the target and faces it, throws a blob: the short throw when the target is close, the
// lobbed long throw otherwise as long as the first half of the flight line is free. It never
// succeeds by itself: it approaches and throws until it is aborted or loses its target. The throw
// rate is the throw trait's and the weapon's, not the node's.
#pragma once

#include "AI/Behavior/System/Procedures/QAIGotoProcedure.h"
#include "AI/Behavior/System/Procedures/QAIMeleeProcedure.h"
#include "AI/Behavior/System/Procedures/QAIThrowProcedure.h"
#include "AI/Behavior/System/QAIActionNode.h"

class QAIThrowNode : public QAIActionNode
{
public:
    static const QAINodeType s_type;

    const QAINodeType* GetType() const override { return &s_type; }
    void InitializeTree() override;
    void BindToController(AQAIController* controller) override;
    FString GetDebugName() const override;
    QAINodeResultStatus EvaluateForExecution(float deltaTime, QAIUpdateType updateType) override;
    bool CanBeInterrupted() const override { return false; }
    QAINodeResultStatus Execute(float deltaTime, QAIUpdateType updateType, int32 reserved) override;

    QAIThrowProcedure m_throwProcedure;
    QAIGotoProcedure m_gotoProcedure;
    QAIMeleeProcedure m_meleeProcedure;  // its facing test only
    TWeakObjectPtr<AActor> m_target;         // once the evaluation succeeded
    TWeakObjectPtr<AActor> m_pendingTarget;  // while the path search runs
    uint8 m_targetEntry = QAIBBE_COUNT;      // a QAIBlackboardEntry
    uint8 m_movementMode = QAIMVM_NoneSet;   // a QE_AIMovementMode; NoneSet leaves the pawn's mode alone
    FName m_longThrowWeaponName = FName("QWP_FloaterThrowLongBlob");
    FName m_shortThrowWeaponName = FName("QWP_FloaterCloseThrowBlob");
    float m_shortThrowDistance = 500.0f;  // closer than this the short throw is used
    float m_throwFacingAngle = 45.0f;     // degrees off the facing within which it throws

private:
    // Clears the gameplay focus and fails.
    QAINodeResultStatus FailAndClearFocus();
};

// A throw node built at anchor (QAIBuildNode).
QAIThrowNode* QAIBuildThrow(QAINode* anchor, const char* nodeName);
