// AQAIController's part of a watched AI's debug data: the reset check and the focus.
#include "AI/Controllers/QAIController.h"

#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Pathfinding/QAIPathFollowerComponent.h"
#include "AI/Pawns/QPawnAIDebugRecords.h"
#include "Engine/World.h"

FQS_AIResetData AQAIController::GetResetDebugData() const
{
    FQS_AIResetData data;
    const FQS_CharacterDataTableRow* row = GetCharacterData();
    const APawn* pawn = GetPawn();
    const UWorld* world = GetWorld();
    if (!row || !pawn || !world) return data;
    data.m_isAIReactingToReset = m_behaviorComponent && m_behaviorComponent->IsReactingToEvent(QAIBHE_Reset);
    data.m_isRoamingLocationOnNavMesh = m_isRoamingLocationOnNavMesh;
    // m_lastResetEventTime starts at the lowest float, so until a first reset has fired this shows
    // about 3.4e38 seconds, which reads as "long past any retrigger delay".
    data.m_timeSinceLastResetEventFired = world->GetTimeSeconds() - m_lastResetEventTime;
    data.m_delayRetriggerResetEvent = row->m_resetEventRetriggerDelay;
    data.m_resetRange = row->m_resetRange;
    data.m_roamingLocation = m_roamingLocation;
    // Measured in three dimensions from the base roaming location, so an alert's override, which
    // GetRoamingLocation would answer, does not shift the shown range.
    data.m_currentRange = FVector::Dist(pawn->GetActorLocation(), m_roamingLocation);
    if (const UQAIPathFollowerComponent* follower = GetPathFollowerComponent()) data.m_stuckReaction = follower->GetStuckReactionName();
    return data;
}

void AQAIController::GetFocusDebugInfo(FVector& outLocation, bool& outIsActor, uint8& outPriority) const
{
    const TArray<FFocusKnowledge::FFocusItem>& priorities = GetFocusInformation().Priorities;
    // Walks down from the highest priority and stops at the first usable focus. With slots 0 to 2,
    // where slot 2 is empty and slot 1 holds an actor, the answer is that actor with priority 1,
    // even if slot 0 is set too.
    for (int32 index = priorities.Num() - 1; index >= 0; --index)
    {
        const FFocusKnowledge::FFocusItem& item = priorities[index];
        // An actor wins over a position in the same slot; one that has been destroyed reads as
        // null, and the slot's position is tried instead.
        if (const AActor* actor = item.Actor.Get())
        {
            outLocation = actor->GetActorLocation();
            outIsActor = true;
            outPriority = static_cast<uint8>(index);
            return;
        }
        // an unset focal point holds the invalid location, not zero: it is no focus either
        if (!item.Position.IsZero() && FAISystem::IsValidLocation(item.Position))
        {
            outLocation = item.Position;
            outIsActor = false;
            outPriority = static_cast<uint8>(index);
            return;
        }
    }
    outLocation = FVector::ZeroVector;
    outIsActor = false;
    outPriority = 255;
}
