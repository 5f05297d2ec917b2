// UQTrait_Death: the pawn's death presentation (the dying animation and the ragdoll that follows,
// made by its script subclass). The pawn's death starts it on every machine by itself, so nothing of
// it travels: a client's record for it is refused like any record of a trait that does not replicate.
#pragma once

#include "Trait/QTrait.h"

class UQTrait_Death : public UQTrait
{
    DECLARE_CLASS(UQTrait_Death, UQTrait)

public:
    explicit UQTrait_Death(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Starts the trait here with an all-zero record, by the usual resolution (refused while another
    // foreground trait runs that it may not interrupt, or while it runs already); nothing is sent.
    virtual bool StartDeath();

    // The native trait takes its start; script subclasses add the presentation.
    void OnActivateTrait(FQS_TraitExecutionData& data) override { ActivatedTrait(); }
};
