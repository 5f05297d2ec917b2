// QAIShootAndStrafeNode: a human shooter fighting in the open. It keeps moving between strafe
// positions around its target (around the target at combat distance while a path to it exists, else
// short steps: back off when the target is too close, sideways at middle distance, closing in when it
// is far), fires bursts from its shoot pattern while it moves, now and then ducks in place for a
// moment, hits the target with a melee attack when it faces it, reloads when its magazine budget is
// used up, and gives its tick to a dodge when the dodge component starts one.
#pragma once

#include "AI/Behavior/Nodes/QAIShootWeaponNode.h"
#include "AI/Behavior/System/Procedures/QAIMeleeProcedure.h"

class AQAIController;
class UActorComponent;
class UQAIDodgeComponent;
struct FQS_CharacterDataTableRow;

class QAIShootAndStrafeNode : public QAIShootWeaponNode
{
public:
    static const QAINodeType s_type;

    QAIShootAndStrafeNode();
    const QAINodeType* GetType() const override { return &s_type; }
    // Binds the melee procedure too, then the base's initialisation.
    void InitializeTree() override;
    FString GetDebugName() const override;
    QAINodeResultStatus EvaluateForExecution(float deltaTime, QAIUpdateType updateType) override;
    void StartExecution(UQAIBehaviorComponent* component) override;
    QAINodeResultStatus Execute(float deltaTime, QAIUpdateType updateType, int32 reserved) override;
    // Not while a melee attack plays.
    bool CanBeInterrupted() const override;
    int32 GetProcedureCount() const override { return 4; }
    // 0 shoot, 1 reload, 2 go-to, 3 melee.
    QAIProcedure* GetProcedure(int32 index) const override;

    // What the "Simple Shoot" behaviour takes from the character row and its creation data.
    void ApplyCharacterData(const FQS_CharacterDataTableRow& row, bool ignoreVisibility);

    // Stops moving, firing, reloading, ducking and a melee attack: every way out of the node.
    void EndStrafe();
    // Whether a melee attack at the target started (and then stops everything else).
    bool TryMeleeAttack();
    // The distance to the target and the too-close flag; a target just come too close stops an idle
    // weapon's fire and the ducking.
    void UpdateDistance();
    bool ShouldDuck(const FQAITarget* record) const;
    // Picks a new strafe location when one is due; false when a path to the target exists but every
    // position around it lies in a hazard.
    bool UpdateStrafe();
    // Up to 10 positions around the target within m_combatStrafeAngle; the first not in a hazard.
    bool FindCombatStrafeLocation(const FVector& toTarget);
    // The best step of the direction table for the distance (the longest way clear on the
    // navigation mesh and of other pawns); m_strafeLocation stays as it was without one.
    void PickStrafeLocationFromDirections(const FVector& toTarget);
    // Follows the path to m_strafeLocation; on arrival the pause and step length are rolled anew.
    void FollowStrafePath(float deltaTime);
    void RollStrafe();
    // Whether the pawn's active weapon has AI melee attacks: without them no attack can start.
    bool HasMeleeAttacks() const;
    // Whether the way from start along the unit direction over length passes a collision candidate.
    static bool IsWayBlocked(const FVector& start, const FVector& direction, float length, const FVector& candidate, float radius);

    QAIMeleeProcedure m_meleeProcedure;
    float m_minFacingCos = 0.95f;
    float m_lastMeleeTime = -3.4028235e38f;
    float m_meleeInterval = 0.0f;
    TArray<FVector> m_backOffDirections;   // local: X towards the target, Y to its right
    TArray<FVector> m_sideDirections;
    TArray<FVector> m_closeInDirections;
    bool m_isTargetTooClose = false;
    FVector m_strafeLocation = FVector::ZeroVector;  // zero: none
    float m_strafeStartTime = 0.0f;
    float m_lastBackOffTime = 0.0f;
    float m_minStrafeTime = 0.0f;
    float m_maxStrafeTime = 0.0f;
    float m_strafeTime = 0.0f;
    float m_minStrafeDistance = 0.0f;
    float m_maxStrafeDistance = 0.0f;
    float m_strafeDistance = 0.0f;
    float m_tooCloseDistanceSquared = 0.0f;
    float m_farDistanceSquared = 0.0f;
    float m_targetDistanceSquared = 0.0f;
    float m_minCombatStrafeDistance = 350.0f;
    float m_maxCombatStrafeDistance = 800.0f;
    float m_combatStrafeAngle = 0.0f;  // degrees
};

QAIShootAndStrafeNode* QAIBuildShootAndStrafe(QAINode* anchor, const char* nodeName);
