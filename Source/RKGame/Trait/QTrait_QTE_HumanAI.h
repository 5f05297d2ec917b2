// UQTrait_QTE_HumanAI: the victim's half of a struggle for an AI-controlled human; the human side's
// behaviour under its own name.
#pragma once

#include "Trait/QTrait_QTE_Human.h"

class UQTrait_QTE_HumanAI : public UQTrait_QTE_Human
{
    DECLARE_CLASS(UQTrait_QTE_HumanAI, UQTrait_QTE_Human)

public:
    explicit UQTrait_QTE_HumanAI(const FObjectInitializer& init);
};
