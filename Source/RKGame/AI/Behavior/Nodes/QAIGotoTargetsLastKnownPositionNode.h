// QAIGotoTargetsLastKnownPositionNode: the zombies' search. Walks to where the blackboard's target was
// last sensed, scattered by a radius that grows with the distance to it (a far noise is only roughly
// placed). A target sensed somewhere new moves the goal; the node stays the running action while the
// sensed location it walks to is unchanged. Where the search ends becomes the agent's roaming centre.
#pragma once

#include "AI/Behavior/System/Procedures/QAIGotoProcedure.h"
#include "AI/Behavior/System/Procedures/QAIInteractionProcedure.h"
#include "AI/Behavior/System/Procedures/QAIMeleeProcedure.h"
#include "AI/Behavior/System/QAINodeTypes.h"
#include "AI/Behavior/System/QAIProceduralActionNode.h"
#include "Core/Math/Vector.h"

struct FQAITarget;

class QAIGotoTargetsLastKnownPositionNode : public QAIProceduralActionNode
{
public:
    static const QAINodeType s_type;

    const QAINodeType* GetType() const override { return &s_type; }
    void BindToController(AQAIController* controller) override;
    bool IsSameAction(const QAIActionNode* activeAction) const override;
    QAINodeResultStatus EvaluateForExecution(float deltaTime, QAIUpdateType updateType) override;
    void StartExecution(UQAIBehaviorComponent* component) override;
    QAINodeResultStatus Execute(float deltaTime, QAIUpdateType updateType, int32 reserved) override;
    QAIInteractionProcedure* GetInteractionProcedure() override { return &m_interactionProcedure; }
    AActor* GetTargetActor() const override { return m_target.Get(); }
    int32 GetProcedureCount() const override { return 3; }
    QAIProcedure* GetProcedure(int32 index) const override;
    FString GetDebugName() const override;

    // The scattered destination into goal. A goal already set stays while the target has no new
    // sensed location. False without target, pawn or navigation mesh, or for a noise off the mesh.
    bool UpdateGoal(FVector& goal);
    // The scatter radius for a target at distance.
    float GetScatterRadius(float distance) const;
    // The record of the blackboard's target [opt].
    FQAITarget* GetCurrentTarget() const;

    QAIGotoProcedure m_gotoProcedure;
    QAIInteractionProcedure m_interactionProcedure;
    QAIMeleeProcedure m_meleeProcedure;  // bound only: nothing here attacks
    uint8 m_movementMode = QAIMVM_NoneSet;  // a QE_AIMovementMode
    uint8 m_targetEntry = QAIBBE_COUNT;     // the blackboard entry naming the target; none by default
    FVector m_evaluationGoal = FVector::ZeroVector;
    FVector m_goalLocation = FVector::ZeroVector;
    float m_radiusAberrationMin = 100.0f;
    float m_radiusAberrationMax = 400.0f;
    float m_distToTargetForAberrationMin = 500.0f;
    float m_distToTargetForAberrationMax = 2500.0f;
    bool m_finishWhenTargetSensed = false;
    FVector m_lastTargetLocation = FVector::ZeroVector;  // the sensed location the goal was built from
    TWeakObjectPtr<AActor> m_target;                     // the blackboard's actor when execution started
};
