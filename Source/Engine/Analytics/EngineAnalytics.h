// FEngineAnalytics: the engine's own analytics session. At start-up it creates the provider of the
// module the project chose (AnalyticsGDS) from the engine configuration, gives it the user id (the
// machine id, the login name and the operating system, "%s|%s|%s") and starts its session with the
// project's settings. Game thread.
#pragma once

#include "Analytics/IAnalyticsProvider.h"
#include "Core/Templates/SharedPointer.h"

class FEngineAnalytics
{
public:
    // The provider module the engine uses.
    static constexpr const char* ProviderModuleName = "AnalyticsGDS";

    static void Initialize();
    // Ends the session and lets the provider go.
    static void Shutdown();
    static bool IsAvailable() { return s_provider.IsValid(); }
    // Null before Initialize or when no provider could be made.
    static IAnalyticsProvider* GetProvider() { return s_provider.Get(); }

    // The user id given to the provider.
    static FString MakeUserId();

private:
    static TSharedPtr<IAnalyticsProvider> s_provider;
};
