/*
 * Simulates fire spreading over burnable ground, with one grid of cells per loaded level. Fire
 * damage that takes a cell below zero hit points ignites it; its clock then runs out, it becomes a
 * burnt record, and after a delay it regrows. Each tick ages the clocks on every side, but only
 * the server goes on to spread fire, hurt actors, regrow cells and send the changes. Clients
 * replay those changes and ask for the state of levels they have just gained. Grids are made and
 * freed in UpdateLevels, which is put off while the grids are being ticked.
 */
#include "FireManager/QFireManager.h"
#include "RKGameFrameParts.h"

#include "Core/Console/AutoConsoleVariable.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/Curves/CurveFloat.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "FireManager/QDecalManager.h"
#include "GameFramework/Controller.h"
#include "GameFramework/DamageEvents.h"
#include "Engine/Info.h"
#include "Physics/CollisionObjectQueryParams.h"
#include "Physics/CollisionQueryParams.h"
#include "Physics/OverlapResult.h"
#include "Pawn/QPawn.h"
#include "PlayerController/QPlayerController.h"

#include <algorithm>

DEFINE_LOG_CATEGORY(LogQFire);
DEFINE_LOG_CATEGORY(FireManager);

IMPLEMENT_CLASS(UQFireManager, "/Script/RKGame", CLASS_Config)

namespace
{
// Fallback period in seconds, used by OnRegister when the owner is not an AQGameReplicationInfo or
// its frequency is not positive.
constexpr float DefaultDotUpdatePeriod = 0.333f;
// Seconds between two looks for burnt cells that are due to regrow, so that the burnt lists are
// not walked on every tick.
constexpr float RecreationCheckInterval = 1.0f;
// How far below the lowest and above the highest ground of a cell an actor still stands in its fire.
constexpr float StandingDepthBelow = 100.0f;
constexpr float StandingHeightAbove = 300.0f;
// What a client gives a cell it ignites from a server record: its reach never matters there.
constexpr float ClientReach = 3.4028235e38f;
// Most levels a client may ask the state of in one request.
constexpr int32 MaxRequestedLevels = 256;

// Registered once per process, by the first manager made.
TAutoConsoleVariable<int32>* GFireEnableSystem = nullptr;
// Set together with GFireEnableSystem, so a test of that pointer covers this one too.
TAutoConsoleVariable<float>* GFireRecreationTime = nullptr;

void RegisterConsoleVariables()
{
    // Later managers find the variables already made; without this test each of them would
    // register the same names again.
    if (GFireEnableSystem) return;
    GFireEnableSystem = new TAutoConsoleVariable<int32>("Fire_EnableSystem", 1, "A parameter to turn ON/OFF fire system.");
    GFireRecreationTime = new TAutoConsoleVariable<float>("Fire_RecreationTime", 900.0f,
                                                          "A parameter to tweak the time of regeneration of burned foliage meshes.");
}

// Height is left out on purpose of the distance, so fire spreads by ground distance however steep
// the terrain is.
float Distance2D(const FVector& a, const FVector& b)
{
    return FMath::Sqrt(FMath::Square(a.X - b.X) + FMath::Square(a.Y - b.Y));
}
}

