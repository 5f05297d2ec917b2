// AQAISpawnPosition: a placed spot the spawn director evaluates. Once a player comes close enough it
// makes one spawn attempt (its own enemy, the next of its group distribution, or its influence's whole
// group composition) and stays evaluated until it is reset. It spawns only below the wanted threat,
// out of the players' sight where it avoids sight, and where the capsule fits. Every evaluation leaves
// its outcome in a short text for the debug view instead of the log.
#pragma once

#include "CoreTypes/QCharacterAttribute.h"
#include "AI/Pawns/QCorpseSpawnOption.h"
#include "AI/Spawning/QAISpawn.h"
#include "AI/Spawning/QAISpawnDirector.h"
#include "AI/Spawning/QSpawningPriority.h"
#include "AI/World/QS_AISpawnData.h"
#include "Core/Delegates/DelegateCombinations.h"
#include "CoreUObject/WeakObjectPtr.h"

class UQDataTable;
class UQPawnAIData;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(SpawnPositionSpawnSignature, AQPawnAI*, spawnedPawn, AQAIController*, spawnedAIController,
                                               class AQAISpawnPosition*, spawnPosition);

class AQAISpawnPosition : public AQAISpawn
{
    DECLARE_CLASS(AQAISpawnPosition, AQAISpawn)

public:
    explicit AQAISpawnPosition(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- script functions ----
    void GetSpawnCollisionCapsule(float& outCapsuleRadius, float& outCapsuleHalfHeight) const;
    bool IsBlockedByStaticCollision() const;

    // ---- the spawn point ----
    // Then joins the influence's positions under the spawn category of its enemy type.
    void UpdateCachedVolumes() override;
    void SpawnCheck(float currentTime, float defaultSpawnVisibilityRadius, float maxSpawnRadius, float resetSpawningDuration) override;
    void NotifyQAISpawnFinished(AQPawnAI* pawn, AQAIController* controller) override;
    void ResetSpawning() override { m_lastEvaluationTime = -MAX_flt; }
    // Only where the world settings let spawn positions avoid the players' sight too.
    bool CanSpawnInvisibly() const override;
    void GetDebugString(FString& out) const override;
    // Leaves the influence's positions too.
    void EndPlay(EEndPlayReason::Type reason) override;

    // The actor location raised by the capsule half height of its enemy type plus 32.
    FVector GetSpawnLocation() const;
    // The request the next spawn attempt makes: the first of the group distribution queue (refilled
    // from the spawn-group row when empty), else the position's own enemy. False for no enemy type.
    bool CreateSpawnRequest(FQSpawnGroupRequest& outRequest);
    // An influence's group composition spawned here: evaluated at time, reset only from outside.
    void MarkUsedByGroupSpawn(float time);
    bool IsResetAllowed() const { return m_isResetAllowed; }

    bool m_forceSpawn = false;  // skip the threat comparison
    bool m_previewSpawnAnimation = false;
    QE_EnemyType m_spawnEnemyType = QET_Invalid;
    QE_ZombieLimbDestructionOnSpawn m_zombieLimbDestructionOnSpawn = QZLDS_None;
    QE_CharacterAttribute m_characterAttribute = QCA_None;
    EQCorpseSpawnOption m_corpseSpawnOption = QCSO_DontSpawnAsCorpse;
    EQSpawningPriority m_spawningPriority = EQSpawningPriority::Generic;
    // When a player was last found close enough; above 0 means evaluated and waiting for a reset.
    float m_lastEvaluationTime = -MAX_flt;
    float m_roamingRadius = -1.0f;  // -1 keeps the controller's
    float m_spawnRange = -1.0f;     // 0 or less: the director's default spawn visibility radius
    UQDataTable* m_groupDistributionDataTable = nullptr;  // script read-only
    TWeakObjectPtr<UQPawnAIData> m_lastSpawnedAIData;
    FName m_groupDistributionName;  // script read-only
    TArray<FQSpawnGroupRequest> m_spawnRequests;  // the group distribution's pending requests
    SpawnPositionSpawnSignature OnQAISpawnAtPosition;
    FString m_lastEvaluationResult = "No Eval happened yet. ";
    FString m_resetStatusMessage;

private:
    // Cleared by a group composition: from then on only an outside ResetSpawning resets the position.
    bool m_isResetAllowed = true;
    // The influence and category it joined, so that it leaves the same list even when its enemy type
    // changed since, and joins only once however often its volumes are cached.
    TWeakObjectPtr<AQAISpawnInfluence> m_registeredInfluence;
    uint8 m_registeredSpawnCategory = 0;
    void LeaveRegisteredInfluence();
};
