// AQAIWorld's noise for AI: noise ranges, the delivery of a noise to the zone's hearing sensors and
// the spawn nests, and the noise debug logs.
#include "AI/Sensors/QAISensorHearingComponent.h"
#include "AI/Spawning/QAISpawnNest.h"
#include "AI/World/QAIWorld.h"
#include "AI/World/QAIWorldZone.h"
#include "Core/Stats/Stats.h"
#include "Engine/World.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "GameplayContext/QGameplayNames.h"
#include "Pawn/QPawn.h"
#include "CoreTypes/QPawnTypes.h"
#include "RKGameModule.h"
#include "Kismet/QKismetFunctionLibrary.h"

namespace
{
constexpr float QAINoiseMadeKind = 2.0f;
constexpr float QAINoiseHeardKind = 1.0f;
constexpr float QAINoiseZeroRangeShownAs = 16.0f;  // a zero range would not show in the debug view
}  // namespace

// All four ranges can be edited on class defaults but not on a placed instance, so every instance
// of one AI world class starts with the same hearing distances.
void AQAIWorld::DeclareNoiseReflection(FClassBuilder& c)
{
    c.Property("m_noiseRangeLow", &AQAIWorld::m_noiseRangeLow, CPF_Edit | CPF_DisableEditOnInstance);
    c.Property("m_noiseRangeMedium", &AQAIWorld::m_noiseRangeMedium, CPF_Edit | CPF_DisableEditOnInstance);
    c.Property("m_noiseRangeHigh", &AQAIWorld::m_noiseRangeHigh, CPF_Edit | CPF_DisableEditOnInstance);
    c.Property("m_noiseRangeLimit", &AQAIWorld::m_noiseRangeLimit, CPF_Edit | CPF_DisableEditOnInstance);
}

// The -1 fits the callers' range check: passed on as a range, it makes MakeNoiseForAI and
// MakeEnvironmentalNoise return before anything is recorded or heard.
float AQAIWorld::GetNoiseRange(QE_AINoiseRange noiseRange) const
{
    switch (noiseRange)
    {
    case QAINR_Low: return m_noiseRangeLow;
    case QAINR_Medium: return m_noiseRangeMedium;
    case QAINR_High: return m_noiseRangeHigh;
    case QAINR_NoNoise: return -1.0f;
    default:
        UE_LOG(LogQAI, Warning, "Requested an invalid noiseRange in AQAIWorld::GetNoiseRange enum value: %i", static_cast<int32>(noiseRange));
        return -1.0f;
    }
}

void AQAIWorld::MakeNoiseForAI(AActor* noiseMaker, float range, uint8 teamIndexFallback)
{
    DECLARE_SCOPE_CYCLE_COUNTER("QAI World Make Noise", STAT_QAIWorldMakeNoise, STATGROUP_QAI);
    const AQAIWorldZone* zone = GetAIWorldZone();
    // Written as a negated comparison so that NaN, for which every comparison is false, also
    // returns here. Positive infinity passes and is refused further down.
    if (!zone || !(range > 0.0f)) return;
    if (!noiseMaker)
    {
        UE_LOG(LogQAI, Warning, "AQAIWorld::MakeNoiseForAI - noiseMaker is null!");
        return;
    }
    // The swap comes before location, team and name are read, so all of them, and what the sensors
    // receive, belong to the pawn rather than to its controller.
    if (AQPawn* pawn = noiseMaker->GetQPawn())
    {
        noiseMaker = pawn;
        if (const UQGameplayAttributeComponent* attributes = pawn->GetGameplayAttributeComponent())
        {
            DECLARE_SCOPE_CYCLE_COUNTER("QAI World Make Noise Gameplay Attribute", STAT_QAIWorldMakeNoiseAttribute, STATGROUP_QAI);
            QGameplayContextInformation context;
            pawn->AddGameplayConextInfo(context, QGameplayNames::Target, pawn, nullptr);
            // Changes range in place. The finite check and the limit follow it, so they judge the
            // scaled value: with the default limit, 3000 scaled by 4 becomes 12000 and is then cut
            // to 10000.
            attributes->AdjustValueByAttributeQuery(QGameplayNames::PawnMakeNoiseRangeModifier, &context, range);
        }
    }
    const FVector position = noiseMaker->GetActorLocation();
    // a noise reaches every sensor of the level: one that is not a number must reach none
    if (position.ContainsNaN() || !FMath::IsFinite(range))
    {
        UE_LOG(LogQAI, Warning, "AQAIWorld::MakeNoiseForAI - refused a noise of %s that is not finite (range %f)", *noiseMaker->GetName(), range);
        return;
    }
    if (range > m_noiseRangeLimit)
    {
        UE_LOG(LogQAI, Log, "AQAIWorld::MakeNoiseForAI - noise of %s cut from %f to %f", *noiseMaker->GetName(), range, m_noiseRangeLimit);
        range = m_noiseRangeLimit;
    }
    const QE_TeamIndex team = UQKismetFunctionLibrary::GetTeamIndex(noiseMaker);
    UWorld* world = GetWorld();
    FQAINoiseEvent noise;
    noise.m_noiseMaker = noiseMaker;
    noise.m_location = position;
    noise.m_range = range;
    noise.m_team = team == QTI_NoTeam ? teamIndexFallback : static_cast<uint8>(team);
    noise.m_time = world ? world->GetTimeSeconds() : 0.0f;
    // Dropping the front entry keeps the history in time order. m_noiseCount never shrinks with
    // it: after 40 noises the list holds the last 32 while the count reads 40.
    if (m_recentNoises.Num() >= MaxRecentNoises) m_recentNoises.RemoveAt(0);
    m_recentNoises.Add(noise);
    ++m_noiseCount;
    // a copy: hearing may register or drop sensors
    const TArray<TWeakObjectPtr<UQAISensorHearingComponent>> sensors = zone->GetHearingSensors();
    for (const TWeakObjectPtr<UQAISensorHearingComponent>& entry : sensors)
    {
        UQAISensorHearingComponent* sensor = entry.Get();
        // A sensor destroyed while an earlier one in the copy was reacting resolves to null here
        // and is skipped.
        if (!sensor) continue;
        if (team == QTI_NoTeam) sensor->HearNoise(noiseMaker, range, teamIndexFallback);
        else sensor->HearTargetNoise(noiseMaker, range, nullptr);
    }
    // The nests get the maker's own team value, so a maker without a team reaches them as
    // QTI_NoTeam, whereas the sensors and the history entry use teamIndexFallback.
    HearNoiseInSpawnNests(noiseMaker, range, static_cast<uint8>(team));
    AddNoiseMadeDebugEntry(noiseMaker, range, position);
}

