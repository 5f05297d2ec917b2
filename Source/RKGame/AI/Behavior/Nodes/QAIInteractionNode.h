// QAIInteractionNode: carries out the interaction the interaction behaviour handed to it, in place:
// a melee attack on an interactable (type 11), once the agent faces it, or a traversal to a point
// (type 12). Every other type fails.
#pragma once

#include "AI/Behavior/System/Procedures/QAIGotoProcedure.h"
#include "AI/Behavior/System/Procedures/QAIMeleeProcedure.h"
#include "AI/Behavior/System/QAIProceduralActionNode.h"
#include "Core/Math/Vector.h"

class QAIInteractionNode : public QAIProceduralActionNode
{
public:
    static const QAINodeType s_type;

    enum : uint8
    {
        AttackInMelee = 11,
        Traverse = 12,
    };

    const QAINodeType* GetType() const override { return &s_type; }
    void BindToController(AQAIController* controller) override;
    FString GetDebugName() const override { return "Interaction"; }
    QAINodeResultStatus EvaluateForExecution(float deltaTime, QAIUpdateType updateType) override;
    QAINodeResultStatus Execute(float deltaTime, QAIUpdateType updateType, int32 reserved) override;
    int32 GetProcedureCount() const override { return 2; }
    // 0 go-to, 1 melee.
    QAIProcedure* GetProcedure(int32 index) const override;

    // Whether the pawn faces the interactable within its row's melee attack angle.
    bool IsFacingInteractionActor() const;

    TWeakObjectPtr<AActor> m_interactionActor;
    uint8 m_interactionType = 0;
    FVector m_goalLocation = FVector::ZeroVector;  // where a traversal goes
    QAIGotoProcedure m_gotoProcedure;
    QAIMeleeProcedure m_meleeProcedure;
    bool m_attackStarted = false;
    float m_waitTime = 0.0f;     // spent turning towards the interactable
    float m_maxWaitTime = 2.0f;  // beyond it a melee interaction gives up

private:
    QAINodeResultStatus ExecuteMelee(float deltaTime);
    QAINodeResultStatus ClearFocusAnd(QAINodeResultStatus result) const;
};

// An interaction node built at anchor (QAIBuildNode).
QAIInteractionNode* QAIBuildInteraction(QAINode* anchor, const char* nodeName);
