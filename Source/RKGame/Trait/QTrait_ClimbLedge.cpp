#include "Trait/QTrait_ClimbLedge.h"

#include "AI/Navigation/QLedgeTaggingComponent.h"
#include "Engine/Actor.h"
#include "Net/RemoteFunction.h"
#include "Pawn/QPawn.h"

DEFINE_LOG_CATEGORY(LogQLedgeClimb);

IMPLEMENT_CLASS(UQTrait_ClimbLedge, "/Script/RKGame", CLASS_None)

UQTrait_ClimbLedge::UQTrait_ClimbLedge(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("QTrait_ClimbLedge");
    m_shouldReplicate = true;
}

void UQTrait_ClimbLedge::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_maxClimbStartDistance", &UQTrait_ClimbLedge::m_maxClimbStartDistance, CPF_Edit | CPF_Config);
    c.Function("GetClimbTargetTransform", &UQTrait_ClimbLedge::GetClimbTargetTransform, FUNC_BlueprintCallable);
    c.Function("StartLedgeClimb", &UQTrait_ClimbLedge::StartLedgeClimb, FUNC_BlueprintCallable);
}

FTransform UQTrait_ClimbLedge::GetClimbTargetTransform(UQLedgeTaggingComponent* ledge) const
{
    check(ledge);
    const FTransform& world = ledge->GetComponentTransform();
    const FVector top = ledge->GetComponentLocation() + FVector(0.0f, 0.0f, ledge->GetScaledBoxExtent().Z);
    return FTransform(world.GetRotation(), top);
}

UQLedgeTaggingComponent* UQTrait_ClimbLedge::GetCurrentLedge() const
{
    return m_currentLedge.Get();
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
    check(ledge);
    if (!ledge->GetOwner()) return false;
    FQS_TraitExecutionData data;
    data.m_actorParam1 = ledge->GetOwner();
    data.m_nameParam1 = ledge->GetFName();
    const FTransform target = GetClimbTargetTransform(ledge);
    data.m_vecParam1 = target.GetLocation();
    data.m_rotParam1 = target.Rotator();
    return ActivateTrait(data);
}

void UQTrait_ClimbLedge::OnActivateTrait(FQS_TraitExecutionData& data)
{
    AQPawn* pawn = GetOwningPawn();
    UQLedgeTaggingComponent* ledge = FindLedge(data);
    // a climb a client asks for must be one the server sees: a usable ledge near the pawn
    if (pawn && pawn->HasAuthority() && !pawn->IsLocallyControlled())
    {
        FString reason;
        if (!ledge)
            reason = "names no ledge";
        else if (!ledge->IsUsableByPlayer())
            reason = FString::Printf("names ledge %s, which players may not use", *ledge->GetName());
        else if (!(FVector::Dist(GetClimbTargetTransform(ledge).GetLocation(), pawn->GetActorLocation()) <= m_maxClimbStartDistance))
            reason = FString::Printf("names ledge %s, farther than %.0f from the pawn", *ledge->GetName(), m_maxClimbStartDistance);
        if (!reason.IsEmpty())
        {
            UE::Net::RefuseRemoteCall(pawn, "ServerOnActivatedTrait", FString::Printf("ledge climb of %s %s", *pawn->GetName(), *reason), &LogQLedgeClimb);
            return;
        }
    }
    if (!ledge) return;
    // the climb names the ledge's own target, whatever the sender computed
    const FTransform target = GetClimbTargetTransform(ledge);
    data.m_vecParam1 = target.GetLocation();
    data.m_rotParam1 = target.Rotator();
    m_currentLedge = ledge;
    ActivatedTrait();
}
