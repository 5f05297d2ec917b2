// FAnalytics: the engine's analytics module: finds the provider module of a name and asks it for a
// provider. Provider modules register themselves by name when their library is linked in, so the
// engine never depends on them.
#pragma once

#include "Analytics/IAnalyticsProvider.h"
#include "Core/CoreMinimal.h"
#include "Core/Delegates/DelegateCombinations.h"
#include "Core/Templates/SharedPointer.h"

class IAnalyticsProviderModule;

class FAnalytics
{
public:
    // Asked by a provider module for a configuration value: the key, and whether it must be there.
    DECLARE_DELEGATE_RetVal_TwoParams(FString, FProviderConfigurationDelegate, const FString&, bool);

    // The provider of the module named moduleName, or none (logged) when no module has that name or
    // the module refused.
    static TSharedPtr<IAnalyticsProvider> CreateAnalyticsProvider(const FName& moduleName, const FProviderConfigurationDelegate& getConfigValue);

    // registry of provider modules (static registration; the module outlives the registry's use)
    static void RegisterProviderModule(const FName& moduleName, IAnalyticsProviderModule* module);
    static IAnalyticsProviderModule* FindProviderModule(const FName& moduleName);
    // Shuts every registered module down (engine exit).
    static void ShutdownProviderModules();
};

// A module that makes analytics providers.
class IAnalyticsProviderModule
{
public:
    virtual ~IAnalyticsProviderModule() = default;
    virtual TSharedPtr<IAnalyticsProvider> CreateAnalyticsProvider(const FAnalytics::FProviderConfigurationDelegate& getConfigValue) const = 0;
    virtual void ShutdownModule() {}
};
