// The small map the navigation tests walk on (engine axes, centimetres):
//   a 4000 x 4000 floor around the origin at Z 0;
//   a closed building, X and Y in [-400, 400], 400 high, in the middle;
//   a platform, X [1200, 1800], Y [-300, 300], top at Z 200, reached only by a ramp rising along +X
//   from X 600 (Z 0) to X 1200 (Z 200) over the same Y range;
//   an island, X [3000, 3600], Y [-300, 300], at Z 0, across a gap nothing crosses.
#pragma once

#include "Navigation/NavMeshBuildInput.h"
#include "Navigation/NavMeshBuildSettings.h"
#include "Navigation/RecastNavMeshQueries.h"

namespace NavTestMap
{
inline constexpr float FloorHalfSize = 2000.f;
inline constexpr float BuildingHalfSize = 400.f;
inline constexpr float PlatformHeight = 200.f;
inline constexpr uint8 StripAreaId = 5;

// The ramp can be left out, for variants reached only by navigation links.
FNavMeshBuildInput MakeInput(bool bWithRamp = true);
// The strip a modifier paints in the tests: X [-1800, -600], Y [-100, 100], across the straight line
// between (-1200, -1000) and (-1200, 1000).
FBox GetStripBox();
FNavMeshBuildSettings MakeSettings();

// The standard map, built once for the test program.
TSharedPtr<FRecastNavMeshQueries> GetQueries();
// The standard map with the strip painted as StripAreaId, built once.
TSharedPtr<FRecastNavMeshQueries> GetStripQueries();

// Whether the segment passes through the open rectangle [min, max] in XY (sampled every few cm).
bool SegmentEntersRectXY(const FVector& a, const FVector& b, const FVector2D& min, const FVector2D& max);
}