void UQFireManager::DeclareReflection(FClassBuilder& c)
{
    // The members marked CPF_Config take their values from the Game config under the names given
    // below, so renaming a string cuts the member off from its stored value.
    c.Config("Game");
    c.Property("m_hitPoints", &UQFireManager::m_hitPoints, CPF_Config);
    c.Property("m_damagePerSecond", &UQFireManager::m_damagePerSecond, CPF_Config);
    c.Property("m_burningLifetime", &UQFireManager::m_burningLifetime, CPF_Config);
    c.Property("m_burningVfxTime", &UQFireManager::m_burningVfxTime, CPF_Config);
    c.Property("m_spreadingRadiusLimit", &UQFireManager::m_spreadingRadiusLimit, CPF_Config);
    c.Property("m_instigationNetSendInterval", &UQFireManager::m_instigationNetSendInterval, CPF_Config);
    c.Property("m_pawnDamagePerSecond", &UQFireManager::m_pawnDamagePerSecond, CPF_Config);
    c.Property("m_damageTransferThreshold", &UQFireManager::m_damageTransferThreshold, CPF_Config);
    c.Property("m_windStrengthReference", &UQFireManager::m_windStrengthReference, CPF_Config);
    c.Property("m_soundDensityRadius", &UQFireManager::m_soundDensityRadius, CPF_Config);
    c.Property("m_damageType", &UQFireManager::m_damageType, CPF_Edit);
    c.Property("m_burningCurve", &UQFireManager::m_burningCurve, CPF_Edit);
    c.Property("m_burnedCurve", &UQFireManager::m_burnedCurve, CPF_Edit);
    c.Property("m_decalMaterial", &UQFireManager::m_decalMaterial, CPF_Edit);
    c.Property("m_FX_BurningLeavesFalling", &UQFireManager::m_FX_BurningLeavesFalling, CPF_Edit);
    c.Property("m_decalManager", &UQFireManager::m_decalManager, CPF_Transient | CPF_BlueprintReadOnly);
    c.Property("m_windStrength", &UQFireManager::m_windStrength, CPF_Protected);
    c.Property("m_owningGRI", &UQFireManager::m_owningGRI);
    c.Function("DoFireDamageAtPosition", &UQFireManager::DoFireDamageAtPosition, FUNC_BlueprintCallable);
    c.Function("DoCuttingDamageAtPosition", &UQFireManager::DoCuttingDamageAtPosition, FUNC_BlueprintCallable);
    c.Function("SetWindVector", &UQFireManager::SetWindVector, FUNC_BlueprintCallable);
    c.Function("GetWindVector", &UQFireManager::GetWindVector, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("GetDecalManager", &UQFireManager::GetDecalManager, FUNC_BlueprintCallable);
    c.Function("UpdateLevels", &UQFireManager::UpdateLevels, FUNC_Private);
}

UQFireManager::UQFireManager(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.bCanEverTick = true;
    PrimaryComponentTick.TickGroup = TG_DuringPhysics;
    SetIsReplicated(true);
    RegisterConsoleVariables();
    // Copied once, at construction: a later change of Fire_RecreationTime is not picked up by this
    // line for managers that already exist. Fire_EnableSystem differs, being read afresh on each
    // call of IsSystemEnabled.
    m_recreationTime = GFireRecreationTime->GetValueOnGameThread();
    m_windStrength = FVector::ZeroVector;
}

// Puts back the registration defaults, so 1 and 900 must stay equal to the values in
// RegisterConsoleVariables. Before the first manager there are no variables to reset. Managers
// already built keep the recreation time they copied.
void UQFireManager::ResetConsoleVariablesForTests()
{
    if (!GFireEnableSystem) return;
    GFireEnableSystem->AsVariable()->Set(1);
    GFireRecreationTime->AsVariable()->Set(900.0f);
}

// False until the first manager has registered the variables; after that any value other than zero
// counts as on.
bool UQFireManager::IsSystemEnabled()
{
    return GFireEnableSystem && GFireEnableSystem->GetValueOnGameThread() != 0;
}

// A component without a world counts as not being the server, so the steps reserved for the server
// are skipped for it.
bool UQFireManager::IsServerWorld() const
{
    const UWorld* world = GetWorld();
    return world && world->IsServer();
}

// ---------------------------------------------------------------------------------------------
// life cycle

void UQFireManager::OnRegister()
{
    Super::OnRegister();
    // Runs on each registration, so registering again replaces the decal manager made before.
    m_decalManager = NewObject<UQDecalManager>(this);
    m_owningGRI = Cast<AQGameReplicationInfo>(GetOwner());
    if (m_owningGRI && m_owningGRI->m_dotUpdateFrequency > 0.0f) m_dotUpdatePeriod = m_owningGRI->m_dotUpdateFrequency;
    else m_dotUpdatePeriod = DefaultDotUpdatePeriod;
    if (UWorld* world = GetWorld())
    {
        // The component may be registered again, possibly in a different world. The delegate is
        // bound once per world and the old binding is removed first; otherwise one level change
        // would call OnLevelsChanged several times, or a world left behind would still call it.
        if (m_boundWorld.Get() != world)
        {
            if (UWorld* previous = m_boundWorld.Get()) previous->OnLevelsChanged.Remove(m_levelsChangedHandle);
            m_levelsChangedHandle = world->OnLevelsChanged.AddUObject(this, &UQFireManager::OnLevelsChanged);
            m_boundWorld = world;
        }
    }
    // Binding the delegate does not replay earlier changes, so the levels already present have to
    // be picked up here.
    UpdateLevels();
}

// Only the world binding is undone. The grids and their fires stay, so that registering again in
// the same world goes on with them; UpdateLevels or BeginDestroy frees them.
void UQFireManager::OnUnregister()
{
    if (UWorld* world = m_boundWorld.Get()) world->OnLevelsChanged.Remove(m_levelsChangedHandle);
    m_boundWorld.Reset();
    m_levelsChangedHandle.Reset();
    Super::OnUnregister();
}

// The grids are plain heap objects owned by this component, so they must be deleted by hand here.
// The delegate is removed again in case OnUnregister has not done it; after OnUnregister the weak
// pointer is empty and the step does nothing.
void UQFireManager::BeginDestroy()
{
    if (UWorld* world = m_boundWorld.Get()) world->OnLevelsChanged.Remove(m_levelsChangedHandle);
    m_boundWorld.Reset();
    for (FQFireLevelGrid* grid : m_levelGrids) DestroyGrid(grid);
    m_levelGrids.Empty();
    Super::BeginDestroy();
}

// The grids are not reflected objects, so the garbage collector cannot find the components they
// point to. Each component pointer held by a burning or burnt record is reported here; a new
// pointer field in those records must be added here and in DestroyGrid as well.
void UQFireManager::AddReferencedObjects(FReferenceCollector& collector)
{
    Super::AddReferencedObjects(collector);
    for (FQFireLevelGrid* grid : m_levelGrids)
    {
        for (FQFireBurningCellDetail& burning : grid->m_burningDetails)
        {
            for (UActorComponent*& component : burning.m_burningEffects) collector.AddReferencedObject(component, this);
            for (UActorComponent*& component : burning.m_burningDecals) collector.AddReferencedObject(component, this);
            collector.AddReferencedObject(burning.m_burningSound, this);
        }
        for (FQFireBurnedCell& burned : grid->m_burnedCells)
        {
            for (UActorComponent*& component : burned.m_burnedDecals) collector.AddReferencedObject(component, this);
            collector.AddReferencedObject(burned.m_burnedEffect, this);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// levels

void UQFireManager::OnLevelsChanged()
{
    // a level leaving while the grids tick (a burnt actor's script unloading it) must not pull a grid
    // out from under the tick: the grids follow once the tick is done
    if (m_isTicking)
    {
        m_levelsChangedDuringTick = true;
        return;
    }
    UpdateLevels();
}

// Linear search by level address, giving null when the level has no grid. Callers taking levels
// from the network rely on that null to skip levels they do not hold.
FQFireLevelGrid* UQFireManager::FindGrid(const ULevel* level) const
{
    for (FQFireLevelGrid* grid : m_levelGrids)
    {
        if (grid->m_gridLevel == level) return grid;
    }
    return nullptr;
}

// Frees a grid together with the effect, decal and sound components of its records. The pointer is
// dead afterwards, so callers drop it from m_levelGrids in the same pass.
void UQFireManager::DestroyGrid(FQFireLevelGrid* grid)
{
    if (!grid) return;
    auto destroy = [](UActorComponent* component) {
        // A component may be null or already on its way out, for instance when its owner is being
        // torn down, so it is not destroyed a second time.
        if (component && !component->IsBeingDestroyed()) component->DestroyComponent();
    };
    for (FQFireBurningCellDetail& burning : grid->m_burningDetails)
    {
        for (UActorComponent* component : burning.m_burningEffects) destroy(component);
        for (UActorComponent* component : burning.m_burningDecals) destroy(component);
        destroy(burning.m_burningSound);
    }
    for (FQFireBurnedCell& burned : grid->m_burnedCells)
    {
        for (UActorComponent* component : burned.m_burnedDecals) destroy(component);
        destroy(burned.m_burnedEffect);
    }
    delete grid;
}

// Brings the grids in line with the world's levels in two passes: grids whose level has gone are
// freed, then levels without a grid get one. Grids of levels that stay are not touched, so their
// fires burn on, and calling this again with unchanged levels does nothing.
void UQFireManager::UpdateLevels()
{
    UWorld* world = GetWorld();
    if (!world) return;
    const TArray<ULevel*>& levels = world->GetLevels();
    for (int32 i = 0; i < m_levelGrids.Num();)
    {
        FQFireLevelGrid* grid = m_levelGrids[i];
        if (levels.Contains(grid->m_gridLevel))
        {
            ++i;
            continue;
        }
        // The waiting list holds bare level pointers, so a level that has left must go from it
        // before RequestPendingInitialState can hand it on.
        m_levelsAwaitingInitialState.Remove(grid->m_gridLevel);
        DestroyGrid(grid);
        m_levelGrids.RemoveAtSwap(i);  // the moved grid is examined next
    }
    for (ULevel* level : levels)
    {
        if (!level || FindGrid(level)) continue;
        FQFireLevelGrid* grid = new FQFireLevelGrid;
        grid->m_gridLevel = level;
        grid->m_level = level;
        // Each cell starts from m_hitPoints. The return value counts the ground instances that
        // found no place in the grid, and is only reported.
        const int32 leftOut = BuildQFireLevelGrid(*grid, level->BurnableGroundInstances, m_hitPoints);
        if (leftOut > 0)
        {
            UE_LOG(LogQFire, Warning, "%s: %d burnable ground instances lie outside the fire grid and do not burn",
                   *level->GetPackageName().ToString(), leftOut);
        }
        // A level without burnable ground still gets a grid, an empty one; FindGrid then finds it
        // and the level is not built again at the next change. TickLevelGrid returns at once for
        // it.
        m_levelGrids.Add(grid);
        // A client that gains a level has missed the fires lit there so far, and asks the server
        // for them later. A grid without cells can have no fire, so it is not asked about.
        if (!IsServerWorld() && !grid->m_cells.IsEmpty()) m_levelsAwaitingInitialState.AddUnique(level);
    }
}

// ---------------------------------------------------------------------------------------------
// geometry

FQFireCellKey UQFireManager::GetCellKey(const FVector& position)
{
    FQFireCellKey key;
    GetQFireCellKey(position, key);
    return key;
}

// The centre follows from the key alone, so cells with the same key in two grids share one
// location; the grid argument is not used.
FVector UQFireManager::GetCellLocation(const FQFireLevelGrid& grid, const FQFireGridCell& cell)
{
    return GetQFireCellCentre(cell.GetKey());
}

// Fills outCells with the indices of the cells whose centre lies within r of p, or within half a
// cell of it. The second case lets a small radius still hit the cell under the point. With a
// negative r only that half-cell case is left. The list is emptied first, so one array can serve
// many grids.
void UQFireManager::GatherCellsInRadius(const FQFireLevelGrid& grid, const FVector& p, float r, TArray<uint16>& outCells) const
{
    outCells.Reset();
    // Comparisons with NaN are false, so a NaN position would pass the bounds test below and reach
    // the key computation. An infinite radius is refused for the same reason: it has no usable key
    // range.
    if (grid.m_cells.IsEmpty() || p.ContainsNaN() || !FMath::IsFinite(r)) return;
    const FBox& b = grid.m_bounds;
    if (p.X + r < b.Min.X || p.X - r > b.Max.X || p.Y + r < b.Min.Y || p.Y - r > b.Max.Y) return;
    // A negative radius would swap the two corners of the key range, hence the absolute value.
    const float extent = FMath::Abs(r);
    const FQFireCellKey kMin = GetCellKey(FVector(p.X - extent, p.Y - extent, p.Z));
    const FQFireCellKey kMax = GetCellKey(FVector(p.X + extent, p.Y + extent, p.Z));
    // odd columns are shifted down by half a cell: widen the y range by one so they are not missed
    const int32 yMin = FMath::Max<int32>(QFireGrid::MinKey, kMin.y - 1), yMax = FMath::Min<int32>(QFireGrid::MaxKey, kMax.y + 1);
    for (int32 x = kMin.x; x <= kMax.x; ++x)
    {
        // The cells are sorted by column and then by row, so each column is one run: the search
        // jumps to its first row and the loop ends at the first key outside it. If the keys span
        // rows 5 to 7, rows 4 to 8 are looked at and the distance decides.
        for (int32 i = grid.LowerBound({static_cast<int16>(x), static_cast<int16>(yMin)}); i < grid.m_cells.Num(); ++i)
        {
            const FQFireCellKey key = grid.m_cells[i].GetKey();
            if (key.x != x || key.y > yMax) break;
            const FVector centre = GetQFireCellCentre(key);
            const float distance = FVector::Dist(centre, p);
            if ((r >= 0.0f && distance <= r) || distance <= QFireGrid::HalfCellSize) outCells.Add(static_cast<uint16>(i));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// script entries

void UQFireManager::DoFireDamageAtPosition(const FVector& worldPos, float damage, float explosionRadius, APawn* instigator)
{
    // Clients never light cells from here; they learn of them through the multicast.
    if (!IsSystemEnabled() || !IsServerWorld() || m_levelGrids.IsEmpty()) return;
    AQPawn* qInstigator = Cast<AQPawn>(instigator);
    TArray<uint16> cells;
    for (FQFireLevelGrid* grid : m_levelGrids)
    {
        GatherCellsInRadius(*grid, worldPos, explosionRadius, cells);
        for (uint16 index : cells)
        {
            FQFireGridCell& cell = grid->m_cells[index];
            // Below zero the cell has already caught, burnt or been cut. Hitting it again must not
            // ignite it a second time.
            if (cell.m_hitPoints < 0.0f) continue;
            cell.m_hitPoints -= damage;
            // The comparison is strict: a cell with 10 points that takes 10 damage stands at 0 and
            // does not burn yet, and the next hit lights it. A cell lit directly starts with the
            // full spreading radius, unlike one lit by a neighbour, which gets what is left of
            // that neighbour's reach.
            if (cell.m_hitPoints < 0.0f) IgniteCell(*grid, index, m_spreadingRadiusLimit, qInstigator, 0.0f);
        }
    }
}

// Wears cells down without igniting them. A cell cut below zero is then passed over by fire damage
// and by spreading, as both skip negative hit points. No burnt record is made for it, so
// UpdateRecreation does not consider it.
void UQFireManager::DoCuttingDamageAtPosition(const FVector& worldPos, float damage, float radius)
{
    if (!IsSystemEnabled() || m_levelGrids.IsEmpty()) return;
    TArray<uint16> cells;
    for (FQFireLevelGrid* grid : m_levelGrids)
    {
        GatherCellsInRadius(*grid, worldPos, radius, cells);
        for (uint16 index : cells)
        {
            FQFireGridCell& cell = grid->m_cells[index];
            if (cell.m_hitPoints >= 0.0f) cell.m_hitPoints -= damage;
        }
    }
}

void UQFireManager::SetWindVector(const FVector& windVector)
{
    // Wind is kept horizontal; the height part of the given vector is dropped, so GetWindVector
    // need not return what was set.
    m_windStrength = FVector(windVector.X, windVector.Y, 0.0f);
}

// ---------------------------------------------------------------------------------------------
// simulation

void UQFireManager::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_Fire);
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    // With the system off everything stands still: fires do not age, nothing regrows, and no state
    // is sent or requested. Switching it on again continues from where it stopped.
    if (!IsSystemEnabled()) return;
    UWorld* world = GetWorld();
    if (!world) return;
    // Burning an actor can run script that loads or unloads levels. While this flag is set
    // OnLevelsChanged only takes note, because the loop walks m_levelGrids and the damage records
    // hold grid pointers.
    m_isTicking = true;
    for (FQFireLevelGrid* grid : m_levelGrids) TickLevelGrid(world, *grid, deltaTime);
    m_isTicking = false;
    if (m_levelsChangedDuringTick)
    {
        m_levelsChangedDuringTick = false;
        UpdateLevels();
    }
    // Moved on only after all grids were ticked, so that they share the same due check in
    // UpdateRecreation. Moved inside the loop, it would let the first grid regrow and keep the
    // others waiting.
    if (world->GetTimeSeconds() > m_nextRecreationCheckTime) m_nextRecreationCheckTime = world->GetTimeSeconds() + RecreationCheckInterval;
    SendFireCellReplication(deltaTime);
    if (!world->IsServer()) RequestPendingInitialState();
}

// Removes one burning record in constant time by moving the last one into its slot, and keeps the
// three structures in step: the records, their details at the same slot, and the map from cell to
// slot. It creates no burnt record; that is up to the caller. Slots are not stable across this
// call.
void UQFireManager::RemoveBurningRecord(FQFireLevelGrid& grid, int32 slot)
{
    const int32 cellIndex = grid.m_burningCells[slot].GetCellIndex();
    if (!grid.m_standingBoxStale && grid.IsValidCellIndex(cellIndex) && grid.m_groundMinZ.IsValidIndex(cellIndex))
    {
        // the box is made of the cells' own rooms, so a cell inside it leaves it as it is
        const FBox room = GetStandingRoom(grid, grid.m_burningDetails[slot].m_location, cellIndex);
        const FBox& box = grid.m_standingBox;
        // A room that touches a face of the cached box may be what held that face out, so the box
        // must be rebuilt. With a box from 0 to 1000 in X, a room from 200 to 400 inside it
        // changes nothing, while one starting at 0 marks the box stale.
        if (room.Min.X <= box.Min.X || room.Min.Y <= box.Min.Y || room.Min.Z <= box.Min.Z || room.Max.X >= box.Max.X ||
            room.Max.Y >= box.Max.Y || room.Max.Z >= box.Max.Z)
        {
            grid.m_standingBoxStale = true;
        }
    }
    // Cleared before the move, while cellIndex still names the removed cell.
    if (grid.m_burningSlotOfCell.IsValidIndex(cellIndex)) grid.m_burningSlotOfCell[cellIndex] = -1;
    const int32 last = grid.m_burningCells.Num() - 1;
    if (slot != last)
    {
        // the record and its detail move together
        grid.m_burningCells[slot] = grid.m_burningCells[last];
        grid.m_burningDetails[slot] = std::move(grid.m_burningDetails[last]);
        const int32 movedCell = grid.m_burningCells[slot].GetCellIndex();
        if (grid.m_burningSlotOfCell.IsValidIndex(movedCell)) grid.m_burningSlotOfCell[movedCell] = slot;
    }
    grid.m_burningCells.RemoveAt(last);
    grid.m_burningDetails.RemoveAt(last);
}

void UQFireManager::RemoveBurntOutRecords(FQFireLevelGrid& grid, float now)
{
    // The records on the clocks that ran out, in slot order. They leave as a walk over every slot would
    // take them out: each one's slot gets the last record, which is looked at there next.
    TArray<int32>& slots = m_burntOutSlotScratch;
    // The scratch array is a member so that its memory is kept from tick to tick.
    slots.Reset();
    bool bListed = true;
    for (const std::unique_ptr<FQFireBurningClock>& clock : grid.m_burningClocks)
    {
        if (clock->m_burningLifetime > 0.0f) continue;
        for (int32 cellIndex : clock->m_cells)
        {
            const int32 slot = grid.m_burningSlotOfCell.IsValidIndex(cellIndex) ? grid.m_burningSlotOfCell[cellIndex] : -1;
            // The clock's list is trusted only if each cell leads to a record that hangs on this
            // very clock. A missing slot, here -1, also fails the test and leads to the full walk
            // below.
            bListed &= grid.m_burningCells.IsValidIndex(slot) && grid.m_burningCells[slot].m_burningLifetime.GetClock() == clock.get();
            slots.Add(slot);
        }
    }
    std::sort(slots.GetData(), slots.GetData() + slots.Num());
    // After sorting, equal slots lie side by side; a repeated slot means two entries share one
    // record.
    for (int32 i = 1; bListed && i < slots.Num(); ++i) bListed = slots[i - 1] != slots[i];
    if (!bListed)
    {
        // a cell lit twice over: its clocks do not name every record, so every slot is looked at
        slots.Reset();
        for (int32 slot = 0; slot < grid.m_burningCells.Num(); ++slot) slots.Add(slot);
    }
    for (int32 slot : slots)
    {
        // The array shrinks as records leave, so a listed slot may lie past its end by now; the
        // record it held was moved to a lower slot and dealt with there. The slots being sorted,
        // none that follows can be valid either.
        if (slot >= grid.m_burningCells.Num()) break;
        // The same slot is looked at until it holds a live record. Take five records with 1 and 4
        // burnt out: removing 1 brings record 4 into slot 1, which goes too and brings in record
        // 3, which lives. Three are left, so listed slot 4 ends the loop.
        while (slot < grid.m_burningCells.Num() && !(grid.m_burningCells[slot].m_burningLifetime > 0.0f))
        {
            // Read before the removal, which puts another record into this slot.
            const int32 cellIndex = grid.m_burningCells[slot].GetCellIndex();
            RemoveBurningRecord(grid, slot);
            // A cell keeps at most one burnt record, since m_burnedSlotOfCell can point to only
            // one.
            if (grid.IsValidCellIndex(cellIndex) && grid.FindBurnedRecord(cellIndex) < 0)
            {
                FQFireBurnedCell& burned = grid.m_burnedCells.Emplace_GetRef();
                burned.SetCellIndex(cellIndex);
                burned.m_burnTime = now;
                grid.m_burnedSlotOfCell[cellIndex] = grid.m_burnedCells.Num() - 1;
            }
        }
    }
    // The clocks go last, because the records read their remaining lifetime through them.
    for (int32 i = 0; i < grid.m_burningClocks.Num();)
    {
        if (grid.m_burningClocks[i]->m_burningLifetime > 0.0f) ++i;
        else grid.ReleaseClock(i);  // the last clock takes the index
    }
}

void UQFireManager::TickLevelGrid(UWorld* world, FQFireLevelGrid& grid, float deltaSeconds)
{
    // Ages the fires of one grid and, on the server, spreads them, burns actors and regrows cells.
    // Damage is first collected into lists and applied afterwards, so the walks over burning cells
    // do not change the arrays they read.
    if (grid.m_cells.IsEmpty()) return;
    const float now = world ? world->GetTimeSeconds() : 0.0f;

    // ageing, everywhere: the records lit together share a clock, aged once
    bool bAnyOut = false;
    for (const std::unique_ptr<FQFireBurningClock>& clock : grid.m_burningClocks)
    {
        clock->m_burningLifetime -= deltaSeconds;
        clock->m_effectTime -= deltaSeconds;
        clock->m_dotAccumulator += deltaSeconds;
        // The accumulator goes back to zero, not to the remainder. With a period of 0.333 and
        // ticks of 0.1 seconds it is cleared on the fourth tick, at 0.4.
        if (clock->m_dotAccumulator > m_dotUpdatePeriod) clock->m_dotAccumulator = 0.0f;
        bAnyOut |= !(clock->m_burningLifetime > 0.0f);
    }
    // Must come before the spreading below, which requires that each burning record still has
    // lifetime left.
    if (bAnyOut) RemoveBurntOutRecords(grid, now);
    // Records how many clocks this tick has already aged, counted after the burnt-out ones were
    // released. A clock appended later in the tick lies at or beyond this index.
    grid.m_firstFreshClock = grid.m_burningClocks.Num();
    // Clients only age what they were told about; spreading, actor damage and regrowth are the
    // server's decisions.
    if (!world || !world->IsServer()) return;

    TArray<FQFireCellDamage>& cellDamage = m_cellDamageScratch;
    cellDamage.Reset();
    // Damage in proportion to the time step: at 20 points a second, a tick of 0.05 seconds takes 1
    // point from a cell within reach.
    const float damage = deltaSeconds * m_damagePerSecond;
    // only the cells that can still spread: one whose neighbours within its reach have all caught
    // leaves the list until one of them regrows (RestoreCell)
    for (int32 n = 0; n < grid.m_spreadingCells.Num();)
    {
        const int32 cellIndex = grid.m_spreadingCells[n];
        bool bKeep = false;
        if (grid.IsBurning(cellIndex))
        {
            const int32 slot = grid.m_burningSlotOfCell[cellIndex];
            const FQFireBurningCell& burning = grid.m_burningCells[slot];
            const FQFireBurningCellDetail& detail = grid.m_burningDetails[slot];
            checkf(grid.m_cells[cellIndex].m_hitPoints < 0.0f && burning.m_burningLifetime > 0.0f,
                   "gridCell.m_hitPoints < 0.0f && burningCell.m_burningLifetime > 0.0f");
            // the neighbours of a record are fixed at ignition and one that caught comes back only
            // through RestoreCell, which resumes the cell: once none is left, they need no look
            uint8& spreading = grid.m_isSpreading[cellIndex];
            // The state test comes first, so a cell already down to its border work skips the
            // neighbour list for good, unless ResumeSpreadingAround raises it again.
            bKeep = spreading == QFireGrid::SpreadingToNeighbours && CollectNeighbourDamage(grid, burning, detail, damage, cellDamage);
            CollectBorderDamage(world, grid, burning, detail, damage, cellDamage);
            // A border cell stays listed for as long as it burns, because cells of other grids are
            // not in its neighbour list and are looked up anew each tick.
            if (!bKeep && burning.IsBorderCell())
            {
                spreading = QFireGrid::SpreadingAcrossBorderOnly;
                bKeep = true;
            }
        }
        if (bKeep)
        {
            ++n;
            continue;
        }
        // The flag is cleared together with the removal, since AddSpreadingCell enters a cell in
        // the list only when its flag is zero. The last cell moves to position n, so n is not
        // advanced.
        if (grid.m_isSpreading.IsValidIndex(cellIndex)) grid.m_isSpreading[cellIndex] = 0;
        grid.m_spreadingCells.RemoveAtSwap(n);
    }
    TArray<FQFireActorDamageParams>& actorDamage = m_actorDamageScratch;
    actorDamage.Reset();
    // Actors are judged before the cell damage is applied, so a cell that ApplyCellDamage lights
    // now does not hurt anyone in this grid before the next tick.
    CollectActorDamage(world, grid, actorDamage);
    ApplyActorDamage(grid, deltaSeconds, actorDamage);
    ApplyCellDamage(grid, cellDamage);
    UpdateRecreation(grid, m_recreationTime);
}

// Adds a damage record for each intact neighbour within reach and tells whether there was one.
// False means the cell has nothing left to light in its own grid. A neighbour whose hit points are
// only going down keeps the answer true.
bool UQFireManager::CollectNeighbourDamage(FQFireLevelGrid& grid, const FQFireBurningCell& burning, const FQFireBurningCellDetail& detail,
                                           float damage, TArray<FQFireCellDamage>& records)
{
    bool bAny = false;
    for (uint16 neighbour : burning.m_neighbours)
    {
        // FindNeighbours fills the list from the front, so the first empty entry ends it.
        if (neighbour == QFireGrid::NoCell) break;
        const FQFireGridCell& cell = grid.m_cells[neighbour];
        if (cell.m_hitPoints < 0.0f) continue;
        const float d = Distance2D(GetCellLocation(grid, cell), detail.m_location);
        if (d > burning.m_reach) continue;
        // The reach shrinks with every step away from the source: a fire with reach 1000 gives a
        // cell 200 away a reach of 800. Reach can hit exactly zero; such a cell burns but lights
        // no neighbour. This is what bounds a fire to the radius it started with.
        records.Add({damage, burning.m_reach - d, &grid, detail.m_instigator, neighbour});
        bAny = true;
    }
    return bAny;
}

// Carries fire over to other levels' grids. Only cells on the border lists take part, and the
// target is looked up by position, since cell indices mean nothing outside their own grid. The
// records name the other grid, and ApplyCellDamage ignites the cell there.
void UQFireManager::CollectBorderDamage(UWorld* world, FQFireLevelGrid& grid, const FQFireBurningCell& burning,
                                        const FQFireBurningCellDetail& detail, float damage, TArray<FQFireCellDamage>& records)
{
    if (!burning.IsBorderCell()) return;
    for (FQFireLevelGrid* other : m_levelGrids)
    {
        if (other == &grid || other->m_borderCells.IsEmpty()) continue;
        const float cx = detail.m_location.X, cy = detail.m_location.Y;
        const FBox& b = other->m_bounds;
        // Skips a grid whose bounds do not come within half a cell of the burning cell, which
        // spares the key search for distant levels.
        if (b.Min.X > cx + QFireGrid::HalfCellSize || cx - QFireGrid::HalfCellSize > b.Max.X || b.Min.Y > cy + QFireGrid::HalfCellSize ||
            cy - QFireGrid::HalfCellSize > b.Max.Y)
        {
            continue;
        }
        // the border list is in key order: look only at the columns and rows within a cell of (cx, cy)
        const TArray<uint16>& border = other->m_borderCells;
        // The row range is wider than the column range by half a cell, since neighbouring columns
        // are shifted against each other by that much. The exact distance is tested further down.
        const FQFireCellKey low = GetCellKey(FVector(cx - QFireGrid::CellSize, cy - QFireGrid::CellSize - QFireGrid::HalfCellSize, 0.0f));
        const FQFireCellKey high = GetCellKey(FVector(cx + QFireGrid::CellSize, cy + QFireGrid::CellSize + QFireGrid::HalfCellSize, 0.0f));
        for (int32 x = low.x; x <= high.x; ++x)
        {
            const FQFireCellKey first{static_cast<int16>(x), low.y};
            // The border list holds cell indices ordered by key, so the comparison has to look up
            // each index's key in the other grid.
            const uint16* begin = std::lower_bound(border.GetData(), border.GetData() + border.Num(), first,
                                                   [other](uint16 index, const FQFireCellKey& key) { return other->m_cells[index].GetKey() < key; });
            for (const uint16* it = begin; it != border.GetData() + border.Num(); ++it)
            {
                const FQFireGridCell& cell = other->m_cells[*it];
                const FQFireCellKey key = cell.GetKey();
                if (key.x != x || key.y > high.y) break;
                if (cell.m_hitPoints < 0.0f) continue;
                const FVector centre = GetCellLocation(*other, cell);
                if (FMath::Abs(centre.X - cx) > QFireGrid::CellSize || FMath::Abs(centre.Y - cy) > QFireGrid::CellSize) continue;
                const float d = Distance2D(centre, detail.m_location);
                // Being close is not enough: the reach handed down from the first cell must still
                // cover the distance, just as within one grid.
                if (d <= burning.m_reach) records.Add({damage, burning.m_reach - d, other, detail.m_instigator, *it});
            }
        }
    }
}

// Gives the index of the burning cell the actor stands in, or -1. The cheap tests come first: the
// bounds in X and Y, then the key lookup, then the height.
int32 UQFireManager::FindBurningCellOf(const FQFireLevelGrid& grid, const AActor* actor) const
{
    const FVector location = actor->GetActorLocation();
    const FBox& b = grid.m_bounds;
    if (location.X < b.Min.X || location.X > b.Max.X || location.Y < b.Min.Y || location.Y > b.Max.Y) return -1;
    FQFireCellKey key;
    if (!GetQFireCellKey(location, key)) return -1;
    const int32 cellIndex = grid.FindCell(key);
    if (cellIndex < 0 || !grid.IsBurning(cellIndex)) return -1;
    // The height is measured from the cell's own ground. With ground between 50 and 80, an actor
    // counts as standing in the fire from -50 up to 380, so one flying well above it is spared.
    if (location.Z < grid.m_groundMinZ[cellIndex] - StandingDepthBelow || location.Z > grid.m_groundMaxZ[cellIndex] + StandingHeightAbove) return -1;
    return cellIndex;
}

// The box in which an actor counts as standing in this one cell's fire. It must use the same
// margins as MakeBurningStandingBox, because RemoveBurningRecord compares the two to tell whether
// a cell held out a face of the whole box.
FBox UQFireManager::GetStandingRoom(const FQFireLevelGrid& grid, const FVector& centre, int32 cellIndex)
{
    // each cell reaches half a cell around its centre (odd columns are shifted, not wider)
    return FBox(FVector(centre.X - QFireGrid::HalfCellSize, centre.Y - QFireGrid::HalfCellSize, grid.m_groundMinZ[cellIndex] - StandingDepthBelow),
                FVector(centre.X + QFireGrid::HalfCellSize, centre.Y + QFireGrid::HalfCellSize, grid.m_groundMaxZ[cellIndex] + StandingHeightAbove));
}

// Returns the box around all burning cells, rebuilding it only when a removal has marked it stale.
// IgniteCell widens it in place, so a growing fire does not cause rebuilds. The grid is const
// here, yet its cached box and flag are written.
FBox UQFireManager::GetBurningStandingBox(const FQFireLevelGrid& grid) const
{
    if (grid.m_burningCells.IsEmpty()) return FBox(ForceInit);
    if (!grid.m_standingBoxStale) return grid.m_standingBox;
    grid.m_standingBox = MakeBurningStandingBox(grid);
    grid.m_standingBoxStale = false;
    return grid.m_standingBox;
}

// Walks all burning records and gathers the extremes of their centres and ground heights, adding
// the margins once at the end. An empty grid must return early, or the start values would come out
// as a box turned inside out.
FBox UQFireManager::MakeBurningStandingBox(const FQFireLevelGrid& grid)
{
    if (grid.m_burningCells.IsEmpty()) return FBox(ForceInit);
    constexpr float Huge = 3.4e38f;
    float minX = Huge, minY = Huge, minZ = Huge, maxX = -Huge, maxY = -Huge, maxZ = -Huge;
    for (int32 slot = 0; slot < grid.m_burningCells.Num(); ++slot)
    {
        const int32 cellIndex = grid.m_burningCells[slot].GetCellIndex();
        const FVector& centre = grid.m_burningDetails[slot].m_location;
        minX = FMath::Min(minX, centre.X);
        maxX = FMath::Max(maxX, centre.X);
        minY = FMath::Min(minY, centre.Y);
        maxY = FMath::Max(maxY, centre.Y);
        minZ = FMath::Min(minZ, grid.m_groundMinZ[cellIndex]);
        maxZ = FMath::Max(maxZ, grid.m_groundMaxZ[cellIndex]);
    }
    // each cell reaches half a cell around its centre (odd columns are shifted, not wider)
    return FBox(FVector(minX - QFireGrid::HalfCellSize, minY - QFireGrid::HalfCellSize, minZ - StandingDepthBelow),
                FVector(maxX + QFireGrid::HalfCellSize, maxY + QFireGrid::HalfCellSize, maxZ + StandingHeightAbove));
}

// Finds the actors near the fire with a single overlap query over the box of all burning cells.
// That box also covers ground that does not burn, so it only yields candidates; CollectActorInFire
// settles each one.
void UQFireManager::CollectActorDamage(UWorld* world, FQFireLevelGrid& grid, TArray<FQFireActorDamageParams>& records)
{
    if (grid.m_burningCells.IsEmpty()) return;
    const FBox box = GetBurningStandingBox(grid);
    if (!box.IsValid) return;
    // Whatever takes up room around the burning cells: pawn capsules and meshes, props, vehicles.
    // Bounds are enough: where the actor stands is tested per cell below. An actor with several
    // bodies comes once per body; the damage step burns it once.
    FCollisionObjectQueryParams objectTypes(FCollisionObjectQueryParams::AllObjects);
    objectTypes.AddObjectTypesToQuery(ECC_GameTraceChannel1);  // the pawns' capsules
    m_overlapScratch.Reset();
    world->OverlapBoundsMultiByObjectType(m_overlapScratch, box, objectTypes, FCollisionQueryParams(FName("FireActorDamage"), false));
    AActor* previous = nullptr;
    for (const FOverlapResult& overlap : m_overlapScratch)
    {
        AActor* actor = overlap.GetActor();
        // This drops only repeats that follow one another. An actor that comes back later in the
        // results is recorded twice, and ApplyActorDamage sorts that out.
        if (actor == previous) continue;
        previous = actor;
        CollectActorInFire(grid, actor, records);
    }
}

// Adds a record if the actor can be damaged and stands in a burning cell. The record takes over
// the instigator of that cell's fire, so damage is credited to whoever started it, even after
// several cells of spreading.
void UQFireManager::CollectActorInFire(FQFireLevelGrid& grid, AActor* actor, TArray<FQFireActorDamageParams>& records) const
{
    if (!actor || actor->IsPendingKillPending() || !actor->bCanBeDamaged || actor->IsHidden() || !actor->GetRootComponent()) return;
    // Info actors and controllers have no body in the world to burn, and the manager's own owner
    // is left out as well.
    if (actor->IsA<AInfo>() || actor->IsA<AController>() || actor == GetOwner()) return;
    const int32 cellIndex = FindBurningCellOf(grid, actor);
    if (cellIndex < 0) return;
    const FQFireBurningCellDetail& burning = grid.m_burningDetails[grid.m_burningSlotOfCell[cellIndex]];
    records.Add({actor, burning.m_instigator.Get(), cellIndex, m_pawnDamagePerSecond});
}

// Burns each recorded actor once, however many records it has. Pawns are set alight and run their
// own burning; other actors take the damage for this time step directly.
void UQFireManager::ApplyActorDamage(FQFireLevelGrid& grid, float deltaSeconds, TArray<FQFireActorDamageParams>& records)
{
    // Sorting by address brings the records of one actor together, strongest first, so comparing
    // with the previous record is enough to skip the rest. The order among actors depends on their
    // addresses, and nothing may rely on it.
    std::sort(records.GetData(), records.GetData() + records.Num(), [](const FQFireActorDamageParams& a, const FQFireActorDamageParams& b) {
        if (a.m_actor != b.m_actor) return a.m_actor < b.m_actor;
        return a.m_damagePerSecondScale > b.m_damagePerSecondScale;
    });
    for (int32 i = 0; i < records.Num(); ++i)
    {
        const FQFireActorDamageParams& params = records[i];
        checkf(params.m_actor, "damageParams.m_actor");
        if (i > 0 && records[i - 1].m_actor == params.m_actor) continue;
        if (params.m_actor->IsPendingKillPending()) continue;  // an earlier burn this tick may have destroyed it
        APawn* causerPawn = Cast<APawn>(params.m_damageCauser);
        AController* instigatorController = causerPawn ? causerPawn->GetController() : nullptr;
        // The pawn receives a rate and a duration, not an amount for this tick, and the call is
        // repeated on every tick it stands in the fire.
        if (AQPawn* pawn = Cast<AQPawn>(params.m_actor))
        {
            pawn->StartBurning(m_pawnDamagePerSecond, m_burningVfxTime, instigatorController);
            continue;
        }
        FHitResult hit;
        hit.Time = 1.0f;
        // The hit is placed at the centre of the burning cell, not at the actor.
        hit.Location = hit.ImpactPoint = grid.IsValidCellIndex(params.m_cellIndex) ? GetCellLocation(grid, grid.m_cells[params.m_cellIndex])
                                                                                     : FVector::ZeroVector;
        FPointDamageEvent event(deltaSeconds * params.m_damagePerSecondScale, hit, FVector::ZeroVector, m_damageType);
        params.m_actor->TakeDamage(deltaSeconds * params.m_damagePerSecondScale, event, nullptr, params.m_damageCauser);
    }
}

// Applies the collected damage once per cell. Only the strongest record of a cell counts, so a
// cell between three burning neighbours does not catch faster than beside one. The records may
// name other grids than the one being ticked.
void UQFireManager::ApplyCellDamage(FQFireLevelGrid& grid, TArray<FQFireCellDamage>& records)
{
    std::sort(records.GetData(), records.GetData() + records.Num(), [](const FQFireCellDamage& a, const FQFireCellDamage& b) {
        if (a.m_grid != b.m_grid) return a.m_grid < b.m_grid;
        if (a.m_cellIndex != b.m_cellIndex) return a.m_cellIndex < b.m_cellIndex;
        if (a.m_damage != b.m_damage) return a.m_damage > b.m_damage;
        // the one that reaches furthest lights it, whatever order the burning cells were walked in
        return a.m_reachLeft > b.m_reachLeft;
    });
    for (int32 first = 0; first < records.Num();)
    {
        const FQFireCellDamage& r = records[first];
        float reach = r.m_reachLeft;
        int32 end = first + 1;
        while (end < records.Num() && records[end].m_grid == r.m_grid && records[end].m_cellIndex == r.m_cellIndex)
        {
            // The furthest remaining reach in the group is passed on. With two records of damage 1
            // and reaches of 300 and 500, the cell loses 1 point and, if that lights it, burns on
            // with reach 500.
            reach = FMath::Max(reach, records[end].m_reachLeft);
            ++end;
        }
        FQFireGridCell& cell = r.m_grid->m_cells[r.m_cellIndex];
        cell.m_hitPoints -= r.m_damage;
        // IgniteCell leaves the cell array and the records as they are, so the reference r stays
        // valid over the call.
        if (cell.m_hitPoints < 0.0f) IgniteCell(*r.m_grid, r.m_cellIndex, reach, r.m_instigator.Get(), 0.0f);
        first = end;
    }
}

// Turns a cell into a burning one: marks it, adds its record and detail, hangs it on a clock, and
// enters it for spreading and, on the server, for sending. Callers make sure that the index is
// valid. elapsedSeconds is above zero only for a client that joins while the cell is already
// burning.
void UQFireManager::IgniteCell(FQFireLevelGrid& grid, int32 cellIndex, float reach, AQPawn* instigator, float elapsedSeconds)
{
    checkf(grid.IsValidCellIndex(cellIndex), "cell index %d outside the grid", cellIndex);
    FQFireGridCell& cell = grid.m_cells[cellIndex];
    // Any negative value means that the cell is no longer intact; the remainder after the damage
    // is overwritten so that all lit cells look alike.
    cell.m_hitPoints = -1.0f;
    FQFireBurningCell& burning = grid.m_burningCells.Emplace_GetRef();
    FQFireBurningCellDetail& detail = grid.m_burningDetails.Emplace_GetRef();
    // With a lifetime of 30 and 12 seconds already elapsed, the clock starts at 18. If more time
    // has elapsed than the lifetime, it starts at or below zero and the next tick turns the cell
    // into a burnt one.
    burning.m_burningLifetime.SetClock(grid.ClockForIgnition(cellIndex, m_burningLifetime - elapsedSeconds, m_burningVfxTime - elapsedSeconds));
    burning.SetCellIndex(cellIndex);
    detail.m_location = GetCellLocation(grid, cell);
    detail.m_instigator = instigator;
    burning.m_reach = reach;
    burning.SetBorderCell(grid.IsBorderKey(cell.GetKey()));
    FindNeighbours(grid, burning);
    grid.m_burningSlotOfCell[cellIndex] = grid.m_burningCells.Num() - 1;
    AddSpreadingCell(grid, cellIndex);
    // A stale box is left alone, since it will be rebuilt from all records anyway, this one
    // included. An empty box is replaced, not widened, as it has no valid corners yet.
    if (!grid.m_standingBoxStale && grid.m_groundMinZ.IsValidIndex(cellIndex))
    {
        const FBox room = GetStandingRoom(grid, detail.m_location, cellIndex);
        grid.m_standingBox = grid.m_standingBox.IsValid ? grid.m_standingBox + room : room;
    }
    // Queued for the next multicast. A client must not queue, as nothing there would ever empty
    // the list.
    if (IsServerWorld()) grid.m_pendingBurningCells.Add(cellIndex);
}

// Enters the cell in the spreading list at most once; the flag doubles as the record of
// membership. A cell that is listed for its border alone is raised back to full spreading without
// a second entry.
void UQFireManager::AddSpreadingCell(FQFireLevelGrid& grid, int32 cellIndex)
{
    if (!grid.m_isSpreading.IsValidIndex(cellIndex)) return;
    uint8& spreading = grid.m_isSpreading[cellIndex];
    if (spreading == 0) grid.m_spreadingCells.Add(cellIndex);
    spreading = QFireGrid::SpreadingToNeighbours;
}

// Called when a cell has regrown, since burning cells around it may have left the spreading list
// for want of anything to light. One that does not list the regrown cell finds nothing at its next
// tick and drops back out.
void UQFireManager::ResumeSpreadingAround(FQFireLevelGrid& grid, int32 cellIndex)
{
    // the burning cells that may list it among their neighbours (the six around it)
    const FQFireCellKey key = grid.m_cells[cellIndex].GetKey();
    const int32 x = key.x, y = key.y;
    // Testing the lowest bit works for negative columns too: -3 & 1 is 1. The offsets have to
    // match those in FindNeighbours. They are symmetric: from cell (2,5) the even rule gives
    // (3,6), and from (3,6) the odd rule gives (2,5) back.
    const bool odd = (x & 1) != 0;
    const int32 keys[QFireGrid::NumNeighbours][2] = {
        {x, y + 1}, {x, y - 1}, {x + 1, y}, {x - 1, y}, {x - 1, odd ? y - 1 : y + 1}, {x + 1, odd ? y - 1 : y + 1},
    };
    for (const auto& k : keys)
    {
        // Checked while the keys are still 32 bits wide, since a key beyond the range could be cut
        // to a different, valid one by the cast below.
        if (k[0] < QFireGrid::MinKey || k[0] > QFireGrid::MaxKey || k[1] < QFireGrid::MinKey || k[1] > QFireGrid::MaxKey) continue;
        const int32 index = grid.FindCell(FQFireCellKey{static_cast<int16>(k[0]), static_cast<int16>(k[1])});
        if (index >= 0 && grid.IsBurning(index)) AddSpreadingCell(grid, index);
    }
}

// Stores the indices of the up to six adjacent cells that are intact at this moment, packed to the
// front with NoCell behind them. The list is made once, at ignition, so the tick needs no key
// searches. The burning record must have its cell index set before this call.
void UQFireManager::FindNeighbours(FQFireLevelGrid& grid, FQFireBurningCell& burning)
{
    for (uint16& slot : burning.m_neighbours) slot = QFireGrid::NoCell;
    const FQFireCellKey key = grid.m_cells[burning.GetCellIndex()].GetKey();
    const int32 x = key.x, y = key.y;
    const bool odd = (x & 1) != 0;
    const int32 keys[QFireGrid::NumNeighbours][2] = {
        {x, y + 1}, {x, y - 1}, {x + 1, y}, {x - 1, y}, {x - 1, odd ? y - 1 : y + 1}, {x + 1, odd ? y - 1 : y + 1},
    };
    int32 next = 0;
    for (const auto& k : keys)
    {
        if (k[0] < QFireGrid::MinKey || k[0] > QFireGrid::MaxKey || k[1] < QFireGrid::MinKey || k[1] > QFireGrid::MaxKey) continue;
        const FQFireCellKey neighbour{static_cast<int16>(k[0]), static_cast<int16>(k[1])};
        const int32 index = grid.LowerBound(neighbour);
        // LowerBound gives the first cell not before the key, which may be a different cell or the
        // end of the array, so both are checked before the index is used.
        if (index < grid.m_cells.Num() && grid.m_cells[index].GetKey() == neighbour && grid.m_cells[index].m_hitPoints > 0.0f)
        {
            burning.m_neighbours[next++] = static_cast<uint16>(index);
        }
    }
}

// Brings a burnt cell back to full hit points and removes its burnt record. A cell without such a
// record, whether intact or still burning, is left alone, so repeated calls do no harm. On the
// server the cell is also queued for the clients.
void UQFireManager::RestoreCell(FQFireLevelGrid& grid, int32 cellIndex)
{
    const int32 slot = grid.FindBurnedRecord(cellIndex);
    if (slot < 0) return;
    grid.m_cells[cellIndex].m_hitPoints = m_hitPoints;
    ResumeSpreadingAround(grid, cellIndex);
    grid.m_burnedSlotOfCell[cellIndex] = -1;
    const int32 last = grid.m_burnedCells.Num() - 1;
    if (slot != last)
    {
        // The last record fills the gap, as in RemoveBurningRecord, and the map must follow it. If
        // the removed record is itself the last one, there is nothing to move.
        grid.m_burnedCells[slot] = std::move(grid.m_burnedCells[last]);
        grid.m_burnedSlotOfCell[grid.m_burnedCells[slot].GetCellIndex()] = slot;
    }
    grid.m_burnedCells.RemoveAt(last);
    if (IsServerWorld()) grid.m_pendingRegenerationCells.Add(cellIndex);
}

// Regrows the cells of one grid whose time has come. It runs only on ticks at or past the shared
// check time, which TickComponent moves on once all grids have had their turn.
void UQFireManager::UpdateRecreation(FQFireLevelGrid& grid, float recreationTime)
{
    const UWorld* world = GetWorld();
    if (!world) return;
    const float now = world->GetTimeSeconds();
    if (now < m_nextRecreationCheckTime) return;
    for (int32 i = 0; i < grid.m_burnedCells.Num();)
    {
        const FQFireBurnedCell& burned = grid.m_burnedCells[i];
        // A cell burnt out at 100 with a recreation time of 900 regrows at the first check after
        // 1000. The index is handed over by value, because RestoreCell overwrites or removes the
        // very record that burned refers to.
        if (now > burned.m_burnTime + recreationTime) RestoreCell(grid, burned.GetCellIndex());  // the moved record waits for the next check
        ++i;
    }
}

// ---------------------------------------------------------------------------------------------
// replication

void UQFireManager::SendFireCellReplication(float deltaSeconds)
{
    if (!IsServerWorld()) return;
    m_instigationSendTimer += deltaSeconds;
    // The timer is cleared only when something is sent. After a quiet spell it is therefore
    // already past the interval, and the first new fire goes out on the same tick; only a steady
    // flow of changes is held to the interval.
    if (m_instigationSendTimer < m_instigationNetSendInterval) return;
    FQS_FireCellInstigationRepDataContainer container;
    for (const FQFireLevelGrid* grid : m_levelGrids)
    {
        if (grid->m_pendingBurningCells.IsEmpty() && grid->m_pendingRegenerationCells.IsEmpty() && grid->m_pendingCutInstances.IsEmpty() &&
            grid->m_pendingRegenerationCutInstances.IsEmpty())
        {
            continue;
        }
        FQS_FireCellInstigationRepData& record = container.m_dataForLevels.Emplace_GetRef();
        record.m_level = grid->m_level;
        record.m_burningCellIndices = grid->m_pendingBurningCells;
        record.m_regenerationCellIndices = grid->m_pendingRegenerationCells;
        record.m_cutInstanceIndices = grid->m_pendingCutInstances;
        record.m_regenerationCutInstanceIndices = grid->m_pendingRegenerationCutInstances;
    }
    // Returning here keeps the timer running, so that the next change need not wait.
    if (container.m_dataForLevels.IsEmpty()) return;
    MulticastFireCellsStartedBurning(container);
    m_instigationSendTimer = 0.0f;
    for (FQFireLevelGrid* grid : m_levelGrids)
    {
        // Emptied only after the multicast has taken its copy in the container. Passing the old
        // capacity keeps the memory for the next batch.
        grid->m_pendingBurningCells.Reset(grid->m_pendingBurningCells.Max());
        grid->m_pendingRegenerationCells.Reset(grid->m_pendingRegenerationCells.Max());
        grid->m_pendingCutInstances.Reset(grid->m_pendingCutInstances.Max());
        grid->m_pendingRegenerationCutInstances.Reset(grid->m_pendingRegenerationCutInstances.Max());
    }
}

void UQFireManager::MulticastFireCellsStartedBurning_Implementation(FQS_FireCellInstigationRepDataContainer data)
{
    // A multicast runs on the server as well, which already holds the state these records
    // describe.
    if (IsServerWorld()) return;
    for (const FQS_FireCellInstigationRepData& record : data.m_dataForLevels)
    {
        // A level that this client has not loaded arrives as null or has no grid, and its record
        // is dropped. When the level does load, UpdateLevels puts it on the waiting list and its
        // whole state is requested.
        FQFireLevelGrid* grid = record.m_level ? FindGrid(record.m_level) : nullptr;
        if (!grid) continue;
        for (int32 cellIndex : record.m_burningCellIndices)
        {
            if (!grid->IsValidCellIndex(cellIndex))
            {
                UE_LOG(LogQFire, Warning, "Fire: ignored burning cell %d of %s; the level's grid has %d cells", cellIndex,
                       *record.m_level->GetPackageName().ToString(), grid->m_cells.Num());
                continue;
            }
            if (grid->IsBurning(cellIndex)) continue;  // known already (the joining state may have carried it)
            // The client passes a reach that no distance exceeds and no instigator; both matter
            // only for spreading and damage, which the server works out.
            IgniteCell(*grid, cellIndex, ClientReach, nullptr, 0.0f);
        }
        for (int32 cellIndex : record.m_regenerationCellIndices)
        {
            if (!grid->IsValidCellIndex(cellIndex))
            {
                UE_LOG(LogQFire, Warning, "Fire: ignored regrown cell %d of %s; the level's grid has %d cells", cellIndex,
                       *record.m_level->GetPackageName().ToString(), grid->m_cells.Num());
                continue;
            }
            RestoreCell(*grid, cellIndex);
        }
        // cut foliage instances are presentation: nothing to do on this side
    }
}

// Collects the burnt and burning cells of the given levels for a client that has just gained them.
// Levels without a grid or without any fire are left out, so the result may be shorter than the
// request or empty. Whatever outData held before is discarded.
void UQFireManager::BuildInitialFireState(const TArray<ULevel*>& levels, FQS_FireCellInitialRepDataContainer& outData) const
{
    outData.m_dataForLevels.Reset();
    for (ULevel* level : levels)
    {
        const FQFireLevelGrid* grid = level ? FindGrid(level) : nullptr;
        if (!grid || (grid->m_burningCells.IsEmpty() && grid->m_burnedCells.IsEmpty())) continue;
        bool duplicate = false;
        // The same level may be named twice in a request; it is written only once.
        for (const FQS_FireCellInitialRepData& existing : outData.m_dataForLevels) duplicate |= existing.m_level == grid->m_level;
        if (duplicate) continue;
        FQS_FireCellInitialRepData& record = outData.m_dataForLevels.Emplace_GetRef();
        record.m_level = grid->m_level;
        for (const FQFireBurnedCell& burned : grid->m_burnedCells) record.m_burnedCellIndices.Add(burned.GetCellIndex());
        for (const FQFireBurningCell& burning : grid->m_burningCells)
        {
            record.m_burningCellIndices.Add(burning.GetCellIndex());
            // Sends the time already burnt instead of the time left: with a lifetime of 30 and 18
            // seconds to go, 12 is sent, and IgniteCell on the client arrives at 18 again. The
            // times are matched to the cell indices by position, so both arrays must grow
            // together.
            record.m_burningCellDeltaTimes.Add(FMath::Max(0.0f, m_burningLifetime - burning.m_burningLifetime));
        }
    }
}

// Takes over the state built by BuildInitialFireState. Multicasts may have arrived in the
// meantime, so cells already burning or burnt here are kept as they are. Indices come from the
// network and are checked against the local grid before use.
void UQFireManager::ApplyInitialFireState(const FQS_FireCellInitialRepDataContainer& data)
{
    if (IsServerWorld()) return;
    const float now = GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0f;
    for (const FQS_FireCellInitialRepData& record : data.m_dataForLevels)
    {
        FQFireLevelGrid* grid = record.m_level ? FindGrid(record.m_level) : nullptr;
        if (!grid) continue;
        const FString levelName = record.m_level->GetPackageName().ToString();
        for (int32 cellIndex : record.m_burnedCellIndices)
        {
            if (!grid->IsValidCellIndex(cellIndex))
            {
                UE_LOG(LogQFire, Warning, "Fire: ignored burnt cell %d of %s; the level's grid has %d cells", cellIndex, *levelName,
                       grid->m_cells.Num());
                continue;
            }
            if (grid->IsBurning(cellIndex) || grid->FindBurnedRecord(cellIndex) >= 0) continue;
            // Set by hand because the cell skips IgniteCell: it is already burnt out and needs no
            // clock, neighbours or spreading entry.
            grid->m_cells[cellIndex].m_hitPoints = -1.0f;
            FQFireBurnedCell& burned = grid->m_burnedCells.Emplace_GetRef();
            burned.SetCellIndex(cellIndex);
            burned.m_burnTime = now;  // the server decides the regrowth; the time only orders the record
            grid->m_burnedSlotOfCell[cellIndex] = grid->m_burnedCells.Num() - 1;
        }
        if (record.m_burningCellDeltaTimes.Num() != record.m_burningCellIndices.Num())
        {
            UE_LOG(LogQFire, Warning, "Fire: the joining state of %s has %d burning cells but %d times; the cells burn from the start",
                   *levelName, record.m_burningCellIndices.Num(), record.m_burningCellDeltaTimes.Num());
        }
        for (int32 i = 0; i < record.m_burningCellIndices.Num(); ++i)
        {
            const int32 cellIndex = record.m_burningCellIndices[i];
            if (!grid->IsValidCellIndex(cellIndex))
            {
                UE_LOG(LogQFire, Warning, "Fire: ignored burning cell %d of %s; the level's grid has %d cells", cellIndex, *levelName,
                       grid->m_cells.Num());
                continue;
            }
            if (grid->IsBurning(cellIndex)) continue;
            // If the arrays differ in length, a cell without a time of its own starts from zero
            // and so burns a little longer here than on the server.
            float elapsed = record.m_burningCellDeltaTimes.IsValidIndex(i) ? record.m_burningCellDeltaTimes[i] : 0.0f;
            // A NaN, infinite or negative time would spoil the clock, which could then outlast the
            // fire by any amount, so such a value counts as no time elapsed.
            if (!FMath::IsFinite(elapsed) || elapsed < 0.0f) elapsed = 0.0f;
            IgniteCell(*grid, cellIndex, ClientReach, nullptr, elapsed);
        }
    }
}

// Asks the server for the fire state of newly gained levels, at most MaxRequestedLevels per tick.
// With 300 levels waiting, 256 are asked for now and 44 on the next tick.
void UQFireManager::RequestPendingInitialState()
{
    if (m_levelsAwaitingInitialState.IsEmpty()) return;
    AQPlayerController* controller = AQPlayerController::GetFirstLocalPlayerController(GetWorld());
    // Early on there may be no local player controller to carry the request. The list is kept
    // then, and the next tick tries again.
    if (!controller) return;
    TArray<ULevel*> levels;
    for (ULevel* level : m_levelsAwaitingInitialState)
    {
        if (levels.Num() >= MaxRequestedLevels) break;
        levels.Add(level);
    }
    // The levels were taken from the front in order, so removing that many from the front removes
    // just those requested. They are not asked for again unless UpdateLevels builds a new grid for
    // them.
    m_levelsAwaitingInitialState.RemoveAt(0, levels.Num());
    controller->RequestInitialFireState(levels);
}
