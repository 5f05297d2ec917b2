/*
 * Maps world positions to hexagonal cells, builds a level's cell list from its foliage instances
 * and manages the clocks that burning records share. The build sorts cells by key, which the
 * binary search and the matching indices on server and clients depend on. Each clock lists the
 * cells that use it; a record that needs a different lifetime is first split off to its own clock,
 * and released clocks are kept for reuse.
 */
#include "FireManager/QFireLevelGrid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

// ---------------------------------------------------------------------------------------------
// keys and centres

bool GetQFireCellKey(const FVector& position, FQFireCellKey& outKey)
{
    // Position (300, 200) lies in column 1, which is odd, so y gives floor((200 + 128) / 256) = 1.
    // In the even column 0, the same y gives row 0.
    const double fx = std::floor(double(position.X) / QFireGrid::CellSize);
    const bool odd = (static_cast<int64>(fx) & 1) != 0;
    const double fy = odd ? std::floor((double(position.Y) + QFireGrid::HalfCellSize) / QFireGrid::CellSize)
                          : std::floor(double(position.Y) / QFireGrid::CellSize);
    const bool inside = std::isfinite(fx) && std::isfinite(fy) && fx >= QFireGrid::MinKey && fx <= QFireGrid::MaxKey &&
                        fy >= QFireGrid::MinKey && fy <= QFireGrid::MaxKey;
    // Clamping, with 0 for values that are not finite, keeps the int16 casts below in range even
    // when the result is false.
    const double cx = std::isfinite(fx) ? std::clamp(fx, double(QFireGrid::MinKey), double(QFireGrid::MaxKey)) : 0.0;
    const double cy = std::isfinite(fy) ? std::clamp(fy, double(QFireGrid::MinKey), double(QFireGrid::MaxKey)) : 0.0;
    outKey = {static_cast<int16>(cx), static_cast<int16>(cy)};
    return inside;
}

FVector GetQFireCellCentre(FQFireCellKey key)
{
    const float x = QFireGrid::CellSize * key.x + QFireGrid::HalfCellSize;
    const bool odd = (key.x & 1) != 0;
    // An odd column's row is already shifted down by half a cell: row 1 spans y 128 to 384, so its
    // centre is 256. In an even column, row 1 is centred at 384.
    const float y = QFireGrid::CellSize * key.y + (odd ? 0.0f : QFireGrid::HalfCellSize);
    return FVector(x, y, 0.0f);
}

// ---------------------------------------------------------------------------------------------
// FQFireLevelGrid

int32 FQFireLevelGrid::LowerBound(FQFireCellKey key) const
{
    // Binary search over the half-open range from low to high; it is correct only while m_cells
    // stays sorted by key.
    int32 low = 0, high = m_cells.Num();
    while (low < high)
    {
        const int32 mid = low + (high - low) / 2;
        if (m_cells[mid].GetKey() < key) low = mid + 1;
        else high = mid;
    }
    return low;
}

int32 FQFireLevelGrid::FindCell(FQFireCellKey key) const
{
    const int32 index = LowerBound(key);
    return index < m_cells.Num() && m_cells[index].GetKey() == key ? index : -1;
}

bool FQFireLevelGrid::IsBorderKey(FQFireCellKey key) const
{
    // Compares with the key extremes of the whole grid, so a cell beside an inner gap is not a
    // border cell for that reason. In y, the two outermost rows count at each end: with keys 0 to
    // 9, rows 0, 1, 8 and 9.
    return key.x == m_minKeyX || key.x == m_maxKeyX || key.y <= m_minKeyY + 1 || key.y >= m_maxKeyY - 1;
}

// ---------------------------------------------------------------------------------------------
// burning clocks

namespace
{
// the same bits: a clock is shared only by records whose float operations give the same results
bool QFireClockSameBits(float a, float b)
{
    // Unlike ==, this tells 0.0 from -0.0 and matches a NaN with identical bits.
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}
}

