// FQLootPositionGrid: a flat grid over the points of one level's loot positions, so that "which loot
// lies in this box" costs the cells the box covers rather than a walk over every position of the map.
// Built once from the points (sorting them by cell, n log n); the positions of a level never move.
//
//   FQLootPositionGrid grid;
//   grid.Build(points);
//   TArray<int32> found;
//   grid.QueryBox(box, found);   // indices into points, ascending, inside the box or on its faces
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Math/Box.h"

class FQLootPositionGrid
{
public:
    // Cell edge in x and y (engine units): a few rooms; z is tested per point.
    static constexpr float CellSize = 1024.0f;

    void Build(const TArray<FVector>& points);
    void Reset();
    int32 Num() const { return m_points.Num(); }

    // Appends the indices of the points inside the box or on its faces, in ascending order. A box that
    // covers more cells than there are points is answered by one walk over the points instead.
    void QueryBox(const FBox& box, TArray<int32>& r_indices) const;

private:
    struct FCell
    {
        int64 m_key = 0;
        int32 m_first = 0;  // into m_sorted
        int32 m_count = 0;
    };
    static int64 CellKey(int32 x, int32 y) { return (static_cast<int64>(x) << 32) | static_cast<uint32>(y); }
    static int32 CellCoord(float value);
    const FCell* FindCell(int64 key) const;

    TArray<FVector> m_points;
    TArray<int32> m_sorted;  // point indices ordered by cell, then by index
    TArray<FCell> m_cells;   // ordered by key
};
