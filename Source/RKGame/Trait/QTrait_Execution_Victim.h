// UQTrait_Execution_Victim: the old execution victim, kept so that pawns whose trait lists still name
// it load and run. The attacker places the victim at its spot and starts it; the script plays it.
#pragma once

#include "Trait/QTrait.h"

class UQTrait_Execution_Victim : public UQTrait
{
    DECLARE_CLASS(UQTrait_Execution_Victim, UQTrait)

public:
    explicit UQTrait_Execution_Victim(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Keeps the attacker, blends a ragdolling pawn out of its ragdoll or else puts the pawn at
    // targetPos (no sweep) facing targetRot, then starts with an empty record.
    bool StartVictimAnimation(AQPawn* attacker, FVector targetPos, FRotator targetRot);
    // A script event: the attacker gave up on the execution.
    virtual void CancelVictimAnimation() {}

    void OnActivateTrait(FQS_TraitExecutionData& data) override { ActivatedTrait(); }

    AQPawn* m_attacker = nullptr;
    FVector m_attackPositionBack = FVector(65.0f, -5.0f, 0.0f);
    FVector m_attackPositionBelly = FVector(-65.0f, 5.0f, 0.0f);

    static constexpr float kRagdollBlendOutSeconds = 0.25f;
};
