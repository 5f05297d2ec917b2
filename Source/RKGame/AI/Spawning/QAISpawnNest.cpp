/*
 * Spawns AI from a nest, either because a script forced it or because a noise was heard lately.
 * SpawnCheck tests timing, limits, players and collision, then books the request and hands it to
 * the director. From then on generic spawning is blocked until NotifyQAISpawnFinished or
 * OnSpawnRequestFailed clears the block and restarts the spawn delay. Spawned pawns are followed
 * through weak references to their data, which GetNumAIsAlive counts against the limit.
 * UpdateCachedVolumes must have run before SpawnCheck can do anything.
 */
#include "AI/Spawning/QAISpawnNest.h"

#include "AI/Pawns/QPawnAI.h"
#include "AI/Spawning/QAISpawnDirector.h"
#include "AI/Spawning/QAISpawnInfluence.h"
#include "AI/World/QAIWorld.h"
#include "Animation/AnimMontage.h"
#include "Core/Stats/Stats.h"
#include "CoreGame/QWorldSettings.h"
#include "Engine/World.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(AQAISpawnNest, "/Script/RKGame", CLASS_None)

AQAISpawnNest::AQAISpawnNest(const FObjectInitializer& init) : Super(init)
{
    // This is only the nest's half of the permission; CanSpawnInvisibly also needs the world
    // settings to allow it.
    m_enableSpawnInvisibly = true;
}

void AQAISpawnNest::DeclareReflection(FClassBuilder& c)
{
    using T = AQAISpawnNest;
    const EPropertyFlags scriptReadWrite = CPF_BlueprintVisible;
    const EPropertyFlags scriptReadOnly = CPF_BlueprintVisible | CPF_BlueprintReadOnly;
    const EPropertyFlags defaultsOnly = CPF_Edit | CPF_DisableEditOnInstance;
    c.Property("m_spawnLocations", &T::m_spawnLocations, scriptReadWrite);
    c.Property("m_enemyType", &T::m_enemyType, scriptReadWrite);
    c.Property("m_spawnDelay", &T::m_spawnDelay, CPF_Edit);
    c.Property("m_blockSpawnUntilLastRequestHasFinished", &T::m_blockSpawnUntilLastRequestHasFinished);
    c.Property("m_numAIsLeftToForceSpawn", &T::m_numAIsLeftToForceSpawn, CPF_Transient);
    c.Property("m_isGenericSpawningEnabled", &T::m_isGenericSpawningEnabled, CPF_Edit | scriptReadOnly);
    c.Property("m_maxAIsToSpawn", &T::m_maxAIsToSpawn, CPF_Edit);
    c.Property("m_maxAIsAlive", &T::m_maxAIsAlive, CPF_Edit);
    c.Property("m_blockSpawnRadius", &T::m_blockSpawnRadius, CPF_Edit);
    c.Property("m_spawnRadius", &T::m_spawnRadius, CPF_Edit);
    c.Property("m_zombieLimbDestructionOnSpawn", &T::m_zombieLimbDestructionOnSpawn, CPF_Edit);
    c.Property("m_hearingThreshold", &T::m_hearingThreshold, CPF_Edit);
    c.Property("m_hearingRange", &T::m_hearingRange, CPF_Edit);
    c.Property("m_durationNoiseHeardStatusLasts", &T::m_durationNoiseHeardStatusLasts, defaultsOnly);
    c.Property("m_lastTimeNoiseHeard", &T::m_lastTimeNoiseHeard);
    c.Property("m_noiseMakerActor", &T::m_noiseMakerActor, CPF_Transient | scriptReadOnly);
    c.Property("m_teamIndexesIngoreNoiseFrom", &T::m_teamIndexesIngoreNoiseFrom, defaultsOnly);
    c.Property("m_spawningPriority", &T::m_spawningPriority, CPF_Edit);
    c.Property("m_spawnMontageAnimation", &T::m_spawnMontageAnimation, CPF_Edit);
    c.Property("m_previewSpawnAnimation", &T::m_previewSpawnAnimation, CPF_Edit);
    c.Function("StartForcedSpawning", &T::StartForcedSpawning, FUNC_BlueprintCallable);
    c.Function("CancelForcedSpawning", &T::CancelForcedSpawning, FUNC_BlueprintCallable);
    c.Function("StartGenericSpawning", &T::StartGenericSpawning, FUNC_BlueprintCallable);
    c.Function("DisableGenericSpawning", &T::DisableGenericSpawning, FUNC_BlueprintCallable);
    c.Function("IsBlockedByStaticCollision", &T::IsBlockedByStaticCollision, FUNC_BlueprintCallable);
    c.Function("TriggerAISpawnedLevelscriptEvent", &T::TriggerAISpawnedLevelscriptEvent, FUNC_BlueprintCallable);
    c.Function("TriggerAISpawnedLevelscriptEventAnimStarts", &T::TriggerAISpawnedLevelscriptEventAnimStarts, FUNC_BlueprintCallable);
}

