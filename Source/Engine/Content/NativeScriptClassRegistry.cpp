#include "Content/NativeScriptClassRegistry.h"

#include "Content/AssetPaths.h"

#include <mutex>

namespace
{
struct FRegistry
{
    std::mutex mutex;
    TMap<FString, FNativeScriptClassRegistry::FClassGetter> byPackage;  // FString keys ignore case
};

FRegistry& Registry()
{
    static FRegistry* registry = new FRegistry;
    return *registry;
}
}

void FNativeScriptClassRegistry::Register(const FString& assetPath, FClassGetter getClass)
{
    const FString package = FAssetPaths::GetLongPackageName(assetPath);
    // Registrations run during static initialisation, before logging can be relied on: no log here.
    if (!getClass || !FAssetPaths::IsValidLongPackageName(package, false)) return;
    FRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    registry.byPackage.Add(package, getClass);
}

void FNativeScriptClassRegistry::Unregister(const FString& assetPath)
{
    FRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    registry.byPackage.Remove(FAssetPaths::GetLongPackageName(assetPath));
}

UClass* FNativeScriptClassRegistry::FindNativeClass(const FString& longPackageName)
{
    FClassGetter getter = nullptr;
    {
        FRegistry& registry = Registry();
        std::lock_guard lock(registry.mutex);
        getter = registry.byPackage.FindRef(longPackageName);
    }
    // called outside the lock: the getter may register the class, which may register others
    return getter ? getter() : nullptr;
}

bool FNativeScriptClassRegistry::IsRegistered(const FString& longPackageName)
{
    FRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    return registry.byPackage.Contains(longPackageName);
}
