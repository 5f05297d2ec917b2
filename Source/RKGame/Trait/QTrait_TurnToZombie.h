// UQTrait_TurnToZombie: the trait that turns a dead or bitten pawn into a zombie. The pawn asks it
// whether the turn is under way.
#pragma once

#include "Trait/QTrait.h"

class UQTrait_TurnToZombie : public UQTrait
{
    DECLARE_CLASS(UQTrait_TurnToZombie, UQTrait)

public:
    explicit UQTrait_TurnToZombie(const FObjectInitializer& init);

    bool IsTurning() const { return m_isTurning; }

    bool m_isTurning = false;  // set while the turn plays
};
