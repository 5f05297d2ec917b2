#include "Trait/QTrait_ClimbLedge.h"

#include "AI/Navigation/QLedgeTaggingComponent.h"
#include "Engine/Actor.h"
#include "GameFramework/PlayerController.h"
#include "Net/RemoteFunction.h"
#include "Pawn/Component/QClimbDetectionComponent.h"
#include "Pawn/QPawn.h"
#include "QPlayerController.h"
#include "Trait/QTrait_AimAssistRanged.h"

DEFINE_LOG_CATEGORY(LogQLedgeClimb);

IMPLEMENT_CLASS(UQTrait_ClimbLedge, "/Script/RKGame", CLASS_Config)

UQTrait_ClimbLedge::UQTrait_ClimbLedge(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("QTrait_ClimbLedge");
    m_shouldReplicate = true;
}

void UQTrait_ClimbLedge::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_climbStartTolerance", &UQTrait_ClimbLedge::m_climbStartTolerance, CPF_Edit | CPF_Config);
    c.Function("GetClimbTargetTransform", &UQTrait_ClimbLedge::GetClimbTargetTransform, FUNC_BlueprintCallable);
    c.Function("StartLedgeClimb", &UQTrait_ClimbLedge::StartLedgeClimb, FUNC_BlueprintCallable);
}

FTransform UQTrait_ClimbLedge::GetClimbTargetTransform(UQLedgeTaggingComponent* ledge) const
{
    if (!ledge)
    {
        UE_LOG(LogQLedgeClimb, Error, "UQTrait_ClimbLedge::GetClimbTargetTransform: no ledge");
        return FTransform::Identity;
    }
    const FTransform& world = ledge->GetComponentTransform();
    const FVector top = ledge->GetComponentLocation() + FVector(0.0f, 0.0f, ledge->GetExtent().Z);
    return FTransform(world.GetRotation(), top);
}

UQLedgeTaggingComponent* UQTrait_ClimbLedge::GetCurrentLedge() const
{
    return m_currentLedge.Get();
}

bool UQTrait_ClimbLedge::IsClimbingLedge(const UQLedgeTaggingComponent* ledge) const
{
    return ledge && IsTraitRunning() && m_currentLedge.Get() == ledge;
}

void UQTrait_ClimbLedge::OnTraitFinished()
{
    UQLedgeTaggingComponent* ledge = m_currentLedge.Get();
    m_currentLedge.Reset();
    if (ledge) ledge->OnStopClimbing(GetTraitPawn());
}

UQLedgeTaggingComponent* UQTrait_ClimbLedge::FindLedge(const FQS_TraitExecutionData& data)
{
    if (!data.m_actorParam1 || data.m_nameParam1.IsNone()) return nullptr;
    for (UActorComponent* component : data.m_actorParam1->GetComponents())
        if (UQLedgeTaggingComponent* ledge = Cast<UQLedgeTaggingComponent>(component); ledge && ledge->GetFName() == data.m_nameParam1) return ledge;
    return nullptr;
}

bool UQTrait_ClimbLedge::StartLedgeClimb(UQLedgeTaggingComponent* ledge)
{
    if (!ledge || !ledge->GetOwner()) return false;
    FQS_TraitExecutionData data;
    data.m_actorParam1 = ledge->GetOwner();
    data.m_nameParam1 = ledge->GetFName();
    const FTransform target = GetClimbTargetTransform(ledge);
    data.m_vecParam1 = target.GetLocation();
    data.m_rotParam1 = target.Rotator();
    return ActivateTrait(data);
}

bool UQTrait_ClimbLedge::AcceptClientStart(const FQS_TraitExecutionData& data)
{
    AQPawn* pawn = GetTraitPawn();
    if (!pawn) return false;
    const UQLedgeTaggingComponent* ledge = FindLedge(data);
    FString reason;
    if (!IsClimbingPlayersPawn(pawn))
        reason = "concerns no player's pawn";
    else if (!ledge)
        reason = "names no ledge";
    else if (!ledge->IsUsableByPlayer())
        reason = FString::Printf("names ledge %s, which players may not use", *ledge->GetName());
    else if (!IsWithinClimbReach(pawn, ledge->Bounds.GetBox(), m_climbStartTolerance))
        reason = FString::Printf("names ledge %s, out of the pawn's reach", *ledge->GetName());
    else if (!UQTrait_AimAssistRanged::HasLineOfSight(pawn, ledge->GetOwner()))
        reason = FString::Printf("names ledge %s, which the pawn can not see", *ledge->GetName());
    else if (!TakeClimbStartBudget(pawn))
        reason = "beyond the climbs a player may start per second";
    if (reason.IsEmpty()) return true;
    return RefuseClientRecord("ServerOnActivatedTrait", FString::Printf("ledge climb of %s %s", *pawn->GetName(), *reason), &LogQLedgeClimb);
}

void UQTrait_ClimbLedge::OnActivateTrait(FQS_TraitExecutionData& data)
{
    UQLedgeTaggingComponent* ledge = FindLedge(data);
    if (!ledge) return;
    // every machine climbs to the ledge's own target, whatever the sender computed
    const FTransform target = GetClimbTargetTransform(ledge);
    data.m_vecParam1 = target.GetLocation();
    data.m_rotParam1 = target.Rotator();
    m_traitExecutionData.m_vecParam1 = data.m_vecParam1;
    m_traitExecutionData.m_rotParam1 = data.m_rotParam1;
    m_currentLedge = ledge;
    ledge->OnStartClimbing(GetTraitPawn());
    ActivatedTrait();
}

bool UQTrait_ClimbLedge::IsClimbingPlayersPawn(const AQPawn* pawn)
{
    return pawn && Cast<APlayerController>(pawn->GetController()) != nullptr;
}

bool UQTrait_ClimbLedge::TakeClimbStartBudget(const AQPawn* pawn)
{
    AQPlayerController* controller = pawn ? Cast<AQPlayerController>(pawn->GetController()) : nullptr;
    return !controller || controller->TakeClimbStartBudget();
}

bool UQTrait_ClimbLedge::IsWithinClimbReach(const AQPawn* pawn, const FBox& target, float tolerance)
{
    if (!pawn || !target.IsValid) return false;
    const float reach = UQClimbDetectionComponent::GetSearchReachOf(pawn) + FMath::Max(tolerance, 0.0f);
    return target.ComputeSquaredDistanceToPoint(pawn->GetPawnViewLocation()) <= reach * reach;
}
