// UQTrait_EnterAndLeaveCover: the trait type and name of an AI pawn's way into and out of a cover;
// the script subclass plays it. Only the server's AI runs it: a client's records are refused.
#pragma once

#include "Trait/QTrait.h"

class UQTrait_EnterAndLeaveCover : public UQTrait
{
    DECLARE_CLASS(UQTrait_EnterAndLeaveCover, UQTrait)

public:
    explicit UQTrait_EnterAndLeaveCover(const FObjectInitializer& init);

};
