// UQAITargetListComponent's part of a watched AI's debug data: one record per slot.
#include "AI/Targets/QAITargetListComponent.h"

#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAIDebugRecords.h"
#include "AI/Pawns/QS_CharacterDataTableRow.h"
#include "Engine/Actor.h"
#include "Engine/World.h"
#include "RKGameModule.h"

void UQAITargetListComponent::GetTargetListState(FQS_DebugTargetData& outData, int32 slot) const
{
    const UWorld* world = GetWorld();
    if (!world)
    {
        UE_LOG(LogQAI, Error, "UQAITargetListComponent::GetTargetListState World is nullptr");
        return;
    }
    if (slot < 0 || slot >= NumTargets || !m_controller) return;
    const FQS_CharacterDataTableRow* row = m_controller->GetCharacterData();
    const FQAITarget& target = m_targets[slot];
    const AActor* actor = target.m_actor.Get();
    // All refusals come before the first write, so outData is never left half filled.
    if (!row || !target.IsValidTarget() || !actor || actor->IsPendingKillPending()) return;

    outData.m_targetName = actor->GetName();
    outData.m_visibleTime = target.m_timeSpotted;
    outData.m_isInvestigated = target.m_needsInvestigation && target.IsRecentlyHeard();
    outData.m_isTargeted = target.m_isSpotted;
    // visible: the first slot holding the behaviour's current target is this one
    outData.m_isVisible = GetTargetByActorSearch(m_controller->GetCurrentTargetActor()) == &target;
    const float now = world->GetTimeSeconds();
    // Shows the seconds left: sensed 3 seconds ago with a window of 5 gives -2, shown as 2; after
    // 7 seconds the minimum clamps it to 0. The next text works likewise with the last seen time.
    outData.m_timeUntilInvisibleNoise =
        FString::Printf("TLH:  %f ", FMath::Abs(FMath::Min(0.0f, now - target.m_lastSensedTime - row->m_recentlyHeardTime)));
    outData.m_timeUntilInvisibleSense =
        FString::Printf("TLS:  %f ", FMath::Abs(FMath::Min(0.0f, now - target.m_lastSeenTime - row->m_becomeInvisibleTime)));
    // GetTargetAggro appends to the array, so entries of an earlier call have to go first.
    outData.m_aggroAffection.Reset();
    // Computed afresh, so it can differ from the cached m_aggro that the ranking used.
    outData.m_aggroCount = GetTargetAggro(target, &outData.m_aggroAffection);
}
