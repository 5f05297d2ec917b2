// UQTrait_AlignedMeleeAttack_Victim: the victim side of an aligned attack. The attacker's trait starts
// it on every machine (never a record of its own) and sets its targets: the interaction base turns and
// pulls the victim toward the attacker. m_supportedAttacks names the attacks the pawn can receive.
#pragma once

#include "Trait/QTrait_Interaction.h"

class UQAlignedMeleeAttack;
class UQTrait_AlignedMeleeAttack_Attacker;

class UQTrait_AlignedMeleeAttack_Victim : public UQTrait_Interaction
{
    DECLARE_CLASS(UQTrait_AlignedMeleeAttack_Victim, UQTrait_Interaction)

public:
    explicit UQTrait_AlignedMeleeAttack_Victim(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The attacker deals its damage (once) and finishes; then this side finishes.
    void FinishVictimTrait();

    // Only the attacker's side starts it; a client's start or runtime record for it is refused.
    bool AcceptClientStart(const UObject* caller, const FQS_TraitExecutionData& data) override;
    bool AcceptClientRuntimeData(const UObject* caller, const FQS_TraitRuntimeData& data) override;
    bool CanInterruptTrait(const UQTrait* traitToInterrupt, const FQS_TraitExecutionData& data) const override { return true; }
    void OnActivateTrait(FQS_TraitExecutionData& data) override { ActivatedTrait(); }
    void ActivatedTrait() override;
    // Nothing: the record is no target.
    void ApplyTraitExecutionData(const FQS_TraitExecutionData& data) override {}

    TArray<FName> m_supportedAttacks;                          // attack names this victim accepts
    UQTrait_AlignedMeleeAttack_Attacker* m_attackingTrait = nullptr;
    UQAlignedMeleeAttack* m_lastAttack = nullptr;              // the attacker's attack at the start
};
