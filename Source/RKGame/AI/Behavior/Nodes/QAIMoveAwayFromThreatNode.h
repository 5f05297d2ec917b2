// QAIMoveAwayFromThreatNode: moves its agent away from a threat to an open spot on the navigation mesh
// beyond its flee distance. A nearby threat is a hazard of the AI world's threat manager that holds the
// agent's capsule; the escape leads away from a given threatening actor (m_threat, fire), else from
// that hazard's centre. Without a hazard around the agent the node does not pass its evaluation.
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

    // Whether a hazard of the threat manager holds the controlled pawn's capsule; warns when there is
    // no AI world or no controlled pawn to search around.
    bool HasNearbyThreats() const;
    // The centre of the hazard around the controlled pawn; false when none holds it.
    bool GetNearbyHazardLocation(FVector& outLocation) const;
    // A path to an open spot away from m_threat (else the hazard around the pawn): the pawn's radius,
    // the row's m_dangerousItemFleeDistance and 256 more from where it stands.
    bool FindEscapePath();

    QAIGotoProcedure m_gotoProcedure;
    QAIInteractionProcedure m_interactionProcedure;
    uint8 m_movementMode = QAIMVM_NoneSet;  // a QE_AIMovementMode
    TWeakObjectPtr<AActor> m_threat;
};

QAIMoveAwayFromThreatNode* QAIBuildMoveAwayFromThreat(QAINode* anchor, const char* nodeName);
