/*
 * Turns a content path into a live object. LoadObject splits the path and calls LoadPackage, which
 * reads the package's JSON file and hands it to LoadPackageFromJson; there the "type" field picks
 * a registered factory that builds the asset in its package. Before a file is read or a factory
 * chosen, SettleWithoutLoading deals with bad names, loaded assets, native classes and packages
 * that refer back to themselves. Packages in progress sit on a shared stack, which exposes cycles
 * and limits nesting; the factory table has its own lock.
 */
#include <nlohmann/json.hpp>

#include "Content/AssetLoader.h"

#include "Content/AssetPaths.h"
#include "Content/NativeScriptClassRegistry.h"
#include "Content/ScriptClassAsset.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Misc/FileHelper.h"
#include "Core/Misc/FileManager.h"
#include "CoreUObject/CoreUObject.h"

#include <mutex>

namespace
{
// Content files are small text; anything this large is not one of ours.
constexpr int64 MaxAssetFileSize = 64ll * 1024 * 1024;
// A chain of parents (or of assets naming assets) this deep is a mistake, not content.
constexpr int32 MaxLoadDepth = 32;

struct FTypeRegistry
{
    std::mutex mutex;
    TMap<FString, FAssetFactory> factories;  // FString keys ignore case
};

// Built on first use and never deleted, so types can be registered from other files' static
// initialisers and looked up during shutdown.
FTypeRegistry& Types()
{
    static FTypeRegistry* registry = new FTypeRegistry;
    return *registry;
}

// The packages being made, innermost last (game thread only).
TArray<FString>& LoadingStack()
{
    static TArray<FString>* stack = new TArray<FString>;
    return *stack;
}

// Keeps a package on the loading stack for exactly the life of the scope, whichever way the
// function returns. Pop takes the last entry, so scopes must end in the reverse order they began.
struct FLoadingScope
{
    explicit FLoadingScope(const FString& package) { LoadingStack().Add(package); }
    ~FLoadingScope() { LoadingStack().Pop(); }
};

bool ParseObject(const FString& text, const FString& filename, TSharedPtr<FJsonObject>& outJson)
{
    int32 first = 0;
    while (first < text.Len() && (text[first] == ' ' || text[first] == '\t' || text[first] == '\r' || text[first] == '\n')) ++first;
    // Valid JSON whose root is not an object, such as [1, 2], is turned away here.
    if (first >= text.Len() || text[first] != '{')
    {
        UE_LOG(LogContent, Warning, "Content file %s is not a JSON object", *filename);
        return false;
    }
    // checked first so that a broken file gives one line naming it, not the parser's anonymous one
    if (!nlohmann::json::accept(text.GetStd()))
    {
        UE_LOG(LogContent, Warning, "Content file %s is malformed JSON", *filename);
        return false;
    }
    if (!FJsonSerializer::Deserialize(text, outJson) || !outJson)
    {
        UE_LOG(LogContent, Warning, "Content file %s could not be read as JSON", *filename);
        return false;
    }
    return true;
}

UPackage* FindContentPackage(const FString& longPackageName)
{
    return FindPackage(nullptr, *longPackageName);
}

UObject* LoadNativeScriptClass(const FString& longPackageName, UClass* nativeClass)
{
    // On the stack while the class is made, so a request for the same package in the meantime is
    // recognised as a cycle.
    FLoadingScope scope(longPackageName);
    return FScriptClassAsset::MakeNativeScriptClass(longPackageName, nativeClass);
}

// Exists for its side effect: initialising it installs the loader during static initialisation.
const bool GLoaderInstalled = (FAssetLoader::Install(), true);
}

// ---------------------------------------------------------------------------------------------
// installation and types

void FAssetLoader::Install()
{
    SetObjectLoader([](const FString& path, UClass* cls) { return FAssetLoader::LoadObject(path, cls); });
}

void FAssetLoader::RegisterAssetType(const FString& typeName, FAssetFactory factory)
{
    FTypeRegistry& registry = Types();
    std::lock_guard lock(registry.mutex);
    registry.factories.Add(typeName, factory);
}

