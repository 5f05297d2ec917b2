// UQTrait_ClimbLedge: the trait that climbs a pawn onto a ledge. The pawn finds it under
// m_traitClimbLedgeName; the climb itself comes with the trait system.
#pragma once

#include "Trait/QTrait.h"

class UQTrait_ClimbLedge : public UQTrait
{
    DECLARE_CLASS(UQTrait_ClimbLedge, UQTrait)

public:
    using Super::Super;
};
