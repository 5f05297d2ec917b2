// The director's threat questions: how much threat the AI already pose around a place and how much the
// place wants. A spawn actor spawns while the first is below the second.
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Pawns/QS_CharacterDataTableRow.h"
#include "AI/Spawning/QAISpawnDirector.h"
#include "AI/Spawning/QAISpawnInfluence.h"
#include "AI/Spawning/QAISpawnThreatVolume.h"
#include "AI/World/QAIWorld.h"
#include "Components/QActorLevelComponentPerPlayer.h"
#include "Core/Stats/Stats.h"
#include "Engine/Curves/CurveFloat.h"
#include "RKGameModule.h"

#include <cmath>
#include <limits>

namespace
{
// A threat rating of a pawn, a despawned record or a request, as the sum takes it: ratings come from
// the character table, so one that is not finite or is negative counts nothing.
float ThreatSummand(float rating, const TCHAR* source, const FString& name)
{
    // The finite test comes first because a NaN or infinite rating would spoil the whole sum,
    // while a negative one would hide the threat of other AI. With both shut out, the sums built
    // here never drop below 0.
    if (std::isfinite(rating) && rating >= 0.0f) return rating;
    UE_LOG(LogQAISpawn, Warning, "Threat rating %f of %s %s is not a usable number; it counts 0.", rating, source, *name);
    return 0.0f;
}

// sum = trunc(float(sum) + value), held in range: a huge rating must not overflow the integer
void AddTruncated(int32& sum, float value)
{
    // The fraction is lost at each addition, not once at the end: three ratings of 1.5 go 1, 2, 3
    // and not 4.5, and a rating below 1 adds nothing. The clamp is done in double, which holds
    // both int32 limits exactly, so the cast back is always in range.
    const double next = std::trunc(static_cast<double>(static_cast<float>(sum) + value));
    sum = static_cast<int32>(FMath::Clamp(next, static_cast<double>(std::numeric_limits<int32>::min()),
                                          static_cast<double>(std::numeric_limits<int32>::max())));
}
}  // namespace

float AQAISpawnDirector::CalcAIThreatLevelAroundLocation(const FVector& location, QE_TeamIndex teamIndex, TArray<FString>* outDebugLines) const
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAICalcAIThreatLevelAroundLocation", QSTAT_QAICalcAIThreatLevelAroundLocation, STATGROUP_Quick);
    // Distances are compared squared, which spares a root for each candidate. The border counts as
    // inside: with a radius of 1000, an offset of (600, 800, 0) gives 1000000, which is not
    // greater than the limit.
    const float radiusSquared = m_threatRadius * m_threatRadius;
    if (teamIndex != QTI_TeamZombies && teamIndex != QTI_TeamRaiders)
    {
        UE_LOG(LogQAI, Error, "Can not calc threat. TeamIndex is not Zombies nor Raiders.");
    }
    int32 sum = 0;
    // Threat that has been requested but has not arrived is summed apart from the threat of
    // existing AI and joined to it at the return.
    int32 pending = 0;
    if (m_AIWorld)
    {
        for (int32 i = 0; i < m_AIWorld->GetAIControllerCount(); ++i)
        {
            const AQAIController* controller = m_AIWorld->GetAIController(i);
            const AQPawnAI* pawn = controller ? controller->GetPawnAI() : nullptr;
            if (!pawn || pawn->IsDead() || pawn->GetTeamIndex() != teamIndex) continue;
            const float distanceSquared = FVector::DistSquared(pawn->GetActorLocation(), location);
            if (distanceSquared > radiusSquared) continue;
            const float rating = ThreatSummand(pawn->m_threatRating, "AI", pawn->GetName());
            AddTruncated(sum, rating);
            if (!outDebugLines) continue;
            // The debug line is built after the rating has been added, so asking for it never
            // changes the result. The total shown is the pawn's own stored rating, not the sum of
            // the two parts; without a table row the parts fall back to 0 and 1 per level.
            const FQS_CharacterDataTableRow* row = pawn->GetCharacterData();
            const int32 levelDelta = pawn->m_levelComponent ? pawn->m_levelComponent->m_relativeLevel : 0;
            outDebugLines->Add(FString::Printf("  %s: levelDelta %d Threat: %.1f + %.1f = %.1f (dist %.1f)", *pawn->GetCharacterDataName().ToString(),
                                               levelDelta, row ? row->m_threatValue : 0.0f,
                                               static_cast<float>(levelDelta) * (row ? row->m_threatPerLevelDelta : 1.0f), pawn->m_threatRating,
                                               std::sqrt(distanceSquared)));
        }
        for (const FQS_AISpawnData& request : m_AIWorld->m_spawnRequests)
        {
            // Open requests must count, or a spawn actor asking again before its pawn appears
            // would still see too little threat and order more. Failed and finished ones drop out,
            // so a pawn that came from a finished request is not counted twice.
            if (request.m_failed || request.m_spawningState == QAISRSS_Finished) continue;
            if (FVector::DistSquared(request.m_spawnLocation, location) > radiusSquared) continue;
            AddTruncated(pending, ThreatSummand(request.m_threatRating, "spawn request", FString::FromInt(request.m_requestId)));
        }
    }
    // Despawned records belong to the director, so they count even when there is no AI world.
    for (const FQS_AISpawnData& record : m_despawnedAIInfos)
    {
        if (record.m_enemyType == 0 || GetTeamIndexBasedOnEnemyType(static_cast<QE_EnemyType>(record.m_enemyType)) != teamIndex) continue;
        if (FVector::DistSquared(record.m_spawnLocation, location) > radiusSquared) continue;
        AddTruncated(sum, ThreatSummand(record.m_threatRating, "despawned AI", record.m_characterDataName.ToString()));
    }
    // The two sums are widened first, since each may already sit at the int32 maximum.
    return static_cast<float>(static_cast<int64>(sum) + static_cast<int64>(pending));
}

