/*
 * Holds the pawn's execution trait from the draw until the item is fully put away, so that
 * IsFuryAttackOccurring is a plain pointer test plus a question to the trait.
 */
#include "Inventory/QEquippableActor_FurySpeeder.h"

#include "Pawn/QPawn.h"
#include "Trait/QTrait_FuryExecution.h"

IMPLEMENT_CLASS(AQEquippableActor_FurySpeeder, "/Script/RKGame", CLASS_None)

const FName AQEquippableActor_FurySpeeder::ExecutionTraitName("QTrait_FuryExecution");

AQEquippableActor_FurySpeeder::AQEquippableActor_FurySpeeder(const FObjectInitializer& init) : Super(init)
{
    // Without this, SetActorTickEnabled in OnItemEquipStateChanged would have no effect.
    PrimaryActorTick.bCanEverTick = true;
}

void AQEquippableActor_FurySpeeder::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_executionTrait", &AQEquippableActor_FurySpeeder::m_executionTrait, CPF_Transient | CPF_BlueprintReadOnly);
}

bool AQEquippableActor_FurySpeeder::IsFuryAttackOccurring() const
{
    return m_executionTrait && m_executionTrait->IsTraitRunning();
}

void AQEquippableActor_FurySpeeder::OnItemEquipStateChanged(EQItemEquipState state)
{
    Super::OnItemEquipStateChanged(state);
    if (state == IES_Deactivated)
    {
        SetActorTickEnabled(false);
        m_executionTrait = nullptr;
        return;
    }
    // IES_Deactivating passes through here unchanged, so an execution still running is reported
    // until IES_Deactivated.
    if (state != IES_Activated) return;
    const AQPawn* pawn = GetQPawn();
    if (!pawn)
    {
        m_executionTrait = nullptr;
        SetCurrentItemEquipState(IES_Deactivated, false);
        return;
    }
    if (pawn->IsLocallyControlled()) SetActorTickEnabled(true);
    // A missing trait or one of another class leaves null, answered as no attack.
    m_executionTrait = Cast<UQTrait_FuryExecution>(pawn->GetTraitByName(ExecutionTraitName));
}
