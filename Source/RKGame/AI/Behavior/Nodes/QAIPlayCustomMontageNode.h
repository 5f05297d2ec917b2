// QAIPlayCustomMontageNode: plays a custom montage on the agent (on every machine, through the pawn's
// multicast), optionally in a stance of its own and with its own collision, and succeeds when the
// montage has ended. A position or rotation makes the pawn move there first (the pawn's montage rules).
#pragma once

#include "AI/Behavior/System/QAIActionNode.h"
#include "AI/Pawns/QAIStance.h"
#include "Core/Math/Rotator.h"
#include "Core/Math/Vector.h"

class AQPawnAI;
class UAnimMontage;

class QAIPlayCustomMontageNode : public QAIActionNode
{
public:
    static const QAINodeType s_type;

    // Bits of m_collisionFlags, as for the special action node.
    enum : uint8
    {
        CollideWithOtherAIs = 1 << 0,
        CollideWithPlayers = 1 << 1,
    };

    QAIPlayCustomMontageNode() { m_animationPriority = 2.0f; }

    const QAINodeType* GetType() const override { return &s_type; }
    FString GetDebugName() const override { return "PlayCustomMontage"; }
    QAINodeResultStatus EvaluateForExecution(float deltaTime, QAIUpdateType updateType) override;
    QAINodeResultStatus Execute(float deltaTime, QAIUpdateType updateType, int32 reserved) override;

    TWeakObjectPtr<UAnimMontage> m_animMontage;
    FVector m_position = FVector(-1.0f, -1.0f, -1.0f);   // (-1, -1, -1): none
    FRotator m_rotation = FRotator(-1.0f, -1.0f, -1.0f); // (-1, -1, -1): none
    float m_interpSpeed = 500.0f;
    float m_animRootMotionScale = 0.0f;
    uint8 m_collisionFlags = 0;
    uint8 m_stance = QAIS_NoneSet;          // a QE_AIStance while it plays; NoneSet keeps the current one
    uint8 m_previousStance = QAIS_NoneSet;  // what the stance goes back to

private:
    void RestoreStance(AQPawnAI* pawn) const;
};

// A play-custom-montage node built at anchor (QAIBuildNode).
QAIPlayCustomMontageNode* QAIBuildPlayCustomMontage(QAINode* anchor, const char* nodeName);
