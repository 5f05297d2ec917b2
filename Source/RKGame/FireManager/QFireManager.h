// UQFireManager: ground fire. One component of the game state runs a fire simulation on the
// hexagonal grid of every loaded level (FQFireLevelGrid): fire damage from scripts lowers the hit
// points of the cells around a point, a cell below zero ignites, burns for a fixed time and keeps
// damaging its intact neighbours within its remaining reach, so fire creeps outward while the reach
// shrinks. Burnt cells regrow after the recreation time. Pawns standing in a burning cell get their
// burning event, other damageable actors there take fire damage.
//
// The server owns the simulation. Clients mirror it: ignitions and regrowth come in batches through
// MulticastFireCellsStartedBurning, and a client that joins (or loads a level) while fire burns asks
// for the level's whole state through its player controller (RequestInitialFireState). Clients age
// their burning cells by themselves.
//
// Grids are built from each level's burnable ground (ULevel::BurnableGroundInstances, the map file's
// "burnableGround") whenever the world's level list changes.
#pragma once

#include "Engine/ActorComponent.h"
#include "FireManager/QFireCellRepData.h"
#include "FireManager/QFireLevelGrid.h"
#include "CoreTypes/QDamageType.h"
#include "Net/RemoteCall.h"
#include "Physics/OverlapResult.h"

class AQGameReplicationInfo;
class AQPawn;
class UCurveFloat;
class UQDecalManager;

DECLARE_LOG_CATEGORY_EXTERN(LogQFire, Display, All);
DECLARE_LOG_CATEGORY_EXTERN(FireManager, Log, All);

// One tick's damage to a cell (scratch).
struct FQFireCellDamage
{
    float m_damage = 0.0f;
    float m_reachLeft = 0.0f;
    FQFireLevelGrid* m_grid = nullptr;
    TWeakObjectPtr<AQPawn> m_instigator;
    int32 m_cellIndex = -1;
};

// One tick's fire damage to an actor standing in a burning cell (scratch).
struct FQFireActorDamageParams
{
    AActor* m_actor = nullptr;
    AActor* m_damageCauser = nullptr;  // the pawn that started the fire, or none
    int32 m_cellIndex = -1;
    float m_damagePerSecondScale = 0.0f;
};

