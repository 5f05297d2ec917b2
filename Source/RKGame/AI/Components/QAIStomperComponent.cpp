/*
 * Each tick runs a throttled check that ends in a behaviour event, not in a charge. Two clocks are
 * kept apart: one spaces the checks, the other is the cooldown between charges, which only
 * NotifyStompStarted restarts. The tuning values are replaced when a character row is handed in.
 */
#include "AI/Components/QAIStomperComponent.h"

#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pathfinding/QAIPathFinderComponent.h"
#include "AI/Pathfinding/QRecastNavMesh.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Pawns/QS_CharacterDataTableRow.h"
#include "Engine/World.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQAIStomperComponent, "/Script/RKGame", CLASS_None)

UQAIStomperComponent::UQAIStomperComponent(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.bCanEverTick = true;
    bAutoActivate = true;
}

void UQAIStomperComponent::OnRegister()
{
    AActor* owner = GetOwner();
    if (!owner) return;
    m_ownerPawn = Cast<AQPawnAI>(owner);
    if (!m_ownerPawn.IsValid()) UE_LOG(LogQAI, Warning, "UQAIStomperComponent::OnRegister() - Owning Pawn is NULL");
    Super::OnRegister();
}

void UQAIStomperComponent::UpdateFromCharacterData(const FQS_CharacterDataTableRow& row)
{
    m_stompCheckInterval = row.m_stompChargeCheckInterval;
    m_stompChargeInterval = row.m_stompChargeInterval;
    // Converted once from degrees to a cosine, so the check needs only a dot product. An angle of
    // 60 gives 0.5, and a wider angle gives a smaller cosine.
    m_stompChargeCosAngle = FMath::Cos(row.m_stompChargeAngle * 0.017453292f);
    m_stompChargeDistMin = row.m_stompChargeDistMin;
    m_stompChargeDistMax = row.m_stompChargeDistMax;
}

void UQAIStomperComponent::NotifyStompStarted()
{
    if (const UWorld* world = GetWorld()) m_lastStompTime = world->GetTimeSeconds();
}

void UQAIStomperComponent::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    CheckForStomp();
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
}

void UQAIStomperComponent::CheckForStomp()
{
    const AQPawnAI* pawn = m_ownerPawn.Get();
    AQAIController* controller = pawn ? pawn->GetAIController() : nullptr;
    const UWorld* world = GetWorld();
    if (!controller || !world || controller->GetStance() != QAIS_InCombat) return;
    const float now = world->GetTimeSeconds();
    if (now - m_lastStompCheckTime < m_stompCheckInterval) return;
    // Stamped before the target is examined, so a check that fails also waits a full interval
    // before the navigation mesh is queried again.
    m_lastStompCheckTime = now;
    const AActor* target = controller->GetCurrentTargetActor();
    if (!target || !CheckStompConditions(target)) return;
    // Raising the event does not start the cooldown. Until NotifyStompStarted is called, the event
    // is raised again at each interval while the conditions hold.
    if (UQAIBehaviorComponent* behavior = controller->GetBehaviorComponent()) behavior->TriggerBehaviorEvent(QAIBHE_StomperCharge);
}

bool UQAIStomperComponent::CheckStompConditions(const AActor* target) const
{
    const UWorld* world = GetWorld();
    // The lowest-float start value lets the first charge pass without a cooldown.
    if (!world || world->GetTimeSeconds() - m_lastStompTime < m_stompChargeInterval || !target) return false;
    const AQPawnAI* pawn = m_ownerPawn.Get();
    const AQAIController* controller = pawn ? pawn->GetAIController() : nullptr;
    const UQAIPathFinderComponent* pathFinder = controller ? controller->GetPathFinderComponent() : nullptr;
    const AQRecastNavMesh* navMesh = pathFinder ? pathFinder->GetNavMesh() : nullptr;
    if (!navMesh) return false;

    const FVector from = pawn->GetActorLocation();
    const FVector to = target->GetActorLocation();
    const float distanceSq = FVector::DistSquared(from, to);
    // Both limits are inclusive and measured in 3D: the defaults 300 and 800 accept squared
    // distances from 90000 to 640000.
    if (distanceSq < m_stompChargeDistMin * m_stompChargeDistMin || distanceSq > m_stompChargeDistMax * m_stompChargeDistMax) return false;
    // Height is dropped for the angle, so slopes do not narrow the cone. A target straight above
    // gives a zero vector and a dot product of 0, which fails any positive cosine.
    const FVector toTarget = (to - from).GetSafeNormal2D();
    const FVector facing = pawn->GetActorForwardVector().GetSafeNormal2D();
    if (FVector::DotProduct(toTarget, facing) < m_stompChargeCosAngle) return false;
    FVector hit = FVector::ZeroVector;
    // Raycast reports true when something blocks the line, hence the negation. The hit point is
    // required by the call but not used.
    return !navMesh->Raycast(from, to, hit, pathFinder->GetDefaultOwnerQueryFilter(pawn, false), pawn);
}
