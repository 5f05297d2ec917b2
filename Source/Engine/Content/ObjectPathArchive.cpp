/*
 * Carries object references through a byte stream as path strings, with an empty string for null,
 * and turns them back into objects when read.
 */
#include "Content/ObjectPathArchive.h"

#include "Content/AssetPaths.h"
#include "CoreUObject/CoreUObject.h"

FArchive& FObjectPathWriter::operator<<(UObject*& object)
{
    FString path = object ? object->GetPathName() : FString();
    *this << path;
    return *this;
}

FArchive& FObjectPathReader::operator<<(UObject*& object)
{
    FString path;
    *this << path;
    // Cleared before the error check, so a failed read leaves null and not a stale pointer.
    object = nullptr;
    if (!IsError()) ResolveObjectPath(path, object);
    return *this;
}

void FObjectPathReader::ResolveObjectPath(const FString& path, UObject*& inOutObject)
{
    inOutObject = nullptr;
    if (path.IsEmpty()) return;
    if (FAssetPaths::IsContentPath(path) && !FAssetPaths::IsValidObjectPath(path)) return;
    inOutObject = StaticLoadObject(nullptr, nullptr, *path);
}
