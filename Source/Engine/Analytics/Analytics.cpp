/*
 * Keeps a process-wide map from lower-cased module names to provider modules and creates providers
 * through it. Registration and lookup build their key with the same function, so names differing
 * only in case meet in one entry. The map holds plain pointers and deletes none of them.
 */
#include "Analytics/Analytics.h"

#include "Core/Logging/LogMacros.h"

#include <cctype>
#include <map>
#include <string>

DEFINE_LOG_CATEGORY_STATIC(LogAnalyticsRegistry, Log, All);

namespace
{
// by lower-case name, as FName compares
std::map<std::string, IAnalyticsProviderModule*>& AnalyticsProviderModules()
{
    // Built on the first call, so a module registering during static initialisation of another
    // source file finds it ready.
    static std::map<std::string, IAnalyticsProviderModule*> modules;
    return modules;
}

std::string AnalyticsModuleKey(const FName& name)
{
    std::string key(name.ToString().View());
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}
}

void FAnalytics::RegisterProviderModule(const FName& moduleName, IAnalyticsProviderModule* module)
{
    // A second module of the same name replaces the first; null is ignored.
    if (module) AnalyticsProviderModules()[AnalyticsModuleKey(moduleName)] = module;
}

IAnalyticsProviderModule* FAnalytics::FindProviderModule(const FName& moduleName)
{
    const auto found = AnalyticsProviderModules().find(AnalyticsModuleKey(moduleName));
    return found == AnalyticsProviderModules().end() ? nullptr : found->second;
}

TSharedPtr<IAnalyticsProvider> FAnalytics::CreateAnalyticsProvider(const FName& moduleName, const FProviderConfigurationDelegate& getConfigValue)
{
    IAnalyticsProviderModule* module = FindProviderModule(moduleName);
    if (!module)
    {
        UE_LOG(LogAnalyticsRegistry, Warning, "FAnalytics::CreateAnalyticsProvider: no analytics provider module named %s", *moduleName.ToString());
        return nullptr;
    }
    return module->CreateAnalyticsProvider(getConfigValue);
}

void FAnalytics::ShutdownProviderModules()
{
    for (auto& [name, module] : AnalyticsProviderModules()) module->ShutdownModule();
}
