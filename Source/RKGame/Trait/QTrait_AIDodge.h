// UQTrait_AIDodge: an AI pawn's side-step, started by its dodge component. The side is drawn on the
// starting machine and carried in the record; the step itself is the trait's script.
#pragma once

#include "Trait/QTrait.h"

enum EQAIDodgeType : uint8
{
    QEAIDT_Invalid = 0,
    QEAIDT_Left = 1,
    QEAIDT_Right = 2,
    QEAIDT_MAX = 3,
};

class UQTrait_AIDodge : public UQTrait
{
    DECLARE_CLASS(UQTrait_AIDodge, UQTrait)

public:
    explicit UQTrait_AIDodge(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Draws the side (left or right, evenly) into byte1 and starts the trait.
    bool TryStartDodge();
    // One draw of the side: u = k / 32767 with k from the process generator; left above one half.
    static EQAIDodgeType DrawDodgeType();

    void OnActivateTrait(FQS_TraitExecutionData& data) override { ActivatedTrait(); }
    // On every machine: the side from byte1.
    void ApplyTraitExecutionData(const FQS_TraitExecutionData& data) override;

    EQAIDodgeType m_dodgeType = QEAIDT_Invalid;
};
