#include "AI/Spawning/QAISpawnDirector.h"

#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Spawning/QAISpawn.h"
#include "AI/Spawning/QAISpawningMode.h"
#include "AI/Spawning/QSpawnGroupDataTableRow.h"
#include "AI/World/QAIWorld.h"
#include "CoreGame/QGameInfo.h"
#include "DataTable/QDataTable.h"
#include "Engine/Curves/CurveFloat.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(AQAISpawnDirector, "/Script/RKGame", CLASS_None)

AQAISpawnDirector::AQAISpawnDirector(const FObjectInitializer& init) : Super(init)
{
    PrimaryActorTick.bCanEverTick = true;
    PrimaryActorTick.TickGroup = TG_DuringPhysics;
    bReplicates = false;  // the server's alone
}

void AQAISpawnDirector::DeclareReflection(FClassBuilder& c)
{
    using T = AQAISpawnDirector;
    constexpr EPropertyFlags Defaults = CPF_Edit | CPF_DisableEditOnInstance;
    c.Property("m_world", &T::m_world, CPF_Transient);
    c.Property("m_AIWorld", &T::m_AIWorld, CPF_Transient);
    c.Property("m_despawnedAIInfos", &T::m_despawnedAIInfos, CPF_Transient);
    c.Property("m_maxSpawnActorChecksPerFrame", &T::m_maxSpawnActorChecksPerFrame, Defaults);
    c.Property("m_maximumDespawnedRecords", &T::m_maximumDespawnedRecords, Defaults);
    c.Property("m_threatRadius", &T::m_threatRadius, Defaults);
    c.Property("m_threatLevelValueForSoloThreat", &T::m_threatLevelValueForSoloThreat, Defaults);
    c.Property("m_threatLevelValueForSmallGroupThreat", &T::m_threatLevelValueForSmallGroupThreat, Defaults);
    c.Property("m_threatLevelValueForLargeGroupThreat", &T::m_threatLevelValueForLargeGroupThreat, Defaults);
    c.Property("m_defaultSpawnVisibilityRadius", &T::m_defaultSpawnVisibilityRadius, Defaults);
    c.Property("m_despawnRadiusCheckBonus", &T::m_despawnRadiusCheckBonus, Defaults);
    c.Property("m_maxSpawnRadius", &T::m_maxSpawnRadius, Defaults);
    c.Property("m_resetSpawningDuration", &T::m_resetSpawningDuration, Defaults);
    c.Property("m_minRelativeLevel", &T::m_minRelativeLevel, Defaults | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_maxRelativeLevel", &T::m_maxRelativeLevel, Defaults | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_playerCountThreatScaling", &T::m_playerCountThreatScaling, Defaults);
    c.Property("m_spawnLimbDestructionDamageType", &T::m_spawnLimbDestructionDamageType, Defaults);
    c.Property("m_limbDestructionChanceArmsCouldBeDamaged", &T::m_limbDestructionChanceArmsCouldBeDamaged, Defaults);
    c.Property("m_boneNameLeftLeg", &T::m_boneNameLeftLeg, Defaults);
    c.Property("m_boneNameRightLeg", &T::m_boneNameRightLeg, Defaults);
    c.Property("m_enemyTypesUsingSpawnCategoryStandard", &T::m_enemyTypesUsingSpawnCategoryStandard, Defaults);
    c.Property("m_enemyTypesAllowedToHaveDestroyedLimbsOnSpawn", &T::m_enemyTypesAllowedToHaveDestroyedLimbsOnSpawn, Defaults);
    c.Property("m_toDestroyAIs", &T::m_toDestroyAIs, CPF_Transient);
}

AQAISpawnDirector* AQAISpawnDirector::GetInstance(const UObject* worldContextObject)
{
    const UWorld* world = worldContextObject ? worldContextObject->GetWorld() : nullptr;
    AQGameInfo* gameMode = world ? Cast<AQGameInfo>(world->GetAuthGameMode()) : nullptr;
    if (!gameMode) return nullptr;
    if (!gameMode->m_spawnDirector) UE_LOG(LogQAI, Error, "Can not retrieve Spawn Director");
    return gameMode->m_spawnDirector;
}

// ---------------------------------------------------------------------------------------------
// the tick

void AQAISpawnDirector::Tick(float deltaSeconds)
{
    TickSpawnTasks(deltaSeconds);
}

