// What the mesh is built for: the agent's size and abilities and the voxel resolution, under the
// names the engine's Recast navigation mesh gives them. Centimetres and degrees. The mesh is built as
// one tile covering the whole input, so there is no tile size to choose.
#pragma once

#include "Core/CoreTypes.h"

struct FNavMeshBuildSettings
{
    float AgentRadius = 34.f;
    float AgentHeight = 144.f;
    float AgentMaxStepHeight = 35.f;
    float AgentMaxSlope = 44.f;  // degrees from horizontal
    float CellSize = 19.f;       // horizontal voxel size
    float CellHeight = 10.f;     // vertical voxel size
    // Regions smaller than this (a length: the side of a square region) are dropped...
    float MinRegionArea = 0.f;
    // ...and those smaller than this are merged into a neighbour when they can be.
    float MergeRegionSize = 400.f;
    // How far a simplified polygon edge may stray from the voxel contour, in cells.
    float MaxSimplificationError = 1.3f;
    // Longest polygon edge along the mesh border; 0 leaves edges unsplit.
    float MaxEdgeLength = 1200.f;
    int32 MaxVertsPerPoly = 6;
};
