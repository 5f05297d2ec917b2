/*
 * Holds the engine's single analytics provider and runs its session. Initialize asks FAnalytics
 * for the provider, sets the user id, then starts the session; Shutdown ends the session and drops
 * the reference. s_provider is the only state kept, and its validity decides whether either call
 * goes ahead.
 */
#include "Analytics/EngineAnalytics.h"

#include "Analytics/Analytics.h"
#include "Core/Config/ConfigCacheIni.h"
#include "Core/Logging/LogMacros.h"
#include "Core/Misc/App.h"
#include "Core/Platform/PlatformProcess.h"

#include <fstream>
#include <string>

DEFINE_LOG_CATEGORY_STATIC(LogEngineAnalytics, Log, All);

TSharedPtr<IAnalyticsProvider> FEngineAnalytics::s_provider;

namespace
{
constexpr const char* EngineAnalyticsProjectSection = "/Script/EngineSettings.GeneralProjectSettings";

FString EngineAnalyticsMachineId()
{
    // A file that can't be opened leaves id empty, so the user id then starts with the separator,
    // as in "|player|Linux".
    std::ifstream file("/etc/machine-id");
    std::string id;
    std::getline(file, id);
    return FString(id.c_str());
}

FString EngineAnalyticsProjectSetting(const char* key)
{
    FString value;
    if (GConfig) GConfig->GetString(EngineAnalyticsProjectSection, key, value, GGameIni);
    return value;
}
}

FString FEngineAnalytics::MakeUserId()
{
    return FString::Printf("%s|%s|%s", *EngineAnalyticsMachineId(), FPlatformProcess::UserName(), "Linux");
}

void FEngineAnalytics::Initialize()
{
    if (s_provider.IsValid()) return;
    FAnalytics::FProviderConfigurationDelegate fromEngineConfig;
    // bRequired is not consulted: without GConfig even a required key yields an empty string.
    fromEngineConfig.BindLambda([](const FString& key, bool bRequired) {
        FString value;
        if (GConfig) GConfig->GetString("Analytics", *key, value, GEngineIni);
        return value;
    });
    s_provider = FAnalytics::CreateAnalyticsProvider(FName(ProviderModuleName), fromEngineConfig);
    if (!s_provider.IsValid())
    {
        UE_LOG(LogEngineAnalytics, Log, "FEngineAnalytics::Initialize: no analytics provider");
        return;
    }
    // The id is set first so that the provider has it when the session starts.
    s_provider->SetUserID(MakeUserId());
    TArray<FAnalyticsEventAttribute> attributes;
    attributes.Add(FAnalyticsEventAttribute("ProjectName", EngineAnalyticsProjectSetting("ProjectName")));
    attributes.Add(FAnalyticsEventAttribute("ProjectID", EngineAnalyticsProjectSetting("ProjectID")));
    attributes.Add(FAnalyticsEventAttribute("ProjectDescription", EngineAnalyticsProjectSetting("Description")));
    attributes.Add(FAnalyticsEventAttribute("ProjectVersion", EngineAnalyticsProjectSetting("ProjectVersion")));
    s_provider->StartSession(attributes);
}

void FEngineAnalytics::Shutdown()
{
    if (!s_provider.IsValid()) return;
    // The session must end while the provider is still held; after Reset a later Initialize can
    // create another.
    s_provider->EndSession();
    s_provider.Reset();
}
