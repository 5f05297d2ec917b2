// FQPPRARelevancyTaskRunner: the relevancy work of one class record of one level for UQPPRAManager.
// It keeps its own copy of each placement's position and relevance, so that the relevancy test reads
// a small dense array instead of the level's records; the processing then carries actors out of and
// into the actor pool for the placements that changed state.
#pragma once

#include "Core/Math/Quat.h"
#include "Core/Math/Vector.h"
#include "Engine/Level.h"

class UQActorPoolManager;

// Run-time state of one placement.
struct FQPPRAInstanceState
{
    FVector m_location = FVector::ZeroVector;  // where the placement's actor stands (or will stand)
    FQuat m_rotation = FQuat::Identity;
    bool m_isRelevant = false;                 // inside the radii: it should have an actor
};

struct FQPPRARelevancyTaskRunner
{
    // The level must be given and the index valid in its records (fatal otherwise).
    FQPPRARelevancyTaskRunner(ULevel* level, int32 classRecordIndex);

    // Fills the spawn and despawn lists from the viewer position (squared distances only).
    void UpdateRelevancy(const FVector& viewerLocation);
    // Carries the lists out through the pool, then follows the spawned actors' positions.
    void ProcessTaskResults(UQActorPoolManager* poolManager);
    // Returns every actor the runner's placements hold to the pool (the level is leaving); the
    // placements are left not relevant.
    void ReleaseAllActors(UQActorPoolManager* poolManager);

    FQPlacedPooledRelevantActorType& GetClassRecord() const;

    TArray<int32> m_spawnList;
    TArray<int32> m_despawnList;
    TArray<FQPPRAInstanceState> m_instances;  // one per placement of the record, same order
    ULevel* m_level = nullptr;                // kept alive by the manager's m_knownLevels
    int32 m_classRecordIndex = INDEX_NONE;

private:
    void SpawnActor(UQActorPoolManager* poolManager, FQPlacedPooledRelevantActorType& record, int32 index);
    // Writes back, returns to the pool and forgets the placement's actor.
    void DespawnActor(UQActorPoolManager* poolManager, FQPlacedPooledRelevantActor& placement);
};
