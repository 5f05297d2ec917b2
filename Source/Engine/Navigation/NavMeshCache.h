// The on-disk copy of a built mesh: a small header (format, version, the hash of the build input,
// the size and a checksum of the tile bytes) followed by the Detour tile. Loading checks all of it,
// and the tile itself, before Detour sees a byte, so a truncated or damaged file is refused (and the
// caller rebuilds) instead of crashing the server.
#pragma once

#include "Core/CoreMinimal.h"
#include "Navigation/RecastNavMeshData.h"

enum class ENavMeshCacheResult : uint8
{
    Loaded,
    Missing,    // no file
    OutOfDate,  // a sound file built from other input
    Corrupt,    // not a cache file, damaged or truncated
};

class FNavMeshCache
{
public:
    static constexpr uint32 FileMagic = 0x4D564E44;  // "DNVM"
    static constexpr uint32 FileVersion = 1;

    static bool Save(const FString& filename, const FRecastNavMeshData& data);
    // outData is set only with Loaded. Corrupt and OutOfDate files are reported in the log.
    static ENavMeshCacheResult Load(const FString& filename, uint64 expectedInputHash, TSharedPtr<FRecastNavMeshData>& outData);
    // The same, from bytes already in memory.
    static ENavMeshCacheResult LoadFromMemory(const TArray<uint8>& bytes, uint64 expectedInputHash, TSharedPtr<FRecastNavMeshData>& outData,
                                              const FString& sourceName);
    static void WriteToMemory(const FRecastNavMeshData& data, TArray<uint8>& outBytes);
};
