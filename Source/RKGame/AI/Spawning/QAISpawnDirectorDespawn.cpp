// The spawn director's despawn memory: AI that no player is near leave the world as records and come
// back from them when a player returns; scripts clear and reset whole regions.
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Spawning/QAIDespawnInfoCompact.h"
#include "AI/Spawning/QAISpawn.h"
#include "AI/Spawning/QAISpawnDirector.h"
#include "AI/Spawning/QAISpawningMode.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "AI/World/QAIWorld.h"
#include "Components/QActorLevelComponentPerPlayer.h"
#include "Core/Stats/Stats.h"
#include "Engine/World.h"
#include "GameFramework/Volume.h"
#include "Pawn/QS_BodyPartLocalData.h"
#include "RKGameModule.h"

// Keeps the AI population near the players by trading pawns for data records and back.
// RunDespawnCheck asks ShouldDespawnAI about the registered controllers, and DespawnAI copies an
// accepted AI into an entry of m_despawnedAIInfos before its pawn goes. RunRespawnCheck walks the
// same array and turns entries near a player into spawn requests for the AI world.
// ClearAndResetRegion cuts across both: it queues pawns in m_toDestroyAIs, which ShouldDespawnAI
// consults so that they leave no record. The volume queries only read the records.
IMPLEMENT_STRUCT(FQAIDespawnInfoCompact, "/Script/RKGame")

void FQAIDespawnInfoCompact::DeclareReflection(FClassBuilder& c)
{
    // Blueprints may read these fields but not write them; an entry is a snapshot, so changing one
    // would not reach the director's record.
    constexpr EPropertyFlags ScriptReadOnly = CPF_BlueprintVisible | CPF_BlueprintReadOnly;
    c.Property("m_location", &FQAIDespawnInfoCompact::m_location, ScriptReadOnly);
    c.Property("m_enemyType", &FQAIDespawnInfoCompact::m_enemyType, ScriptReadOnly);
    c.Property("m_characterAttribute", &FQAIDespawnInfoCompact::m_characterAttribute, ScriptReadOnly);
}

float AQAISpawnDirector::s_lastDespawnLimitWarningTime = 0.0f;

namespace
{
// The extra radius of 0 means the point itself must lie in the volume. It takes a reference, so
// callers test their pointer for null first.
bool IsInside(const AVolume& volume, const FVector& point) { return volume.EncompassesPoint(point, 0.0f); }
}

void AQAISpawnDirector::RunDespawnCheck()
{
    // In automation mode living AI stay in the world however far the players are. RunRespawnCheck
    // has no such test, so existing records can still come back.
    if (GQAISpawningMode == QAISpawningMode_Automation || !m_AIWorld) return;
    // by index against the current count: a despawn closes its gap with the list's last entry
    for (int32 i = 0; i < m_AIWorld->GetAIControllerCount(); ++i)
    {
        AQAIController* controller = m_AIWorld->GetAIController(i);
        if (ShouldDespawnAI(controller)) DespawnAI(controller);
    }
}

bool AQAISpawnDirector::ShouldDespawnAI(const AQAIController* controller) const
{
    const AQPawnAI* pawn = controller ? controller->GetPawnAI() : nullptr;
    // A pawn still being set up is left alone, since a record taken now could miss state that
    // spawning has yet to apply.
    if (!pawn || !pawn->m_finishedSpawning) return false;
    // a reset region's AI leaves at the end of the tick, and without a record
    if (m_toDestroyAIs.ContainsByPredicate([pawn](const AQPawnAI* queued) { return queued == pawn; })) return false;
    // Written as a negated comparison so that a health that is not a number also counts as not
    // alive. Dead AI must not be recorded, or they would come back living.
    if (pawn->IsDead() || !pawn->m_pawnHealth || !(pawn->GetHealth() > 0.0f)) return false;
    if (pawn->m_stance == QAIS_Searching || pawn->m_stance == QAIS_InCombat) return false;
    if (controller->m_respawnVisibilityVolume) return !IsAnyPlayerInsideVolume(controller->m_respawnVisibilityVolume);
    // For a respawn radius above 1 the bonus leaves a margin against flicker: RunRespawnCheck uses
    // the plain radius around the same spot. With radius 3000 and bonus 500, an AI leaves once no
    // player is within 3500 and returns when one is within 3000; in between nothing changes.
    const float radius = (controller->m_respawnRadius > 1.0f ? controller->m_respawnRadius : m_defaultSpawnVisibilityRadius) + m_despawnRadiusCheckBonus;
    return CountPlayersInsideSphere(pawn->GetActorLocation(), radius, 1) == 0;
}