void AQAISpawnNest::GetSpawnCollisionCapsule(float& outCapsuleRadius, float& outCapsuleHalfHeight) const
{
    GetSpawnCollisionCapsuleForEnemyType(m_enemyType, outCapsuleRadius, outCapsuleHalfHeight);
}

bool AQAISpawnNest::IsBlockedByStaticCollision(int32 index) const
{
    // a script's index: refused rather than asserted
    if (!m_spawnLocations.IsValidIndex(index))
    {
        UE_LOG(LogQAISpawn, Warning, "AQAISpawnNest::IsBlockedByStaticCollision - %s has no spawn location %i", *GetName(), index);
        // An unknown index reads as blocked, so a caller that asks first will not go on to use a
        // location that does not exist.
        return true;
    }
    float radius = 0.0f;
    float halfHeight = 0.0f;
    GetSpawnCollisionCapsule(radius, halfHeight);
    // The transform is already raised by the half height, so its location is the centre of the
    // capsule, not its foot.
    return IsLocationBlockedByCollisionCapsule(this, GetSpawnTransformForIndex(index).GetLocation(), radius, halfHeight,
                                                                        SpawnBlockingChannel);
}

void AQAISpawnNest::UpdateCachedVolumes()
{
    // The base class goes first, because the check and the registration below need m_aiWorld to be
    // set.
    Super::UpdateCachedVolumes();
    checkf(m_aiWorld, "Can not add Spawn Nest %s. Cannot retrieve AI World.", *GetName());
    m_aiWorld->AddSpawnNest(this);
}

void AQAISpawnNest::EndPlay(EEndPlayReason::Type reason)
{
    // The cached pointer only tells whether the nest was ever registered; the world to leave is
    // looked up afresh.
    if (AQAIWorld* aiWorld = m_aiWorld ? AQAIWorld::GetInstance(this) : nullptr) aiWorld->RemoveSpawnNest(this);
    Super::EndPlay(reason);
}

bool AQAISpawnNest::CanSpawnInvisibly() const
{
    const UWorld* world = GetWorld();
    // The cast gives null when the level uses another world settings class, and then invisible
    // spawning is off.
    const AQWorldSettings* settings = world ? Cast<AQWorldSettings>(world->GetWorldSettings(false, false)) : nullptr;
    return m_enableSpawnInvisibly && settings && settings->m_enableSpawnInvisiblyForSpawnNest;
}

void AQAISpawnNest::HearNoise(AActor* noiseMaker, float strength, uint8 teamIndex, float worldTime)
{
    // A strength equal to the threshold is heard.
    if (!(strength >= m_hearingThreshold) || !noiseMaker) return;  // a NaN strength is not heard
    if (m_teamIndexesIngoreNoiseFrom.Contains(static_cast<QE_TeamIndex>(teamIndex))) return;
    // The range is exclusive: with a range of 1500, a noise at exactly 1500 goes unheard. Each
    // noise that passes replaces the last one and so restarts the time during which
    // CanSpawnGeneric lets the nest spawn.
    if (FVector::Dist(GetActorLocation(), noiseMaker->GetActorLocation()) < m_hearingRange)
    {
        m_noiseMakerActor = noiseMaker;
        m_lastTimeNoiseHeard = worldTime;
    }
}

