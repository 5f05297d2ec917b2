// QAIStuckNode: takes over an agent whose path follower declared it stuck. It holds the agent in its
// stuck state (out of reach, partial paths allowed, the follower silent), turns it towards what blocks
// its way with a reach pose, attacks the target when it is in reach, probes for a shorter path that
// ends in view of the target and finishes as soon as a full path to the target exists again. It gives
// up when the target goes, changes or stays out of view range too long. Every way out restores the
// agent's state (EndStuck).
#pragma once

#include "AI/Behavior/System/Procedures/QAIGotoProcedure.h"
#include "AI/Behavior/System/Procedures/QAIInteractionProcedure.h"
#include "AI/Behavior/System/Procedures/QAIMeleeProcedure.h"
#include "AI/Behavior/System/QAIActionNode.h"

struct FHitResult;
struct FQAITarget;

class QAIStuckNode : public QAIActionNode
{
public:
    static const QAINodeType s_type;

    const QAINodeType* GetType() const override { return &s_type; }
    void BindToController(AQAIController* controller) override;
    FString GetDebugName() const override { return "Stuck Node"; }
    bool CanBeInterrupted() const override { return false; }
    QAINodeResultStatus EvaluateForExecution(float deltaTime, QAIUpdateType updateType) override;
    QAINodeResultStatus Execute(float deltaTime, QAIUpdateType updateType, int32 reserved) override;

    // A trace on the weapon channel from 'from' to 'to' (complex, then simple collision) that ignores
    // the agent: blocked when it hits anything but an actor standing exactly at target.
    bool IsLineBlocked(const FVector& from, const FVector& to, const FVector& target, FHitResult& outHit) const;
    // The combat idle stance that shows how the agent reaches for a target at targetLocation.
    void UpdateReachStance(AQPawnAI* pawn, const FVector& targetLocation);

    QAIGotoProcedure m_gotoProcedure;
    QAIMeleeProcedure m_meleeProcedure;
    uint8 m_targetEntry = QAIBBE_Target;
    TWeakObjectPtr<AActor> m_target;
    TWeakObjectPtr<AActor> m_blocker;
    float m_animReachHighZDistance = 128.0f;
    float m_animDistanceToCombatPose = 768.0f;
    FVector m_stuckLocation = FVector::ZeroVector;
    float m_lastCheckTime = 0.0f;
    float m_checkIfStillStuckFrequency = 0.9f;
    bool m_savedAllowPartialPath = false;
    bool m_isAttacking = false;
    float m_minRangeNeedToSeeTarget = 550.0f;
    FVector m_lastCheckTargetLocation = FVector::ZeroVector;
    FVector m_shorterPathGoal = FVector::ZeroVector;
    FVector m_referenceLocation = FVector::ZeroVector;  // where the agent last chose a route
    uint8 m_movementMode = QAIMVM_NoneSet;               // a QE_AIMovementMode
    QAIInteractionProcedure m_interactionProcedure;
    float m_pathEndTolerance = 150.0f;
    bool m_isMoving = false;  // walking a shorter path
    float m_meleeFacingCos = 0.0f;
    float m_moveNewShorterLocRange = 100.0f;
    float m_deadZoneMoveToTargetEvalRange = 100.0f;
    float m_maxTimeTryToSeeTargetAgainUntilAbort = 5.0f;
    float m_timeLeftToSeeTarget = 5.0f;
    float m_standStillSince = 0.0f;  // 0: not standing
    float m_maxStandStillTime = 0.75f;

private:
    bool IsAttackInProgress();
    float GetNow() const;
    void LookForRoute(AQPawnAI* pawn, const FVector& pawnLocation, const FVector& targetLocation);
    void FindBlocker(const FVector& from, const FVector& targetLocation);
    void FocusBlocker(const FVector& from, const FVector& targetLocation);
    bool ShouldCheckIfStillStuck(const FVector& pawnLocation, const FVector& targetLocation);
    bool IsNoLongerStuck(const FVector& targetLocation, AQPawnAI* pawn, AActor* currentTarget);
    void TryMoveShorterPath(FVector pathEnd, AQPawnAI* pawn, AActor* currentTarget);
    void EndStuck(AQPawnAI* pawn);
};

QAIStuckNode* QAIBuildStuck(QAINode* anchor, const char* nodeName);
