// The ground-fire grid of one level and its records. The ground growth of a level is covered by a
// hexagonal grid of 256-unit cells (odd columns shifted half a cell toward negative y); each cell has
// hit points and the foliage instances it covers. UQFireManager keeps one FQFireLevelGrid per loaded
// level and runs the simulation on it; BuildQFireLevelGrid fills one from the level's burnable ground
// so that server and clients, reading the same map file, get the same cell list and cell indices.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/WeakObjectPtr.h"

#include <memory>

class AQPawn;
class UActorComponent;
class ULevel;

namespace QFireGrid
{
constexpr float CellSize = 256.0f;
constexpr float HalfCellSize = CellSize * 0.5f;
constexpr int32 NumNeighbours = 6;
constexpr uint16 NoCell = 65535;             // an empty neighbour slot; never a cell index
constexpr int32 MaxCells = 65535;            // indices fit in 16 bits, 65535 excluded
constexpr int32 MinKey = -32767;              // keys stay strictly inside the int16 range
constexpr int32 MaxKey = 32766;
// FQFireLevelGrid::m_isSpreading of a cell in the spreading list
constexpr uint8 SpreadingToNeighbours = 1;
// a border cell whose neighbours have all caught: only the grids beside it can still take its fire
constexpr uint8 SpreadingAcrossBorderOnly = 2;
}

// A cell key: x in the low 16 bits, y in the high 16 bits, both signed.
struct FQFireCellKey
{
    int16 x = 0;
    int16 y = 0;

    uint32 ToWord() const { return static_cast<uint16>(x) | (static_cast<uint32>(static_cast<uint16>(y)) << 16); }
    static FQFireCellKey FromWord(uint32 word) { return {static_cast<int16>(word & 0xFFFF), static_cast<int16>(word >> 16)}; }
    // x first, then y (signed)
    bool operator<(const FQFireCellKey& other) const { return x != other.x ? x < other.x : y < other.y; }
    bool operator==(const FQFireCellKey& other) const = default;
};

struct FQFireGridCell
{
    uint32 m_key = 0;             // FQFireCellKey::ToWord
    float m_hitPoints = 0.0f;     // >= 0 intact; < 0 burning or burnt (-1 from ignition on)
    TArray<uint32> m_instanceIndices;  // foliage instances covered; never empty

    FQFireCellKey GetKey() const { return FQFireCellKey::FromWord(m_key); }
};

struct FQFireLevelGrid;

// The clocks of burning records whose times are the same bits, mostly those lit in one tick. They age
// alike, bit for bit, so a frame ages each clock once instead of every record, and a clock's records go
// out together.
struct FQFireBurningClock
{
    float m_burningLifetime = 0.0f;  // remaining seconds of burning
    float m_effectTime = 0.0f;       // remaining seconds of the burning effect
    float m_dotAccumulator = 0.0f;   // damage-over-time period clock; reset past the manager's period
    TArray<int32> m_cells;           // the cells whose records are on it
    FQFireLevelGrid* m_grid = nullptr;
};

// A burning record's remaining seconds of burning, read from the clock it shares. A write gives the
// record a clock of its own first, so it changes that record only. A copy goes with its record (the
// record moving to another slot).
class FQFireLifetime
{
public:
    operator float() const { return m_clock ? m_clock->m_burningLifetime : 0.0f; }
    FQFireLifetime& operator=(float seconds);
    FQFireBurningClock* GetClock() const { return m_clock; }
    void SetClock(FQFireBurningClock* clock) { m_clock = clock; }

private:
    FQFireBurningClock* m_clock = nullptr;  // owned by the grid; none for a record outside a grid's list
};

// What a burning cell's record needs to spread, and its clock. The ageing reads only the clocks; the
// rest of the record lies in FQFireBurningCellDetail, in FQFireLevelGrid::m_burningDetails at the same slot.
struct FQFireBurningCell
{
    // low 30 bits: the cell index (signed); bit 30 reserved (0); bit 31: the cell is on the grid's border
    uint32 m_packed = 0;
    float m_reach = 0.0f;            // remaining spread reach, world units
    FQFireLifetime m_burningLifetime;
    uint16 m_neighbours[QFireGrid::NumNeighbours] = {QFireGrid::NoCell, QFireGrid::NoCell, QFireGrid::NoCell,
                                                     QFireGrid::NoCell, QFireGrid::NoCell, QFireGrid::NoCell};

    int32 GetCellIndex() const
    {
        const int32 raw = static_cast<int32>(m_packed & 0x3FFFFFFF);
        return (raw & 0x20000000) ? raw - 0x40000000 : raw;  // sign-extend the 30 bits
    }
    void SetCellIndex(int32 index) { m_packed = (m_packed & 0x80000000u) | (static_cast<uint32>(index) & 0x3FFFFFFF); }
    bool IsBorderCell() const { return (m_packed & 0x80000000u) != 0; }
    void SetBorderCell(bool border) { m_packed = border ? (m_packed | 0x80000000u) : (m_packed & 0x7FFFFFFFu); }
};
static_assert(sizeof(FQFireBurningCell) == 32, "the spreading walk reads a burning record per spreading cell: keep two to a cache line");

// The part of a burning cell's record the ageing does not read.
struct FQFireBurningCellDetail
{
    FVector m_location = FVector::ZeroVector;  // the cell centre
    TWeakObjectPtr<AQPawn> m_instigator;       // who started the fire, or none
    // presentation (nothing on a dedicated server fills these)
    TArray<UActorComponent*> m_burningEffects;
    TArray<UActorComponent*> m_burningDecals;
    UActorComponent* m_burningSound = nullptr;
};

