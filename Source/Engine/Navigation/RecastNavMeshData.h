// Owns one built navigation mesh: the Detour mesh, the tile bytes it was made from, and the hash of
// the build input, so a cache can tell whether it still matches the map. Queries share it through a
// shared pointer (an async path query keeps it alive until it finishes); the lock lets many queries
// read while polygon flags and areas are changed one writer at a time.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Math/Box.h"
#include "Navigation/NavigationTypes.h"

#include <shared_mutex>

class dtNavMesh;

class FRecastNavMeshData
{
public:
    ~FRecastNavMeshData();
    FRecastNavMeshData(const FRecastNavMeshData&) = delete;
    FRecastNavMeshData& operator=(const FRecastNavMeshData&) = delete;

    // Makes a mesh from Detour tile bytes (as the builder produces and the cache stores them). Bytes
    // that do not describe a well-formed tile are refused with a log line: null.
    static TSharedPtr<FRecastNavMeshData> CreateFromTileData(const uint8* data, int32 size, uint64 inputHash);
    // Whether the bytes are a tile Detour can use safely: header, sizes, and every index in range.
    static bool ValidateTileData(const uint8* data, int32 size, FString& outError);

    dtNavMesh* GetDetourMesh() const { return m_navMesh; }
    uint64 GetInputHash() const { return m_inputHash; }
    // The tile bytes as built (flag and area changes made later are not in them).
    const TArray<uint8>& GetTileData() const { return m_tileData; }
    int32 GetNumPolys() const;
    int32 GetNumOffMeshLinks() const;
    // World-space bounds of the tile.
    FBox GetBounds() const;
    // The agent the mesh was built for (from the tile header).
    float GetAgentRadius() const;
    float GetAgentHeight() const;
    float GetAgentMaxStepHeight() const;

    // Readers (queries) share it; flag and area changes take it alone.
    std::shared_mutex& GetLock() const { return m_lock; }

private:
    FRecastNavMeshData() = default;

    dtNavMesh* m_navMesh = nullptr;
    TArray<uint8> m_tileData;
    uint64 m_inputHash = 0;
    mutable std::shared_mutex m_lock;
};
