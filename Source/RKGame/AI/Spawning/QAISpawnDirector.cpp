/*
 * Runs the server's AI population from one tick: it lets the AI world initialise waiting spawn
 * places, despawns and respawns, gives a limited number of spawn places their check and finally
 * despawns the queued pawns. Spawning itself is only asked for here. RequestSpawnAI vets a
 * request, settles its level, limbs and threat, and queues it with the AI world, which reports the
 * outcome to the spawner. The game mode holds the one director that counts; any other instance
 * refuses to work. Progress through the spawn places is kept between ticks in
 * m_spawnActorCheckIndex.
 */
#include "AI/Spawning/QAISpawnDirector.h"

#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Pawns/QS_CharacterDataTableRow.h"
#include "AI/Spawning/QAISpawn.h"
#include "AI/Spawning/QAISpawnInfluence.h"
#include "AI/Spawning/QAISpawningMode.h"
#include "AI/Spawning/QAISpawnThreatVolume.h"
#include "AI/Spawning/QS_SpawningDataTableRow.h"
#include "AI/Spawning/QSpawnGroupDataTableRow.h"
#include "AI/World/QAIWorld.h"
#include "AnalyticsGDS.h"
#include "Core/Misc/App.h"
#include "CoreGame/QGameInfo.h"
#include "DataTable/QDataTable.h"
#include "Engine/Curves/CurveFloat.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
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
    // These values are tuned on the class defaults and cannot be changed on an instance placed in
    // a level.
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

// Null without a context or world, on clients (which have no game mode) and under a foreign game
// mode, all without a message. Only the game's own mode lacking its director is logged as an
// error.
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
    // The base class's tick is called inside TickSpawnTasks, so calling it here as well would run
    // it twice a frame.
    TickSpawnTasks(deltaSeconds);
}

void AQAISpawnDirector::TickSpawnTasks(float deltaSeconds)
{
    DECLARE_SCOPE_CYCLE_COUNTER("Spawn Director Eval - Tick", QSTAT_QAI_SpawnDirector_Tick, STATGROUP_QAI);
    Super::Tick(deltaSeconds);
    if (!HasAuthority() || GQAISpawningMode == QAISpawningMode_Disabled) return;
    // A second director would walk the same spawn list with its own cursor and so check the spawn
    // places more often than the budget allows; only the instance the game mode holds goes on.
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
    // Has to come before the spawn checks, because it is what gives new spawn places the volumes
    // that their requests read levels from.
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
    // Last, so that pawns queued by any earlier step of this tick are gone by its end.
    DestroyQueuedAIs();
}

