// UQTrait_LadderClimb: the trait that climbs a pawn up a ladder (the pawn's trait "QTrait_ClimbLadder").
// A ladder's StartClimb starts it with the ladder as its actor; the server takes a client's start only
// for a ladder actor within m_maxClimbStartDistance of the pawn.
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

    void OnActivateTrait(FQS_TraitExecutionData& data) override;
    void OnTraitFinished() override { m_currentLadder.Reset(); }

    float m_maxClimbStartDistance = 600.0f;  // config

protected:
    TWeakObjectPtr<AActor> m_currentLadder;
};
