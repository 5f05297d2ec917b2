/*
 * Spawns what level scripts queue, one AI at a time. StartSpawningGroup and StartSpawningSpecific
 * fill m_spawnRequests; SpawnCheck takes one request, chooses a placed offset in turn and asks the
 * spawn director for the AI. While that request is in flight
 * m_blockSpawnUntilLastRequestHasFinished holds back the next, so either NotifyQAISpawnFinished or
 * OnSpawnRequestFailed must follow for the queue to move on. Both also restart the delay between
 * spawns.
 */
#include "AI/Spawning/QAISpawnPositionScripted.h"

#include "AI/Pawns/QPawnAI.h"
#include "Core/Stats/Stats.h"
#include "CoreGame/QWorldSettings.h"
#include "DataTable/QDataTable.h"
#include "Engine/World.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(AQAISpawnPositionScripted, "/Script/RKGame", CLASS_None)

namespace
{
// The offsets are placed for walkers: their capsule's half height, plus room above the floor.
constexpr float ScriptedOffsetLift = 90.0f + 32.0f;
// More than a map ever spawns at one place; a script's absurd amount must not exhaust the memory.
constexpr int32 ScriptedMaxSpawnAmount = 1000;
}  // namespace

AQAISpawnPositionScripted::AQAISpawnPositionScripted(const FObjectInitializer& init) : Super(init)
{
    m_enableSpawnInvisibly = true;
}

void AQAISpawnPositionScripted::DeclareReflection(FClassBuilder& c)
{
    using T = AQAISpawnPositionScripted;
    c.Property("m_nextSpawnLocationIndexToUse", &T::m_nextSpawnLocationIndexToUse, CPF_Transient);
    // Scripts can replace the offsets at any time, so ChooseSpawnLocation fits its turn index to
    // the current count on each call.
    c.Property("m_spawnLocations", &T::m_spawnLocations, CPF_BlueprintVisible);
    c.Property("m_roamingRadius", &T::m_roamingRadius, CPF_Edit);
    c.Property("m_despawnRadius", &T::m_despawnRadius, CPF_Edit);
    c.Property("m_spawnDelay", &T::m_spawnDelay, CPF_Edit);
    c.Property("m_moveToActor", &T::m_moveToActor, CPF_Edit);
    c.Property("m_timestampLastSpawn", &T::m_timestampLastSpawn, CPF_Transient);
    c.Property("m_blockSpawnUntilLastRequestHasFinished", &T::m_blockSpawnUntilLastRequestHasFinished);
    c.Function("StartSpawningGroup", &T::StartSpawningGroup, FUNC_BlueprintCallable);
    c.Function("StartSpawningSpecific", &T::StartSpawningSpecific, FUNC_BlueprintCallable);
    c.Function("StopSpawning", &T::StopSpawning, FUNC_BlueprintCallable);
}

bool AQAISpawnPositionScripted::CanSpawnInvisibly() const
{
    const UWorld* world = GetWorld();
    const AQWorldSettings* settings = world ? Cast<AQWorldSettings>(world->GetWorldSettings(false, false)) : nullptr;
    // The nest and the plain spawn position are not governed by this setting; it must be on
    // together with the position's own flag.
    return m_enableSpawnInvisibly && settings && settings->m_enableSpawnInvisiblyForSpawnPositionScripted;
}

// ---- what the scripts queue ----------------------------------------------------------------------

void AQAISpawnPositionScripted::StartSpawningGroup(UQDataTable* spawnGroupData, FName group, EQSpawningPriority spawningPriority)
{
    // Only waiting requests count. One already taken by SpawnCheck has left the queue and does not
    // block a new group.
    if (m_spawnRequests.Num() > 0)
    {
        UE_LOG(LogQAISpawn, Error,
               "AQAISpawnPositionScripted::StartSpawningGroup - Can not spawn. There are still Ais left to spawn from previously triggered start.");
        return;
    }
    m_spawnRequests.Empty();
    // Falls back to the global lookup, so a script can queue a group before this position has been
    // given its director.
    const AQAISpawnDirector* director = m_spawnDirector ? m_spawnDirector : AQAISpawnDirector::GetInstance(this);
    if (!director)
    {
        // a script on a machine without spawning (a client, another game mode): nothing to queue for
        UE_LOG(LogQAISpawn, Warning, "AQAISpawnPositionScripted::StartSpawningGroup - %s has no spawn director.", *GetName());
        return;
    }
    director->CreateSpawnGroupRequests(spawnGroupData, group, static_cast<int32>(spawningPriority), 0, m_spawnRequests);
}

