// AQEquippableActor_FurySpeeder: the speeder fury attack, an execution. The attack itself (which
// execution, when it may start) is the script's and the fury base's; in code the item only finds the
// pawn's execution trait when drawn, so that the rage component can tell a running execution.
#pragma once

#include "Inventory/QEquippableActor_Fury.h"

class UQTrait_FuryExecution;

class AQEquippableActor_FurySpeeder : public AQEquippableActor_Fury
{
    DECLARE_CLASS(AQEquippableActor_FurySpeeder, AQEquippableActor_Fury)

public:
    explicit AQEquippableActor_FurySpeeder(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The name of the pawn's execution trait ("QTrait_FuryExecution").
    static const FName ExecutionTraitName;

    // The execution trait is known and running.
    bool IsFuryAttackOccurring() const override;
    // Drawn: the pawn's execution trait (ticking on for the pawn's own player); drawn without a pawn
    // it drops straight back to IES_Deactivated, unheard. Holstered: the trait is forgotten.
    void OnItemEquipStateChanged(EQItemEquipState state) override;

    UQTrait_FuryExecution* GetExecutionTrait() const { return m_executionTrait; }

protected:
    UQTrait_FuryExecution* m_executionTrait = nullptr;  // transient
};
