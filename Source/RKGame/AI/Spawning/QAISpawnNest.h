// AQAISpawnNest: a spawn point that spawns one enemy type from spawn transforms placed around it.
// Generic spawning: while a loud enough noise was heard near it recently, it spawns up to
// m_maxAIsToSpawn AIs, at most m_maxAIsAlive of them alive at once, m_spawnDelay seconds apart, and
// starts over after a quiet period. Forced spawning: a level script asks for a number of AIs, spawned
// one per m_spawnDelay whatever the noise and the limits. It also carries the montage and the level
// script events of an AI climbing out of it.
#pragma once

#include "AI/Spawning/QAISpawn.h"
#include "AI/Spawning/QSpawningPriority.h"
#include "AI/World/QS_AISpawnData.h"
#include "Core/Delegates/DelegateCombinations.h"
#include "CoreTypes/QTeamIndex.h"
#include "CoreUObject/WeakObjectPtr.h"

class UAnimMontage;
class UQPawnAIData;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(SpawnNestAISpawnedSignature, AQPawnAI*, spawnedPawn);
DECLARE_DYNAMIC_MULTICAST_DELEGATE(SpawnNestAIPreSpawnedSignature);

class AQAISpawnNest : public AQAISpawn
{
    DECLARE_CLASS(AQAISpawnNest, AQAISpawn)

public:
    explicit AQAISpawnNest(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- script functions ----
    void StartForcedSpawning(int32 numWalkers) { m_numAIsLeftToForceSpawn = static_cast<float>(numWalkers); }
    void CancelForcedSpawning() { m_numAIsLeftToForceSpawn = 0.0f; }
    void StartGenericSpawning() { m_isGenericSpawningEnabled = true; }
    void DisableGenericSpawning() { m_isGenericSpawningEnabled = false; }
    void GetSpawnCollisionCapsule(float& outCapsuleRadius, float& outCapsuleHalfHeight) const;
    // Whether the capsule of the enemy type stands in blocking geometry at that spawn transform; an
    // index outside the transforms is refused (logged) and counts as blocked.
    bool IsBlockedByStaticCollision(int32 index) const;
    void TriggerAISpawnedLevelscriptEvent(AQPawnAI* spawnedAIPawn) { OnQAISpawnFromNest.Broadcast(spawnedAIPawn); }
    void TriggerAISpawnedLevelscriptEventAnimStarts() { OnQAISpawnFromNestAnimStarts.Broadcast(); }

    // ---- script events ----
    virtual void OnQAIPawnSpawned(AQPawnAI* spawnedAIPawn) {}  // after each spawn
    virtual void OnQAIGenericReset() {}                       // generic spawning starts over

    // ---- the spawn point ----
    // Then joins the AI world's nests (asserted: the AI world is there).
    void UpdateCachedVolumes() override;
    void SpawnCheck(float currentTime, float defaultSpawnVisibilityRadius, float maxSpawnRadius, float resetSpawningDuration) override;
    void NotifyQAISpawnFinished(AQPawnAI* pawn, AQAIController* controller) override;
    void OnSpawnRequestFailed() override;
    void ResetSpawning() override;
    // Only where the world settings let nests avoid the players' sight too.
    bool CanSpawnInvisibly() const override;
    void GetDebugString(FString& out) const override;
    // Leaves the AI world's nests too.
    void EndPlay(EEndPlayReason::Type reason) override;

    // A noise of that strength (its range) and team: heard when loud enough, of a team not ignored,
    // and made strictly closer than m_hearingRange.
    void HearNoise(AActor* noiseMaker, float strength, uint8 teamIndex, float worldTime);
    bool CanSpawnGeneric(float time) const;
    // The spawned AIs that live, counting those whose pawn is not there yet.
    int32 GetNumAIsAlive() const;
    // The spawn transform of an entry in world space, lifted by the enemy type's capsule half height
    // plus one; the rotation is the actor's and the entry's added per axis. The index must be valid.
    FTransform GetSpawnTransformForIndex(int32 index) const;
    // The transform the next spawn uses: the next entry (round robin) that no player sees, where the
    // nest avoids sight; the actor's own without entries.
    FTransform ChooseSpawnTransform(float radius, float halfHeight);

    TArray<FTransform> m_spawnLocations;  // script read-write, relative to the nest
    QE_EnemyType m_enemyType = QET_Walker;
    float m_spawnDelay = 3.0f;  // edit; from the end of one spawn to the next request
    bool m_blockSpawnUntilLastRequestHasFinished = false;  // a request is in flight
    float m_numAIsLeftToForceSpawn = 0.0f;                 // transient
    bool m_isGenericSpawningEnabled = true;                // edit, script read-only
    int32 m_maxAIsToSpawn = 5;                             // edit; generic spawns before a reset
    int32 m_maxAIsAlive = 1;                               // edit
    float m_blockSpawnRadius = -1.0f;  // edit; no spawn with a player this close (negative: none)
    float m_spawnRadius = 5000.0f;     // edit; a player must be this close (without a visibility volume)
    QE_ZombieLimbDestructionOnSpawn m_zombieLimbDestructionOnSpawn = QZLDS_None;  // edit
    float m_hearingThreshold = 2500.0f;                    // edit
    float m_hearingRange = 2500.0f;                        // edit
    float m_durationNoiseHeardStatusLasts = 5.0f;          // defaults only
    float m_lastTimeNoiseHeard = -100.0f;
    AActor* m_noiseMakerActor = nullptr;                   // transient, script read-only
    TArray<QE_TeamIndex> m_teamIndexesIngoreNoiseFrom;     // defaults only
    EQSpawningPriority m_spawningPriority = EQSpawningPriority::Generic;  // edit
    UAnimMontage* m_spawnMontageAnimation = nullptr;       // edit
    bool m_previewSpawnAnimation = false;                  // edit
    SpawnNestAISpawnedSignature OnQAISpawnFromNest;
    SpawnNestAIPreSpawnedSignature OnQAISpawnFromNestAnimStarts;

    TArray<TWeakObjectPtr<UQPawnAIData>> m_spawnedAIData;  // stale slots are reused
    int32 m_nextSpawnLocationIndex = 0;
    int32 m_numAIsSpawned = 0;         // generic spawns since the last reset
    float m_lastSpawnTime = -MAX_flt;  // never
    // When the last request left; forced spawning keeps m_spawnDelay from it too while it is in flight.
    float m_lastRequestTime = -MAX_flt;

private:
    void OnSpawnRequested(float time);
};
