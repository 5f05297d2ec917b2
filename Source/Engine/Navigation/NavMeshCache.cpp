/*
 * Stores a built mesh as a fixed header plus tile bytes and reads it back with checks. Save and
 * Load deal with the file, while WriteToMemory and LoadFromMemory hold the format, so a change to
 * one of those two needs the matching change in the other. Loading tests size, format, length,
 * checksum and input hash in that order, each test relying on the ones before it.
 */
#include "Navigation/NavMeshCache.h"

#include "Core/Hash/XxHash.h"
#include "Core/Misc/FileHelper.h"
#include "Core/Misc/FileManager.h"

#include <cstring>

namespace
{
// The fields fill 4 + 4 + 8 + 8 + 4 + 4 = 32 bytes with no gaps. Changing the layout calls for a
// new FileVersion, or old files would be read with the wrong offsets.
struct FCacheHeader
{
    uint32 Magic = 0;
    uint32 Version = 0;
    uint64 InputHash = 0;
    uint64 TileHash = 0;
    uint32 TileSize = 0;
    // Takes the place of tail padding, whose bytes would be written with unspecified contents.
    uint32 Reserved = 0;
};
static_assert(sizeof(FCacheHeader) == 32, "the cache header is written as raw bytes");
}

void FNavMeshCache::WriteToMemory(const FRecastNavMeshData& data, TArray<uint8>& outBytes)
{
    const TArray<uint8>& tile = data.GetTileData();
    FCacheHeader header;
    header.Magic = FileMagic;
    header.Version = FileVersion;
    header.InputHash = data.GetInputHash();
    header.TileHash = FXxHash::Hash64(tile);
    header.TileSize = static_cast<uint32>(tile.Num());
    outBytes.SetNum(static_cast<int32>(sizeof(header)) + tile.Num());
    std::memcpy(outBytes.GetData(), &header, sizeof(header));
    // An empty array may have no buffer, and memcpy must not be given a null pointer even for zero
    // bytes.
    if (tile.Num() > 0) std::memcpy(outBytes.GetData() + sizeof(header), tile.GetData(), tile.Num());
}

bool FNavMeshCache::Save(const FString& filename, const FRecastNavMeshData& data)
{
    TArray<uint8> bytes;
    WriteToMemory(data, bytes);
    if (!FFileHelper::SaveArrayToFile(bytes, filename))
    {
        UE_LOG(LogNavigation, Warning, "FNavMeshCache: could not write %s", *filename);
        return false;
    }
    return true;
}

ENavMeshCacheResult FNavMeshCache::LoadFromMemory(const TArray<uint8>& bytes, uint64 expectedInputHash, TSharedPtr<FRecastNavMeshData>& outData,
                                                  const FString& sourceName)
{
    // Cleared first so that no refusal below leaves the caller holding an earlier mesh.
    outData.Reset();
    FCacheHeader header;
    if (bytes.Num() < static_cast<int32>(sizeof(header)))
    {
        UE_LOG(LogNavigation, Warning, "FNavMeshCache: %s is truncated (%d bytes), refusing it", *sourceName, bytes.Num());
        return ENavMeshCacheResult::Corrupt;
    }
    std::memcpy(&header, bytes.GetData(), sizeof(header));
    if (header.Magic != FileMagic || header.Version != FileVersion)
    {
        UE_LOG(LogNavigation, Warning, "FNavMeshCache: %s is not a navigation cache of version %u, refusing it", *sourceName, FileVersion);
        return ENavMeshCacheResult::Corrupt;
    }
    // Compared as 64-bit because a damaged TileSize may not fit an int32. The match must be exact:
    // a file of 1032 bytes has to announce 1000.
    if (static_cast<int64>(header.TileSize) != static_cast<int64>(bytes.Num()) - static_cast<int64>(sizeof(header)))
    {
        UE_LOG(LogNavigation, Warning, "FNavMeshCache: %s is truncated or padded (%u tile bytes announced, %d present), refusing it",
               *sourceName, header.TileSize, bytes.Num() - static_cast<int32>(sizeof(header)));
        return ENavMeshCacheResult::Corrupt;
    }
    const uint8* tile = bytes.GetData() + sizeof(header);
    // Reads TileSize bytes, which the length test above has shown to be present.
    if (FXxHash::Hash64(tile, header.TileSize) != header.TileHash)
    {
        UE_LOG(LogNavigation, Warning, "FNavMeshCache: %s fails its checksum, refusing it", *sourceName);
        return ENavMeshCacheResult::Corrupt;
    }
    // Comes after the checksum so that OutOfDate means an intact file; it is logged as normal
    // because edited maps lead here.
    if (header.InputHash != expectedInputHash)
    {
        UE_LOG(LogNavigation, Log, "FNavMeshCache: %s was built from other input, rebuilding", *sourceName);
        return ENavMeshCacheResult::OutOfDate;
    }
    // the tile follows a 32-byte header in a heap block, so it is as aligned as Detour's typed reads need;
    // CreateFromTileData makes the copies it keeps
    outData = FRecastNavMeshData::CreateFromTileData(tile, static_cast<int32>(header.TileSize), header.InputHash);
    // Matching bytes may still not form a usable tile, so this too counts as Corrupt.
    if (!outData)
    {
        UE_LOG(LogNavigation, Warning, "FNavMeshCache: %s holds a damaged tile, refusing it", *sourceName);
        return ENavMeshCacheResult::Corrupt;
    }
    return ENavMeshCacheResult::Loaded;
}

ENavMeshCacheResult FNavMeshCache::Load(const FString& filename, uint64 expectedInputHash, TSharedPtr<FRecastNavMeshData>& outData)
{
    // Needed here as well, because the two returns below never reach LoadFromMemory.
    outData.Reset();
    // Not logged, since a map that was never cached has no file.
    if (!FFileManager::Get().FileExists(filename)) return ENavMeshCacheResult::Missing;
    TArray<uint8> bytes;
    if (!FFileHelper::LoadFileToArray(bytes, filename))
    {
        UE_LOG(LogNavigation, Warning, "FNavMeshCache: could not read %s", *filename);
        return ENavMeshCacheResult::Corrupt;
    }
    return LoadFromMemory(bytes, expectedInputHash, outData, filename);
}
