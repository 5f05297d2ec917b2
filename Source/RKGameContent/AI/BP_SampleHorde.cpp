/*
 * Runs a horde nest and supplies its agents' behaviour and look. BeginPlay starts the first wave
 * on the server, and each SpawnCheck then decides whether another wave is due and whether idle
 * agents are sent at the players, before the base nest does its own check. Both the wave count and
 * the sending walk m_spawnedAIData, whose weak entries may have lost their data or pawn. The spawn
 * info picks behaviours by enemy type, and the spawn rule fills in one mesh path.
 */
#include "AI/BP_SampleHorde.h"

#include "AI/Behavior/QAIGenericBehavior.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Sensors/QAISensorHearingComponent.h"
#include "AI/Targets/QAITarget.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "RKGameModule.h"
#include "SpawnRule/QS_AIVisualDefinition.h"
#include "Kismet/QKismetFunctionLibrary.h"

IMPLEMENT_CLASS(ABP_SampleHordeNest, "/Script/RKGameContent", CLASS_None)
IMPLEMENT_CLASS(UBP_SampleHordeSpawnInfo, "/Script/RKGameContent", CLASS_None)
IMPLEMENT_CLASS(UBP_SampleHordeSpawnRule, "/Script/RKGameContent", CLASS_None)

void ABP_SampleHordeNest::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_hordeSize", &ABP_SampleHordeNest::m_hordeSize, CPF_Edit);
    c.Property("m_waveDelay", &ABP_SampleHordeNest::m_waveDelay, CPF_Edit);
    c.Property("m_nextWaveAtAlive", &ABP_SampleHordeNest::m_nextWaveAtAlive, CPF_Edit);
    c.Property("m_sendInterval", &ABP_SampleHordeNest::m_sendInterval, CPF_Edit);
}

void ABP_SampleHordeNest::BeginPlay()
{
    Super::BeginPlay();
    if (!HasAuthority() || m_hordeSize <= 0) return;
    StartForcedSpawning(m_hordeSize);
    // Counts the wave just started. Where this function returned early, on a client or with no
    // horde size, the count stays 0 and SpawnCheck starts no further wave.
    m_wavesSent = 1;
}

void ABP_SampleHordeNest::SpawnCheck(float currentTime, float defaultSpawnVisibilityRadius, float maxSpawnRadius, float resetSpawningDuration)
{
    // Both tests are needed: after the last forced spawn is requested the counter may be at 0
    // while that agent isn't in the world yet, and the living count would miss it.
    const bool waveDone = m_numAIsLeftToForceSpawn <= 0.0f && !m_blockSpawnUntilLastRequestHasFinished;
    if (m_waveDelay > 0.0f && m_hordeSize > 0 && m_wavesSent > 0 && waveDone)
    {
        // The delay runs only while few enough agents live. With a limit of 2 and a delay of 10,
        // reaching 2 living at time 100 sets the due time to 110; a count of 3 at 105 clears it,
        // and the full 10 seconds start again later.
        if (GetNumAgentsLiving() > m_nextWaveAtAlive)
            m_waveDueTime = -1.0f;
        else if (m_waveDueTime < 0.0f)
            m_waveDueTime = currentTime + m_waveDelay;
        else if (currentTime >= m_waveDueTime)
        {
            StartForcedSpawning(m_hordeSize);
            ++m_wavesSent;
            // Without this the past due time would remain, and the following wave could start with
            // no delay once this one is spawned.
            m_waveDueTime = -1.0f;
        }
    }
    // Independent of the waves, so a nest with a single wave sends its agents too. m_lastSendTime
    // starts at -MAX_flt, which makes the first check send at once.
    if (m_sendInterval > 0.0f && currentTime - m_lastSendTime >= m_sendInterval)
    {
        m_lastSendTime = currentTime;
        SendIdleAgentsAtPlayers();
    }
    // Runs last, so a wave started above is already set up when the base check looks at the nest.
    Super::SpawnCheck(currentTime, defaultSpawnVisibilityRadius, maxSpawnRadius, resetSpawningDuration);
}

