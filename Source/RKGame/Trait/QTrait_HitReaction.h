// UQTrait_HitReaction: the flinch or stagger of a pawn after a hit that changed its stability level.
// The pawn starts it (HandleStabilityHitReaction); its animation and timing are the trait's script.
// Natively it turns the hit into an execution record and reads that record back on every machine.
#pragma once

#include "Trait/QTrait.h"

class AActor;
class UQDamageType;

class UQTrait_HitReaction : public UQTrait
{
    DECLARE_CLASS(UQTrait_HitReaction, UQTrait)

public:
    explicit UQTrait_HitReaction(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Builds the record (vec1 location, vec2 momentum, object the damage type, actor the causer,
    // byte1 the stability level) and activates the trait; replicated like every start.
    void StartHitReaction(FVector hitMomentum, FVector hitLocation, UObject* damageType, AActor* damageCauser, uint8 pawnStabilityLevel);

    // Sets the owning AI pawn's m_isExposed; nothing for another pawn.
    void SetExposed(bool isExposed);

    void OnActivateTrait(FQS_TraitExecutionData& data) override { ActivatedTrait(); }
    // On every machine: the stability level, the momentum, and the damage type when it is one.
    void ApplyTraitExecutionData(const FQS_TraitExecutionData& data) override;
    // The base acceptance, then one more activation.
    void ActivatedTrait() override;
    // The base finish, then an AI pawn forgets who set off its stumble.
    void FinishTraitInternal() override;
    // A hit always cuts an AI's melee swing short; otherwise the script decides.
    bool CanInterruptTraitInternal(const UQTrait* traitToInterrupt, const FQS_TraitExecutionData& data) const override;
    // "<activations>: <name>" with the runtime record's name, or the execution record's without one.
    FString GetDebugText() const override;
    // A client's record: a stability level the pawn can have (0 without a stability component), a
    // damage type that is one, no numbers that are none.
    bool AcceptClientStart(const UObject* caller, const FQS_TraitExecutionData& data) override;
    int32 GetActivationCount() const { return m_activationCount; }

    FVector m_hitMomentum = FVector::ZeroVector;  // the hit's momentum as the pawn received it
    UQDamageType* m_damageType = nullptr;         // none when the hit's type is not one of ours
    uint8 m_pawnStabilityLevel = 0;               // the pawn's level after the hit

private:
    int32 m_activationCount = 0;
};
