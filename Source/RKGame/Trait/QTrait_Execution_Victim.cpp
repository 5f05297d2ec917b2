/*
 * Readies the victim's pawn and starts the trait. The record it starts with is empty, so attacker
 * and spot act only through the member and the pawn set beforehand.
 */
#include "Trait/QTrait_Execution_Victim.h"

#include "Pawn/QPawn.h"

IMPLEMENT_CLASS(UQTrait_Execution_Victim, "/Script/RKGame", CLASS_None)

UQTrait_Execution_Victim::UQTrait_Execution_Victim(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("QTrait_Execution_Victim");
}

void UQTrait_Execution_Victim::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_attacker", &UQTrait_Execution_Victim::m_attacker, CPF_BlueprintReadOnly | CPF_Transient);
    c.Property("m_attackPositionBack", &UQTrait_Execution_Victim::m_attackPositionBack, CPF_Edit | CPF_BlueprintReadOnly);
    c.Property("m_attackPositionBelly", &UQTrait_Execution_Victim::m_attackPositionBelly, CPF_Edit | CPF_BlueprintReadOnly);
    c.Function("StartVictimAnimation", &UQTrait_Execution_Victim::StartVictimAnimation, FUNC_BlueprintCallable);
    c.Function("CancelVictimAnimation", &UQTrait_Execution_Victim::CancelVictimAnimation, FUNC_BlueprintEvent);
}

bool UQTrait_Execution_Victim::StartVictimAnimation(AQPawn* attacker, FVector targetPos, FRotator targetRot)
{
    // Attacker and placement are set before the start and stay as set when ActivateTrait returns
    // false.
    m_attacker = attacker;
    if (AQPawn* pawn = GetTraitPawn())
    {
        // A ragdolling pawn is only blended out: targetPos and targetRot go unused for it, since
        // the teleport is the other branch.
        if (pawn->IsInRagdoll())
            pawn->BlendoutRagdoll(kRagdollBlendOutSeconds, QRA_Gameplay);
        else
        {
            pawn->SetActorLocation(targetPos, false);
            pawn->SetActorRotation(targetRot);
        }
    }
    FQS_TraitExecutionData data;
    return ActivateTrait(data);
}