void AQAIWorld::MakeEnvironmentalNoise(const FVector& location, float range, FName makerName)
{
    if (!(range > 0.0f)) return;
    if (location.ContainsNaN() || !FMath::IsFinite(range))
    {
        UE_LOG(LogQAI, Warning, "AQAIWorld::MakeEnvironmentalNoise - refused a noise of %s that is not finite (range %f)", *makerName.ToString(), range);
        return;
    }
    // Louder noises are cut without a log line here, unlike in MakeNoiseForAI.
    range = FMath::Min(range, m_noiseRangeLimit);
    FQAINoiseEvent noise;
    noise.m_location = location;
    noise.m_range = range;
    noise.m_team = static_cast<uint8>(QTI_NoTeam);
    noise.m_time = GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0f;
    noise.m_makerName = makerName;
    // The history is written before the zone is looked up, so an environmental noise is recorded
    // and counted even when there is no zone to hear it. MakeNoiseForAI returns without a zone
    // before recording anything.
    if (m_recentNoises.Num() >= MaxRecentNoises) m_recentNoises.RemoveAt(0);
    m_recentNoises.Add(noise);
    ++m_noiseCount;
    const AQAIWorldZone* zone = GetAIWorldZone();
    if (!zone) return;
    // Copied for the same reason as in MakeNoiseForAI: a sensor reacting to the noise may change
    // the zone's list during the loop.
    const TArray<TWeakObjectPtr<UQAISensorHearingComponent>> sensors = zone->GetHearingSensors();
    for (const TWeakObjectPtr<UQAISensorHearingComponent>& entry : sensors)
    {
        if (UQAISensorHearingComponent* sensor = entry.Get()) sensor->HearEnvironmentalNoise(location, range, makerName);
    }
}

// ---- debug logs ----

void FQAINoiseDebugLog::Add(const FQAINoiseDebugEntry& entry)
{
    if (m_entries.Num() >= MaxEntries) m_entries.RemoveAt(0);
    m_entries.Add(entry);
    // Adding under an existing name replaces the earlier entry, so the map holds one per name,
    // which stays even after the same entry has left the front of m_entries. An entry whose maker
    // is gone or null goes into the list only.
    if (const AActor* maker = entry.m_noiseMaker.Get()) m_latestByMaker.Add(maker->GetName(), entry);
}

void AQAIWorld::AddNoiseMadeDebugEntry(AActor* noiseMaker, float range, const FVector& position)
{
    if (!m_isNoiseDebugEnabled) return;
    FQAINoiseDebugEntry entry;
    entry.m_range = range == 0.0f ? QAINoiseZeroRangeShownAs : range;
    entry.m_position = position;
    entry.m_kind = QAINoiseMadeKind;
    entry.m_noiseMaker = noiseMaker;
    m_madeNoiseLog.Add(entry);
}

void AQAIWorld::CreateNoiseDebugEntry(AActor* noiseMaker, float range)
{
    if (!m_isNoiseDebugEnabled) return;
    FQAINoiseDebugEntry entry;
    entry.m_range = range == 0.0f ? QAINoiseZeroRangeShownAs : range;
    // This is where the maker stands when the noise is heard; without a maker the entry sits at
    // the origin and is still logged.
    entry.m_position = noiseMaker ? noiseMaker->GetActorLocation() : FVector::ZeroVector;
    entry.m_kind = QAINoiseHeardKind;
    entry.m_noiseMaker = noiseMaker;
    m_heardNoiseLog.Add(entry);
}
