// FAnalyticsGDS: the telemetry module object. The game reaches it with Get and calls its event
// operations with the records of QAnalyticsRecords.h. Telemetry is off unless the process runs with
// the switch -QAnalytics (read once, at module start-up).
//
// The backend's client library is not part of this server build: the module stands in for it by
// keeping what it was sent while telemetry is on, so the game's side can be checked. The request
// encoding and sampling come with the library.
#pragma once

#include "QAnalyticsRecords.h"

DECLARE_LOG_CATEGORY_EXTERN(LogAnalytics, Log, All);

// One event as the module received it.
struct FQAnalyticsRecordedEvent
{
    enum class EKind : uint8 { PlayerDied, PlayerSnapshot, ServerSnapshot, SkillUnlocked, AISpawn, AILimitHit };

    EKind m_kind = EKind::PlayerSnapshot;
    uint64 m_playerId = 0;
    FQAnalyticsPlayerInfo m_player;        // snapshot, skill unlocked
    uint32 m_skillCrc = 0;                 // skill unlocked
    FQAnalyticsDamageInfo m_damage;        // player died
    float m_timeAlive = 0.0f;              // player died
    FVector m_killerLocation = FVector::ZeroVector;
    uint32 m_killerCrc = 0;
    uint64 m_killerId = 0;
    FString m_serverId;                    // server snapshot, AI limit hit; the id of an AI spawn event
    FString m_actorName;                   // AI spawn
    int32 m_count = 0;                     // AI spawn
    FQAnalyticsServerStatus m_serverStatus;
    TArray<FVector> m_playerLocations;     // AI limit hit
    TArray<FVector> m_aiLocations;         // AI limit hit
};

class FAnalyticsGDS
{
public:
    static constexpr const char* ModuleName = "AnalyticsGDS";
    // The most events kept; older ones are dropped first, so a long run does not grow without end.
    static constexpr int32 MaxRecordedEvents = 256;

    // The module, started on first use.
    static FAnalyticsGDS& Get();

    void StartupModule();
    void ShutdownModule();
    bool IsTelemetryEnabled() const { return m_telemetryEnabled; }

    // ---- events (nothing happens while telemetry is off) ----------------------------------------
    // The killer's player info is not read.
    void RecordPlayerDied(uint64 playerId, const FQAnalyticsDamageInfo& damage, float timeAlive, const FVector& killerLocation, uint32 killerCrc,
                          uint64 killerId, const FQAnalyticsPlayerInfo& killerInfo);
    void RecordPlayerSnapshot(uint64 playerId, const FQAnalyticsPlayerInfo& player);
    void RecordServerSnapshot(const FString& serverId, const FQAnalyticsServerStatus& status);
    void RecordSkillUnlocked(uint64 playerId, const FQAnalyticsPlayerInfo& player, uint32 skillCrc);
    // A spawn actor's spawn action: an id, the actor's name and a count.
    void RecordAISpawn(const FString& id, const FString& actorName, int32 count);
    // A spawning priority group was full: the server instance's id and where all players and AI stood.
    void RecordAILimitHit(const FString& serverId, const TArray<FVector>& playerLocations, const TArray<FVector>& aiLocations);

    // ---- what was sent -----------------------------------------------------------------------
    const TArray<FQAnalyticsRecordedEvent>& GetRecordedEvents() const { return m_recordedEvents; }
    void ClearRecordedEvents() { m_recordedEvents.Empty(); }
    // Back to the state of a fresh start with the current command line (between tests).
    static void ResetForTests();

private:
    void Record(FQAnalyticsRecordedEvent&& event);

    bool m_started = false;
    bool m_telemetryEnabled = false;  // the -QAnalytics switch, read at start-up
    TArray<FQAnalyticsRecordedEvent> m_recordedEvents;
};