FQFireBurningClock* FQFireLevelGrid::MakeClock(float burningLifetime, float effectTime, float dotAccumulator)
{
    std::unique_ptr<FQFireBurningClock> made = m_spareClocks.IsEmpty() ? std::make_unique<FQFireBurningClock>() : m_spareClocks.Pop(false);
    FQFireBurningClock* clock = made.get();
    clock->m_burningLifetime = burningLifetime;
    clock->m_effectTime = effectTime;
    clock->m_dotAccumulator = dotAccumulator;
    clock->m_grid = this;
    // The array owns the clock through a pointer, so the raw pointer held by records stays valid
    // when the array grows or swaps entries. Appending also puts the clock at or after
    // m_firstFreshClock.
    m_burningClocks.Add(std::move(made));
    return clock;
}

FQFireBurningClock* FQFireLevelGrid::ClockForIgnition(int32 cellIndex, float burningLifetime, float effectTime)
{
    // the latest first: the cells a tick lights mostly share their times
    for (int32 i = m_burningClocks.Num() - 1; i >= m_firstFreshClock; --i)
    {
        FQFireBurningClock* clock = m_burningClocks[i].get();
        // A newly lit record starts with a zero damage accumulator, so a clock that has already
        // accumulated time cannot take it, even if the other two times match.
        if (QFireClockSameBits(clock->m_burningLifetime, burningLifetime) && QFireClockSameBits(clock->m_effectTime, effectTime) &&
            QFireClockSameBits(clock->m_dotAccumulator, 0.0f))
        {
            clock->m_cells.Add(cellIndex);
            return clock;
        }
    }
    FQFireBurningClock* clock = MakeClock(burningLifetime, effectTime, 0.0f);
    clock->m_cells.Add(cellIndex);
    return clock;
}

FQFireBurningClock* FQFireLevelGrid::TakeOwnClock(FQFireBurningClock& shared, const FQFireLifetime& lifetime)
{
    for (int32 i = 0; i < shared.m_cells.Num(); ++i)
    {
        const int32 cellIndex = shared.m_cells[i];
        const int32 slot = m_burningSlotOfCell.IsValidIndex(cellIndex) ? m_burningSlotOfCell[cellIndex] : -1;
        // The record is recognised by the address of its lifetime member, so a copy held elsewhere
        // never matches, even with the same clock and values.
        if (!m_burningCells.IsValidIndex(slot) || &m_burningCells[slot].m_burningLifetime != &lifetime) continue;
        // the record's alone: later cells join it only with its new times
        if (shared.m_cells.Num() == 1) return &shared;
        // The cell leaves the shared list before it joins the new one, so that it is listed on one
        // clock only. The swap cannot disturb the loop, which returns below.
        shared.m_cells.RemoveAtSwap(i);
        FQFireBurningClock* own = MakeClock(shared.m_burningLifetime, shared.m_effectTime, shared.m_dotAccumulator);
        own->m_cells.Add(cellIndex);
        return own;
    }
    return nullptr;
}

void FQFireLevelGrid::ReleaseClock(int32 index)
{
    // Ownership is taken out first; otherwise the removal below would destroy the clock instead of
    // leaving it for reuse.
    std::unique_ptr<FQFireBurningClock> clock = std::move(m_burningClocks[index]);
    m_burningClocks.RemoveAtSwap(index, 1, false);
    // The list has just become shorter, so the fresh index must not point past its end.
    m_firstFreshClock = FMath::Min(m_firstFreshClock, m_burningClocks.Num());
    // Empties the cell list but keeps its allocation for the next use.
    clock->m_cells.Reset(clock->m_cells.Max());
    m_spareClocks.Add(std::move(clock));
}

FQFireLifetime& FQFireLifetime::operator=(float seconds)
{
    // a record outside a grid's list (a copy) has no clock of its own to take: it keeps what it reads
    if (!m_clock || !m_clock->m_grid) return *this;
    FQFireBurningClock* own = m_clock->m_grid->TakeOwnClock(*m_clock, *this);
    if (!own) return *this;
    // The record switches clocks before the write, so the others keep their time. If cells 4 and 7
    // share a clock at 3 seconds, writing 10 to cell 7's record leaves cell 4 at 3.
    m_clock = own;
    own->m_burningLifetime = seconds;
    return *this;
}

// ---------------------------------------------------------------------------------------------
// building

