// QAICircleAroundNode: walks its agent around the blackboard's target instead of straight at it, in
// legs of a random angle between m_minAngle and m_maxAngle to a random side, each leg ending at the
// mean of m_minDistance and m_maxDistance beyond the target. After each leg the agent stands for
// m_pauseDuration while it keeps inside that distance band. It runs while the controller's
// flee-or-melee component allows circling (without one, until no leg can be planned) and gives way
// with success when the melee phase begins.
#pragma once

#include "AI/Behavior/System/Procedures/QAIGotoProcedure.h"
#include "AI/Behavior/System/QAIProceduralActionNode.h"

class UQAIFleeOrMeleeComponent;

class QAICircleAroundNode : public QAIProceduralActionNode
{
public:
    static const QAINodeType s_type;

    const QAINodeType* GetType() const override { return &s_type; }
    void BindToController(AQAIController* controller) override;
    FString GetDebugName() const override;
    // The running action already circles the controller's current target.
    bool IsSameAction(const QAIActionNode* activeAction) const override;
    QAINodeResultStatus EvaluateForExecution(float deltaTime, QAIUpdateType updateType) override;
    QAINodeResultStatus Execute(float deltaTime, QAIUpdateType updateType, int32 reserved) override;
    AActor* GetTargetActor() const override { return m_target.Get(); }
    int32 GetProcedureCount() const override { return 1; }
    QAIProcedure* GetProcedure(int32 index) const override;

    // A leg of a random whole angle to a random side, else the mirrored one; starts following it.
    bool TryStartCircling();
    // The leg's goal for angle (degrees) and a path towards it.
    bool ComputeCirclePosition(float angle);
    // Between the circled actor's pawn and the controlled pawn; 0 without either.
    float GetDistanceToTarget() const;

    TWeakObjectPtr<UQAIFleeOrMeleeComponent> m_fleeOrMeleeComponent;
    uint8 m_movementMode = QAIMVM_NoneSet;  // a QE_AIMovementMode
    uint8 m_targetEntry = QAIBBE_COUNT;     // a QAIBlackboardEntry
    TWeakObjectPtr<AActor> m_target;
    FVector m_goalLocation = FVector::ZeroVector;
    QAIGotoProcedure m_gotoProcedure;
    float m_maxAngle = 90.0f;
    float m_minAngle = 15.0f;
    float m_maxDistance = 500.0f;
    float m_minDistance = 100.0f;
    float m_pauseDuration = 0.0f;  // factories set it
    float m_pauseTimeLeft = -3.4028235e38f;
};

QAICircleAroundNode* QAIBuildCircleAround(QAINode* anchor, const char* nodeName);
