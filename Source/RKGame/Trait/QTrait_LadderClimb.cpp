#include "Trait/QTrait_LadderClimb.h"

#include "Engine/Actor.h"
#include "Inventory/QInterface_Ladder.h"
#include "Net/RemoteFunction.h"
#include "Pawn/QPawn.h"
#include "Trait/QTrait_ClimbLedge.h"

IMPLEMENT_CLASS(UQTrait_LadderClimb, "/Script/RKGame", CLASS_None)

UQTrait_LadderClimb::UQTrait_LadderClimb(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("QTrait_ClimbLadder");
    m_shouldReplicate = true;
}

void UQTrait_LadderClimb::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_maxClimbStartDistance", &UQTrait_LadderClimb::m_maxClimbStartDistance, CPF_Edit | CPF_Config);
    c.Function("StartLadderClimb", &UQTrait_LadderClimb::StartLadderClimb, FUNC_BlueprintCallable);
}

bool UQTrait_LadderClimb::StartLadderClimb(AActor* ladder)
{
    if (!ladder) return false;
    FQS_TraitExecutionData data;
    data.m_actorParam1 = ladder;
    return ActivateTrait(data);
}

void UQTrait_LadderClimb::OnActivateTrait(FQS_TraitExecutionData& data)
{
    AQPawn* pawn = GetOwningPawn();
    AActor* ladder = data.m_actorParam1;
    const IQInterface_Ladder* asLadder = Cast<IQInterface_Ladder>(ladder);
    if (pawn && pawn->HasAuthority() && !pawn->IsLocallyControlled())
    {
        FString reason;
        if (!asLadder)
            reason = "names no ladder";
        else if (!(FVector::Dist(asLadder->GetClimbLocation(pawn), pawn->GetActorLocation()) <= m_maxClimbStartDistance))
            reason = FString::Printf("names ladder %s, farther than %.0f from the pawn", *ladder->GetName(), m_maxClimbStartDistance);
        if (!reason.IsEmpty())
        {
            UE::Net::RefuseRemoteCall(pawn, "ServerOnActivatedTrait", FString::Printf("ladder climb of %s %s", *pawn->GetName(), *reason), &LogQLedgeClimb);
            return;
        }
    }
    if (!asLadder) return;
    m_currentLadder = ladder;
    ActivatedTrait();
}
