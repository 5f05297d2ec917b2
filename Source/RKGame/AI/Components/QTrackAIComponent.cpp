/*
 * Keeps a list of the living AI pawns near the player and answers range queries from it. The tick
 * adds up time and, when an interval is over, rebuilds the whole list with each AI's squared
 * distance; the two queries then filter that list through one shared test. Distances are therefore
 * as old as the last rebuild, while the existence of an AI and its height difference are read at
 * the query. OnRegister must run first, because it derives the interval and the squared limit.
 */
#include "AI/Components/QTrackAIComponent.h"

#include "AI/Pawns/QPawnAI.h"
#include "Engine/World.h"
#include "Pawn/QInterface_PawnHealth.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"

IMPLEMENT_CLASS(UQTrackAIComponent, "/Script/RKGame", CLASS_None)

UQTrackAIComponent::UQTrackAIComponent(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.bCanEverTick = true;
    bAutoActivate = true;
}

void UQTrackAIComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_maximumTrackingDistance", &UQTrackAIComponent::m_maximumTrackingDistance, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_tickFrequency", &UQTrackAIComponent::m_tickFrequency, CPF_Edit | CPF_BlueprintVisible);
    c.Function("GetNumberOfZombiesInRange", &UQTrackAIComponent::GetNumberOfZombiesInRange, FUNC_BlueprintCallable);
    c.Function("GetZombiesInRange", &UQTrackAIComponent::GetZombiesInRange, FUNC_BlueprintCallable);
}

void UQTrackAIComponent::OnRegister()
{
    Super::OnRegister();
    // Working copies: a change to the two editable values shows only after the component registers
    // again. The timer starts full, so the first tick already rebuilds.
    m_updateInterval = m_tickFrequency;
    m_timeSinceUpdate = m_tickFrequency;
    m_maximumTrackingDistanceSquared = m_maximumTrackingDistance * m_maximumTrackingDistance;
}

void UQTrackAIComponent::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    const UWorld* world = GetWorld();
    if (!world) return;
    const ENetMode mode = world->GetNetMode();
    if (mode == NM_ListenServer || mode == NM_DedicatedServer) return;

    m_timeSinceUpdate += deltaTime;
    // an interval of 0 or less (or not a number) would never leave the loop: rebuild every tick then
    if (!(m_updateInterval > 0.0f))
    {
        m_timeSinceUpdate = 0.0f;
        RebuildTrackedAI();
        return;
    }
    bool bDue = false;
    // A long frame causes one rebuild, not several: with 0.65 seconds gathered and an interval of
    // 0.2, three steps are taken off and 0.05 carries over.
    while (m_timeSinceUpdate >= m_updateInterval)
    {
        m_timeSinceUpdate -= m_updateInterval;
        bDue = true;
    }
    if (bDue) RebuildTrackedAI();
}

void UQTrackAIComponent::RebuildTrackedAI()
{
    // Emptied before the checks, so a controller without a pawn ends with an empty list, not an
    // old one.
    m_trackedAI.Reset();
    const AQPlayerController* controller = Cast<AQPlayerController>(GetOwner());
    const AQPawnPlayer* player = controller ? controller->GetQPawnPlayer() : nullptr;
    const UWorld* world = GetWorld();
    if (!player || !world) return;
    const FVector playerLocation = player->GetActorLocation();
    for (APawn* pawn : world->GetPawns())
    {
        AQPawnAI* ai = Cast<AQPawnAI>(pawn);
        // m_pawnHealth has to be there before the next line asks for the health.
        if (!ai || ai->IsPendingKill() || !ai->m_pawnHealth) continue;
        if (!(static_cast<const IQInterface_PawnHealth*>(ai)->GetHealth() > 0.0f)) continue;
        const float distanceSquared = FVector::DistSquared(playerLocation, ai->GetActorLocation());
        if (distanceSquared < m_maximumTrackingDistanceSquared) m_trackedAI.Add(FQTrackedAIEntry{ai, distanceSquared});
    }
}

float UQTrackAIComponent::GetHeightDifference(const AQPawnAI* ai) const
{
    const AQPlayerController* controller = Cast<AQPlayerController>(GetOwner());
    const AQPawnPlayer* player = controller ? controller->GetQPawnPlayer() : nullptr;
    if (!player || !ai) return -1.0f;
    return FMath::Abs(player->GetActorLocation().Z - ai->GetActorLocation().Z);
}

bool UQTrackAIComponent::PassesQuery(const FQTrackedAIEntry& entry, float rangeSquared, float heightLimit) const
{
    const AQPawnAI* ai = entry.m_ai.Get();
    // A range of 500 compares against 250000, so an AI stored at 160000 (400 away) passes. A range
    // beyond m_maximumTrackingDistance finds no more, as the list ends there.
    if (!ai || !(entry.m_distanceSquared < rangeSquared)) return false;
    return !(heightLimit > 0.0f) || GetHeightDifference(ai) <= heightLimit;
}

int32 UQTrackAIComponent::GetNumberOfZombiesInRange(float range, float heightLimit) const
{
    const float rangeSquared = range * range;
    int32 count = 0;
    for (const FQTrackedAIEntry& entry : m_trackedAI)
    {
        if (PassesQuery(entry, rangeSquared, heightLimit)) ++count;
    }
    return count;
}

void UQTrackAIComponent::GetZombiesInRange(float range, TArray<TWeakObjectPtr<AQPawnAI>>& outAiInRange, float heightLimit) const
{
    const float rangeSquared = range * range;
    for (const FQTrackedAIEntry& entry : m_trackedAI)
    {
        if (PassesQuery(entry, rangeSquared, heightLimit)) outAiInRange.Add(entry.m_ai);
    }
}