// Walks the spawn list in slices. The cursor names the last place checked and survives the tick,
// so the next tick carries on behind it, and no place is checked twice within one tick.
void AQAISpawnDirector::AdvanceSpawnTask()
{
    DECLARE_SCOPE_CYCLE_COUNTER("Spawn Director Eval - Spawn", QSTAT_QAI_SpawnDirector_AdvanceSpawnTask, STATGROUP_QAI);
    if (!m_AIWorld || !m_world) return;
    const float now = m_world->GetTimeSeconds();
    const int32 count = m_AIWorld->m_globalSpawnActorList.Num();
    // Starts over when nothing is left behind the cursor, also when the list has shrunk below it.
    // With 10 places and the cursor at 9, 9 + 1 reaches 10, the cursor becomes -1 and the next
    // place checked is 0.
    if (m_spawnActorCheckIndex + 1 >= count) m_spawnActorCheckIndex = -1;
    int32 budget = m_maxSpawnActorChecksPerFrame;
    // by index and against the current count: a spawn check may add or remove spawn actors
    while (m_spawnActorCheckIndex + 1 < m_AIWorld->m_globalSpawnActorList.Num() && budget >= 0)
    {
        // Paid for before the entry is looked at, so stale and invalid entries use up budget too
        // and a list full of them cannot stretch the tick.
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
    // The normal way out. All that follows only gathers facts for the log about a place that has
    // lost its world, which is then passed over for this round.
    if (spawnActor->GetWorld()) return true;
    const ULevel* level = spawnActor->GetLevel();
    const UObject* outer = spawnActor->GetOuter();
    const UWorld* levelsWorld = level ? level->OwningWorld : nullptr;
    const float creationTime = spawnActor->CreationTime;
    // the director's own clock: the spawn actor has none
    const float now = m_world ? m_world->GetTimeSeconds() : 0.0f;
    // A creation time of 0 counts as unknown and is logged as a lifetime of -1; created at 12 and
    // looked at when the clock shows 20 gives 8.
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
    // Makes sure the member starts empty after the move, whatever state the move left it in,
    // before the first despawn event can add to it.
    m_toDestroyAIs.Empty();
    TArray<AQPawnAI*> done;
    for (AQPawnAI* pawn : queued)
    {
        // A pawn may have been queued more than once, and its Despawn must run only once. The list
        // of handled pawns is compared by pointer alone; nothing here reads a pawn again after its
        // Despawn.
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

// The answer is 1 for the listed types and 2 for all others. It is never 0, which
// CreateSpawnGroupRequests takes as "no filter".
uint8 AQAISpawnDirector::GetSpawnCategory(QE_EnemyType enemyType) const
{
    return m_enemyTypesUsingSpawnCategoryStandard.Contains(enemyType) ? 1 : 2;
}

// Turns the rows of one group into single spawn requests, one for each enemy, in random order.
// Whatever outRequests held before is dropped, so a missing table, an unset group name or an
// unknown group leaves it empty.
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
    // Tested before the category filter is applied: a group whose rows are all filtered out gives
    // an empty result without this error.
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
        // The fraction of a count is cut off: 2.9 spawns two enemies and 0.5 none.
        for (int32 i = 0; i < static_cast<int32>(count); ++i)
        {
            // Rolled anew for each enemy, so one row can yield walkers and crawlers side by side.
            // With draws from 0 to 32767, a chance of 0.25 is met by 0 to 8191, a quarter of them;
            // a chance of 0 is never met.
            const float u = FMath::Rand() / 32767.0f;
            outRequests.Add({enemyType, attribute, u < row->m_chanceSpawnAsCrawler ? QZLDS_LegsAreDamaged : QZLDS_None,
                             spawningPriority});
        }
    }
    // Until here the requests stand in table order, all of one row before the next; a caller that
    // serves only the first few would otherwise favour the upper rows.
    ShuffleWithRand(outRequests);
}

// Only the three human kinds are raiders. Everything else, the invalid type included, falls to the
// zombies, so a new human kind has to be added here.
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
    // The AI world's list gets the bare reason, without the prefix. The check is needed because a
    // missing AI world is itself reported through this function.
    if (m_AIWorld) AQAIWorld::AddSpawnLogLine(m_AIWorld->m_failedSpawnRequestLog, reason);
}

