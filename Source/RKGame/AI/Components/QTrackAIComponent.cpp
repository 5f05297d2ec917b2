#include "AI/Components/QTrackAIComponent.h"

#include "AI/Pawns/QPawnAI.h"

IMPLEMENT_CLASS(UQTrackAIComponent, "/Script/RKGame", CLASS_None)

void UQTrackAIComponent::GetZombiesInRange(float radius, TArray<AQPawnAI*>& outPawns, float heightLimit) const
{
    const float radiusSq = radius * radius;
    for (const FQTrackedAI& tracked : m_tracked)
    {
        AQPawnAI* pawn = tracked.m_pawn.Get();
        if (!pawn || tracked.m_distanceSq >= radiusSq) continue;
        if (heightLimit > 0.0f && FMath::Abs(tracked.m_heightDifference) > heightLimit) continue;
        outPawns.Add(pawn);
    }
}

void UQTrackAIComponent::Track(AQPawnAI* pawn, float distanceSq, float heightDifference)
{
    if (!pawn) return;
    for (FQTrackedAI& tracked : m_tracked)
    {
        if (tracked.m_pawn.Get() != pawn) continue;
        tracked.m_distanceSq = distanceSq;
        tracked.m_heightDifference = heightDifference;
        return;
    }
    m_tracked.Add(FQTrackedAI{pawn, distanceSq, heightDifference});
}