void AQAISpawnDirector::DespawnAI(AQAIController* controller)
{
    QUICK_SCOPE_CYCLE_COUNTER(QSTAT_QAIDespawnAI);
    AQPawnAI* pawn = controller ? controller->GetPawnAI() : nullptr;
    if (!pawn) return;
    // The reference points into m_despawnedAIInfos, so nothing may add to or remove from that
    // array until the record is filled.
    FQS_AISpawnData& record = FindOrCreateDespawnInfoEntry();
    // FindOrCreateDespawnInfoEntry compares these times to choose which record to give up when the
    // array is full.
    record.m_creationTime = GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0f;
    record.m_enemyType = pawn->m_enemyType;
    record.m_characterAttribute = pawn->m_characterAttribute;
    record.m_roamingLocation = controller->GetBaseRoamingLocation();
    // This is where the AI stands now, not where it first appeared. The respawn distance test and
    // the region functions measure from here, while the roaming centre is kept separately above.
    record.m_spawnLocation = pawn->GetActorLocation();
    record.m_spawnRotation = pawn->GetActorRotation();
    record.m_roamingRadius = controller->GetRangeByTimeSinceEvent();
    record.m_respawnRadius = controller->m_respawnRadius;
    record.m_spawnVisibilityVolume = controller->m_respawnVisibilityVolume;
    record.m_pawnAIData = pawn->m_pawnAIData;
    if (const UQActorLevelComponentPerPlayer* levels = pawn->m_levelComponent)
    {
        record.m_level = levels->m_relativeLevel;
        record.m_minLevel = levels->m_minimumLevel;
        record.m_maxLevel = levels->m_maximumLevel;
    }
    record.m_threatRating = pawn->m_threatRating;
    record.m_characterDataName = pawn->GetCharacterDataName();
    const UQAITargetListComponent* targetList = controller->GetTargetListComponent();
    record.m_sensingVolumes = targetList ? targetList->m_sensingVolumes : TArray<AQAISensingVolume*>();
    // The pose counts only while the pawn is still acting as a corpse; one that has got up returns
    // as a normal spawn even if it still holds a variation.
    record.m_corpseSpawnVariation = pawn->m_specialAction == QAISA_Corpse ? pawn->m_corpseSpawnVariation : QCSV_None;
    record.m_visualDefinition = pawn->m_visualDefinition;
    record.m_spawnRuleParameters = pawn->m_spawnRuleParameters;
    // A reused record still lists the limbs of its former AI, which would otherwise be added to
    // this one's.
    record.m_destroyedLimbs.Empty();
    for (const FQS_BodyPartLocalData& part : pawn->m_bodyPartsLocalData)
        if (part.m_healthAcknowledged <= 0.0f) record.m_destroyedLimbs.Add(part.m_hitZone);
    UE_LOG(LogQAISpawn, Log, "AQAISpawnDirector::DespawnAI - %s despawned, no player near", *pawn->GetName());
    // Must stay last: everything above reads the pawn and its controller, and the despawn also
    // changes the controller list that RunDespawnCheck is walking.
    pawn->Despawn();
}

FQS_AISpawnData& AQAISpawnDirector::FindOrCreateDespawnInfoEntry()
{
    // With a limit of 500, the call that finds 499 records still appends and the one that finds
    // 500 goes on to reuse. The returned reference holds only until the array next changes.
    if (m_maximumDespawnedRecords < 1 || m_despawnedAIInfos.Num() < m_maximumDespawnedRecords) return m_despawnedAIInfos.Add_GetRef(FQS_AISpawnData());
    int32 oldest = 0;
    for (int32 i = 0; i < m_despawnedAIInfos.Num(); ++i)
    {
        // A free record wins over the oldest used one wherever it stands, so no remembered AI is
        // lost while one exists.
        if (m_despawnedAIInfos[i].m_enemyType == QET_Invalid) return m_despawnedAIInfos[i];
        if (m_despawnedAIInfos[i].m_creationTime < m_despawnedAIInfos[oldest].m_creationTime) oldest = i;
    }
    const float now = GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0f;
    // a clock behind the last warning belongs to a new world
    if (now - s_lastDespawnLimitWarningTime > DespawnLimitWarningInterval || now < s_lastDespawnLimitWarningTime)
    {
        UE_LOG(LogQAI, Warning, "QAISpawn Director: DespawnedAI array limit hit. Old DespawnInfos will get overridden.");
        // Set only when a warning is logged, so the interval runs from the last message: after one
        // at 100 s, an overwrite at 103 s is silent and one at 106 s warns again.
        s_lastDespawnLimitWarningTime = now;
    }
    return m_despawnedAIInfos[oldest];
}