float AQAISpawnDirector::CalcThreatLevelValue(const FVector& location, const AQAISpawnInfluence* influence,
                                              const AQAISpawnThreatVolume* threatVolume) const
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAICalcThreatLevelValue", QSTAT_QAICalcThreatLevelValue, STATGROUP_Quick);
    // With neither an influence nor a threat volume, the place wants the solo threat.
    float wanted = m_threatLevelValueForSoloThreat;
    const AActor* source = influence ? static_cast<const AActor*>(influence) : static_cast<const AActor*>(threatVolume);
    if (source)
    {
        // an influence rules even where its setting spawns nothing
        const QE_ThreatLevelInfluence setting = influence ? influence->m_threatLevelInfluence : threatVolume->m_threatLevel;
        const float specificValue = influence ? influence->m_threatLevelInfluenceMultiplier : threatVolume->m_threatLevelSpecificValue;
        switch (setting)
        {
        case QTLI_UseSpecificValue: wanted = specificValue; break;
        case QTLI_SoloThreat: wanted = m_threatLevelValueForSoloThreat; break;
        case QTLI_SmallGroupThreat: wanted = m_threatLevelValueForSmallGroupThreat; break;
        case QTLI_LargeGroupThreat: wanted = m_threatLevelValueForLargeGroupThreat; break;
        // Any other setting wants -1. The existing threat is at least 0, so it is never below that
        // and nothing spawns.
        default: wanted = -1.0f; break;
        }
    }
    // Infinity is caught here as well as NaN: every finite threat is below an infinite wish, so
    // spawning would never stop.
    if (!std::isfinite(wanted))
    {
        UE_LOG(LogQAISpawn, Warning, "Wanted threat %f at %s (%s) is not a number; nothing spawns there.", wanted, *location.ToString(),
               source ? *source->GetName() : "no volume");
        return -1.0f;
    }
    return ScaleThreatLevelByPlayerCount(location, wanted);
}

float AQAISpawnDirector::ScaleThreatLevelByPlayerCount(const FVector& location, float value) const
{
    // Written as a negated comparison so that NaN leaves here too, along with 0 and the -1 that
    // means no spawning.
    if (!m_playerCountThreatScaling || !(value > 0.0f)) return value;
    // Players are counted within the spawn radius, not the threat radius. The count is the curve's
    // input: if the curve gives 1.5 for 2 players, a wanted threat of 10 becomes 15. A factor of 0
    // is accepted and stops spawning.
    const int32 players = CountPlayersInsideSphere(location, m_maxSpawnRadius, 0);
    const float factor = m_playerCountThreatScaling->GetFloatValue(static_cast<float>(players));
    if (!std::isfinite(factor) || factor < 0.0f)
    {
        UE_LOG(LogQAISpawn, Warning, "Player count threat scaling %s gives %f for %d players; the threat is not scaled.",
               *m_playerCountThreatScaling->GetName(), factor, players);
        return value;
    }
    return value * factor;
}
