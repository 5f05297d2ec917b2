// UQAIDodgeComponent: on the AI controller; decides whether its agent side-steps now. A dodge follows a
// hit taken a moment ago, or a melee attack of one of the agent's targets that is about to land close
// by and face to face; never sooner than m_minDurationBetweenDodges after the last one. It starts the
// pawn's dodge trait, which carries the step to every machine. One hit causes at most one dodge.
#pragma once

#include "Engine/ActorComponent.h"

class AQPawn;

class UQAIDodgeComponent : public UActorComponent
{
    DECLARE_CLASS(UQAIDodgeComponent, UActorComponent)

public:
    explicit UQAIDodgeComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Whether a dodge started.
    bool EvaluateDodge();
    // The pawn's damage intake: a dodge may follow for m_maxTimeToReactToDamageTaken seconds.
    void NotifyDamageTaken();
    // Whether one of the target list's pawns swings a melee attack at the agent that is about to land.
    bool IsNearbyMeleeAttackAboutToLand() const;
    // The attack test for one attacker [opt].
    bool ShouldDodgeAttack(const AQPawn* attacker) const;

    float m_maxTimeToReactToDamageTaken = 0.15f;
    float m_maxDistanceToAttacker = 350.0f;
    // dot-product thresholds, not angles
    float m_maxAngleOwnerFacingAttacker = 0.2f;
    float m_maxAngleAttackerFacingOwner = 0.2f;
    bool m_dodgeIfTakingDamage = true;
    bool m_dodgeIfNearbyMeleeAttack = true;
    float m_minDurationBetweenDodges = 0.0f;
    float m_maxTimeBeforeDamageCheckOfMeleeAttack = 0.3f;

    float m_lastDamageTime = -3.4028235e38f;
    float m_lastDodgeTime = -3.4028235e38f;

private:
    bool TryStartDodgeTrait() const;
};
