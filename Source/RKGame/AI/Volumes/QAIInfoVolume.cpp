/*
 * Answers script queries about AI in the volume from two sources: the game state's box lookup for
 * live pawns and the spawn director for despawned ones. GetAIPawnsInside filters the lookup
 * through a file-wide scratch array into a member cache, stamps it with the world time and hands
 * out a copy. The two despawn queries store nothing in the volume and ask the director on every
 * call.
 */
#include "AI/Volumes/QAIInfoVolume.h"

#include "AI/Pawns/QPawnAI.h"
#include "AI/Spawning/QAIDespawnInfoCompact.h"
#include "AI/Spawning/QAISpawnDirector.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreTypes/QRuleOfEngagement.h"
#include "CoreTypes/QTeamIndex.h"
#include "Engine/World.h"
#include "RKGameModule.h"
#include "Kismet/QKismetFunctionLibrary.h"

IMPLEMENT_CLASS(AQAIInfoVolume, "/Script/RKGame", CLASS_None)

namespace
{
// shared by every info volume: GetAIPawnsInside must not be re-entered
TArray<AQPawn*> GInfoVolumeScratch;

// Asks for the rule the player team holds towards the pawn's team, in that order of arguments.
bool IsHostileToPlayers(const AQPawnAI& pawn)
{
    return QIsHostileRule(UQKismetFunctionLibrary::GetRulesOfEngagement(QTI_TeamPlayers, static_cast<uint8>(pawn.GetTeamIndex())));
}
}  // namespace

AQAIInfoVolume::AQAIInfoVolume(const FObjectInitializer& init) : Super(init)
{
    BrushColor = FColor(255, 50, 150, 255);
    bColored = true;
    CollisionProfileName = FName("QStaticTriggerPawnsOnly");
}

void AQAIInfoVolume::DeclareReflection(FClassBuilder& c)
{
    // The cache and its stamp describe the running world, so they are transient and not saved with
    // the level.
    c.Property("m_cachedAIPawnsInside", &AQAIInfoVolume::m_cachedAIPawnsInside, CPF_Transient);
    c.Property("m_timeStampLastAIPawnsInsideUpdate", &AQAIInfoVolume::m_timeStampLastAIPawnsInsideUpdate, CPF_Transient);
    c.Function("GetAIPawnsInside", &AQAIInfoVolume::GetAIPawnsInside, FUNC_BlueprintCallable);
    c.Function("GetDespawnedAIInfoInVolume", &AQAIInfoVolume::GetDespawnedAIInfoInVolume, FUNC_BlueprintCallable);
    c.Function("GetDespawnedInVolumeCount", &AQAIInfoVolume::GetDespawnedInVolumeCount, FUNC_BlueprintCallable);
}

void AQAIInfoVolume::GetAIPawnsInside(TArray<AQPawnAI*>& aiPawns, bool getOnlyHostileAIs, int32& numAIPawns)
{
    aiPawns.Reset();
    numAIPawns = -1;
    UWorld* world = GetWorld();
    if (!world) return;
    const float now = world->GetTimeSeconds();
    // The stamp starts at -1, so even a first call at time 0 builds the list. After a build at
    // 12.50, a call at 12.50 copies the cache and one at 12.53 builds again.
    if (m_timeStampLastAIPawnsInsideUpdate >= now)
    {
        aiPawns = m_cachedAIPawnsInside;
        numAIPawns = aiPawns.Num();
        return;
    }
    DECLARE_SCOPE_CYCLE_COUNTER("AI Volume - GetAIPawnsInside() ", QSTAT_QAIInfoVolume_GetAIPawnsInside, STATGROUP_QAI);
    // The cache is emptied before the game state is checked, and the stamp moves on only at the
    // end. A call that fails here therefore leaves -1 and an empty list, and the next call tries
    // again instead of reading the cache.
    m_cachedAIPawnsInside.Reset();
    const AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(world->GetGameState());
    if (!gameState) return;
    GInfoVolumeScratch.Reset();
    gameState->GetPawnsInBox(GInfoVolumeScratch, GetWorldBounds());
    for (AQPawn* pawn : GInfoVolumeScratch)
    {
        AQPawnAI* aiPawn = Cast<AQPawnAI>(pawn);
        if (!aiPawn || aiPawn->IsPendingKill() || aiPawn->IsDead()) continue;
        if (getOnlyHostileAIs && !IsHostileToPlayers(*aiPawn)) continue;
        // the index answers by bounds: a pawn only touching the volume is not inside
        if (!EncompassesPoint(aiPawn->GetActorLocation(), 0.0f)) continue;
        m_cachedAIPawnsInside.Add(aiPawn);
    }
    // Emptied at once so that no raw pawn pointers stay in a global between calls; Reset keeps the
    // memory for the next one.
    GInfoVolumeScratch.Reset();
    aiPawns = m_cachedAIPawnsInside;
    numAIPawns = aiPawns.Num();
    m_timeStampLastAIPawnsInsideUpdate = now;
}

void AQAIInfoVolume::GetDespawnedAIInfoInVolume(TArray<FQAIDespawnInfoCompact>& despawnedAIs)
{
    despawnedAIs.Reset();
    const AQAISpawnDirector* director = AQAISpawnDirector::GetInstance(this);
    if (!director)
    {
        UE_LOG(LogQAI, Warning, "GetDespawnedAIInfoInVolume: Can not retrieve AQAISpawnDirector.");
        return;
    }
    director->GetDespawnedAIInfoInVolume(this, despawnedAIs);
}

// A result of 0 stands for an empty volume and for a missing director alike; the warning in the
// log is what tells them apart.
int32 AQAIInfoVolume::GetDespawnedInVolumeCount()
{
    const AQAISpawnDirector* director = AQAISpawnDirector::GetInstance(this);
    if (!director)
    {
        UE_LOG(LogQAI, Warning, "GetDespawnedInVolumeCount: Can not retrieve AQAISpawnDirector.");
        return 0;
    }
    return director->GetDespawnedInVolumeCount(this);
}
