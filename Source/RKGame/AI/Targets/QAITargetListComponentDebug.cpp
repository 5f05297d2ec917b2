// UQAITargetListComponent's part of a watched AI's debug data: one record per slot.
#include "AI/Targets/QAITargetListComponent.h"

#include "AI/Pawns/QPawnAIDebugRecords.h"
#include "AI/Pawns/QS_CharacterDataTableRow.h"
#include "Engine/Actor.h"
#include "Engine/World.h"

namespace
{
// Seconds left of a span that began at since; 0 once passed or without a world.
float QAITargetSecondsLeft(const UWorld* world, float since, float span)
{
    if (!world) return 0.0f;
    return FMath::Max(span - (world->GetTimeSeconds() - since), 0.0f);
}
}  // namespace

void UQAITargetListComponent::GetTargetListState(int32 index, FQS_DebugTargetData& outData) const
{
    if (index < 0 || index >= NumTargets) return;
    const FQAITarget& target = m_targets[index];
    if (!target.IsValidTarget()) return;
    const AActor* actor = target.m_actor.Get();
    outData.m_targetName = actor ? actor->GetName() : target.m_name.ToString();
    outData.m_visibleTime = target.m_timeInSight;
    outData.m_aggroCount = target.m_aggro;
    const FQS_CharacterDataTableRow* row = target.GetCharacterData();
    const UWorld* world = target.m_world.Get();
    const float noiseLeft = row ? QAITargetSecondsLeft(world, target.m_lastHeardTime, row->m_recentlyHeardTime) : 0.0f;
    const float sightLeft = row ? QAITargetSecondsLeft(world, target.m_lastSeenTime, row->m_becomeInvisibleTime) : 0.0f;
    outData.m_timeUntilInvisibleNoise = FString::Printf("TLH:  %f ", noiseLeft);
    outData.m_timeUntilInvisibleSense = FString::Printf("TLS:  %f ", sightLeft);
    outData.m_isTargeted = index == m_bestTargetIndex;
    outData.m_isInvestigated = target.m_needsInvestigation;
    outData.m_isVisible = target.IsVisibleOrRemembered();
    // the aggro ranking keeps no per-cause texts yet
    outData.m_aggroAffection.Reset();
}