FAssetFactory FAssetLoader::FindAssetType(const FString& typeName)
{
    FTypeRegistry& registry = Types();
    std::lock_guard lock(registry.mutex);
    // Returns a copy and releases the lock before the factory runs. A factory may load further
    // assets and come back here, which would deadlock if the lock were still held.
    return registry.factories.FindRef(typeName);
}

void FAssetLoader::SetContentRootForTests(const FString& directory)
{
    FAssetPaths::SetContentRootForTests(directory);
}

// ---------------------------------------------------------------------------------------------
// files

bool FAssetLoader::ReadAssetFile(const FString& longPackageName, TSharedPtr<FJsonObject>& outJson, FString* outFilename)
{
    FString filename;
    if (!FAssetPaths::TryConvertLongPackageNameToFilename(longPackageName, filename)) return false;
    // Set before the file is examined, so the caller has the name even when reading fails
    // afterwards.
    if (outFilename) *outFilename = filename;
    const int64 size = FFileManager::Get().FileSize(filename);
    if (size < 0)
    {
        UE_LOG(LogContent, Warning, "No content file for package %s (%s)", *longPackageName, *filename);
        return false;
    }
    // Checked before reading, so an oversized file is never pulled into memory. A file of exactly
    // 64 MiB still passes.
    if (size > MaxAssetFileSize)
    {
        UE_LOG(LogContent, Warning, "Content file %s is too large (%lld bytes)", *filename, static_cast<long long>(size));
        return false;
    }
    FString text;
    if (!FFileHelper::LoadFileToString(text, filename))
    {
        UE_LOG(LogContent, Warning, "Cannot read content file %s", *filename);
        return false;
    }
    return ParseObject(text, filename, outJson);
}

// Gives at most one entry: the package of a class asset's parent. Other asset types, and parents
// that are not content paths, give none. The parent may name an object:
// "/Game/Foo/BP_Door.BP_Door_C" yields "/Game/Foo/BP_Door".
TArray<FString> FAssetLoader::GetPackageDependencies(const FJsonObject& json)
{
    TArray<FString> dependencies;
    FString parent;
    if (json.GetStringField("type").Equals("Class", ESearchCase::IgnoreCase) && json.TryGetStringField("parent", parent))
    {
        parent = parent.TrimStartAndEnd();
        if (FAssetPaths::IsContentPath(parent)) dependencies.Add(FAssetPaths::GetLongPackageName(parent));
    }
    return dependencies;
}

// ---------------------------------------------------------------------------------------------
// loading

bool FAssetLoader::IsLoadingPackage(const FString& longPackageName)
{
    return LoadingStack().Contains(longPackageName);
}

UObject* FAssetLoader::FindLoadedAsset(const FString& longPackageName)
{
    UPackage* package = FindContentPackage(longPackageName);
    if (!package) return nullptr;
    const FString assetName = FAssetPaths::GetAssetName(longPackageName);
    const FString className = FAssetPaths::GetScriptClassName(assetName);
    // The script class is looked for first, under its class name (BP_Door_C for BP_Door); other
    // assets carry the plain asset name.
    if (UObject* cls = StaticFindObjectFast(UClass::StaticClass(), package, FName(*className, NAME_NO_NUMBER_INTERNAL)))
    {
        if (!cls->IsPendingKill()) return cls;
    }
    UObject* asset = StaticFindObjectFast(nullptr, package, FName(*assetName));
    // The search above takes any class, so a package that turns up under this name is ruled out.
    // An object pending kill counts as not loaded.
    return (asset && !asset->IsPendingKill() && !asset->IsA(UPackage::StaticClass())) ? asset : nullptr;
}

namespace
{
// What every load settles before reading anything: a bad name, an asset loaded already, a package
// that refers back to itself while loading, a native class. True when that settles it (outResult).
bool SettleWithoutLoading(const FString& longPackageName, UObject*& outResult)
{
    outResult = nullptr;
    if (!FAssetPaths::IsValidLongPackageName(longPackageName)) return true;
    // Comes before the cycle test on purpose. Once a factory has made its object under the
    // expected name, a reference back to the package gets that object though loading is still
    // under way; only an earlier request is a cycle. True with a null result means the load has
    // failed, so callers must test the return value.
    outResult = FAssetLoader::FindLoadedAsset(longPackageName);
    if (outResult) return true;
    if (FAssetLoader::IsLoadingPackage(longPackageName))
    {
        UE_LOG(LogContent, Warning, "Package %s refers back to itself while it is being loaded", *longPackageName);
        return true;
    }
    // Tested before any file is read, so a native class wins over a content file with the same
    // package name.
    if (UClass* native = FNativeScriptClassRegistry::FindNativeClass(longPackageName))
    {
        outResult = LoadNativeScriptClass(longPackageName, native);
        return true;
    }
    return false;
}
}