int32 ABP_SampleHordeNest::GetNumAgentsLiving() const
{
    int32 living = 0;
    for (const TWeakObjectPtr<UQPawnAIData>& entry : m_spawnedAIData)
    {
        const UQPawnAIData* data = entry.Get();
        const AQPawnAI* pawn = data ? data->m_pawn.Get() : nullptr;
        // a pooled pawn taken again wears a new data object and is no longer this nest's; one released
        // to the pool keeps its data but is out of the world (no longer spawned)
        if (pawn && pawn->m_finishedSpawning && !pawn->IsDead() && pawn->m_pawnAIData == data) ++living;
    }
    return living;
}

int32 ABP_SampleHordeNest::SendIdleAgentsAtPlayers()
{
    const UWorld* world = GetWorld();
    if (!world || !HasAuthority()) return 0;
    int32 sent = 0;
    for (const TWeakObjectPtr<UQPawnAIData>& entry : m_spawnedAIData)
    {
        const UQPawnAIData* data = entry.Get();
        AQPawnAI* agent = data ? data->m_pawn.Get() : nullptr;
        if (!agent || !agent->m_finishedSpawning || agent->IsDead()) continue;
        AQAIController* controller = Cast<AQAIController>(agent->GetController());
        UQAITargetListComponent* targets = controller ? controller->GetTargetListComponent() : nullptr;
        UQAISensorHearingComponent* hearing = controller ? controller->m_sensorHearingComponent : nullptr;
        if (!targets || !hearing) continue;
        const FQAITarget* current = targets->GetTargetWithHighestAggro();
        // An agent that already has a valid target is left to it; a new noise could draw it away
        // from its fight.
        if (current && current->IsValidTarget() && current->m_actor.IsValid()) continue;
        AQPawnPlayer* nearest = nullptr;
        float nearestDistance = MAX_flt;
        for (APlayerController* player : world->GetPlayerControllers())
        {
            AQPawnPlayer* pawn = player ? Cast<AQPawnPlayer>(player->GetPawn()) : nullptr;
            if (!pawn || pawn->IsDead()) continue;
            const float distance = FVector::Dist(pawn->GetActorLocation(), agent->GetActorLocation());
            if (distance < nearestDistance)
            {
                nearest = pawn;
                nearestDistance = distance;
            }
        }
        // With no living player there is nobody to hear. Otherwise the loudness is twice the
        // distance plus 100: for a player 3000 away it is 6100, of which half is 3050 and still
        // reaches. The 100 keeps it above zero when both stand on one spot.
        if (!nearest) continue;
        // loud enough to reach the agent even at half its hearing
        hearing->HearTargetNoise(nearest, 2.0f * nearestDistance + 100.0f, nearest);
        // Counts the noises made, not whether an agent reacted to them.
        ++sent;
    }
    return sent;
}

void UBP_SampleHordeSpawnInfo::CreateGenericBehavior()
{
    UQAIGenericBehavior* behavior = NewObject<UQAIGenericBehavior>(this, UQAIGenericBehavior::StaticClass());
    const bool human = AQPawnAI::IsHumanEnemyType(static_cast<QE_EnemyType>(m_enemyType));
    behavior->m_inCombat = human ? UQKismetFunctionLibrary::AIBehaviorSimpleShoot(false) : UQKismetFunctionLibrary::AIBehaviorSimpleMelee();
    behavior->m_suspicious = UQKismetFunctionLibrary::AIBehaviorSimpleInvestigate();
    behavior->m_idle = UQKismetFunctionLibrary::AIBehaviorSimpleRoaming();
    behavior->m_reset = UQKismetFunctionLibrary::AIBehaviorReset();
    // Only the non-human types get this behaviour; for humans m_stuck keeps its default.
    if (!human) behavior->m_stuck = UQKismetFunctionLibrary::AIBehaviorZombieStuck();
    m_genericBehavior = behavior;
}

void UBP_SampleHordeSpawnRule::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_meshPath", &UBP_SampleHordeSpawnRule::m_meshPath, CPF_Edit);
}

void UBP_SampleHordeSpawnRule::EvaluateVisualDefinition(int32 prngSeed, FQS_AIVisualDefinition& out) const
{
    // The seed is not used, so every agent gets the same mesh. The other fields of the definition
    // stay as the caller passed them.
    out.m_baseSkeletalMeshRecord.Asset = m_meshPath;
}