void AQAISpawnPositionScripted::StartSpawningSpecific(QE_EnemyType enemyType, int32 amount, QE_CharacterAttribute characterAttribute,
                                                      EQSpawningPriority spawningPriority)
{
    // The limit holds for each call, not for the queue: 5000 becomes 1000, and a second call adds
    // its own amount on top.
    if (amount > ScriptedMaxSpawnAmount)
    {
        UE_LOG(LogQAISpawn, Warning, "AQAISpawnPositionScripted::StartSpawningSpecific - %s: amount %i is more than %i; %i queued", *GetName(), amount,
               ScriptedMaxSpawnAmount, ScriptedMaxSpawnAmount);
        amount = ScriptedMaxSpawnAmount;
    }
    // Adds to what is already waiting, unlike a group start. An amount of zero or less queues
    // nothing.
    for (int32 i = 0; i < amount; ++i)
        m_spawnRequests.Add({enemyType, characterAttribute, QZLDS_None, static_cast<int32>(spawningPriority)});
}

// ---- spawning -------------------------------------------------------------------------------------

bool AQAISpawnPositionScripted::TakeNextSpawnRequest(float currentTime, FQSpawnGroupRequest& outRequest)
{
    // The delay runs from the end of the last spawn, not from its request. With a delay of 3 and
    // an end at 10, a check at 13 is still refused and one at 13.1 passes.
    if (m_spawnRequests.Num() == 0 || m_blockSpawnUntilLastRequestHasFinished || currentTime - m_timestampLastSpawn <= m_spawnDelay) return false;
    // Set before the director is asked, so an answer that arrives during that very call can clear
    // it and is not overwritten afterwards.
    m_blockSpawnUntilLastRequestHasFinished = true;
    outRequest = m_spawnRequests[0];
    // The last entry fills the gap, so A, B, C, D leave the queue as A, D, C, B.
    m_spawnRequests.RemoveAtSwap(0);
    return true;
}

FVector AQAISpawnPositionScripted::GetSpawnLocationForIndex(int32 index) const
{
    checkf(m_spawnLocations.IsValidIndex(index), "AQAISpawnPositionScripted::GetSpawnLocationForIndex - index %i of %i", index,
           m_spawnLocations.Num());
    // The offset turns and scales with the actor, while the lift of 122 is added straight up in
    // world space.
    return GetActorTransform().TransformPosition(m_spawnLocations[index]) + FVector(0.0f, 0.0f, ScriptedOffsetLift);
}

FVector AQAISpawnPositionScripted::ChooseSpawnLocation(float radius, float halfHeight)
{
    const int32 count = m_spawnLocations.Num();
    // Without offsets the actor's own location is used, without the lift of 122.
    if (count == 0) return GetActorLocation();
    // The index may be past the end after the last increment or after a script shortened the list.
    // The remainder keeps the sign, so with 4 offsets -1 stays -1 and the next step makes it 3.
    m_nextSpawnLocationIndexToUse = m_nextSpawnLocationIndexToUse % count;
    // a turn index a script left negative still names an offset
    if (m_nextSpawnLocationIndexToUse < 0) m_nextSpawnLocationIndexToUse += count;
    // The fallback when players see every offset: the AI then spawns at the first one rather than
    // not at all.
    FVector chosen = GetSpawnLocationForIndex(0);
    const bool avoidSight = CanSpawnInvisibly() && m_spawnDirector;
    for (int32 i = 0; i < count; ++i)
    {
        // Starts at the current turn and wraps: with 4 offsets and turn 3 the order is 3, 0, 1, 2.
        const FVector candidate = GetSpawnLocationForIndex((i + m_nextSpawnLocationIndexToUse) % count);
        if (avoidSight && m_spawnDirector->IsVisibleToAnyPlayer(candidate, radius, halfHeight)) continue;
        chosen = candidate;
        break;
    }
    // Moves on by one however many offsets were skipped. If turn 1 was seen and offset 2 was used,
    // the next call begins at 2 again.
    ++m_nextSpawnLocationIndexToUse;
    return chosen;
}

