// UQTrait_Death: the trait that plays a pawn's death (the animation and the ragdoll that follows).
// The pawn starts it when it dies.
#pragma once

#include "Trait/QTrait.h"

class UQTrait_Death : public UQTrait
{
    DECLARE_CLASS(UQTrait_Death, UQTrait)

public:
    explicit UQTrait_Death(const FObjectInitializer& init);

    // Activates the trait with empty execution data; false when it is running already.
    virtual bool StartDeath();
};
