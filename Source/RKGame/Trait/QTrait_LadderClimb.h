// UQTrait_LadderClimb: the trait that climbs a pawn up a ladder (the pawn's trait "QTrait_ClimbLadder").
// A ladder's StartClimb starts it with the ladder as its actor; the server takes a client's start only
// for a player's pawn and a ladder within the climb search's reach of it (plus m_climbStartTolerance),
// in its sight, and within the player's climb starts per second.
#pragma once

#include "Trait/QTrait.h"

class UQTrait_LadderClimb : public UQTrait
{
    DECLARE_CLASS(UQTrait_LadderClimb, UQTrait)

public:
    explicit UQTrait_LadderClimb(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Starts the (replicated) climb of the ladder; false when it does not start.
    bool StartLadderClimb(AActor* ladder);
    AActor* GetCurrentLadder() const { return m_currentLadder.Get(); }

    bool AcceptClientStart(const FQS_TraitExecutionData& data) override;
    void OnActivateTrait(FQS_TraitExecutionData& data) override;
    void OnTraitFinished() override { m_currentLadder.Reset(); }

    float m_climbStartTolerance = 200.0f;  // config: beyond the search's reach, for latency

protected:
    TWeakObjectPtr<AActor> m_currentLadder;
};