// Player distance and the reset duration play no part here: the queue, the block and the delay
// alone decide when to spawn.
void AQAISpawnPositionScripted::SpawnCheck(float currentTime, float defaultSpawnVisibilityRadius, float maxSpawnRadius, float resetSpawningDuration)
{
    DECLARE_SCOPE_CYCLE_COUNTER("Spawn Position Scripted Eval - Spawn", QSTAT_QAI_SpawnPositionScriptedSpawnCheck, STATGROUP_QAI);
    if (!m_spawnDirector || !m_aiWorld) return;  // never registered
    FQSpawnGroupRequest request;
    if (!TakeNextSpawnRequest(currentTime, request)) return;
    float radius = 0.0f;
    float halfHeight = 0.0f;
    GetSpawnCollisionCapsuleForEnemyType(request.m_enemyType, radius, halfHeight);
    // Comes on top of the offset's lift: a half height of 90 puts the spawn 212 above the placed
    // offset.
    const FVector location = ChooseSpawnLocation(radius, halfHeight) + FVector(0.0f, 0.0f, halfHeight);
    // A request without an attribute of its own gets the one the director gives for its enemy
    // type.
    const QE_CharacterAttribute attribute =
        request.m_characterAttribute != QCA_None ? request.m_characterAttribute : m_spawnDirector->GetCharacterAttribute(request.m_enemyType);
    // The result is not read here; the block set in TakeNextSpawnRequest is lifted only by the two
    // callbacks below.
    m_spawnDirector->RequestSpawnAI(location, GetActorRotation(), m_roamingRadius, m_despawnRadius > 0.0f ? m_despawnRadius : defaultSpawnVisibilityRadius,
                                    this, nullptr, request.m_enemyType, request.m_limbDestruction, nullptr, attribute, QCSV_None, FString(), false,
                                    false, request.m_spawningPriority);
}

void AQAISpawnPositionScripted::NotifyQAISpawnFinished(AQPawnAI* pawn, AQAIController* controller)
{
    const UWorld* world = GetWorld();
    checkf(world, "AQAISpawnPositionScripted::NotifyQAISpawnFinished - %s has no world", *GetName());
    // Done for a null pawn as well, so a spawn without a pawn does not stop the queue.
    m_blockSpawnUntilLastRequestHasFinished = false;
    m_timestampLastSpawn = world->GetTimeSeconds();
    if (pawn)
    {
        // the pawn tells this position of its death
        if (UQPawnAIData* data = pawn->m_pawnAIData) data->m_spawnPositionScripted = this;
        // Follows the link to this position, so script handlers already find it in the pawn's
        // data.
        OnQAIPawnSpawned(pawn);
        OnQPawnSpawned.Broadcast(pawn);
    }
    // Tested after the events above, so a handler that queues more AIs there postpones this
    // broadcast.
    if (m_spawnRequests.Num() == 0) OnQFinishedSpawningAllRequests.Broadcast();
}

void AQAISpawnPositionScripted::OnSpawnRequestFailed()
{
    const UWorld* world = GetWorld();
    checkf(world, "AQAISpawnPositionScripted::OnSpawnRequestFailed - %s has no world", *GetName());
    // The failed request is not queued again; the next one waits the full delay from now.
    m_blockSpawnUntilLastRequestHasFinished = false;
    m_timestampLastSpawn = world->GetTimeSeconds();
}
