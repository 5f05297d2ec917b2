// AQEquippableActor_Fury: the equippable of fury mode. Held in the fury slot, it turns the fury
// input into the pawn's fury-attack trait, and tells the rage component whether an attack may start
// (IsFuryAttackPossible) or is running (IsFuryAttackOccurring): a running attack keeps fury mode on
// after rage ran out.
#pragma once

#include "Inventory/QEquippableActor.h"

class UQTrait;

class AQEquippableActor_Fury : public AQEquippableActor
{
    DECLARE_CLASS(AQEquippableActor_Fury, AQEquippableActor)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // Drawn, with a fury-attack trait on the pawn that is not running.
    virtual bool IsFuryAttackPossible() const;
    // The pawn's fury-attack trait is running.
    virtual bool IsFuryAttackOccurring() const;
    // The fury input starts the fury-attack trait (when it is possible); other inputs do nothing.
    void StartFireInternal(EQFireInputType fireType, int32 numShots, int32 randomSeed) override;

    FName m_furyAttackTraitName;  // the pawn's trait that plays the attack
    int32 m_furyAttacksStarted = 0;  // attacks this copy started (diagnostics)

private:
    UQTrait* GetFuryAttackTrait() const;
};