int32 BuildQFireLevelGrid(FQFireLevelGrid& grid, const TArray<FVector>& instances, float hitPoints)
{
    grid.m_cells.Empty();
    grid.m_borderCells.Empty();
    grid.m_burningSlotOfCell.Empty();
    grid.m_burnedSlotOfCell.Empty();
    grid.m_groundMinZ.Empty();
    grid.m_groundMaxZ.Empty();
    grid.m_bounds = FBox(ForceInit);
    grid.m_spreadingCells.Reset();
    grid.m_isSpreading.Empty();
    grid.m_standingBoxStale = true;

    // the key-sorted cells with their instances, in instance order within a cell
    std::map<FQFireCellKey, TArray<uint32>> byKey;
    int32 leftOut = 0;
    for (int32 i = 0; i < instances.Num(); ++i)
    {
        FQFireCellKey key;
        if (instances[i].ContainsNaN() || !GetQFireCellKey(instances[i], key))
        {
            ++leftOut;
            continue;
        }
        byKey[key].Add(static_cast<uint32>(i));
    }
    // The map iterates in key order, so appending leaves m_cells sorted without a separate sort.
    for (auto& [key, indices] : byKey)
    {
        // The last index given out is 65534, which keeps 65535 free as NoCell. Past the limit, the
        // cells with the highest keys are dropped and their instances counted as left out.
        if (grid.m_cells.Num() >= QFireGrid::MaxCells)
        {
            leftOut += indices.Num();
            continue;
        }
        FQFireGridCell& cell = grid.m_cells.Emplace_GetRef();
        cell.m_key = key.ToWord();
        cell.m_hitPoints = hitPoints;
        float minZ = instances[indices[0]].Z, maxZ = minZ;
        for (uint32 index : indices)
        {
            minZ = FMath::Min(minZ, instances[index].Z);
            maxZ = FMath::Max(maxZ, instances[index].Z);
        }
        // The move empties the map's list, so it must follow the height loop that reads it.
        cell.m_instanceIndices = std::move(indices);
        grid.m_groundMinZ.Add(minZ);
        grid.m_groundMaxZ.Add(maxZ);
    }
    if (grid.m_cells.IsEmpty()) return leftOut;

    const FQFireCellKey first = grid.m_cells[0].GetKey();
    grid.m_minKeyX = grid.m_maxKeyX = first.x;
    grid.m_minKeyY = grid.m_maxKeyY = first.y;
    for (int32 i = 0; i < grid.m_cells.Num(); ++i)
    {
        const FQFireCellKey key = grid.m_cells[i].GetKey();
        grid.m_minKeyX = FMath::Min(grid.m_minKeyX, key.x);
        grid.m_maxKeyX = FMath::Max(grid.m_maxKeyX, key.x);
        grid.m_minKeyY = FMath::Min(grid.m_minKeyY, key.y);
        grid.m_maxKeyY = FMath::Max(grid.m_maxKeyY, key.y);
        const FVector centre = GetQFireCellCentre(key);
        // The extent has no height, so the box reaches half a cell around each centre in x and y
        // but only from the lowest to the highest instance in z.
        const FVector extent(QFireGrid::HalfCellSize, QFireGrid::HalfCellSize, 0.0f);
        grid.m_bounds += FVector(centre.X, centre.Y, grid.m_groundMinZ[i]) - extent;
        grid.m_bounds += FVector(centre.X, centre.Y, grid.m_groundMaxZ[i]) + extent;
    }
    // A second pass is needed because IsBorderKey compares with the key extremes, which are final
    // only after the loop above.
    for (int32 i = 0; i < grid.m_cells.Num(); ++i)
    {
        if (grid.IsBorderKey(grid.m_cells[i].GetKey())) grid.m_borderCells.Add(static_cast<uint16>(i));
    }
    // The tables are indexed by cell, so they are sized once the cell list is complete; -1 means
    // that the cell has no record.
    grid.m_burningSlotOfCell.Init(-1, grid.m_cells.Num());
    grid.m_burnedSlotOfCell.Init(-1, grid.m_cells.Num());
    grid.m_isSpreading.Init(0, grid.m_cells.Num());
    return leftOut;
}
