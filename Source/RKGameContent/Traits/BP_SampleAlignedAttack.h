// UBP_SampleAlignedAttack (/Game/Blueprints/Traits/BP_SampleAlignedAttack): the sample player pawn's
// aligned attack. The sample world has no animation for the pair, so the trait plays the finisher's
// part of it: m_damageSeconds after the finisher started it raises the attack's damage notify, and at
// m_finisherSeconds it ends the attack (FinishAttackerTrait), on every machine alike.
#pragma once

#include "Trait/QTrait_AlignedMeleeAttack_Attacker.h"

class UBP_SampleAlignedAttack : public UQTrait_AlignedMeleeAttack_Attacker
{
    DECLARE_CLASS(UBP_SampleAlignedAttack, UQTrait_AlignedMeleeAttack_Attacker)

public:
    explicit UBP_SampleAlignedAttack(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void ActivatedTrait() override;
    void OnTickTrait(float deltaSeconds, bool isInBackground) override;

    // after the approach's time limit (the attack's m_movementTimeout, 1 s), so the pair is together
    float m_damageSeconds = 1.4f;    // into the finisher: the damage notify
    float m_finisherSeconds = 2.0f;  // into the finisher: the end of the pair
    float m_finisherElapsed = 0.0f;  // runtime: seconds since the finisher started
    bool m_hasRaisedDamageNotify = false;
};
