// UQTrait_Melee: the trait that runs a pawn's melee attacks. The pawn hands it melee requests; the
// attack itself comes with the trait system.
#pragma once

#include "Trait/QTrait.h"

class UQTrait_Melee : public UQTrait
{
    DECLARE_CLASS(UQTrait_Melee, UQTrait)

public:
    using Super::Super;

    // Starts the attack the request names (a melee request byte of the melee system). False here:
    // the base trait knows no attack.
    virtual bool StartMeleeAttack(uint8 meleeRequest) { return false; }
};