void AQAISpawnDirector::RunRespawnCheck()
{
    // Without an AI world the records stay as they are, since there is nowhere to send the
    // requests.
    if (!m_AIWorld) return;
    for (int32 i = 0; i < m_despawnedAIInfos.Num(); ++i)
    {
        const FQS_AISpawnData& record = m_despawnedAIInfos[i];
        if (record.m_enemyType == QET_Invalid) continue;
        const bool playerNear = record.m_spawnVisibilityVolume ? IsAnyPlayerInsideVolume(record.m_spawnVisibilityVolume)
                                                               : CountPlayersInsideSphere(record.m_spawnLocation, record.m_respawnRadius, 1) > 0;
        if (!playerNear) continue;
        // A copy, because the time is changed for the request and the record itself is removed
        // below; after RemoveAt the reference no longer names this AI.
        FQS_AISpawnData request = record;
        // the record's time is that of the despawn; the AI world times a request out from when it
        // was asked, which is now
        request.m_creationTime = GetWorld() ? GetWorld()->GetTimeSeconds() : -MAX_flt;
        m_AIWorld->AddSpawnRequest(request);
        m_despawnedAIInfos.RemoveAt(i);
    }
}

void AQAISpawnDirector::ClearAndResetRegion(AVolume* volume)
{
    DECLARE_SCOPE_CYCLE_COUNTER("Spawn Director Eval - Clear and Reset Region", QSTAT_QAI_SpawnDirector_ClearAndResetRegion, STATGROUP_QAI);
    if (!volume) return;
    if (m_AIWorld)
    {
        for (int32 i = 0; i < m_AIWorld->GetAIControllerCount(); ++i)
        {
            const AQAIController* controller = m_AIWorld->GetAIController(i);
            AQPawnAI* pawn = controller ? controller->GetPawnAI() : nullptr;
            // Only queued here, so the controller list keeps its length and the loop skips nobody.
            // Calling this twice before the queue is emptied adds a pawn twice, which
            // DestroyQueuedAIs allows for.
            if (pawn && IsInside(*volume, pawn->GetActorLocation())) m_toDestroyAIs.Add(pawn);
        }
    }
    for (int32 i = 0; i < m_despawnedAIInfos.Num();)
    {
        // The index advances only when nothing was removed, because a removal puts another record
        // at i that must be tested too.
        if (IsInside(*volume, m_despawnedAIInfos[i].m_spawnLocation))
            m_despawnedAIInfos.RemoveAt(i);
        else
            ++i;
    }
    // Tested this late so that the records are forgotten even when there is no AI world.
    if (!m_AIWorld) return;
    for (int32 i = 0; i < m_AIWorld->m_globalSpawnActorList.Num(); ++i)
    {
        AQAISpawn* spawnActor = m_AIWorld->m_globalSpawnActorList[i].Get();
        if (spawnActor && IsInside(*volume, spawnActor->GetActorLocation())) spawnActor->ResetSpawning();
    }
}

void AQAISpawnDirector::GetDespawnedAIInfoInVolume(AVolume* volume, TArray<FQAIDespawnInfoCompact>& despawnedAIInfos) const
{
    // Emptied before the volume test, so a caller never keeps results of an earlier query.
    despawnedAIInfos.Empty();
    if (!volume) return;
    for (const FQS_AISpawnData& record : m_despawnedAIInfos)
    {
        if (!IsInside(*volume, record.m_spawnLocation)) continue;
        FQAIDespawnInfoCompact& info = despawnedAIInfos.Add_GetRef(FQAIDespawnInfoCompact());
        info.m_location = record.m_spawnLocation;
        info.m_enemyType = static_cast<QE_EnemyType>(record.m_enemyType);
        info.m_characterAttribute = static_cast<QE_CharacterAttribute>(record.m_characterAttribute);
    }
}

int32 AQAISpawnDirector::GetDespawnedInVolumeCount(AVolume* volume) const
{
    if (!volume) return 0;
    int32 count = 0;
    // The same test as in GetDespawnedAIInfoInVolume, so the count equals the number of entries
    // that function returns, without building them.
    for (const FQS_AISpawnData& record : m_despawnedAIInfos)
        if (IsInside(*volume, record.m_spawnLocation)) ++count;
    return count;
}