UObject* FAssetLoader::LoadPackage(const FString& longPackageName)
{
    UObject* settled = nullptr;
    if (SettleWithoutLoading(longPackageName, settled)) return settled;

    TSharedPtr<FJsonObject> json;
    FString filename;
    if (!ReadAssetFile(longPackageName, json, &filename)) return nullptr;
    return LoadPackageFromJson(longPackageName, *json, filename);
}

UObject* FAssetLoader::LoadPackageFromJson(const FString& longPackageName, const FJsonObject& json, const FString& sourceFile)
{
    UObject* settled = nullptr;
    // Settled again because this can be called directly with JSON, without LoadPackage. If A's
    // parent is B and B's parent is A, the second request for A finds it on the stack and gets
    // null.
    if (SettleWithoutLoading(longPackageName, settled)) return settled;
    // Stops long chains that never repeat a package, which the cycle test can't see. With 32
    // packages in progress, the next is refused.
    if (LoadingStack().Num() >= MaxLoadDepth)
    {
        UE_LOG(LogContent, Warning, "Package %s: assets nested more than %d deep; not loaded", *longPackageName, MaxLoadDepth);
        return nullptr;
    }

    const FString typeName = json.GetStringField("type");
    // Looked up before the package is created, so an unknown type leaves no empty package behind.
    FAssetFactory factory = FindAssetType(typeName);
    if (!factory)
    {
        UE_LOG(LogContent, Warning, "Content file %s: unknown asset type '%s'", *sourceFile, *typeName);
        return nullptr;
    }

    // The package can exist without its asset, for instance after a factory returned null, and is
    // then reused.
    UPackage* package = FindContentPackage(longPackageName);
    if (!package) package = CreatePackage(nullptr, *longPackageName);
    if (!package) return nullptr;

    FAssetLoadContext context;
    context.Package = package;
    context.PackageName = longPackageName;
    context.AssetName = FAssetPaths::GetAssetName(longPackageName);
    // Points at the caller's JSON, so it holds only while that object lives; a factory must not
    // keep it for later.
    context.Json = &json;
    context.SourceFile = sourceFile;

    FLoadingScope scope(longPackageName);
    UObject* asset = factory(context);
    if (asset) asset->SetFlags(RF_Public | RF_WasLoaded | RF_LoadCompleted);
    return asset;
}

UObject* FAssetLoader::LoadObject(const FString& objectPath, UClass* cls)
{
    // Paths outside the content tree get null without a warning.
    if (!FAssetPaths::IsContentPath(objectPath)) return nullptr;
    if (!FAssetPaths::IsValidObjectPath(objectPath)) return nullptr;
    FString packageName;
    FString objectName;
    FAssetPaths::SplitObjectPath(objectPath, packageName, objectName);

    // Loaded before the name is looked up, so that other objects the factory made can be found by
    // their full path.
    UObject* asset = LoadPackage(packageName);
    if (!asset) return nullptr;

    // "/Game/Foo/BP_Door", ".BP_Door" and ".BP_Door_C" all name the asset itself
    UObject* found = FAssetPaths::NamesPackageAsset(packageName, objectName) ? asset : StaticFindObject(cls, nullptr, *objectPath);
    if (!found)
    {
        UE_LOG(LogContent, Warning, "Package %s has no object %s", *packageName, *objectName);
        return nullptr;
    }
    // The class is checked here because the package's own asset was taken whatever its class. A
    // null cls accepts any object.
    if (cls && !found->IsA(cls))
    {
        UE_LOG(LogContent, Warning, "%s is a %s, not a %s", *objectPath, *found->GetClass()->GetName(), *cls->GetName());
        return nullptr;
    }
    return found;
}
