// UQTrait_AlignedMeleeAttack_Victim: the victim side of an aligned attack, with the attack names the
// victim accepts; the move itself comes with the trait system.
#pragma once

#include "Trait/QTrait.h"

class UQTrait_AlignedMeleeAttack_Victim : public UQTrait
{
    DECLARE_CLASS(UQTrait_AlignedMeleeAttack_Victim, UQTrait)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    TArray<FName> m_supportedAttacks;  // attack names this victim accepts
};