struct FQFireBurnedCell
{
    // low 31 bits: the cell index (signed); top bit: a flag kept for presentation
    uint32 m_packed = 0;
    float m_burnTime = 0.0f;  // world time at which the cell burnt out
    TArray<UActorComponent*> m_burnedDecals;
    UActorComponent* m_burnedEffect = nullptr;

    int32 GetCellIndex() const
    {
        const int32 raw = static_cast<int32>(m_packed & 0x7FFFFFFF);
        return (raw & 0x40000000) ? raw - static_cast<int32>(0x80000000u) : raw;
    }
    void SetCellIndex(int32 index) { m_packed = (m_packed & 0x80000000u) | (static_cast<uint32>(index) & 0x7FFFFFFF); }
};

struct FQFireLevelGrid
{
    FQFireLevelGrid() = default;
    // its clocks point back at it
    FQFireLevelGrid(const FQFireLevelGrid&) = delete;
    FQFireLevelGrid& operator=(const FQFireLevelGrid&) = delete;

    ULevel* m_gridLevel = nullptr;  // identifies the grid
    ULevel* m_level = nullptr;      // the copy replication records carry
    TArray<FQFireGridCell> m_cells;  // sorted by key (x, then y); the position is the cell index
    TArray<FQFireBurningCell> m_burningCells;
    TArray<FQFireBurningCellDetail> m_burningDetails;  // one per burning record, at the same slot
    TArray<FQFireBurnedCell> m_burnedCells;
    // the clocks of the burning records, and cleared ones kept for reuse; those from m_firstFreshClock
    // on were made since the last ageing, and a cell lit now with the same times joins one of them
    TArray<std::unique_ptr<FQFireBurningClock>> m_burningClocks;
    TArray<std::unique_ptr<FQFireBurningClock>> m_spareClocks;
    int32 m_firstFreshClock = 0;
    TArray<uint16> m_borderCells;
    FBox m_bounds{ForceInit};  // x and y extents of the cells
    int16 m_minKeyX = 0, m_maxKeyX = 0, m_minKeyY = 0, m_maxKeyY = 0;
    // per cell: the slot of its record in m_burningCells, -1 when it does not burn (kept with the swaps)
    TArray<int32> m_burningSlotOfCell;
    // per cell: the slot of its record in m_burnedCells, -1 when it has none (kept with the swaps)
    TArray<int32> m_burnedSlotOfCell;
    // per cell: the lowest and highest ground (instance) height, for what stands in it
    TArray<float> m_groundMinZ;
    TArray<float> m_groundMaxZ;
    // the burning cells that may still damage an intact neighbour, or that lie on the border: only
    // these are walked for spreading; a cell comes back when a neighbour within its reach regrows
    TArray<int32> m_spreadingCells;
    TArray<uint8> m_isSpreading;  // per cell: 0 when not in m_spreadingCells, else a QFireGrid::Spreading value
    // what the burning cells' standing room covers, grown as cells start; made again from every
    // burning cell only after one on its edge has stopped
    mutable FBox m_standingBox{ForceInit};
    mutable bool m_standingBoxStale = true;
    // sent with the next replication batch
    TArray<int32> m_pendingBurningCells;
    TArray<int32> m_pendingRegenerationCells;
    TArray<uint32> m_pendingCutInstances;
    TArray<uint32> m_pendingRegenerationCutInstances;

    bool IsValidCellIndex(int32 index) const { return index >= 0 && index < m_cells.Num(); }
    // The index of the cell with exactly that key, -1 when none.
    int32 FindCell(FQFireCellKey key) const;
    // The first cell whose key is not less than key (m_cells.Num() when none).
    int32 LowerBound(FQFireCellKey key) const;
    bool IsBorderKey(FQFireCellKey key) const;
    bool IsBurning(int32 cellIndex) const { return m_burningSlotOfCell.IsValidIndex(cellIndex) && m_burningSlotOfCell[cellIndex] >= 0; }
    // The clock for a record of the cell lit now with these times (one made since the last ageing
    // whose times are the same bits, else a new one), with the cell listed on it.
    FQFireBurningClock* ClockForIgnition(int32 cellIndex, float burningLifetime, float effectTime);
    // A clock of its own, with the times of shared, for the listed record whose lifetime that is;
    // shared itself when it is that record's alone, none when no listed record holds lifetime.
    FQFireBurningClock* TakeOwnClock(FQFireBurningClock& shared, const FQFireLifetime& lifetime);
    // Clears the clock at that index of m_burningClocks and keeps it for reuse (the last one moves there).
    // Called by the ageing only, before m_firstFreshClock is set.
    void ReleaseClock(int32 index);
    // A clock with these times, on no cell yet.
    FQFireBurningClock* MakeClock(float burningLifetime, float effectTime, float dotAccumulator);
    // The slot of the cell's burnt record, -1 when none.
    int32 FindBurnedRecord(int32 cellIndex) const
    {
        return m_burnedSlotOfCell.IsValidIndex(cellIndex) ? m_burnedSlotOfCell[cellIndex] : -1;
    }
};

// The key of a world position; false (and a clamped key) when it lies outside the key range.
bool GetQFireCellKey(const FVector& position, FQFireCellKey& outKey);
// The centre of a cell; its height is always 0.
FVector GetQFireCellCentre(FQFireCellKey key);

// Fills the grid's cells, bounds, key extremes and border list from the instance positions (the
// level's burnable ground). Every cell starts intact with hitPoints. Instances outside the key range
// and cells beyond QFireGrid::MaxCells are left out; returns how many instances were left out.
int32 BuildQFireLevelGrid(FQFireLevelGrid& grid, const TArray<FVector>& instances, float hitPoints);
