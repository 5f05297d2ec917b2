// Turns the map's static geometry into a navigation mesh with Recast (voxelise, filter what the agent
// cannot stand on, erode by its radius, paint areas, build regions, contours and polygons) and bakes
// it, with its links, into a Detour tile. The world builds once per map and caches the result under
// Saved/; BuildOrLoadCached does both halves of that.
#pragma once

#include "Core/CoreMinimal.h"
#include "Navigation/NavMeshBuildInput.h"
#include "Navigation/NavMeshBuildSettings.h"
#include "Navigation/RecastNavMeshData.h"

class FNavMeshBuilder
{
public:
    // The mesh, or null with a log line when the input is malformed or yields no walkable ground.
    static TSharedPtr<FRecastNavMeshData> Build(const FNavMeshBuildInput& input, const FNavMeshBuildSettings& settings);

    // Loads the mesh cached in cacheFile when it was built from this very input and these settings;
    // otherwise (no file, out of date, corrupt) builds it and rewrites the file. outLoadedFromCache
    // (optional) tells which happened.
    static TSharedPtr<FRecastNavMeshData> BuildOrLoadCached(const FNavMeshBuildInput& input, const FNavMeshBuildSettings& settings,
                                                            const FString& cacheFile, bool* outLoadedFromCache = nullptr);

    // A digest of everything that shapes the mesh: geometry, areas, modifiers, links, settings and the
    // builder's own format. Equal inputs give equal hashes on every run.
    static uint64 ComputeInputHash(const FNavMeshBuildInput& input, const FNavMeshBuildSettings& settings);

    // Recast area ids used inside the build (the null area is 0 there, the walkable default 63).
    static uint8 ToRecastArea(uint8 areaId);
    static uint8 FromRecastArea(uint8 recastArea);

private:
    static TSharedPtr<FRecastNavMeshData> BuildWithHash(const FNavMeshBuildInput& input, const FNavMeshBuildSettings& settings, uint64 inputHash);
};
