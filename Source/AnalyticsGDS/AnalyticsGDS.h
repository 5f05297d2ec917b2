// FAnalyticsGDS: the telemetry module object. It loads the telemetry client library (librpc_client.so
// in the engine's Binaries/ThirdParty/CorvaneTelemetry/libs/x64/), owns the process-wide
// telemetry-enabled flag, makes the engine's analytics provider (FAnalyticsProviderGDS) and carries
// the nine telemetry events that game code calls with the records of QAnalyticsRecords.h.
//
// Telemetry is on only when the process runs with the switch -QAnalytics (read once, at module
// start-up) and the client library loaded: a library that does not load is warned about once and
// leaves telemetry off, so no call goes through a missing symbol.
//
// Each event becomes one request, a list of GDS_value records (GDSValue.h) built on the stack and
// handed to the library, which samples it (GDS_event_get_chance) and delivers it. Nothing reaches the
// caller. Game thread only.
#pragma once

#include "Analytics/Analytics.h"
#include "GDSClientApi.h"
#include "QAnalyticsRecords.h"

DECLARE_LOG_CATEGORY_EXTERN(LogAnalytics, Log, All);

struct FAnalyticsProviderGDSConfig;

// One request as it was handed to the library, encoded as the library sends it (kept for tests).
struct FQAnalyticsSentRequest
{
    uint32 m_eventId = 0;
    int32 m_numValues = 0;
    TArray<uint8> m_bytes;
};

class FAnalyticsGDS : public IAnalyticsProviderModule
{
public:
    static constexpr const char* ModuleName = "AnalyticsGDS";
    // below the engine directory
    static constexpr const char* ClientLibraryFolder = "Binaries/ThirdParty/CorvaneTelemetry/libs/x64/";
    static constexpr const char* ClientLibraryFile = "librpc_client.so";

    // the events' fixed identifiers, sent as crc32 values
    static constexpr uint32 EventPlayerQuestChanged = 807697070u;  // 30247AAE
    static constexpr uint32 EventPlayerLeveled = 4259460418u;      // FDE23542
    static constexpr uint32 EventSkillUnlocked = 2987631479u;      // B213A377
    static constexpr uint32 EventPlayerDied = 1065106784u;         // 3F7C3D60
    static constexpr uint32 EventPlayerSnapshot = 3654402138u;     // D9D1C05A
    static constexpr uint32 EventServerQuestChanged = 544434912u;  // 20736AE0
    static constexpr uint32 EventServerSnapshot = 471381638u;      // 1C18B686
    static constexpr uint32 EventAILimitHit = 2821157490u;         // A8277272
    static constexpr uint32 EventAISpawn = 2312113640u;            // 89D00DE8

    // The module, started on first use.
    static FAnalyticsGDS& Get();
    // The module object, started or not (the provider registry holds it from static start-up on).
    static FAnalyticsGDS& Instance();

    // ---- module ------------------------------------------------------------------------------
    // Loads the client library (once per process) and reads -QAnalytics.
    void StartupModule();
    // Unloads the library.
    void ShutdownModule() override;
    bool IsTelemetryEnabled() const { return m_telemetryEnabled; }
    bool IsClientLibraryLoaded() const { return m_libraryHandle != nullptr; }
    // The library's calls; every pointer is null while no library is loaded.
    const FGDSClientApi& GetClient() const { return m_clientOverride ? *m_clientOverride : m_client; }

    // ---- providers ---------------------------------------------------------------------------
    // The engine's factory: none (a warning) for an unbound delegate; else a provider with an empty
    // configuration (the delegate is asked nothing).
    TSharedPtr<IAnalyticsProvider> CreateAnalyticsProvider(const FAnalytics::FProviderConfigurationDelegate& getConfigValue) const override;
    TSharedPtr<IAnalyticsProvider> CreateAnalyticsProvider(const FAnalyticsProviderGDSConfig& config) const;

    // ---- events (nothing happens while telemetry is off) ----------------------------------------
    void RecordPlayerQuestChanged(uint64 playerId, int32 changeCode, const FQAnalyticsQuestInfo& quest);
    void RecordPlayerLeveled(uint64 playerId, const FQAnalyticsPlayerInfo& player, int32 newLevel);
    void RecordSkillUnlocked(uint64 playerId, const FQAnalyticsPlayerInfo& player, uint32 skillCrc);
    // The killer's player info is not read.
    void RecordPlayerDied(uint64 playerId, const FQAnalyticsDamageInfo& damage, float timeAlive, const FVector& killerLocation, uint32 killerCrc,
                          uint64 killerId, const FQAnalyticsPlayerInfo& killerInfo);
    void RecordPlayerSnapshot(uint64 playerId, const FQAnalyticsPlayerInfo& player);
    void RecordServerQuestChanged(const FString& serverId, uint64 playerId, int32 changeCode, const FQAnalyticsQuestInfo& quest);
    void RecordServerSnapshot(const FString& serverId, const FQAnalyticsServerStatus& status);
    // A spawning priority group was full: the server's id and where the AI and the players stood.
    void RecordAILimitHit(const FString& serverId, const TArray<FVector>& aiLocations, const TArray<FVector>& playerLocations);
    // A spawn position refused a visible spawn: the server's id, the position's name and a count.
    void RecordAISpawn(const FString& serverId, const FString& spawnPositionName, int32 count);

    // ---- tests -----------------------------------------------------------------------------------
    // The requests handed to the library since the last reset, oldest first (at most
    // MaxCapturedRequests); captured only after ResetForTests.
    static constexpr int32 MaxCapturedRequests = 256;
    const TArray<FQAnalyticsSentRequest>& GetSentRequests() const { return m_sentRequests; }
    void ClearSentRequests() { m_sentRequests.Empty(); }
    // Calls go to api instead of the library (null: the library again); the enabled flag follows.
    void SetClientApiForTests(const FGDSClientApi* api);
    // The folder the library is loaded from at the next start-up ("" for the engine's).
    void SetClientLibraryFolderForTests(const FString& folder) { m_libraryFolderOverride = folder; }
    void* GetClientLibraryHandle() const { return m_libraryHandle; }
    // Back to the state of a fresh start with the current command line, capturing requests.
    static void ResetForTests();

private:
    // Hands a built request to the library (kept encoded when capturing); the array lives only for
    // the call.
    void SendRequest(uint32 eventId, GDS_value* values, int32 numValues, GDS_completion_fn completion);
    void LoadClientLibrary();
    void UpdateEnabled();

    bool m_started = false;
    bool m_switchOn = false;          // -QAnalytics, read at start-up
    bool m_telemetryEnabled = false;  // the switch, with a library (or a test's calls) to take the events
    bool m_captureRequests = false;
    void* m_libraryHandle = nullptr;
    FGDSClientApi m_client;           // the loaded library's
    const FGDSClientApi* m_clientOverride = nullptr;
    TArray<FQAnalyticsSentRequest> m_sentRequests;
    FString m_libraryFolderOverride;
};
