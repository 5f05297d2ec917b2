// QAIShootFromCoverNode: the human agent's fight from cover. It claims a cover point through the
// pawn's take-cover component, runs there, and then alternates between ducking behind the cover and
// standing up to fire bursts at the blackboard's target, reloading only while ducked and standing
// still. It gives up when the target can no longer be shot, when the cover stops protecting against
// the target, or when the cover time is over and the target can be reached on foot; after the cover
// time it moves to a better cover the component offers. Every way out gives the cover back, restores
// the pawn's collision and avoidance and stops its fire, aim and reload.
#pragma once

#include "AI/Behavior/Nodes/QAIShootWeaponNode.h"
#include "AI/World/QAICombatZone.h"

class UQAITakeCoverComponent;

class QAIShootFromCoverNode : public QAIShootWeaponNode
{
public:
    static const QAINodeType s_type;

    const QAINodeType* GetType() const override { return &s_type; }
    FString GetDebugName() const override;
    QAINodeResultStatus EvaluateForExecution(float deltaTime, QAIUpdateType updateType) override;
    QAINodeResultStatus Execute(float deltaTime, QAIUpdateType updateType, int32 reserved) override;

    // The pawn runs to cover (the take-cover component's current point), ducked, its fire stopped,
    // its collision with players only overlapping and its avoidance off.
    void BeginCover(const FQAICoverPointRef& cover, AActor* target);
    void EndCover();
    // False ends the node: no cover against the target any more, or the cover time is over and the
    // target can be reached. After the cover time a better pending cover is taken and run to.
    bool CheckCover();
    // On arrival: the in-cover trait reacts by the side the pawn faces the cover from.
    void StartCoverReaction();
    void UpdateDucking();
    void UpdateShooting(float deltaTime);
    UQAITakeCoverComponent* GetTakeCover() const;

    FVector m_coverLocation = FVector::ZeroVector;  // zero once the pawn has arrived
    bool m_isDucking = false;
    float m_phaseStartTime = 0.0f;  // world seconds
    float m_stayInOpenTime = 5.0f;
    float m_stayDuckedTime = 5.0f;
    // the claimed point by its place in its zone: a pointer would dangle once the zone gains points
    FQAICoverPointRef m_coverPoint;

private:
    float GetNow() const;
};

// A shoot-from-cover node built at anchor (QAIBuildNode).
QAIShootFromCoverNode* QAIBuildShootFromCover(QAINode* anchor, const char* nodeName);
