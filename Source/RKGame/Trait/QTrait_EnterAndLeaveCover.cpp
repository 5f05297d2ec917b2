#include "Trait/QTrait_EnterAndLeaveCover.h"

#include "Trait/QTraitAIOnly.h"

IMPLEMENT_CLASS(UQTrait_EnterAndLeaveCover, "/Script/RKGame", CLASS_None)

UQTrait_EnterAndLeaveCover::UQTrait_EnterAndLeaveCover(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("QTrait_EnterAndLeaveCover");
}

bool UQTrait_EnterAndLeaveCover::AcceptClientStart(const FQS_TraitExecutionData& data)
{
    return QTraitAIOnly::Refuse(*this, QTraitAIOnly::StartCall, "start");
}

bool UQTrait_EnterAndLeaveCover::AcceptClientRuntimeData(const FQS_TraitRuntimeData& data)
{
    return QTraitAIOnly::Refuse(*this, QTraitAIOnly::RuntimeDataCall, "runtime data");
}

bool UQTrait_EnterAndLeaveCover::AcceptClientFinish()
{
    return QTraitAIOnly::Refuse(*this, QTraitAIOnly::FinishCall, "finish");
}
