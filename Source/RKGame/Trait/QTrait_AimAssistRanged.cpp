#include "Trait/QTrait_AimAssistRanged.h"

#include "Engine/World.h"
#include "Pawn/QPawn.h"
#include "Physics/CollisionQueryParams.h"

#include <cmath>

IMPLEMENT_CLASS(UQTrait_AimAssistRanged, "/Script/RKGame", CLASS_None)

UQTrait_AimAssistRanged::UQTrait_AimAssistRanged(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("QTrait_AimAssistRanged");
    // its starts stay on the machine that makes them
    m_shouldReplicate = false;
}

void UQTrait_AimAssistRanged::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_maxTargetDistance", &UQTrait_AimAssistRanged::m_maxTargetDistance, CPF_Edit);
    c.Property("m_maxTargetAngle", &UQTrait_AimAssistRanged::m_maxTargetAngle, CPF_Edit);
    c.Function("FindBestTarget", &UQTrait_AimAssistRanged::FindBestTarget);
}

bool UQTrait_AimAssistRanged::HasLineOfSight(const AQPawn* viewer, const AActor* target)
{
    const UWorld* world = viewer ? viewer->GetWorld() : nullptr;
    if (!world || !target) return false;
    FCollisionQueryParams params(FName("AimAssistSight"), false, viewer);
    params.AddIgnoredActor(target);
    const FVector eyes = viewer->GetPawnViewLocation();
    const APawn* targetPawn = Cast<APawn>(target);
    const FVector targetPoints[] = {target->GetActorLocation(), targetPawn ? targetPawn->GetPawnViewLocation() : target->GetActorLocation()};
    for (const FVector& point : targetPoints)
        if (!world->LineTraceTestByChannel(eyes, point, ECC_Visibility, params)) return true;
    return false;
}

AQPawn* UQTrait_AimAssistRanged::FindBestTarget() const
{
    const AQPawn* owner = GetTraitPawn();
    const UWorld* world = owner ? owner->GetWorld() : nullptr;
    if (!world) return nullptr;
    const FVector eyes = owner->GetPawnViewLocation();
    const FVector view = owner->GetViewRotation().Vector();
    const float minCosine = std::cos(FMath::DegreesToRadians(FMath::Clamp(m_maxTargetAngle, 0.0f, 180.0f)));
    const QE_TeamIndex ownTeam = owner->GetTeamIndex();
    AQPawn* best = nullptr;
    float bestCosine = -2.0f;
    for (APawn* pawn : world->GetPawns())
    {
        AQPawn* candidate = Cast<AQPawn>(pawn);
        if (!candidate || candidate == owner || candidate->IsDead() || candidate->IsPendingKillPending()) continue;
        if (ownTeam != QTI_NoTeam && candidate->GetTeamIndex() == ownTeam) continue;
        const FVector toTarget = candidate->GetActorLocation() - eyes;
        const float distance = toTarget.Size();
        if (distance > m_maxTargetDistance || distance <= KINDA_SMALL_NUMBER) continue;
        const float cosine = (toTarget / distance) | view;
        if (cosine < minCosine || cosine <= bestCosine) continue;
        if (!HasLineOfSight(owner, candidate)) continue;
        best = candidate;
        bestCosine = cosine;
    }
    return best;
}