// True means that the request was queued, not that an AI exists; the spawner hears of that later.
// On false the spawner has already been told through OnSpawnRequestFailed, exactly once, before
// this returns.
bool AQAISpawnDirector::RequestSpawnAI(const FVector& location, const FRotator& rotation, float roamingRadius,
                                       float respawnRadius, AQAISpawn* spawner, AVolume* spawnVisibilityVolume,
                                       QE_EnemyType enemyType, QE_ZombieLimbDestructionOnSpawn limbDestruction,
                                       UQPawnAIData* pawnAIData, QE_CharacterAttribute characterAttribute,
                                       EQCorpseSpawnVariation corpseSpawnVariation, const FString& requestText,
                                       bool spawnWithoutMovement, bool spawnWithoutCollision, int32 spawningPriority)
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAIRequestSpawnAI", QSTAT_QAIRequestSpawnAI, STATGROUP_Quick);
    // every check runs, so that the log names each reason a request could not be served
    bool refused = false;
    auto refuse = [&](const FString& reason) {
        ReportSpawnRequestFailure(reason);
        refused = true;
    };
    // This chain reports its first failing check only, and its order matters: the branches below
    // use m_AIWorld and rely on this one having caught null. The data row and the navigation mesh
    // are checked separately afterwards.
    if (!m_AIWorld)
    {
        refuse("Missing ai world ref.");
    }
    else if (m_AIWorld->IsSpawnPriorityGroupAtCapacity(spawningPriority))
    {
        refuse("Spawning priority at capacity.");
        AnalyticsHitAILimit();
    }
    else if (m_AIWorld->m_ignoreSpawnRequests)
    {
        refuse("AI world m_ignoreSpawnRequests.");
    }
    else if (!IsEnemyConfigurationPermitted(enemyType, characterAttribute))
    {
        refuse(FString::Printf("Illegal spawn configuration. enemyType: %i, charAttribute: %i", static_cast<int32>(enemyType),
                               static_cast<int32>(characterAttribute)));
    }
    else if (enemyType == QET_Invalid)
    {
        refuse("Enemy Type is QET_Invalid.");
    }
    else if (static_cast<int32>(enemyType) > QET_Savage)
    {
        // Relies on QET_Savage being the highest enumerator; a type added behind it is refused
        // until this bound moves along.
        refuse("Enemy Type is out of Range.");
    }
    else if (location.X == 0.0f && location.Y == 0.0f && location.Z == 0.0f)
    {
        // Exactly (0, 0, 0) is taken as a location nobody set, so nothing can be requested at the
        // world's origin; any offset, however small, passes.
        refuse("Spawn Location is Zero.");
    }

    const FQS_SpawningDataTableRow* spawningRow = FQS_SpawningDataTableRow::GetRow(this, enemyType, characterAttribute);
    // Marks the request refused as well, so the code below that reads the row is reached only when
    // there is one.
    if (!spawningRow) refuse("Cannot retrieve FQS_SpawningDataTableRow.");

    FVector roamingLocation = location;
    // The projected point serves only as the centre for roaming; the AI is still spawned at the
    // location asked for. A failed projection ends the request at once, so the refusal branch
    // below cannot notify the spawner a second time.
    if (!AQAIController::CanProjectToNavMesh(this, location, roamingLocation))
    {
        ReportSpawnRequestFailure(FString::Printf("Cannot project location on nav mesh %s",
                                                  *FString::Printf("X=%3.3f Y=%3.3f Z=%3.3f", location.X, location.Y, location.Z)));
        if (spawner) spawner->OnSpawnRequestFailed();
        return false;
    }
    if (refused)
    {
        if (spawner) spawner->OnSpawnRequestFailed();
        return false;
    }

    // the spawner's influence decides the levels, else its threat volume; a pair counts when either is set
    const AQAISpawnInfluence* influence = spawner ? spawner->m_spawnInfluenceVolume : nullptr;
    const AQAISpawnThreatVolume* threatVolume = spawner ? spawner->m_spawnThreatVolume : nullptr;
    int32 minLevel = 0;
    int32 maxLevel = 0;
    // The absolute and the relative pair are chosen independently, but never mixed within a pair.
    // An influence with levels 0 and 0 and relative levels 1 and 3, inside a threat volume with 5
    // and 10, gives 5 to 10 and 1 to 3. An influence with 0 and 8 counts as set and keeps its 0.
    if (influence && (influence->m_minimumLevel != 0 || influence->m_maximumLevel != 0))
    {
        minLevel = influence->m_minimumLevel;
        maxLevel = influence->m_maximumLevel;
    }
    else if (threatVolume && (threatVolume->m_minimumLevel != 0 || threatVolume->m_maximumLevel != 0))
    {
        minLevel = threatVolume->m_minimumLevel;
        maxLevel = threatVolume->m_maximumLevel;
    }
    int32 minRelativeLevel = 0;
    int32 maxRelativeLevel = 0;
    if (influence && (influence->m_minimumRelativeLevel != 0 || influence->m_maximumRelativeLevel != 0))
    {
        minRelativeLevel = influence->m_minimumRelativeLevel;
        maxRelativeLevel = influence->m_maximumRelativeLevel;
    }
    else if (threatVolume && (threatVolume->m_minimumRelativeLevel != 0 || threatVolume->m_maximumRelativeLevel != 0))
    {
        minRelativeLevel = threatVolume->m_minimumRelativeLevel;
        maxRelativeLevel = threatVolume->m_maximumRelativeLevel;
    }
    // a maximum of 0 means no maximum
    if (maxLevel != 0 && maxLevel < minLevel) maxLevel = minLevel;
    // A maximum below its minimum is raised to it: 5 and 3 become 5 and 5, while 5 and 0 stay as
    // they are.
    if (maxRelativeLevel != 0 && maxRelativeLevel < minRelativeLevel) maxRelativeLevel = minRelativeLevel;

    FQS_AISpawnData request;
    // This is a relative level, not yet a final one; the absolute bounds travel beside it in the
    // request. A relative pair of 0 and 0 makes CalcRelativeLevel fall back on the director's own
    // range.
    request.m_level = static_cast<int32>(CalcRelativeLevel(static_cast<float>(minRelativeLevel), static_cast<float>(maxRelativeLevel), spawningPriority));
    request.m_minLevel = minLevel;
    request.m_maxLevel = maxLevel;
    request.m_destroyedLimbs = GetDestroyedLimbsOnSpawn(limbDestruction, enemyType);
    request.m_creationTime = GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0f;
    request.m_requestText = requestText;
    request.m_roamingLocation = roamingLocation;
    request.m_spawnLocation = location;
    request.m_spawnRotation = rotation;
    request.m_roamingRadius = roamingRadius;
    request.m_respawnRadius = respawnRadius;
    request.m_characterDataName = spawningRow->m_characterDataName;
    request.m_enemyType = enemyType;
    request.m_characterAttribute = characterAttribute;
    request.m_corpseSpawnVariation = corpseSpawnVariation;
    request.m_spawnWithoutMovement = spawnWithoutMovement;
    request.m_spawnWithoutCollision = spawnWithoutCollision;
    request.m_spawningPriority = spawningPriority;
    request.m_spawnVisibilityVolume = spawnVisibilityVolume;
    request.m_pawnAIData = pawnAIData;
    request.m_spawner = spawner;
    if (spawner) request.m_sensingVolumes = spawner->m_sensingVolumes;
    const FQS_CharacterDataTableRow* characterRow = FQS_CharacterDataTableRow::GetRowByName(request.m_characterDataName);
    // A base value plus a share for each relative level: level 3 with 5 per level and a base of 20
    // gives 35. A missing character row does not stop the request, it only rates it 0.
    request.m_threatRating =
        characterRow ? static_cast<float>(request.m_level) * characterRow->m_threatPerLevelDelta + characterRow->m_threatValue : 0.0f;
    m_AIWorld->AddSpawnRequest(request);
    return true;
}

