// UQTrait_Suicide: a pawn ending its own life (its script subclass plays it). The start carries how it
// begins, so every machine that runs it has the same state. Only the pawn's own player starts it
// from a client: the server refuses a start relayed for anyone else's pawn.
#pragma once

#include "Trait/QTrait.h"

// How a suicide begins.
enum QE_SuicideState : uint8
{
    QSU_ActivateFromKick = 0,
    QSU_ActivatedFromNoKickToAnimation = 1,
    QSU_IgnoreAnimation = 2,
    QSU_MAX = 3,
};
DECLARE_ENUM(QE_SuicideState)

class UQTrait_Suicide : public UQTrait
{
    DECLARE_CLASS(UQTrait_Suicide, UQTrait)

public:
    explicit UQTrait_Suicide(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Sets m_traitState and starts the (replicated) trait with the state as m_byteParam1.
    bool StartTheSuicide(QE_SuicideState state);

    // m_traitState from m_byteParam1 (a value beyond the states is ignored).
    void ApplyTraitExecutionData(const FQS_TraitExecutionData& data) override;
    // Server: only the pawn's owner may start it, with one of the states.
    bool AcceptClientStart(const UObject* caller, const FQS_TraitExecutionData& data) override;
    // The native trait takes its start; script subclasses add the presentation.
    void OnActivateTrait(FQS_TraitExecutionData& data) override { ActivatedTrait(); }

    QE_SuicideState m_traitState = QSU_ActivateFromKick;
};
