/*
 * Sorts a level's loot points into square x/y cells and answers box queries from the cells the box
 * touches. Build sorts point indices by cell key and cuts them into runs; QueryBox finds a run by
 * binary search in FindCell and tests its points exactly. Build must run before a query can find
 * anything, and a new Build replaces the old points.
 */
#include "Loot/QLootPositionGrid.h"

#include <algorithm>
#include <cmath>

// Floor, not truncation, keeps cells the same size across zero: 1500 falls in cell 1 and -1 in
// cell -1.
int32 FQLootPositionGrid::CellCoord(float value)
{
    // far-off or broken coordinates share the border cells rather than overflow
    const double cell = std::floor(static_cast<double>(value) / CellSize);
    // The negated test also catches NaN, which lands in the lower border cell.
    if (!(cell > -1.0e9)) return -1000000000;
    if (!(cell < 1.0e9)) return 1000000000;
    return static_cast<int32>(cell);
}

void FQLootPositionGrid::Reset()
{
    m_points.Reset();
    m_sorted.Reset();
    m_cells.Reset();
}

void FQLootPositionGrid::Build(const TArray<FVector>& points)
{
    Reset();
    m_points = points;
    TArray<TPair<int64, int32>> keyed;
    keyed.Reserve(points.Num());
    for (int32 i = 0; i < points.Num(); ++i) keyed.Add(TPair<int64, int32>(CellKey(CellCoord(points[i].X), CellCoord(points[i].Y)), i));
    keyed.Sort([](const TPair<int64, int32>& a, const TPair<int64, int32>& b) { return a.Key != b.Key ? a.Key < b.Key : a.Value < b.Value; });
    m_sorted.Reserve(keyed.Num());
    for (int32 i = 0; i < keyed.Num(); ++i)
    {
        // A new key opens a run at i. Points in cells 0, 1, 0 sort to indices 0, 2, 1, giving runs
        // (first 0, count 2) and (first 2, count 1).
        if (m_cells.IsEmpty() || m_cells.Last().m_key != keyed[i].Key) m_cells.Add(FCell{keyed[i].Key, i, 0});
        ++m_cells.Last().m_count;
        m_sorted.Add(keyed[i].Value);
    }
}

const FQLootPositionGrid::FCell* FQLootPositionGrid::FindCell(int64 key) const
{
    int32 low = 0, high = m_cells.Num();
    while (low < high)
    {
        const int32 mid = low + (high - low) / 2;
        if (m_cells[mid].m_key < key) low = mid + 1;
        else high = mid;
    }
    return low < m_cells.Num() && m_cells[low].m_key == key ? &m_cells[low] : nullptr;
}

void FQLootPositionGrid::QueryBox(const FBox& box, TArray<int32>& r_indices) const
{
    if (m_points.IsEmpty()) return;
    auto inside = [&box](const FVector& p) {
        return p.X >= box.Min.X && p.X <= box.Max.X && p.Y >= box.Min.Y && p.Y <= box.Max.Y && p.Z >= box.Min.Z && p.Z <= box.Max.Z;
    };
    const int32 minX = CellCoord(box.Min.X), maxX = CellCoord(box.Max.X);
    const int32 minY = CellCoord(box.Min.Y), maxY = CellCoord(box.Max.Y);
    // Counted in double, because the border cells lie 2e9 apart and the product would overflow
    // int32.
    const double cells = (static_cast<double>(maxX) - minX + 1.0) * (static_cast<double>(maxY) - minY + 1.0);
    if (!(cells <= static_cast<double>(m_cells.Num())))
    {
        for (int32 i = 0; i < m_points.Num(); ++i)
            if (inside(m_points[i])) r_indices.Add(i);
        return;
    }
    // Results already in the array stay in front, untouched by the sort.
    const int32 start = r_indices.Num();
    for (int32 x = minX; x <= maxX; ++x)
    {
        for (int32 y = minY; y <= maxY; ++y)
        {
            const FCell* cell = FindCell(CellKey(x, y));
            if (!cell) continue;
            for (int32 i = cell->m_first; i < cell->m_first + cell->m_count; ++i)
                if (inside(m_points[m_sorted[i]])) r_indices.Add(m_sorted[i]);
        }
    }
    // callers list positions in the level's order
    std::sort(r_indices.GetData() + start, r_indices.GetData() + r_indices.Num());
}