// Shared by all directors of the process. The lowest float lets the first report through whatever
// the clock shows.
float AQAISpawnDirector::s_lastAnalyticsHitAILimitTime = -MAX_flt;

// Reached on each request refused for capacity, which can be many in a row, so at most one report
// goes out per interval.
void AQAISpawnDirector::AnalyticsHitAILimit()
{
    const UWorld* world = GetWorld();
    if (!world) return;
    const float now = world->GetTimeSeconds();
    // a clock behind the last report belongs to a new world
    if (now - s_lastAnalyticsHitAILimitTime < AnalyticsHitAILimitInterval && now >= s_lastAnalyticsHitAILimitTime) return;
    s_lastAnalyticsHitAILimitTime = now;
    TArray<FVector> playerLocations;
    for (APlayerController* controller : world->GetPlayerControllers())
    {
        const APawn* pawn = controller ? controller->GetPawn() : nullptr;
        // A pawn without a root component has no place of its own and would be reported at the
        // world's origin.
        if (pawn && pawn->GetRootComponent()) playerLocations.Add(pawn->GetActorLocation());
    }
    TArray<FVector> aiLocations;
    if (m_AIWorld)
    {
        for (int32 i = 0; i < m_AIWorld->GetAIControllerCount(); ++i)
        {
            const AQAIController* controller = m_AIWorld->GetAIController(i);
            const APawn* pawn = controller ? controller->GetPawn() : nullptr;
            if (pawn && pawn->GetRootComponent()) aiLocations.Add(pawn->GetActorLocation());
        }
    }
    FAnalyticsGDS::Get().RecordAILimitHit(FApp::GetSessionIdString(), aiLocations, playerLocations);
}

