#include "Trait/QTrait_LadderClimb.h"

#include "Engine/Actor.h"
#include "Inventory/QInterface_Ladder.h"
#include "Net/RemoteFunction.h"
#include "Pawn/QPawn.h"
#include "Trait/QTrait_AimAssistRanged.h"
#include "Trait/QTrait_ClimbLedge.h"

IMPLEMENT_CLASS(UQTrait_LadderClimb, "/Script/RKGame", CLASS_Config)

UQTrait_LadderClimb::UQTrait_LadderClimb(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("QTrait_ClimbLadder");
    m_shouldReplicate = true;
}

void UQTrait_LadderClimb::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_climbStartTolerance", &UQTrait_LadderClimb::m_climbStartTolerance, CPF_Edit | CPF_Config);
    c.Function("StartLadderClimb", &UQTrait_LadderClimb::StartLadderClimb, FUNC_BlueprintCallable);
}

bool UQTrait_LadderClimb::StartLadderClimb(AActor* ladder)
{
    if (!ladder) return false;
    FQS_TraitExecutionData data;
    data.m_actorParam1 = ladder;
    return ActivateTrait(data);
}

bool UQTrait_LadderClimb::AcceptClientStart(const FQS_TraitExecutionData& data)
{
    AQPawn* pawn = GetTraitPawn();
    if (!pawn) return false;
    const AActor* ladder = data.m_actorParam1;
    FString reason;
    if (!UQTrait_ClimbLedge::IsClimbingPlayersPawn(pawn))
        reason = "concerns no player's pawn";
    else if (!Cast<IQInterface_Ladder>(ladder))
        reason = "names no ladder";
    else if (!UQTrait_ClimbLedge::IsWithinClimbReach(pawn, ladder->GetComponentsBoundingBox(), m_climbStartTolerance))
        reason = FString::Printf("names ladder %s, out of the pawn's reach", *ladder->GetName());
    else if (!UQTrait_AimAssistRanged::HasLineOfSight(pawn, ladder))
        reason = FString::Printf("names ladder %s, which the pawn can not see", *ladder->GetName());
    else if (!UQTrait_ClimbLedge::TakeClimbStartBudget(pawn))
        reason = "beyond the climbs a player may start per second";
    if (reason.IsEmpty()) return true;
    return RefuseClientRecord("ServerOnActivatedTrait", FString::Printf("ladder climb of %s %s", *pawn->GetName(), *reason), &LogQLedgeClimb);
}

void UQTrait_LadderClimb::OnActivateTrait(FQS_TraitExecutionData& data)
{
    AActor* ladder = data.m_actorParam1;
    if (!Cast<IQInterface_Ladder>(ladder)) return;
    m_currentLadder = ladder;
    ActivatedTrait();
}
