#include "AnalyticsGDS.h"

#include "Core/Misc/CommandLine.h"
#include "Core/Misc/Parse.h"
#include "Net/NetTestHooks.h"

DEFINE_LOG_CATEGORY(LogAnalytics);

namespace
{
struct FRegisterAnalyticsReset
{
    FRegisterAnalyticsReset() { UE::Net::AddResetForTestsHook(&FAnalyticsGDS::ResetForTests); }
} s_registerAnalyticsReset;
}  // namespace

FAnalyticsGDS& FAnalyticsGDS::Get()
{
    static FAnalyticsGDS module;
    if (!module.m_started) module.StartupModule();
    return module;
}

void FAnalyticsGDS::StartupModule()
{
    UE_LOG(LogAnalytics, Log, "FAnalyticsGDS::StartupModule");
    m_started = true;
    m_telemetryEnabled = FParse::Param(FCommandLine::Get(), "QAnalytics");
}

void FAnalyticsGDS::ShutdownModule()
{
    UE_LOG(LogAnalytics, Log, "FAnalyticsGDS::ShutdownModule");
    m_started = false;
    m_recordedEvents.Empty();
}

void FAnalyticsGDS::ResetForTests()
{
    FAnalyticsGDS& module = Get();
    module.m_recordedEvents.Empty();
    module.StartupModule();
}

void FAnalyticsGDS::Record(FQAnalyticsRecordedEvent&& event)
{
    if (m_recordedEvents.Num() >= MaxRecordedEvents) m_recordedEvents.RemoveAt(0);
    m_recordedEvents.Add(std::move(event));
}

void FAnalyticsGDS::RecordPlayerDied(uint64 playerId, const FQAnalyticsDamageInfo& damage, float timeAlive, const FVector& killerLocation,
                                     uint32 killerCrc, uint64 killerId, const FQAnalyticsPlayerInfo& killerInfo)
{
    if (!m_telemetryEnabled) return;
    FQAnalyticsRecordedEvent event;
    event.m_kind = FQAnalyticsRecordedEvent::EKind::PlayerDied;
    event.m_playerId = playerId;
    event.m_damage = damage;
    event.m_timeAlive = timeAlive;
    event.m_killerLocation = killerLocation;
    event.m_killerCrc = killerCrc;
    event.m_killerId = killerId;
    Record(std::move(event));
}

void FAnalyticsGDS::RecordPlayerSnapshot(uint64 playerId, const FQAnalyticsPlayerInfo& player)
{
    if (!m_telemetryEnabled) return;
    FQAnalyticsRecordedEvent event;
    event.m_kind = FQAnalyticsRecordedEvent::EKind::PlayerSnapshot;
    event.m_playerId = playerId;
    event.m_player = player;
    Record(std::move(event));
}

void FAnalyticsGDS::RecordServerSnapshot(const FString& serverId, const FQAnalyticsServerStatus& status)
{
    if (!m_telemetryEnabled) return;
    FQAnalyticsRecordedEvent event;
    event.m_kind = FQAnalyticsRecordedEvent::EKind::ServerSnapshot;
    event.m_serverId = serverId;
    event.m_serverStatus = status;
    Record(std::move(event));
}

void FAnalyticsGDS::RecordSkillUnlocked(uint64 playerId, const FQAnalyticsPlayerInfo& player, uint32 skillCrc)
{
    if (!m_telemetryEnabled) return;
    FQAnalyticsRecordedEvent event;
    event.m_kind = FQAnalyticsRecordedEvent::EKind::SkillUnlocked;
    event.m_playerId = playerId;
    event.m_player = player;
    event.m_skillCrc = skillCrc;
    Record(std::move(event));
}

void FAnalyticsGDS::RecordAISpawn(const FString& id, const FString& actorName, int32 count)
{
    if (!m_telemetryEnabled) return;
    FQAnalyticsRecordedEvent event;
    event.m_kind = FQAnalyticsRecordedEvent::EKind::AISpawn;
    event.m_serverId = id;
    event.m_actorName = actorName;
    event.m_count = count;
    Record(std::move(event));
}

void FAnalyticsGDS::RecordAILimitHit(const FString& serverId, const TArray<FVector>& playerLocations, const TArray<FVector>& aiLocations)
{
    if (!m_telemetryEnabled) return;
    FQAnalyticsRecordedEvent event;
    event.m_kind = FQAnalyticsRecordedEvent::EKind::AILimitHit;
    event.m_serverId = serverId;
    event.m_playerLocations = playerLocations;
    event.m_aiLocations = aiLocations;
    Record(std::move(event));
}