int32 AQAISpawnNest::GetNumAIsAlive() const
{
    int32 alive = 0;
    for (const TWeakObjectPtr<UQPawnAIData>& entry : m_spawnedAIData)
    {
        const UQPawnAIData* data = entry.Get();
        // Data objects that no longer exist are skipped here and not removed;
        // NotifyQAISpawnFinished reuses their slots.
        if (!data) continue;
        const AQPawnAI* pawn = data->m_pawn.Get();
        // a pooled pawn taken again wears a new data object: the old one no longer stands for it,
        // else the nest would count the reused pawn twice and stop spawning
        if (!pawn || (!pawn->IsDead() && (!pawn->m_pawnAIData || pawn->m_pawnAIData == data))) ++alive;
    }
    return alive;
}

bool AQAISpawnNest::CanSpawnGeneric(float time) const
{
    // All conditions must hold together. With a noise at 100 that lasts 20, a delay of 5 and the
    // last spawn at 110, the nest may spawn from 115 to 120. A last spawn time of -MAX_flt always
    // passes the delay, while a noise time of -MAX_flt always fails.
    return !m_blockSpawnUntilLastRequestHasFinished && m_isGenericSpawningEnabled && time - m_lastTimeNoiseHeard <= m_durationNoiseHeardStatusLasts &&
           time - m_lastSpawnTime >= m_spawnDelay && m_numAIsSpawned < m_maxAIsToSpawn && GetNumAIsAlive() < m_maxAIsAlive;
}

void AQAISpawnNest::SpawnCheck(float time, float defaultSpawnVisibilityRadius, float maxSpawnRadius, float resetSpawningDuration)
{
    DECLARE_SCOPE_CYCLE_COUNTER("Spawn Nest Eval - Spawn", QSTAT_QAI_SpawnNestSpawnCheck, STATGROUP_QAI);
    if (!m_spawnDirector || !m_aiWorld) return;  // never registered
    const FVector nestLocation = GetActorLocation();
    // With no player in range the check ends here, so the reset further down is not reached
    // either.
    if (m_spawnDirector->CountPlayersInsideSphere(nestLocation, maxSpawnRadius, 1) == 0) return;

    // a request in flight does not hold forced spawning up, but its start counts as the last spawn:
    // without that, each check of the director would send another request until none were left
    const float forcedDelayFrom = m_blockSpawnUntilLastRequestHasFinished ? FMath::Max(m_lastSpawnTime, m_lastRequestTime) : m_lastSpawnTime;
    // Forced spawning needs no noise and ignores both the total and the alive limit; only the
    // delay holds it back. With a delay of 5, a last spawn at 90 and a request sent at 100 still
    // in flight, the next one is due at 105, not at 95.
    const bool forcedSpawnDue = m_numAIsLeftToForceSpawn > 0.0f && time - forcedDelayFrom >= m_spawnDelay;
    if (!forcedSpawnDue && !CanSpawnGeneric(time))
    {
        // A nest that has not spawned for the reset duration gets its full total back. The test
        // for a positive time matters: after the reset the last spawn time is -MAX_flt, and
        // without the test every later check would reset again and fire the event again.
        if (m_lastSpawnTime > 0.0f && time - m_lastSpawnTime > resetSpawningDuration)
        {
            m_lastSpawnTime = -MAX_flt;
            m_numAIsSpawned = 0;
            OnQAIGenericReset();
        }
        return;
    }

    // The influence volume's priority replaces the nest's own whenever there is one.
    const EQSpawningPriority priority = m_spawnInfluenceVolume ? m_spawnInfluenceVolume->m_spawningPriority : m_spawningPriority;
    float radius = 0.0f;
    float halfHeight = 0.0f;
    GetSpawnCollisionCapsule(radius, halfHeight);
    // Choosing also moves the starting index on, even if a test below refuses the spot, so the
    // next check begins with another location instead of sticking to a blocked one.
    const FTransform spawnTransform = ChooseSpawnTransform(radius, halfHeight);
    const FVector spawnLocation = spawnTransform.GetLocation();

    if (!m_spawnDirector->IsAnyPlayerNear(m_spawnVisibilityVolume, spawnLocation, m_spawnRadius)) return;
    // A negative radius switches this test off; 0 does not.
    if (m_blockSpawnRadius >= 0.0f && m_spawnDirector->CountPlayersInsideSphere(spawnLocation, m_blockSpawnRadius, 1) > 0) return;
    if (IsLocationBlockedByCollisionCapsule(this, spawnLocation, radius, halfHeight, SpawnBlockingChannel)) return;

    // Booked before the request goes out: if the answer came within the call, booking afterwards
    // would set the block again with nothing left to clear it. The refusals above return earlier
    // and so use up neither the total nor a forced spawn.
    OnSpawnRequested(time);
    m_spawnDirector->RequestSpawnAI(spawnLocation, spawnTransform.Rotator(), -1.0f, defaultSpawnVisibilityRadius, this, m_spawnVisibilityVolume,
                                    m_enemyType, m_zombieLimbDestructionOnSpawn, nullptr, m_spawnDirector->GetCharacterAttribute(m_enemyType),
                                    QCSV_None, FString(), false, false, static_cast<int32>(priority));
}

