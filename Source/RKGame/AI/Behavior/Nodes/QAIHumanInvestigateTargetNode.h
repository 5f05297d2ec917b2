// QAIHumanInvestigateTargetNode: the human agents' search. The agent walks to where the blackboard's
// target was last sensed, then looks around there: it stands for a while, then walks from point to
// point at a fixed distance (a new point on each arrival) until the look-around time is up, and
// succeeds. A target sensed somewhere else sends it there and ends the look-around.
#pragma once

#include "AI/Behavior/System/Procedures/QAIGotoProcedure.h"
#include "AI/Behavior/System/Procedures/QAIInteractionProcedure.h"
#include "AI/Behavior/System/QAINodeTypes.h"
#include "AI/Behavior/System/QAIProceduralActionNode.h"
#include "Core/Math/Vector.h"

class UWorld;
struct FQAITarget;

class QAIHumanInvestigateTargetNode : public QAIProceduralActionNode
{
public:
    static const QAINodeType s_type;

    const QAINodeType* GetType() const override { return &s_type; }
    void BindToController(AQAIController* controller) override;
    QAINodeResultStatus EvaluateForExecution(float deltaTime, QAIUpdateType updateType) override;
    void StartExecution(UQAIBehaviorComponent* component) override;
    QAINodeResultStatus Execute(float deltaTime, QAIUpdateType updateType, int32 reserved) override;
    QAIInteractionProcedure* GetInteractionProcedure() override { return &m_interactionProcedure; }
    AActor* GetTargetActor() const override { return m_target.Get(); }
    int32 GetProcedureCount() const override { return 2; }
    QAIProcedure* GetProcedure(int32 index) const override;
    FString GetDebugName() const override;

    // Picks the next look-around point and starts walking there; false without pawn (see the file).
    bool LookAround();
    // On arrival: at the search centre itself the look-around starts; then the next point is picked.
    void OnDestinationReached(const UWorld* world);
    // The record of the blackboard's target [opt].
    FQAITarget* GetCurrentTarget() const;

    TWeakObjectPtr<AActor> m_target;  // the investigated target's actor
    QAIGotoProcedure m_gotoProcedure;
    QAIInteractionProcedure m_interactionProcedure;
    uint8 m_movementMode = QAIMVM_NoneSet;  // a QE_AIMovementMode
    uint8 m_targetEntry = QAIBBE_COUNT;     // the blackboard entry naming the target; none by default
    FVector m_searchCenter = FVector::ZeroVector;  // the sensed location the search is about
    FVector m_destination = FVector::ZeroVector;   // where the agent walks now
    bool m_isLookingAround = false;
    float m_lookAroundStartTime = 0.0f;
    float m_lookAroundDuration = 25.0f;
    float m_randomLocationsRange = 2048.0f;  // distance of the look-around points from the agent
    float m_lookAroundMoveInterval = 5.0f;
    float m_lastLookAroundMoveTime = -100.0f;
};