void AQAISpawnDirector::TickSpawnTasks(float deltaSeconds)
{
    DECLARE_SCOPE_CYCLE_COUNTER("Spawn Director Eval - Tick", QSTAT_QAI_SpawnDirector_Tick, STATGROUP_QAI);
    Super::Tick(deltaSeconds);
    if (!HasAuthority() || GQAISpawningMode == QAISpawningMode_Disabled) return;
    if (GetInstance(this) != this)
    {
        UE_LOG(LogQAISpawn, Error,
               "An unregistered, additional SpawnDirector Instance is ticking. Name: %s. Probably caused by a handplaced spawn director in the level.",
               *GetName());
        return;
    }
    if (!m_AIWorld)
    {
        UE_LOG(LogQAISpawn, Error, "AQAISpawnDirector::TickSpawnTasks: No AI World set.");
        return;
    }
    if (!m_world)
    {
        UE_LOG(LogQAISpawn, Error, "AQAISpawnDirector::TickSpawnTasks: No World set.");
        return;
    }
    m_AIWorld->InitializeSpawnActors();
    {
        DECLARE_SCOPE_CYCLE_COUNTER("Spawn Director Eval - Despawn", QSTAT_QAI_SpawnDirector_RunDespawnCheck, STATGROUP_QAI);
        RunDespawnCheck();
    }
    {
        DECLARE_SCOPE_CYCLE_COUNTER("Spawn Director Eval - Respawn", QSTAT_QAI_SpawnDirector_RunRespawnCheck, STATGROUP_QAI);
        RunRespawnCheck();
    }
    AdvanceSpawnTask();
    DestroyQueuedAIs();
}

void AQAISpawnDirector::AdvanceSpawnTask()
{
    DECLARE_SCOPE_CYCLE_COUNTER("Spawn Director Eval - Spawn", QSTAT_QAI_SpawnDirector_AdvanceSpawnTask, STATGROUP_QAI);
    if (!m_AIWorld || !m_world) return;
    const float now = m_world->GetTimeSeconds();
    const int32 count = m_AIWorld->m_globalSpawnActorList.Num();
    if (m_spawnActorCheckIndex + 1 >= count) m_spawnActorCheckIndex = -1;
    int32 budget = m_maxSpawnActorChecksPerFrame;
    // by index and against the current count: a spawn check may add or remove spawn actors
    while (m_spawnActorCheckIndex + 1 < m_AIWorld->m_globalSpawnActorList.Num() && budget >= 0)
    {
        --budget;
        ++m_spawnActorCheckIndex;
        AQAISpawn* spawnActor = m_AIWorld->m_globalSpawnActorList[m_spawnActorCheckIndex].Get();
        if (spawnActor && ValidateSpawnActor(spawnActor))
        {
            spawnActor->SpawnCheck(now, m_defaultSpawnVisibilityRadius, m_maxSpawnRadius, m_resetSpawningDuration);
        }
    }
}

bool AQAISpawnDirector::ValidateSpawnActor(AQAISpawn* spawnActor) const
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAIValidateSpawnActor", QSTAT_QAIValidateSpawnActor, STATGROUP_Quick);
    if (!spawnActor) return false;
    if (spawnActor->GetWorld()) return true;
    const ULevel* level = spawnActor->GetLevel();
    const UObject* outer = spawnActor->GetOuter();
    const UWorld* levelsWorld = level ? level->OwningWorld : nullptr;
    const float creationTime = spawnActor->CreationTime;
    // the director's own clock: the spawn actor has none
    const float now = m_world ? m_world->GetTimeSeconds() : 0.0f;
    const float lifetime = creationTime > 0.0f ? now - creationTime : -1.0f;
    // the spawn actor's influence is the spawn points' own; the base knows none
    auto nameOf = [](const UObject* object) { return object ? object->GetName() : FString("Nullptr"); };
    auto flag = [](bool value) { return value ? "true" : "false"; };
    UE_LOG(LogQAISpawn, Error,
           "QAISpawnActor has no valid world. How can that happen? CreationTime: %.1f GetLevel(): %s. Outer: %s. LevelsWorld: %s. "
           "SpawnInfluence: %s. OuterFlagDestroy: %s. OuterFlagUnreachable: %s. PendingKill: %s. Lifetime: %f. Name: %s",
           creationTime, *nameOf(level), *nameOf(outer), *nameOf(levelsWorld), "Nullptr",
           flag(outer && outer->HasAnyFlags(RF_BeginDestroyed)), flag(outer && outer->HasAnyFlags(RF_Unreachable)),
           flag(spawnActor->IsPendingKill()), lifetime, *spawnActor->GetName());
    return false;
}

void AQAISpawnDirector::DestroyQueuedAIs()
{
    // a copy: despawning may queue again (a pawn's despawn event), which waits for the next tick
    TArray<AQPawnAI*> queued = std::move(m_toDestroyAIs);
    m_toDestroyAIs.Empty();
    TArray<AQPawnAI*> done;
    for (AQPawnAI* pawn : queued)
    {
        if (!pawn || done.Contains(pawn)) continue;
        done.Add(pawn);
        pawn->Despawn();
    }
}

void AQAISpawnDirector::DestroyAllAI()
{
    if (!m_AIWorld) return;
    for (int32 i = 0; i < m_AIWorld->GetAIControllerCount(); ++i)
    {
        AQAIController* controller = m_AIWorld->GetAIController(i);
        if (AQPawnAI* pawn = controller ? controller->GetPawnAI() : nullptr) pawn->Despawn();
    }
}

uint8 AQAISpawnDirector::GetSpawnCategory(QE_EnemyType enemyType) const
{
    return m_enemyTypesUsingSpawnCategoryStandard.Contains(enemyType) ? 1 : 2;
}

