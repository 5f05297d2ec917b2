// FQS_AISpawnData: one request for an AI, queued in the AI world by whoever wants it spawned and
// advanced by the AI world one state per tick until the AI stands in the level (or the request fails).
#pragma once

#include "CoreTypes/QCorpseSpawnVariation.h"
#include "CoreTypes/QEnemyType.h"
#include "AI/Pawns/QS_AISpawnRuleParameters.h"
#include "Core/CoreMinimal.h"
#include "CoreUObject/Enum.h"
#include "CoreUObject/StructMacros.h"
#include "SpawnRule/QS_AIVisualDefinition.h"

class AQAIController;
class AQAISensingVolume;
class AQAISpawn;
class AQPawnAI;
class AVolume;
class UQAISpawnInfo;
class UQPawnAIData;

enum QE_AISpawnRequestSpawningState : uint8
{
    QAISRSS_SpawnInfo = 0,
    QAISRSS_SpawnInfoPending = 1,
    QAISRSS_Pawn = 2,
    QAISRSS_WaitingForAsyncLoadMesh = 3,
    QAISRSS_MixAndMatch = 4,
    QAISRSS_Controller = 5,
    QAISRSS_Inventory = 6,
    QAISRSS_Behavior = 7,
    QAISRSS_Finished = 8,
    QAISRSS_MAX = 9,
};
DECLARE_ENUM(QE_AISpawnRequestSpawningState)

// How a freshly spawned zombie may already miss limbs.
enum QE_ZombieLimbDestructionOnSpawn : uint8
{
    QZLDS_None = 0,
    QZLDS_ArmsCouldBeDamaged = 1,
    QZLDS_LegsAreDamaged = 2,
    QZLDS_MAX = 3,
};
DECLARE_ENUM(QE_ZombieLimbDestructionOnSpawn)

struct FQS_AISpawnData
{
    DECLARE_STRUCT(FQS_AISpawnData)
public:
    static void DeclareReflection(FClassBuilder& c);
    FQS_AISpawnData();

    bool m_failed = false;
    bool m_spawnWithoutMovement = false;
    bool m_spawnWithoutCollision = false;
    QE_AISpawnRequestSpawningState m_spawningState = QAISRSS_SpawnInfo;
    uint8 m_enemyType = QET_Invalid;
    uint8 m_characterAttribute = 0;
    uint8 m_corpseSpawnVariation = QCSV_None;
    int32 m_spawningPriority = 0;
    AVolume* m_spawnVisibilityVolume = nullptr;
    int32 m_requestId = 0;  // from a process-wide counter, so callbacks can find the request again
    int32 m_level = 0;
    int32 m_minLevel = 0;
    int32 m_maxLevel = 0;
    float m_threatRating = 0.0f;
    float m_roamingRadius = -1.0f;  // negative: the controller keeps its own
    float m_respawnRadius = -1.0f;
    float m_creationTime = -MAX_flt;
    UQPawnAIData* m_pawnAIData = nullptr;
    UQAISpawnInfo* m_spawnInfo = nullptr;
    TWeakObjectPtr<AQAISpawn> m_spawner;
    TWeakObjectPtr<AQPawnAI> m_pawn;
    TWeakObjectPtr<AQAIController> m_controller;
    TArray<AQAISensingVolume*> m_sensingVolumes;
    FName m_characterDataName;
    FVector m_roamingLocation = FVector::ZeroVector;
    FVector m_spawnLocation = FVector::ZeroVector;
    FRotator m_spawnRotation = FRotator::ZeroRotator;
    FString m_requestText;
    TArray<FName> m_destroyedLimbs;
    uint8 m_replicationID = 255;  // no movement replication slot
    FQS_AISpawnRuleParameters m_spawnRuleParameters;
    FQS_AIVisualDefinition m_visualDefinition;
};