void AQAISpawnNest::OnSpawnRequested(float time)
{
    m_lastRequestTime = time;
    // This counts requests, not pawns that arrived, and forced requests count towards the total as
    // well.
    ++m_numAIsSpawned;
    m_blockSpawnUntilLastRequestHasFinished = true;
    if (m_numAIsLeftToForceSpawn > 0.0f) m_numAIsLeftToForceSpawn -= 1.0f;
}

FTransform AQAISpawnNest::ChooseSpawnTransform(float radius, float halfHeight)
{
    const int32 count = m_spawnLocations.Num();
    // Without configured locations the nest itself is the spot; leaving here also keeps the modulo
    // below from dividing by zero.
    if (count == 0) return FTransform(GetActorRotation(), GetActorLocation());
    // Wrapping before use keeps the index valid even if a script has shortened the list: index 5
    // with 3 locations becomes 2.
    m_nextSpawnLocationIndex = m_nextSpawnLocationIndex % count;
    const bool avoidSight = CanSpawnInvisibly() && m_spawnDirector;
    FTransform chosen;
    // Takes the first location out of the players' sight, or simply the first one when sight does
    // not matter. With 3 locations and a start at 1 the order is 1, 2, 0; if all are in sight, the
    // last one tried, 0, is returned anyway.
    for (int32 i = 0; i < count; ++i)
    {
        chosen = GetSpawnTransformForIndex((i + m_nextSpawnLocationIndex) % count);
        if (!avoidSight || !m_spawnDirector->IsVisibleToAnyPlayer(chosen.GetLocation(), radius, halfHeight)) break;
    }
    // The start moves by one whichever location was chosen: starting at 1 and choosing 2, the next
    // call starts at 2.
    ++m_nextSpawnLocationIndex;
    return chosen;
}

FTransform AQAISpawnNest::GetSpawnTransformForIndex(int32 index) const
{
    checkf(m_spawnLocations.IsValidIndex(index), "AQAISpawnNest::GetSpawnTransformForIndex - index %i of %i", index, m_spawnLocations.Num());
    const FTransform& entry = m_spawnLocations[index];
    float radius = 0.0f;
    float halfHeight = 0.0f;
    GetSpawnCollisionCapsule(radius, halfHeight);
    // Entries are relative to the nest and mark the ground, so the capsule centre is lifted by its
    // half height plus 1 unit to clear the floor. A nest at height 100, an entry at 0 and a half
    // height of 88 give 189, with the capsule's foot at 101.
    const FVector location = GetActorTransform().TransformPosition(entry.GetLocation()) + FVector(0.0f, 0.0f, halfHeight + 1.0f);
    const FRotator actorRotation = GetActorRotation();
    const FRotator entryRotation = entry.Rotator();
    // The angles are added one by one: a nest yaw of 90 and an entry yaw of 45 give 135. The
    // returned transform has unit scale, so the nest's scale moves the spot but does not size the
    // pawn.
    const FRotator rotation(actorRotation.Pitch + entryRotation.Pitch, actorRotation.Yaw + entryRotation.Yaw, actorRotation.Roll + entryRotation.Roll);
    return FTransform(rotation, location);
}

