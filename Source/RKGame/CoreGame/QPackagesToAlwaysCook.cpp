/*
 * Appends the package names listed in one engine configuration section to the cooker's list,
 * through a static delegate bound while the module's global objects are constructed.
 */
#include "CoreGame/QPackagesToAlwaysCook.h"

#include "Core/Config/ConfigCacheIni.h"
#include "Engine/GameDelegates.h"

const char* const QPackagesToAlwaysCookSection = "/Script/Engine.PackagesToAlwaysCook";

void QAddPackagesToAlwaysCook(TArray<FString>& packagesToCook)
{
    const FConfigSection* section = GConfig ? GConfig->GetSectionPrivate(QPackagesToAlwaysCookSection, GEngineIni) : nullptr;
    if (!section) return;
    for (const auto& entry : *section)
    {
        const FString& package = entry.Value;
        // The growing list itself is searched, so names added in earlier turns count too: of
        // /Game/A and /game/a only the first stays.
        if (!packagesToCook.ContainsByPredicate([&](const FString& known) { return known.Equals(package, ESearchCase::IgnoreCase); }))
            packagesToCook.Add(package);
    }
}

void QBindCookHooks()
{
    FGameDelegates::Get().GetCookModificationDelegate().BindStatic(&QAddPackagesToAlwaysCook);
}

namespace
{
// the module's start-up: the hooks are bound before the engine can cook anything
struct FQCookHooksAtStartup
{
    FQCookHooksAtStartup() { QBindCookHooks(); }
} GQCookHooksAtStartup;
}
