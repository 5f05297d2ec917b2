// AQAISpawnPositionScripted: a spawn point the level scripts drive. They queue requests (a spawn-group
// row or a number of one enemy) and it spawns them one at a time, at least m_spawnDelay apart, taking
// turns over its spawn offsets; no player, threat or collision test holds it back. It tells the
// scripts about every spawn and when the queue has run dry.
#pragma once

#include "CoreTypes/QCharacterAttribute.h"
#include "AI/Spawning/QAISpawn.h"
#include "AI/Spawning/QAISpawnDirector.h"
#include "AI/Spawning/QSpawningPriority.h"
#include "Core/Delegates/DelegateCombinations.h"

class UQDataTable;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(SpawnPositionScriptedPawnDiedSignature, AQPawnAI*, pawnDied);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(SpawnPositionScriptedPawnSpawnedSignature, AQPawnAI*, pawnSpawned);
DECLARE_DYNAMIC_MULTICAST_DELEGATE(SpawnPositionScriptedFinishedSpawningAllRequests);

class AQAISpawnPositionScripted : public AQAISpawn
{
    DECLARE_CLASS(AQAISpawnPositionScripted, AQAISpawn)

public:
    explicit AQAISpawnPositionScripted(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- script functions ----
    // Only with nothing queued: the requests of that spawn-group row, shuffled. With requests pending
    // it is an error and queues nothing.
    void StartSpawningGroup(UQDataTable* spawnGroupData, FName group, EQSpawningPriority spawningPriority);
    // Appends amount requests of that enemy, whatever is queued; an amount above 1000 queues 1000
    // (logged).
    void StartSpawningSpecific(QE_EnemyType enemyType, int32 amount, QE_CharacterAttribute characterAttribute, EQSpawningPriority spawningPriority);
    // Empties the queue; a request in flight still ends normally.
    void StopSpawning() { m_spawnRequests.Empty(); }

    // ---- script events ----
    virtual void OnQAIPawnSpawned(AQPawnAI* spawnedAIPawn) {}  // after each spawn

    // ---- the spawn point ----
    void SpawnCheck(float currentTime, float defaultSpawnVisibilityRadius, float maxSpawnRadius, float resetSpawningDuration) override;
    void NotifyQAISpawnFinished(AQPawnAI* pawn, AQAIController* controller) override;
    void OnSpawnRequestFailed() override;
    // Only where the world settings let scripted positions avoid the players' sight too.
    bool CanSpawnInvisibly() const override;

    // The next request, when one is queued, none is in flight and more than m_spawnDelay passed since
    // the last spawn ended: the head of the queue, whose place the last request takes.
    bool TakeNextSpawnRequest(float currentTime, FQSpawnGroupRequest& outRequest);
    // The next offset in turn that no player sees (where the position avoids sight), the first offset
    // when all are seen; the actor location without offsets. Each choice moves the turn on by one.
    FVector ChooseSpawnLocation(float radius, float halfHeight);
    // Offset index in world space, raised by a walker's capsule half height plus 32, whatever enemy
    // spawns there. The index must be valid.
    FVector GetSpawnLocationForIndex(int32 index) const;

    int32 m_nextSpawnLocationIndexToUse = 0;  // transient
    TArray<FVector> m_spawnLocations;         // script read-write; relative to the actor
    float m_roamingRadius = -1.0f;            // edit
    float m_despawnRadius = -1.0f;            // edit; 0 or less: the director's default spawn visibility radius
    float m_spawnDelay = 2.0f;                // edit
    AActor* m_moveToActor = nullptr;          // edit; for the level script
    TArray<FQSpawnGroupRequest> m_spawnRequests;
    float m_timestampLastSpawn = -1000.0f;    // transient; the last spawn's end or failure
    bool m_blockSpawnUntilLastRequestHasFinished = false;  // a request is in flight
    SpawnPositionScriptedPawnDiedSignature OnQPawnDied;   // raised by the AI pawn when it dies
    SpawnPositionScriptedPawnSpawnedSignature OnQPawnSpawned;
    SpawnPositionScriptedFinishedSpawningAllRequests OnQFinishedSpawningAllRequests;
};
