/*
 * Decides which placements of one class record should have an actor and moves actors between them
 * and the pool. UpdateRelevancy turns distances into two index lists and flips the relevance
 * flags; ProcessTaskResults has to follow before the next update, which empties the lists while
 * the flags stay flipped. An index means the same placement in the lists, in m_instances and in
 * the record's m_actorList, so these must not be reordered while a runner lives. An actor's state
 * outlasts its return to the pool in the placement's m_initData, which DespawnActor has written
 * and SpawnActor hands to the next actor.
 */
#include "Actor/QPPRARelevancyTaskRunner.h"

#include "Actor/QActorPoolManager.h"
#include "Actor/QInterface_PPRA.h"
#include "Core/Stats/Stats.h"
#include "Engine/Actor.h"

DECLARE_CYCLE_STAT("UQPPRAManager_ProcessTaskResults", STAT_UQPPRAManager_ProcessTaskResults, STATGROUP_QActorPool);
DECLARE_CYCLE_STAT("UQPPRAManager_DestroyActor", STAT_UQPPRAManager_DestroyActor, STATGROUP_QActorPool);
DECLARE_CYCLE_STAT("UQPPRAManager_SpawnActor", STAT_UQPPRAManager_SpawnActor, STATGROUP_QActorPool);
DECLARE_CYCLE_STAT("UQPPRAManager_UpdateActor", STAT_UQPPRAManager_UpdateActor, STATGROUP_QActorPool);
DECLARE_DWORD_ACCUMULATOR_STAT("Spawned PPRA Actors", UQPPRAManager_SpawnedPPRAActors, STATGROUP_QActorPool);

// Copies location and rotation once; from then on the runner's copy counts and the record's spawn
// location is not read again here. Scale is not copied, so SpawnActor takes it from the record.
// All placements start as not relevant, which lets the first update decide by the spawn radius.
FQPPRARelevancyTaskRunner::FQPPRARelevancyTaskRunner(ULevel* level, int32 classRecordIndex) : m_level(level), m_classRecordIndex(classRecordIndex)
{
    checkf(level, "level");
    checkf(level->m_placedPooledRelevantActors.IsValidIndex(classRecordIndex), "level->m_placedPooledRelevantActors.IsValidIndex(classRecordIndex)");
    const FQPlacedPooledRelevantActorType& record = level->m_placedPooledRelevantActors[classRecordIndex];
    m_instances.Reserve(record.m_actorList.Num());
    for (const FQPlacedPooledRelevantActor& placement : record.m_actorList)
    {
        FQPPRAInstanceState& state = m_instances.Emplace_GetRef();
        state.m_location = placement.m_spawnLocation;
        state.m_rotation = placement.m_spawnRotation.Quaternion();
        state.m_isRelevant = false;
    }
}

FQPlacedPooledRelevantActorType& FQPPRARelevancyTaskRunner::GetClassRecord() const
{
    checkf(m_level && m_level->m_placedPooledRelevantActors.IsValidIndex(m_classRecordIndex), "m_level && IsValidIndex(m_classRecordIndex)");
    return m_level->m_placedPooledRelevantActors[m_classRecordIndex];
}

// Two radii keep a placement near the edge from flickering. With a spawn radius of 1000 and a
// despawn radius of 1200, a placement 1100 away (1,210,000 against 1,000,000 and 1,440,000) enters
// neither list: it keeps its actor if it has one and stays empty if not. A distance equal to the
// spawn radius spawns, and one equal to the despawn radius does not yet despawn.
void FQPPRARelevancyTaskRunner::UpdateRelevancy(const FVector& viewerLocation)
{
    const FQPlacedPooledRelevantActorType& record = GetClassRecord();
    const float spawnLimitSq = record.m_spawnRadiusSq;
    const float despawnLimitSq = record.m_despawnRadiusSq;
    m_spawnList.Reset();
    m_despawnList.Reset();
    for (int32 i = 0; i < m_instances.Num(); ++i)
    {
        FQPPRAInstanceState& state = m_instances[i];
        const float distanceSq = FVector::DistSquared(viewerLocation, state.m_location);
        if (state.m_isRelevant && distanceSq > despawnLimitSq)
        {
            m_despawnList.Add(i);
            // The flag changes here and not when the actor is moved, so each crossing is listed
            // once.
            state.m_isRelevant = false;
        }
        else if (!state.m_isRelevant && distanceSq <= spawnLimitSq)
        {
            m_spawnList.Add(i);
            state.m_isRelevant = true;
        }
    }
}

