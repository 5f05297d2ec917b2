/*
 * Walks a save-game payload once to collect the object paths it names, setting no reference. Each
 * reference is read as a string and passed to ResolveObjectPath, which lists it and raises a flag
 * when its target is not ready in memory.
 */
#include "SaveGame/QSaveGameAssetProxyArchive.h"

#include "Content/AssetPaths.h"
#include "Content/AsyncPackageLoader.h"
#include "CoreUObject/CoreUObject.h"
#include "RKGameModule.h"

FQSaveGameAssetProxyArchive::FQSaveGameAssetProxyArchive(const TArray<uint8>& bytes) : FMemoryReader(bytes, true)
{
}

FArchive& FQSaveGameAssetProxyArchive::operator<<(UObject*& object)
{
    FString path;
    *this << path;
    if (!IsError()) ResolveObjectPath(path, object);
    return *this;
}

void FQSaveGameAssetProxyArchive::ResolveObjectPath(const FString& path, UObject*& inOutObject)
{
    m_sawObjectPath = true;
    if (path.IsEmpty()) return;
    // a malformed content path names nothing to load; the second pass reads it as none
    if (FAssetPaths::IsContentPath(path) && !FAssetPaths::IsValidObjectPath(path, false)) return;
    const FStringAssetReference reference(path);
    if (m_assetReferences.Contains(reference)) return;
    m_assetReferences.Add(reference);
    const UObject* found = StaticFindObject(nullptr, nullptr, *path);
    // An object can be found while its package is still loading, so for content paths the loader's
    // pending state counts as well.
    const bool bLoading = FAssetPaths::IsContentPath(path) && FAsyncPackageLoader::Get().IsPending(FAssetPaths::GetLongPackageName(path));
    if (!found || found->HasAnyFlags(RF_NeedLoad) || bLoading) m_needsLoad = true;
}
