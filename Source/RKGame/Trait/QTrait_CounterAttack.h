// UQTrait_CounterAttack: an AI pawn's counter against a melee hit from its front arc. The AI pawn
// starts it on a qualifying hit; the counter's animation and timing are the trait's script.
#pragma once

#include "Trait/QTrait.h"

class UQTrait_CounterAttack : public UQTrait
{
    DECLARE_CLASS(UQTrait_CounterAttack, UQTrait)

public:
    explicit UQTrait_CounterAttack(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Keeps the countered pawn here (on the starting machine only) and starts the trait with the hit's
    // momentum as vec1.
    bool StartCounterAttack(FVector hitMomentum, AQPawn* pawnInstigator);
    AQPawn* GetCounterAttackInstigator() const { return m_counterAttackInstigator; }

    void OnActivateTrait(FQS_TraitExecutionData& data) override { ActivatedTrait(); }

    AQPawn* m_counterAttackInstigator = nullptr;  // the pawn being countered
    float m_counterAttackTriggerAngle = 0.0f;     // degrees: the full front arc in which a hit is countered
};