class UQFireManager : public UActorComponent
{
    DECLARE_CLASS(UQFireManager, UActorComponent)

public:
    explicit UQFireManager(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    void BeginDestroy() override;
    void AddReferencedObjects(FReferenceCollector& collector) override;

    // ---- script entries --------------------------------------------------------------------
    // Server, system on, with grids: lowers the hit points of the intact cells within explosionRadius
    // of worldPos by damage; a cell below 0 ignites with the reach m_spreadingRadiusLimit.
    void DoFireDamageAtPosition(const FVector& worldPos, float damage, float explosionRadius, APawn* instigator);
    // System on, with grids, on any machine: lowers hit points without igniting; a cell cut below 0
    // never burns and never regrows.
    void DoCuttingDamageAtPosition(const FVector& worldPos, float damage, float radius);
    void SetWindVector(const FVector& windVector);
    FVector GetWindVector() const { return m_windStrength; }
    UQDecalManager* GetDecalManager() const { return m_decalManager; }

    // ---- engine ----------------------------------------------------------------------------
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;

    // ---- replication -----------------------------------------------------------------------
    DECLARE_MULTICAST_RPC(MulticastFireCellsStartedBurning, Reliable, FQS_FireCellInstigationRepDataContainer, data)
    // Server: the state of the grids of the given levels (levels without a grid and nulls are left out).
    void BuildInitialFireState(const TArray<ULevel*>& levels, FQS_FireCellInitialRepDataContainer& outData) const;
    // Client: takes a level's state from the server. Indices outside the cell list are logged and ignored;
    // cells that burn already keep their record.
    void ApplyInitialFireState(const FQS_FireCellInitialRepDataContainer& data);
    // Client: the levels whose state is still to be asked for (grids made since the last request).
    const TArray<ULevel*>& GetLevelsAwaitingInitialState() const { return m_levelsAwaitingInitialState; }

    // ---- grids -----------------------------------------------------------------------------
    // Brings the grids in line with the world's levels: grids of levels that left go (with their
    // state, nothing sent), new levels get a grid built from their burnable ground.
    void UpdateLevels();
    const TArray<FQFireLevelGrid*>& GetLevelGrids() const { return m_levelGrids; }
    FQFireLevelGrid* FindGrid(const ULevel* level) const;
    float GetRecreationTime() const { return m_recreationTime; }
    float GetDotUpdatePeriod() const { return m_dotUpdatePeriod; }
    static bool IsSystemEnabled();

    // ---- simulation steps (public for tests and benchmarks) --------------------------------
    void TickLevelGrid(UWorld* world, FQFireLevelGrid& grid, float deltaSeconds);
    void IgniteCell(FQFireLevelGrid& grid, int32 cellIndex, float reach, AQPawn* instigator, float elapsedSeconds);
    void RestoreCell(FQFireLevelGrid& grid, int32 cellIndex);
    // The cells within radius of position (or whose centre lies within 128 of it), in key order.
    void GatherCellsInRadius(const FQFireLevelGrid& grid, const FVector& position, float radius, TArray<uint16>& outCells) const;
    static FVector GetCellLocation(const FQFireLevelGrid& grid, const FQFireGridCell& cell);
    static FQFireCellKey GetCellKey(const FVector& position);

    // ---- configuration (game config, section of the class) ---------------------------------
    float m_hitPoints = 0.0f;                  // hit points a restored or new cell has
    float m_damagePerSecond = 0.0f;            // taken by each intact neighbour within reach
    float m_burningLifetime = 0.0f;            // seconds a cell burns
    float m_burningVfxTime = 0.0f;             // seconds of the burning effect; the burning time handed to pawns
    float m_spreadingRadiusLimit = 0.0f;       // reach of a cell ignited by DoFireDamageAtPosition
    float m_instigationNetSendInterval = 0.0f; // seconds between replication sends
    float m_pawnDamagePerSecond = 0.0f;        // handed to pawns standing in fire; also the actors' damage per second
    float m_damageTransferThreshold = 0.0f;    // not read by the simulation
    float m_windStrengthReference = 0.0f;      // not read by the simulation
    float m_soundDensityRadius = 0.0f;         // presentation
    TSubclassOf<UQDamageType> m_damageType;    // fire damage to actors that are not pawns
    UCurveFloat* m_burningCurve = nullptr;     // presentation
    UCurveFloat* m_burnedCurve = nullptr;      // presentation
    UObject* m_decalMaterial = nullptr;        // presentation
    UObject* m_FX_BurningLeavesFalling = nullptr;  // presentation
    AQGameReplicationInfo* m_owningGRI = nullptr;  // the game state that owns the manager, from registration

    // Restores the process-wide registration of the console variables' defaults (for tests).
    static void ResetConsoleVariablesForTests();

protected:
    void OnRegister() override;
    void OnUnregister() override;
    void SendFireCellReplication(float deltaSeconds);
    // True when some neighbour within the cell's reach is still intact (it was given damage).
    bool CollectNeighbourDamage(FQFireLevelGrid& grid, const FQFireBurningCell& burning, const FQFireBurningCellDetail& detail, float damage,
                                TArray<FQFireCellDamage>& records);
    void AddSpreadingCell(FQFireLevelGrid& grid, int32 cellIndex);
    // A regrown cell: the burning cells around it may spread into it again.
    void ResumeSpreadingAround(FQFireLevelGrid& grid, int32 cellIndex);
    void CollectBorderDamage(UWorld* world, FQFireLevelGrid& grid, const FQFireBurningCell& burning, const FQFireBurningCellDetail& detail,
                             float damage, TArray<FQFireCellDamage>& records);
    // Fills the list with the damageable actors standing in the grid's burning cells, found by one
    // physics query for the bodies whose bounds meet the box around the burning cells, so the cost
    // follows the fire, not the number of actors in the world.
    void CollectActorDamage(UWorld* world, FQFireLevelGrid& grid, TArray<FQFireActorDamageParams>& records);
    // Adds the actor's record when it can burn and stands in one of the grid's burning cells.
    void CollectActorInFire(FQFireLevelGrid& grid, AActor* actor, TArray<FQFireActorDamageParams>& records) const;
    // The box around the grid's burning cells in which an actor may stand in their fire; invalid when
    // nothing burns.
    FBox GetBurningStandingBox(const FQFireLevelGrid& grid) const;
    // The same made from every burning cell, and the room one cell's standing takes.
    static FBox MakeBurningStandingBox(const FQFireLevelGrid& grid);
    static FBox GetStandingRoom(const FQFireLevelGrid& grid, const FVector& centre, int32 cellIndex);
    void ApplyActorDamage(FQFireLevelGrid& grid, float deltaSeconds, TArray<FQFireActorDamageParams>& records);
    void ApplyCellDamage(FQFireLevelGrid& grid, TArray<FQFireCellDamage>& records);
    void FindNeighbours(FQFireLevelGrid& grid, FQFireBurningCell& burning);
    void UpdateRecreation(FQFireLevelGrid& grid, float recreationTime);
    // The burning cell of the grid the actor stands in, -1 when none.
    int32 FindBurningCellOf(const FQFireLevelGrid& grid, const AActor* actor) const;
    void RemoveBurningRecord(FQFireLevelGrid& grid, int32 slot);
    // Takes out the records whose clocks ran out, in the order a walk over every slot would, each cell
    // remembered as burnt at now; their clocks are kept for reuse.
    void RemoveBurntOutRecords(FQFireLevelGrid& grid, float now);
    void DestroyGrid(FQFireLevelGrid* grid);
    void OnLevelsChanged();
    // Client: asks the server for the state of new grids once a local player controller of ours exists.
    void RequestPendingInitialState();
    bool IsServerWorld() const;

    UQDecalManager* m_decalManager = nullptr;  // created at registration
    FVector m_windStrength = FVector::ZeroVector;
    TArray<FQFireLevelGrid*> m_levelGrids;  // one per loaded level, in the order levels were added; owned
    float m_recreationTime = 0.0f;          // Fire_RecreationTime when the manager was made
    float m_nextRecreationCheckTime = 0.0f;
    float m_instigationSendTimer = 0.0f;
    float m_dotUpdatePeriod = 0.333f;
    FDelegateHandle m_levelsChangedHandle;
    TWeakObjectPtr<UWorld> m_boundWorld;
    TArray<ULevel*> m_levelsAwaitingInitialState;  // client
    bool m_isTicking = false;
    bool m_levelsChangedDuringTick = false;
    // scratch, kept between ticks so a tick allocates nothing once warmed up
    TArray<FQFireCellDamage> m_cellDamageScratch;
    TArray<FQFireActorDamageParams> m_actorDamageScratch;
    TArray<FOverlapResult> m_overlapScratch;
    TArray<int32> m_burntOutSlotScratch;
};
