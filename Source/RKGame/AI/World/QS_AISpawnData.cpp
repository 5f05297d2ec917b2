/*
 * Registers the spawn request and its enums with reflection and gives each new request its number.
 * The request itself holds data; the stages it passes through are the values of
 * QE_AISpawnRequestSpawningState.
 */
#include "AI/World/QS_AISpawnData.h"

#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Spawning/QAISpawn.h"
#include "AI/Spawning/QAISpawnInfo.h"
#include "AI/Volumes/QAISensingVolume.h"
#include "GameFramework/Volume.h"

IMPLEMENT_ENUM(QE_AISpawnRequestSpawningState, "/Script/RKGame", QAISRSS_SpawnInfo, QAISRSS_SpawnInfoPending, QAISRSS_Pawn,
               QAISRSS_WaitingForAsyncLoadMesh, QAISRSS_MixAndMatch, QAISRSS_Controller, QAISRSS_Inventory,
               QAISRSS_Behavior, QAISRSS_Finished, QAISRSS_MAX)
IMPLEMENT_ENUM(QE_ZombieLimbDestructionOnSpawn, "/Script/RKGame", QZLDS_None, QZLDS_ArmsCouldBeDamaged, QZLDS_LegsAreDamaged,
               QZLDS_MAX)
IMPLEMENT_STRUCT(FQS_AISpawnData, "/Script/RKGame")

namespace
{
int32 GNextAISpawnRequestId = 0;
}

// The counter is read before it is raised, so the first request gets 0 and the next 1. A default
// construction uses up a number even if the request is never queued, while a copy keeps the number
// of its source.
FQS_AISpawnData::FQS_AISpawnData() : m_requestId(GNextAISpawnRequestId++) {}

void FQS_AISpawnData::DeclareReflection(FClassBuilder& c)
{
    // Plain values such as the state, the levels and the request number are not registered, so
    // reflection does not see them.
    c.Property("m_spawnVisibilityVolume", &FQS_AISpawnData::m_spawnVisibilityVolume);
    c.Property("m_pawnAIData", &FQS_AISpawnData::m_pawnAIData);
    c.Property("m_spawnInfo", &FQS_AISpawnData::m_spawnInfo);
    c.Property("m_spawner", &FQS_AISpawnData::m_spawner);
    c.Property("m_pawn", &FQS_AISpawnData::m_pawn);
    c.Property("m_controller", &FQS_AISpawnData::m_controller);
    c.Property("m_sensingVolumes", &FQS_AISpawnData::m_sensingVolumes);
    c.Property("m_destroyedLimbs", &FQS_AISpawnData::m_destroyedLimbs);
    c.Property("m_spawnRuleParameters", &FQS_AISpawnData::m_spawnRuleParameters);
    c.Property("m_visualDefinition", &FQS_AISpawnData::m_visualDefinition);
}
