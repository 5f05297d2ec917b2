// QAIChargeNode: a run straight at the target. The evaluation proves once that a path to the target
// exists; from then on the agent follows no path but steers directly at the target, sprinting (the
// pawn's charging flag), its avoidance off and its eyes on where the target stood when the run began.
// A plain charge never succeeds by itself: it runs until it is aborted or its target is lost or no
// longer valid.
//
// QAISuiciderChargeNode: the suicider's combat. It may commit to a blind forward run when it sees its
// target close by with the way clear, and it bursts (the pawn's OnSuicide) when the target's body is
// within range, when an obstacle stands right in front of its run, or when the run ends by itself.
//
// QAIStomperChargeNode: the stomper's combat. It charges without a path search while its stomper
// component allows a charge, and ends the run with a melee stomp once it is close to the target or the
// target leaves the cone in front of it.
#pragma once

#include "AI/Behavior/System/Procedures/QAIGotoProcedure.h"
#include "AI/Behavior/System/Procedures/QAIMeleeProcedure.h"
#include "AI/Behavior/System/QAIProceduralActionNode.h"

class AQPawnAI;
class UQAIStomperComponent;
enum QE_SuicideState : uint8;

class QAIChargeNode : public QAIProceduralActionNode
{
public:
    static const QAINodeType s_type;

    const QAINodeType* GetType() const override { return &s_type; }
    void InitializeTree() override;
    void BindToController(AQAIController* controller) override;
    FString GetDebugName() const override;
    QAINodeResultStatus EvaluateForExecution(float deltaTime, QAIUpdateType updateType) override;
    void StartExecution(UQAIBehaviorComponent* component) override;
    bool CanBeInterrupted() const override { return true; }
    QAINodeResultStatus Execute(float deltaTime, QAIUpdateType updateType, int32 reserved) override;
    AActor* GetTargetActor() const override { return m_target.Get(); }
    int32 GetProcedureCount() const override { return 1; }
    // 0 go-to; another index is reported and gives null.
    QAIProcedure* GetProcedure(int32 index) const override;

    // Stops the pawn, gives its avoidance back and clears its charging flag and the agent's activity.
    virtual void EndCharge();
    // Whether the run commits to a blind run along the pawn's facing now.
    virtual bool ShouldStartForwardCharge(AQPawnAI* pawn, AActor* target, const FVector& toTarget) { return false; }
    virtual bool IsForwardChargeOver(AQPawnAI* pawn, AActor* target) { return false; }

    // The pawn sprints, looks at where target stands now and stops avoiding others.
    void StartCharge(AQPawnAI* pawn, AActor* target);
    // One step of the run: Pending while it goes on, Succeeded when a forward run is over, Failed
    // without pawn or target.
    QAINodeResultStatus UpdateCharge(float deltaTime, AQPawnAI* pawn, AActor* target);

    QAIGotoProcedure m_gotoProcedure;
    uint8 m_targetEntry = QAIBBE_COUNT;  // a QAIBlackboardEntry; none by default
    TWeakObjectPtr<AActor> m_target;
    TWeakObjectPtr<AActor> m_pendingTarget;  // while the path search runs
    float m_pathCorrectionRadius = 1000.0f;  // a forward run starts only closer than this to the target
    float m_correctionRotationSpeed = 135.0f;
    float m_chargeDistance = 50.0f;
    float m_sightDotLimit = 0.7f;
    FVector m_chargeDirection = FVector::ZeroVector;  // zero: no forward run
    FVector m_chargeStartLocation = FVector::ZeroVector;
    float m_lastForwardCheckTime = 0.0f;  // world seconds
    float m_forwardCheckInterval = 0.25f;

protected:
    // The behaviour component's record of m_target is not a valid target (none: the run goes on).
    bool IsTargetRecordInvalid() const;
    float GetWorldTime() const;
};

class QAISuiciderChargeNode : public QAIChargeNode
{
public:
    static const QAINodeType s_type;

    const QAINodeType* GetType() const override { return &s_type; }
    FString GetDebugName() const override;
    QAINodeResultStatus EvaluateForExecution(float deltaTime, QAIUpdateType updateType) override;
    void StartExecution(UQAIBehaviorComponent* component) override;
    bool CanBeInterrupted() const override { return false; }
    QAINodeResultStatus Execute(float deltaTime, QAIUpdateType updateType, int32 reserved) override;
    // Seen, close (within the path correction radius) and the way along the mesh clear.
    bool ShouldStartForwardCharge(AQPawnAI* pawn, AActor* target, const FVector& toTarget) override;
    bool IsForwardChargeOver(AQPawnAI* pawn, AActor* target) override { return m_forwardChargeTime > m_maxForwardChargeTime; }

    // Bursts when the target's body (on the pawns' second trace channel) is within m_suicideRange.
    bool TryDetonateInRange(AActor* target);
    void Detonate(AQPawnAI* pawn, QE_SuicideState state);
    // The run, ended by a burst when it is over or when the mesh is blocked along the velocity.
    QAINodeResultStatus UpdateSuiciderCharge(float deltaTime, AQPawnAI* pawn, AActor* target);

    float m_suicideRange = 125.0f;
    float m_obstacleCheckInterval = 0.25f;
    float m_lastObstacleCheckTime = 0.0f;  // world seconds
    float m_forwardObstacleRange = 200.0f;
    float m_maxForwardChargeTime = 10.0f;
    float m_forwardChargeTime = 0.0f;
    float m_forwardProbeDistance = 220.0f;
};

class QAIStomperChargeNode : public QAIChargeNode
{
public:
    static const QAINodeType s_type;

    const QAINodeType* GetType() const override { return &s_type; }
    void InitializeTree() override;
    FString GetDebugName() const override;
    QAINodeResultStatus EvaluateForExecution(float deltaTime, QAIUpdateType updateType) override;
    bool CanBeInterrupted() const override { return false; }
    QAINodeResultStatus Execute(float deltaTime, QAIUpdateType updateType, int32 reserved) override;
    // Leaves the stomper charge action, aborts the stomp and the focus, then the charge's end.
    void EndCharge() override;

    void BeginStomp();
    bool ShouldStartStomp() const;
    bool StartStompAttack();
    void MoveTowardTarget(float deltaTime);

    UQAIStomperComponent* m_stomperComponent = nullptr;
    QAIMeleeProcedure m_meleeProcedure;
    bool m_stompStarted = false;
    float m_meleeDistanceSq = 250000.0f;
    float m_meleeFacingCos = 0.0f;
};

// A suicider's or a stomper's charge node built at anchor (QAIBuildNode).
QAISuiciderChargeNode* QAIBuildSuiciderCharge(QAINode* anchor, const char* nodeName);
QAIStomperChargeNode* QAIBuildStomperCharge(QAINode* anchor, const char* nodeName);