void AQAISpawnDirector::CreateSpawnGroupRequests(UQDataTable* table, FName groupName, int32 spawningPriority,
                                                  uint8 spawnCategoryFilter, TArray<FQSpawnGroupRequest>& outRequests) const
{
    outRequests.Empty();
    if (!table || groupName.IsNone()) return;
    TArray<const FQSpawnGroupDataTableRow*> rows;
    for (const FName& rowName : table->GetRowNames())
    {
        const FQSpawnGroupDataTableRow* row = table->FindRowOverride<FQSpawnGroupDataTableRow>(rowName, FString(), false);
        if (row && row->m_group == groupName) rows.Add(row);
    }
    if (rows.Num() == 0)
    {
        UE_LOG(LogQAI, Error, "Cannot retrieve group named %s from dattable named %s. Maybe due a typo?", *groupName.ToString(),
               *table->GetName());
        return;
    }
    for (const FQSpawnGroupDataTableRow* row : rows)
    {
        const QE_EnemyType enemyType = row->GetEnemyType();
        if (spawnCategoryFilter != 0 && GetSpawnCategory(enemyType) != spawnCategoryFilter) continue;
        const QE_CharacterAttribute attribute = row->GetCharacterAttribute();
        // a table's count is authored as a float; a negative or absurd one spawns nothing
        const float count = FMath::IsFinite(row->m_count) ? FMath::Clamp(row->m_count, 0.0f, 1000.0f) : 0.0f;
        for (int32 i = 0; i < static_cast<int32>(count); ++i)
        {
            const float u = FMath::Rand() / 32767.0f;
            outRequests.Add({enemyType, attribute, u < row->m_chanceSpawnAsCrawler ? QZLDS_LegsAreDamaged : QZLDS_None,
                             spawningPriority});
        }
    }
    ShuffleWithRand(outRequests);
}

QE_TeamIndex AQAISpawnDirector::GetTeamIndexBasedOnEnemyType(QE_EnemyType enemyType)
{
    switch (enemyType)
    {
    case QET_Assaulter:
    case QET_Flanker:
    case QET_Savage: return QTI_TeamRaiders;
    default: return QTI_TeamZombies;
    }
}

// ---------------------------------------------------------------------------------------------
// spawn requests

void AQAISpawnDirector::ReportSpawnRequestFailure(const FString& reason)
{
    UE_LOG(LogQAISpawn, Error, "%s", *(FString("Spawn Request Failed (See log) - ") + reason));
    if (m_AIWorld) AQAIWorld::AddSpawnLogLine(m_AIWorld->m_failedSpawnRequestLog, reason);
}

bool AQAISpawnDirector::RequestSpawnAI(const FVector& location, const FRotator& rotation, float roamingRadius,
                                       float respawnRadius, AQAISpawn* spawner, AVolume* spawnVisibilityVolume,
                                       QE_EnemyType enemyType, QE_ZombieLimbDestructionOnSpawn limbDestruction,
                                       UQPawnAIData* pawnAIData, QE_CharacterAttribute characterAttribute,
                                       EQCorpseSpawnVariation corpseSpawnVariation, const FString& requestText,
                                       bool spawnWithoutMovement, bool spawnWithoutCollision, int32 spawningPriority)
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAIRequestSpawnAI", QSTAT_QAIRequestSpawnAI, STATGROUP_Quick);
    bool refused = false;
    if (!m_AIWorld)
    {
        ReportSpawnRequestFailure("Missing ai world ref.");
        refused = true;
    }
    else if (m_AIWorld->IsSpawnPriorityGroupAtCapacity(spawningPriority))
    {
        ReportSpawnRequestFailure("Spawning priority at capacity.");
        refused = true;
    }
    else if (m_AIWorld->m_ignoreSpawnRequests)
    {
        ReportSpawnRequestFailure("AI world m_ignoreSpawnRequests.");
        refused = true;
    }
    if (refused)
    {
        if (spawner) spawner->OnSpawnRequestFailed();
        return false;
    }
    FQS_AISpawnData request;
    request.m_spawnLocation = location;
    request.m_spawnRotation = rotation;
    request.m_roamingRadius = roamingRadius;
    request.m_respawnRadius = respawnRadius;
    request.m_spawner = spawner;
    request.m_spawnVisibilityVolume = spawnVisibilityVolume;
    request.m_enemyType = enemyType;
    request.m_pawnAIData = pawnAIData;
    request.m_characterAttribute = characterAttribute;
    request.m_corpseSpawnVariation = corpseSpawnVariation;
    request.m_requestText = requestText;
    request.m_spawnWithoutMovement = spawnWithoutMovement;
    request.m_spawnWithoutCollision = spawnWithoutCollision;
    request.m_spawningPriority = spawningPriority;
    request.m_creationTime = m_world ? m_world->GetTimeSeconds() : 0.0f;
    m_AIWorld->AddSpawnRequest(request);
    return true;
}
