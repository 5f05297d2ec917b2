// QAIMoveAwayFromThreatNode: moves its agent away from a threatening actor (fire) to an open spot on the
// navigation mesh beyond its flee distance. What counts as a nearby threat is not decided yet:
// HasNearbyThreats finds none, so the node never passes its evaluation and behaviours built on it move
// on at once. The escape itself (FindEscapePath and the walk) works once m_threat is given.
#pragma once

#include "AI/Behavior/System/Procedures/QAIGotoProcedure.h"
#include "AI/Behavior/System/Procedures/QAIInteractionProcedure.h"
#include "AI/Behavior/System/QAIProceduralActionNode.h"

class QAIMoveAwayFromThreatNode : public QAIProceduralActionNode
{
public:
    static const QAINodeType s_type;

    const QAINodeType* GetType() const override { return &s_type; }
    void BindToController(AQAIController* controller) override;
    FString GetDebugName() const override;
    QAINodeResultStatus EvaluateForExecution(float deltaTime, QAIUpdateType updateType) override;
    QAINodeResultStatus Execute(float deltaTime, QAIUpdateType updateType, int32 reserved) override;
    QAIInteractionProcedure* GetInteractionProcedure() override { return &m_interactionProcedure; }
    int32 GetProcedureCount() const override { return 2; }
    // 0 go-to, 1 interaction.
    QAIProcedure* GetProcedure(int32 index) const override;

    // Always false; warns when there is no AI world or no controlled pawn to search around.
    bool HasNearbyThreats() const;
    // A path to an open spot away from m_threat: the pawn's radius, the row's
    // m_dangerousItemFleeDistance and 256 more from where it stands.
    bool FindEscapePath();

    QAIGotoProcedure m_gotoProcedure;
    QAIInteractionProcedure m_interactionProcedure;
    uint8 m_movementMode = QAIMVM_NoneSet;  // a QE_AIMovementMode
    TWeakObjectPtr<AActor> m_threat;
};

QAIMoveAwayFromThreatNode* QAIBuildMoveAwayFromThreat(QAINode* anchor, const char* nodeName);
