// QAIGotoActorNode: walks the agent to an actor, or to a fixed location when it has no actor, and
// succeeds on arrival. While the actor exists its location is read again on every update, so the walk
// follows an actor that moves; an actor that goes away leaves the last goal in place.
#pragma once

#include "AI/Behavior/System/Procedures/QAIGotoProcedure.h"
#include "AI/Behavior/System/Procedures/QAIInteractionProcedure.h"
#include "AI/Behavior/System/Procedures/QAIMeleeProcedure.h"
#include "AI/Behavior/System/QAIProceduralActionNode.h"
#include "Core/Math/Vector.h"

class QAIGotoActorNode : public QAIProceduralActionNode
{
public:
    static const QAINodeType s_type;

    const QAINodeType* GetType() const override { return &s_type; }
    void BindToController(AQAIController* controller) override;
    QAINodeResultStatus EvaluateForExecution(float deltaTime, QAIUpdateType updateType) override;
    QAINodeResultStatus Execute(float deltaTime, QAIUpdateType updateType, int32 reserved) override;
    QAIInteractionProcedure* GetInteractionProcedure() override { return &m_interactionProcedure; }
    int32 GetProcedureCount() const override { return 3; }
    QAIProcedure* GetProcedure(int32 index) const override;
    FString GetDebugName() const override;

    // m_goalLocation from the actor's root location while there is an actor (zero without a root);
    // whether the goal is not zero.
    virtual bool UpdateGoalFromActor();

    QAIGotoProcedure m_gotoProcedure;
    QAIInteractionProcedure m_interactionProcedure;
    QAIMeleeProcedure m_meleeProcedure;  // bound only: nothing here attacks
    uint8 m_movementMode = QAIMVM_NoneSet;  // a QE_AIMovementMode handed to the follower
    bool m_forcePathfinding = false;        // keeps the follower on the path instead of direct movement
    TWeakObjectPtr<AActor> m_target;        // [opt] what to walk to
    FVector m_goalLocation = FVector::ZeroVector;
};
