// QAIGotoRandomPositionNode: a zombie roams to a random reachable point around its controller's roaming
// centre. Roaming has a world-wide budget (the AI world's global query component): the node can run
// only while there is room, counts itself in from its successful evaluation and out again when its
// walk ends in any way.
#pragma once

#include "AI/Behavior/System/Procedures/QAIGotoProcedure.h"
#include "AI/Behavior/System/Procedures/QAIInteractionProcedure.h"
#include "AI/Behavior/System/QAIProceduralActionNode.h"

class UQAIGlobalQueryComponent;

class QAIGotoRandomPositionNode : public QAIProceduralActionNode
{
public:
    static const QAINodeType s_type;

    const QAINodeType* GetType() const override { return &s_type; }
    void BindToController(AQAIController* controller) override;
    QAINodeResultStatus EvaluateForExecution(float deltaTime, QAIUpdateType updateType) override;
    QAINodeResultStatus Execute(float deltaTime, QAIUpdateType updateType, int32 reserved) override;
    int32 GetProcedureCount() const override { return 2; }
    QAIProcedure* GetProcedure(int32 index) const override;
    FString GetDebugName() const override;

    // Stops the walk and leaves the roaming count.
    void EndRoaming();

    QAIGotoProcedure m_gotoProcedure;
    QAIInteractionProcedure m_interactionProcedure;
    uint8 m_movementMode = QAIMVM_NoneSet;  // a QE_AIMovementMode
    TWeakObjectPtr<UQAIGlobalQueryComponent> m_globalQueryComponent;  // found on first use

private:
    // Times this node is in the roaming count: an evaluation again while it walks counts it a second
    // time before the running walk ends, so each end takes out one of them, never more than it added.
    int32 m_roamingCount = 0;
};
