// UQTrait_Melee: the trait that runs a pawn's melee attacks. The melee component starts it with the
// attack's starting data; its animation comes with the trait system.
#pragma once

#include "Trait/QTrait.h"
#include "Weapons/Components/QWeaponComponentMelee.h"

class UQTrait_Melee : public UQTrait
{
    DECLARE_CLASS(UQTrait_Melee, UQTrait)

public:
    explicit UQTrait_Melee(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Starts the trait for the attack: false at once without one. The record carries the attack's
    // class, the target, the play rate and the weapon's slot (-1 without an item). An AI pawn stops
    // moving before the swing.
    virtual bool StartMeleeAttack(const FQS_MeleeStartingData& meleeData);
    void OnActivateTrait(FQS_TraitExecutionData& data) override { ActivatedTrait(); }
    // On every machine: the attack's default object, the target pawn, the play rate, and the weapon
    // the pawn's inventory holds in the record's slot (none for -1 or without an inventory).
    void ApplyTraitExecutionData(const FQS_TraitExecutionData& data) override;
    // A client's record: an attack class that is one, a weapon slot of the inventory (or -1), a play
    // rate above zero and within kMaxClientPlayRate.
    bool AcceptClientStart(const UObject* caller, const FQS_TraitExecutionData& data) override;
    static constexpr float kMaxClientPlayRate = 10.0f;

    FQS_MeleeStartingData m_meleeData;
};