// Averages two even draws over the range, which favours its middle. For 1 to 3 each draw is 0, 1
// or 2, and the nine pairs give level 1 three times, level 2 five times and level 3 once, because
// the half is cut off.
float AQAISpawnDirector::CalcRelativeLevel(float minRelativeLevel, float maxRelativeLevel, int32 spawningPriority) const
{
    // a script may pass any float: one that is not a number or far out of any level range is held in
    // range instead of overflowing the integer maths
    auto toLevel = [](float value) -> int64 { return FMath::IsFinite(value) ? static_cast<int64>(FMath::Clamp(value, -1.0e6f, 1.0e6f)) : 0; };
    // A pair of 0 and 0 means "use the director's range", so a caller cannot ask for exactly level
    // 0 this way; one bound other than 0 is enough to make both count.
    const bool boundsSet = minRelativeLevel != 0.0f || maxRelativeLevel != 0.0f;
    // a group without capacity table reports -1 and never counts as crowded
    if (m_AIWorld && m_AIWorld->GetSpawnPriorityGroupFill(spawningPriority) > 0.75f)
    {
        // Above three quarters full there is no roll and the top of the range is taken; a fill of
        // exactly 0.75 still rolls.
        return boundsSet ? static_cast<float>(toLevel(maxRelativeLevel)) : static_cast<float>(m_maxRelativeLevel);
    }
    const int64 lo = boundsSet ? toLevel(minRelativeLevel) : m_minRelativeLevel;
    const int64 hi = boundsSet ? toLevel(maxRelativeLevel) : m_maxRelativeLevel;
    const int64 count = hi - lo + 1;
    // Dividing by 32768 rather than 32767 keeps the draw below count: the highest, 32767, gives
    // 2.9999 for a count of 3 and is cut to 2. A range whose upper end lies below its lower one
    // has no positive count; both draws are then 0 and the result is the lower end.
    auto draw = [count]() { return count > 0 ? static_cast<int64>(FMath::Rand() * (1.0 / 32768.0) * static_cast<double>(count)) : 0; };
    const int64 first = draw();
    const int64 second = draw();
    // C++ division truncates toward zero, as the level formula wants
    return static_cast<float>((first + second + 2 * lo) / 2);
}

// Gives one limb at most, and none for enemy types outside the allowed list. A crawler rolled in
// CreateSpawnGroupRequests therefore loses a leg only if its type is listed.
TArray<FName> AQAISpawnDirector::GetDestroyedLimbsOnSpawn(QE_ZombieLimbDestructionOnSpawn limbDestruction, QE_EnemyType enemyType) const
{
    TArray<FName> limbs;
    if (!m_enemyTypesAllowedToHaveDestroyedLimbsOnSpawn.Contains(enemyType)) return limbs;
    switch (limbDestruction)
    {
    case QZLDS_ArmsCouldBeDamaged:
        // Two separate rolls: the first decides whether an arm is lost at all, the second which
        // one, with even odds.
        if (FMath::Rand() / 32767.0f < m_limbDestructionChanceArmsCouldBeDamaged)
        {
            limbs.Add(FMath::Rand() / 32767.0f > 0.5f ? FName("LeftArm") : FName("RightArm"));
        }
        break;
    // Exactly one leg goes, without a chance roll, since the crawler chance was settled before the
    // request was made.
    case QZLDS_LegsAreDamaged: limbs.Add(FMath::Rand() / 32767.0f > 0.5f ? m_boneNameLeftLeg : m_boneNameRightLeg); break;
    default: break;
    }
    return limbs;
}
