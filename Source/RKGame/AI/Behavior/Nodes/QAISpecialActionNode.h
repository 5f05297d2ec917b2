// QAISpecialActionNode: puts the agent into a special action (lying as a corpse, feasting, roaring,
// climbing a window, raising an alarm), optionally after sliding it to a position and turning it to a
// yaw. The action is requested once the positioning has finished; from the update the controller
// reports it running, m_duration counts (0 or less: it runs until aborted). An abort winds down for the
// pawn's transition time-out so that the exit animation can finish, unless behaviour is switched off.
//
// QAISpecialActionIdleInteractionNode: the special action of an idle-interaction spot, played by the
// pawn's idle-interaction trait. It owns the spot and the trait while it runs and lets go of both when
// it ends in any way.
#pragma once

#include "AI/Behavior/System/QAIActionNode.h"
#include "CoreTypes/QAISpecialAction.h"
#include "Core/Math/Rotator.h"
#include "Core/Math/Vector.h"

class AQAIIdleInteractionActor;
class AQPawnAI;
class UQTrait;

class QAISpecialActionNode : public QAIActionNode
{
public:
    static const QAINodeType s_type;

    // Bits of m_collisionFlags, handed to the pawn's SetPawnCollision while the action runs.
    enum : uint8
    {
        CollideWithOtherAIs = 1 << 0,
        CollideWithPlayers = 1 << 1,
    };

    const QAINodeType* GetType() const override { return &s_type; }
    FString GetDebugName() const override;
    QAINodeResultStatus EvaluateForExecution(float deltaTime, QAIUpdateType updateType) override;
    QAINodeResultStatus Execute(float deltaTime, QAIUpdateType updateType, int32 reserved) override;

    // Sets the action and its debug label; returns the node.
    QAISpecialActionNode* SetSpecialAction(QE_AISpecialAction action);
    // Asks for the special action; whether it was taken.
    virtual bool ApplySpecialAction();
    // The pawn [opt] leaves the special action and collides normally again.
    virtual void EndSpecialAction(AQPawnAI* pawn);

    QE_AISpecialAction m_specialAction = QAISA_NoAction;
    FVector m_position = FVector(-1.0f, -1.0f, -1.0f);   // (-1, -1, -1): stay where it is
    FRotator m_rotation = FRotator(-1.0f, -1.0f, -1.0f); // (-1, -1, -1): keep the facing
    float m_positionInterpSpeed = 500.0f;
    float m_rotationInterpSpeed = 500.0f;
    float m_interpTimeLeft = -3.4028235e38f;
    float m_interpTimeOut = 3.0f;
    uint8 m_collisionFlags = CollideWithOtherAIs | CollideWithPlayers;
    float m_visionAngle = -1.0f;        // -1 keeps the special action's own perception values
    float m_visionRange = -1.0f;
    float m_hearingMultiplier = -1.0f;
    float m_duration = -1.0f;           // seconds from the start of the action; 0 or less: unlimited
    float m_elapsed = 0.0f;
    float m_exitTimeLeft = -1.0f;       // -1 until an abort starts the wind-down
    bool m_failOnInterpTimeOut = true;
    const char* m_debugLabel = "SpecialAction - None";

protected:
    AQPawnAI* GetPawn() const;
    // Writes an "Other" entry into the pawn's AI log while it records (and the pawn is not going away).
    static void AddDebugLog(const AQPawnAI* pawn, const FString& text);
};

class QAISpecialActionIdleInteractionNode : public QAISpecialActionNode
{
public:
    static const QAINodeType s_type;

    const QAINodeType* GetType() const override { return &s_type; }
    void InitializeTree() override;
    FString GetDebugName() const override;
    QAINodeResultStatus Execute(float deltaTime, QAIUpdateType updateType, int32 reserved) override;
    // Starts the pawn's idle-interaction trait with the action (and the corpse variation); true when
    // it runs already or started, false without the trait.
    bool ApplySpecialAction() override;
    // Frees the pawn's spot, clears its special action and finishes the trait while it runs.
    void EndIdleInteraction();

    TWeakObjectPtr<AQAIIdleInteractionActor> m_idleInteractionActor;
    TWeakObjectPtr<AQPawnAI> m_ownerPawn;  // bound with the tree
    TWeakObjectPtr<UQTrait> m_trait;
};

// The nodes built at anchor (QAIBuildNode).
QAISpecialActionNode* QAIBuildSpecialAction(QAINode* anchor, const char* nodeName);
QAISpecialActionIdleInteractionNode* QAIBuildSpecialActionIdleInteraction(QAINode* anchor, const char* nodeName);
