// UQAlignedMeleeAttack_AirTakedown: the takedown from above. While the attacker falls downward it
// looks ahead along its fall (within a downward cone) for the ground it will land on; when the fall
// began high enough above that ground, a pawn of another team standing at the landing point, within
// the cone and needing no big turn of the attacker, is the victim. A human attacker takes the one
// nearest to its view. The object keeps one record of the fall it tracks.
#pragma once

#include "Weapons/QAlignedMeleeAttack.h"

class UQAlignedMeleeAttack_AirTakedown : public UQAlignedMeleeAttack
{
    DECLARE_CLASS(UQAlignedMeleeAttack_AirTakedown, UQAlignedMeleeAttack)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    AQPawn* FindVictimPawn_Implementation(AQPawn* forAttacker) override;
    // The base start; then the fall record is cleared and, for a local player, "NiceLanding" unlocks
    // once the start was taken.
    bool ExecuteAttack(AQPawn* forAttacker, AQPawn* victim) override;
    // The look-ahead reach: four times the trigger height, plus the landing distance.
    float GetMaxServerAttackDistance() const override;
    // The server still has the attacker in the air.
    bool IsPlausibleOnServer(const AQPawn* attacker, const AQPawn* victim) const override;

    // The direction the attacker looks for its landing along: its fall direction, turned up to the
    // edge of the downward cone (half of maxLookDownAngleDegrees) when it points outside it.
    static FVector GetLookAheadDirection(const FVector& velocity, float maxLookDownAngleDegrees);

    float m_minTriggerHeight = 512.0f;                   // units from where the fall began to the ground
    float m_maxTriggerHorizontalTargetDistance = 64.0f;  // units from the landing point (all three axes)
    float m_maxLookDownAngleDegrees = 30.0f;             // full opening of the downward cone
    float m_maxLookAtAngleDegrees = 45.0f;               // a player's view to the victim
    float m_maxAllowedAlignmentRotation = 60.0f;         // degrees of yaw the attacker may need to turn

    // The tracked fall (runtime).
    bool m_isTrackingFall = false;
    float m_fallStartHeight = 0.0f;
};
