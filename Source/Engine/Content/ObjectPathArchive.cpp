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
    object = nullptr;
    if (IsError() || path.IsEmpty()) return *this;
    if (FAssetPaths::IsContentPath(path) && !FAssetPaths::IsValidObjectPath(path)) return *this;
    object = StaticLoadObject(nullptr, nullptr, *path);
    return *this;
}