void AQAISpawnNest::NotifyQAISpawnFinished(AQPawnAI* pawn, AQAIController* controller)
{
    const UWorld* world = GetWorld();
    checkf(world, "AQAISpawnNest::NotifyQAISpawnFinished - %s has no world", *GetName());
    // Cleared before the pawn is looked at, so a request that finishes without a pawn does not
    // leave the nest blocked.
    m_blockSpawnUntilLastRequestHasFinished = false;
    m_lastSpawnTime = world->GetTimeSeconds();
    if (!pawn) return;
    // The event fires before the data check, so it reaches scripts even for a pawn without a data
    // object.
    OnQAIPawnSpawned(pawn);
    UQPawnAIData* data = pawn->m_pawnAIData;
    if (!data)
    {
        UE_LOG(LogQAI, Error, "AQAISpawnNest::NotifyQAISpawnFinished - spawnedAIPawn->GetPawnAIData is nullptr");
        return;
    }
    // Slots whose data is gone are filled first, which keeps the list from growing with every
    // spawn over a long session.
    for (TWeakObjectPtr<UQPawnAIData>& entry : m_spawnedAIData)
    {
        if (!entry.IsValid())
        {
            entry = data;
            return;
        }
    }
    m_spawnedAIData.Add(data);
}

void AQAISpawnNest::OnSpawnRequestFailed()
{
    const UWorld* world = GetWorld();
    checkf(world, "AQAISpawnNest::OnSpawnRequestFailed - %s has no world", *GetName());
    m_blockSpawnUntilLastRequestHasFinished = false;
    // A failure restarts the delay just as a spawn does, so a nest whose requests keep failing
    // tries again once per m_spawnDelay and not at every check.
    m_lastSpawnTime = world->GetTimeSeconds();
}

void AQAISpawnNest::ResetSpawning()
{
    // With -MAX_flt as the noise time, generic spawning waits for a new noise, while the two spawn
    // times no longer hold anything back. The block of a request in flight and the list of spawned
    // AI are left alone, so that request can still be answered and living AI still count.
    m_lastTimeNoiseHeard = -MAX_flt;
    m_lastSpawnTime = -MAX_flt;
    m_lastRequestTime = -MAX_flt;
    m_numAIsLeftToForceSpawn = 0.0f;
    m_numAIsSpawned = 0;
}

void AQAISpawnNest::GetDebugString(FString& out) const
{
    out = GetName();
    const UWorld* world = GetWorld();
    const float time = world ? world->GetTimeSeconds() : 0.0f;
    if (!m_isGenericSpawningEnabled)
    {
        out += FString::Printf("\n Num Scripted AIs to spawn: %i", static_cast<int32>(m_numAIsLeftToForceSpawn));
        return;
    }
    out += FString::Printf("\n Current AIs Alive: %i \n AIs in total spawned: %i out of %i", GetNumAIsAlive(), m_numAIsSpawned, m_maxAIsToSpawn);
    const float resetDuration = m_spawnDirector ? m_spawnDirector->m_resetSpawningDuration : 0.0f;
    // With a reset duration of 60 and the last spawn at 100, time 130 shows 30 seconds left. After
    // a reset the last spawn time is -MAX_flt, the result is hugely negative and the line is left
    // out.
    const float secondsLeft = resetDuration - (time - m_lastSpawnTime);
    if (secondsLeft > 0.0f) out += FString::Printf("\n %.0f seconds left before reset", secondsLeft);
    if (time - m_lastTimeNoiseHeard >= m_durationNoiseHeardStatusLasts)
    {
        out += "\n No Noise heard.";
    }
    else
    {
        out += "\n Activated by Noise";
        if (m_noiseMakerActor) out += m_noiseMakerActor->GetName();
    }
    out += FString::Printf("\n SpawnRadius: %.0f BlockSpawnRadius: %.0f", m_spawnRadius, m_blockSpawnRadius);
}
