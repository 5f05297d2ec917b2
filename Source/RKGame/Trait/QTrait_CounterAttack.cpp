/*
 * Starts a counter attack on request, sending the hit's momentum in the start record and keeping
 * the instigator on the trait itself.
 */
#include "Trait/QTrait_CounterAttack.h"

#include "Pawn/QPawn.h"

IMPLEMENT_CLASS(UQTrait_CounterAttack, "/Script/RKGame", CLASS_None)

UQTrait_CounterAttack::UQTrait_CounterAttack(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("QTrait_CounterAttack");
    // the server counters: the client records it refuses outright
    m_serverOnlyRecords = QSOR_Start;
}

void UQTrait_CounterAttack::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_counterAttackInstigator", &UQTrait_CounterAttack::m_counterAttackInstigator, CPF_BlueprintReadOnly | CPF_Transient);
    c.Property("m_counterAttackTriggerAngle", &UQTrait_CounterAttack::m_counterAttackTriggerAngle, CPF_Edit | CPF_BlueprintReadOnly);
    c.Function("StartCounterAttack", &UQTrait_CounterAttack::StartCounterAttack, FUNC_BlueprintCallable);
    c.Function("GetCounterAttackInstigator", &UQTrait_CounterAttack::GetCounterAttackInstigator, FUNC_BlueprintCallable);
}

bool UQTrait_CounterAttack::StartCounterAttack(FVector hitMomentum, AQPawn* pawnInstigator)
{
    FQS_TraitExecutionData data;
    data.m_vecParam1 = hitMomentum;
    // Set before the activation so that code run by it can already read the instigator. It is not
    // part of the record, and it stays set when ActivateTrait returns false; a null pawn simply
    // replaces the previous one.
    m_counterAttackInstigator = pawnInstigator;
    return ActivateTrait(data);
}