void FQPPRARelevancyTaskRunner::ProcessTaskResults(UQActorPoolManager* poolManager)
{
    SCOPE_CYCLE_COUNTER(STAT_UQPPRAManager_ProcessTaskResults);
    checkf(poolManager, "poolManager");
    FQPlacedPooledRelevantActorType& record = GetClassRecord();

    // Returns come before requests, so actors given up in this pass are back with the pool when
    // SpawnActor asks for one.
    for (const int32 index : m_despawnList)
    {
        FQPlacedPooledRelevantActor& placement = record.m_actorList[index];
        AActor* actor = placement.m_spawnedActor;
        // The earlier spawn got no actor. There is nothing to return, and since the flag is
        // already cleared the placement can ask again on the next approach.
        if (!actor) continue;
        // the placement reappears where its actor was left
        const USceneComponent* root = actor->GetRootComponent();
        // Read before DespawnActor, because afterwards the actor belongs to the pool and its
        // transform no longer speaks for this placement.
        m_instances[index].m_location = root ? root->GetComponentLocation() : FVector::ZeroVector;
        m_instances[index].m_rotation = root ? root->GetComponentQuat() : FQuat::Identity;
        DespawnActor(poolManager, placement);
    }

    for (const int32 index : m_spawnList) SpawnActor(poolManager, record, index);

    {
        SCOPE_CYCLE_COUNTER(STAT_UQPPRAManager_UpdateActor);
        for (int32 i = 0; i < record.m_actorList.Num() && i < m_instances.Num(); ++i)
        {
            const AActor* actor = record.m_actorList[i].m_spawnedActor;
            if (!actor) continue;
            // the next relevancy test measures where the actor really is
            const USceneComponent* root = actor->GetRootComponent();
            // Only the location is followed in each pass, as the distance test needs nothing else;
            // the rotation is picked up once, on despawn. A prop pushed 500 units away is
            // therefore judged by where it lies now.
            m_instances[i].m_location = root ? root->GetComponentLocation() : FVector::ZeroVector;
        }
    }
}

void FQPPRARelevancyTaskRunner::ReleaseAllActors(UQActorPoolManager* poolManager)
{
    // GetClassRecord is fatal under these same conditions; testing them first turns the release
    // into a quiet return.
    if (!m_level || !m_level->m_placedPooledRelevantActors.IsValidIndex(m_classRecordIndex)) return;
    FQPlacedPooledRelevantActorType& record = GetClassRecord();
    for (int32 i = 0; i < record.m_actorList.Num(); ++i)
    {
        FQPlacedPooledRelevantActor& placement = record.m_actorList[i];
        // Cleared for every placement, including those whose spawn had failed and which hold no
        // actor.
        if (m_instances.IsValidIndex(i)) m_instances[i].m_isRelevant = false;
        if (!placement.m_spawnedActor) continue;
        if (poolManager) DespawnActor(poolManager, placement);
        else placement.m_spawnedActor = nullptr;  // no pool left to take it back
    }
}

// Requires a placement with an actor: the pointer is used unchecked, and both callers skip empty
// placements first.
void FQPPRARelevancyTaskRunner::DespawnActor(UQActorPoolManager* poolManager, FQPlacedPooledRelevantActor& placement)
{
    SCOPE_CYCLE_COUNTER(STAT_UQPPRAManager_DestroyActor);
    AActor* actor = placement.m_spawnedActor;
    if (actor->IsPendingKillPending())
    {
        // destroyed behind the pool's back (the pool reports that): nothing to give back
        placement.m_spawnedActor = nullptr;
        // Both ways out of this method lower the counter, matching the one increment in
        // SpawnActor. On this path m_initData is not rewritten, so the next actor starts from the
        // state recorded before.
        DEC_DWORD_STAT(UQPPRAManager_SpawnedPPRAActors);
        return;
    }
    IQInterface_PPRA* ppra = Cast<IQInterface_PPRA>(actor);
    checkf(ppra, "actor->GetClass()->ImplementsInterface(UQInterface_PPRA::StaticClass())");
    // Has to come before ReleaseActor, while the actor still carries this placement's state.
    ppra->WritePPRAData(placement.m_initData, true);
    poolManager->ReleaseActor(actor);
    placement.m_spawnedActor = nullptr;
    DEC_DWORD_STAT(UQPPRAManager_SpawnedPPRAActors);
}

void FQPPRARelevancyTaskRunner::SpawnActor(UQActorPoolManager* poolManager, FQPlacedPooledRelevantActorType& record, int32 index)
{
    SCOPE_CYCLE_COUNTER(STAT_UQPPRAManager_SpawnActor);
    checkf(poolManager, "poolManager");
    UClass* actorClass = record.m_actorClass.Get();
    // The placement keeps its relevant flag with no actor, so this is logged once per approach and
    // not in every pass.
    if (!actorClass || !actorClass->IsChildOf(AActor::StaticClass()))
    {
        UE_LOG(LogQActorPool, Error, "UQPPRARelevancyTaskRunner::SpawnActor: no actor class");
        return;
    }
    FQPlacedPooledRelevantActor& placement = record.m_actorList[index];
    const FQPPRAInstanceState& state = m_instances[index];
    // Built from the runner's copy, so an actor that was moved before its return to the pool comes
    // back at that spot and not at the authored one.
    const FTransform transform(state.m_rotation, state.m_location, placement.m_spawnScale);
    AActor* actor = poolManager->GetActor(actorClass, transform, false);
    // Stored even when null: a null pointer is how the other methods recognise a placement that
    // has no actor.
    placement.m_spawnedActor = actor;
    if (actor)
    {
        IQInterface_PPRA* ppra = Cast<IQInterface_PPRA>(actor);
        checkf(ppra, "actor->GetClass()->ImplementsInterface(UQInterface_PPRA::StaticClass())");
        ppra->InitFromPPRAData(placement.m_initData, m_level->m_PPRADataVersion);
        INC_DWORD_STAT(UQPPRAManager_SpawnedPPRAActors);
    }
    else if (poolManager->GetPoolingMode() != EQPoolingMode::NoActors)
    {
        // stays relevant: asked again only after it left the despawn radius and came back
        UE_LOG(LogQActorPool, Error, "No pooled actor given for %s", *actorClass->GetName());
    }
}
