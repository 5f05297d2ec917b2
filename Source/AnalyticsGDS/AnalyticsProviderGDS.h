// FAnalyticsProviderGDS: the engine's analytics provider on the telemetry client library. Its session
// start opens the library's session (only with -QAnalytics), its tick pumps the library every frame,
// its session end and its destruction clean the library up. It keeps a user id, which the command
// line's ANALYTICSUSERID= overrides. The telemetry events themselves are the module's (FAnalyticsGDS).
// Game thread.
#pragma once

#include "Analytics/IAnalyticsProvider.h"
#include "Engine/Tickable.h"

// What the provider is made with; both may be empty.
struct FAnalyticsProviderGDSConfig
{
    FString APIServer;   // only logged: the session takes its server from the engine configuration
    FString AppVersion;  // "1.2" gives "1.2.<engine version>"
};

class FAnalyticsProviderGDS : public IAnalyticsProvider, public FTickableGameObject
{
public:
    // The API server logged when the configuration has none.
    static constexpr const char* DefaultAPIServer = "10.20.0.15";
    // The telemetry server when the engine configuration's [Analytics] GDSServer is missing.
    static constexpr const char* DefaultGDSServer = "localhost";
    // What the library is told about this program.
    static constexpr const char* Title = "MX2";
    static constexpr const char* ClientVersion = "04";
    static constexpr int32 ClientMode = 1;

    explicit FAnalyticsProviderGDS(const FAnalyticsProviderGDSConfig& config);
    ~FAnalyticsProviderGDS() override;

    // ---- session -------------------------------------------------------------------------------
    // True without -QAnalytics (nothing done); false when the computer has no name. A library that
    // refuses its init is logged and the session still counts as started.
    bool StartSession(const TArray<FAnalyticsEventAttribute>& attributes = TArray<FAnalyticsEventAttribute>()) override;
    void EndSession() override;
    FString GetSessionID() const override { return FString(); }
    bool SetSessionID(const FString& sessionId) override { return false; }
    void FlushEvents() override {}
    bool IsSessionStarted() const { return m_sessionStarted; }

    // ---- user ----------------------------------------------------------------------------------
    void SetUserID(const FString& userId) override;
    FString GetUserID() const override { return m_userId; }

    // ---- events (the module's own operations carry them) ------------------------------------------
    void RecordEvent(const FString& eventName, const TArray<FAnalyticsEventAttribute>& attributes) override {}
    void RecordItemPurchase(const FString& itemId, const FString& currency, int32 perItemCost, int32 itemQuantity) override {}
    void RecordCurrencyPurchase(const FString& gameCurrencyType, int32 gameCurrencyAmount) override {}
    void RecordCurrencyGiven(const FString& gameCurrencyType, int32 gameCurrencyAmount) override {}

    // ---- tick ----------------------------------------------------------------------------------
    // Pumps the library, session or not.
    void Tick(float deltaSeconds) override;
    bool IsTickable() const override { return true; }

    const FString& GetAPIServer() const { return m_apiServer; }
    const FString& GetAppVersion() const { return m_appVersion; }
    // "PC SERVER MX2 <computer name> 04"
    static FString MakeClientId(const FString& computerName);

private:
    bool m_sessionStarted = false;
    FString m_apiServer;
    FString m_userId;
    FString m_appVersion;
};
