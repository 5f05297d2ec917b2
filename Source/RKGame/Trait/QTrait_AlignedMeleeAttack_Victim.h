// UQTrait_AlignedMeleeAttack_Victim: the victim side of an aligned attack, with the attack names the
// victim accepts; the pull is the interaction approach of its base, the attack comes with the trait system.
#pragma once

#include "Trait/QTrait_Interaction.h"

class UQTrait_AlignedMeleeAttack_Victim : public UQTrait_Interaction
{
    DECLARE_CLASS(UQTrait_AlignedMeleeAttack_Victim, UQTrait_Interaction)

public:
    explicit UQTrait_AlignedMeleeAttack_Victim(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    // The victim side starts with the attacker's, on the server; a client's direct start is refused.
    bool AcceptClientStart(const FQS_TraitExecutionData& data) override;

    TArray<FName> m_supportedAttacks;  // attack names this victim accepts
};
