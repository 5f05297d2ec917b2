// UQLootManager: the server's registry of loot, one per map on the game state. It registers the placed
// loot positions of every level that enters the world, adds, expires and removes dynamic loot (kept
// for every client in the game state's m_dynamicLoot), keeps the definition each player got at each
// position, resets and clears positions and tells the players' clients what to forget, and switches
// availability and physics. On clients it registers nothing and serves only the lookups that read
// levels and the replicated dynamic loot.
//
// Positions are named by level and id (FQLootRequestInfo); dynamic loot stands under the null level.
// Lookups are answered from a grid per level (FQLootPositionGrid), so a query costs the loot near it,
// not the loot of the map.
#pragma once

#include "Core/Containers/Map.h"
#include "Core/Containers/Set.h"
#include "Core/Platform/CriticalSection.h"

#include <atomic>
#include "CoreUObject/SoftObjectPtr.h"
#include "Engine/ActorComponent.h"
#include "Engine/TimerManager.h"
#include "Loot/QInterface_ManagedLoot.h"
#include "Loot/QLootDefinition.h"
#include "Loot/QLootEvaluationParams.h"
#include "Loot/QLootItemInfo.h"
#include "Loot/QLootPositionGrid.h"
#include "Loot/QLootPositionInfo.h"
#include "Loot/QLootRequestInfo.h"
#include "Loot/QLootResponseInfo.h"

class AActor;
class FWorkerPool;
class AQGameReplicationInfo;
class AQPlayerController;
class UEnum;
class UQLootDirectorComponent;
class ULevel;
class UQDataTable;
struct FBox;
struct FQDynamicLootPosition;
struct FQDynamicLootPositionItem;
struct FQManagedLootPosition;

class UQLootSpawnerEvaluator;
DECLARE_DELEGATE_OneParam(FQLootSpawnerEvaluatedDelegate, const TArray<FQLootDefinition>&);

// One player request while it is being answered.
struct QLootPlayerRequest
{
    TWeakObjectPtr<AQPlayerController> m_player;
    FQLootRequestInfo m_request;
    float m_requestTime = 0.0f;  // world seconds when it arrived
};

class UQLootManager : public UActorComponent, public IQLootQueryInterface
{
    DECLARE_CLASS(UQLootManager, UActorComponent)

public:
    explicit UQLootManager(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The loot manager of the object's world's game state; null without one (or without an object).
    static UQLootManager* GetInstance(const UObject* worldContextObject);

    // ---- engine ----------------------------------------------------------------------------
    // Server: registers the world's levels and follows its level list.
    void InitializeComponent() override;
    void OnUnregister() override;
    // Flushes finished evaluations; on the server expires dynamic loot (at most 1/30 s a tick), sends
    // the queued definitions and one ClientResetLootPositions per player with what he must forget.
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;
    void AddReferencedObjects(FReferenceCollector& collector) override;

    // ---- registry (server) -----------------------------------------------------------------
    // Registers the levels of the world's list that have no list yet; levels that left keep theirs.
    void HandleLevelsChanged();
    // One record per placed position of the level (replacing the level's list), indexed per owning
    // actor; a position without one is registered with a warning.
    void InitialiseStaticLootPositions(ULevel* level);
    // Resets one position: its players forget it on the next tick, new definitions may be made.
    // Dynamic loot's record goes as well.
    void RemoveManagedLoot(ULevel* level, int32 positionID);
    // Resets every position the placed actor owns and drops their physics overrides.
    void ResetStaticLootPosition(AActor* owningActor);
    // Server: empties the position for everybody (new requesters get the empty definition until a
    // reset). True when the position is known.
    bool ClearLoot(const FQLootRequestInfo& position);
    // The player [opt: gone] took the loot of the position.
    void ClearLootDefinition(AQPlayerController* player, ULevel* level, int32 positionID);
    // Availability of the player's definition (null player: the position's and every player's); each
    // player whose definition changes is told at once.
    void SetLootAvailability(ULevel* level, int32 positionID, bool available, AQPlayerController* player);
    // Server: the position's loot falls freely with the velocities, or stays put. True when changed.
    bool PhysicaliseLoot(const FQLootRequestInfo& position, bool physicalise, const FVector& initialVelocity, const FVector& initialAngularVelocity);
    // Forgets every definition of a leaving player.
    void Logout(AQPlayerController* player);

    // ---- dynamic loot (server) -------------------------------------------------------------
    // Publishes the loot in the game state's m_dynamicLoot for every client; with an empty
    // m_onlyForPlayers the players within m_dynamicLootSpawnRange get definitions for it. Its dynamic
    // loot id, or -1 when nothing was added (off the server, no game state).
    int32 AddDynamicLoot(const FQDynamicLootPosition& position);
    // The same with a preset definition for its players (-1 also for a definition naming a class that
    // is gone).
    int32 AddDynamicLoot(const FQDynamicLootPosition& position, const FQLootDefinition& definition);
    // Removes the dynamic loot everywhere; an unknown id removes only a preset stored under it.
    void RemoveDynamicLoot(int32 dynamicLootID);
    // The expiry pass: counts every living loot's lifetime down by deltaTime and removes the expired.
    void RemoveDynamicLoot(float deltaTime);

    // ---- lookups ---------------------------------------------------------------------------
    // The server's record of a position, or null (always null on clients). Valid until positions change.
    FQLootPositionInfo* GetLootInfo(ULevel* level, int32 positionID);
    const FQLootPositionInfo* GetLootInfo(ULevel* level, int32 positionID) const;
    // A placed position of the level, or (no level) the dynamic loot's position; null for an id the
    // level or the replicated list does not hold.
    const FQManagedLootPosition* GetManagedLootPosition(const ULevel* level, int32 positionID) const;
    // The ids of the positions the placed actor owns, in the level's order; empty for an actor of no
    // registered level (and logged for one without a level).
    const TArray<int32>& GetAllStaticLootPositions(const AActor* owningActor) const;
    // Appends the positions strictly inside the box: placed ones first (level, then id order), then
    // dynamic loot in the replicated order. Answers on clients too.
    void GatherLootInBox(const FBox& box, TArray<FQLootRequestInfo>& r_positions) const;
    // IQLootQueryInterface: the positions where the player holds an available definition of an
    // inventory item with a loot actor, within the squared radius (inclusive).
    void GetAllItemsInRadius(TArray<FQLootItemInfo>& r_items, AQPlayerController* player, const FVector& centre, float squaredRadius) const override;
    // The replicated entry of a dynamic loot id, or null.
    const FQDynamicLootPositionItem* FindDynamicLoot(int32 dynamicLootID) const;
    // The preset definition of a dynamic loot, or null.
    const FQLootDefinition* FindPresetLootDefinition(int32 dynamicLootID) const { return m_dynamicPresetLootDefinitions.Find(dynamicLootID); }

    // ---- evaluation ------------------------------------------------------------------------
    // Evaluates the table (loaded first when needed) with the parameters; the callback gets the
    // definition on the game thread at the next tick. An item-randomizer table fills the definition's
    // item; other tables leave it default, with an error. A table that names nothing or does not load
    // drops the request (the callback is never called); false when it was dropped at once.
    bool EvaluateLootDatatableAsync(const TAssetPtr<UQDataTable>& table, QLootEvaluationParams params, FQLootDefinitionCreatedDelegate callback);
    // Evaluates a table of loot spawner rows (loaded first when needed); the callback gets every
    // definition of the run on the game thread. A table of other rows, an empty reference or a failed
    // load drops the request with an error (the callback is never called).
    void EvaluateLootTableAsync(const TAssetPtr<UQDataTable>& table, QLootEvaluationParams params, FQLootSpawnerEvaluatedDelegate callback);
    int32 GetNumPendingSpawnerEvaluations() const { return m_pendingLootSpawnerResponses.Num(); }
    // Calls the callbacks of the finished evaluations, in the order they finished (outside the lock).
    void FlushResponses();
    // Server: sends every player his queued definitions, in calls of at most MaxDefinitionsPerCall
    // entries, then empties the queue.
    void TickQueuedResponses();
    // ---- player requests (server) ----------------------------------------------------------
    // Answers each position for the player: known definitions at once, new ones when made; the
    // answers go out with the next tick's TickQueuedResponses.
    void GetOrCreateLootDefinitions(AQPlayerController* player, const TArray<FQLootRequestInfo>& requests);
    // Answers one position through the callback (empty for unknown, cleared or foreign positions).
    void GetStaticLootDefinition(const QLootPlayerRequest& request, FQLootDefinitionCreatedDelegate callback);
    // A definition from a dynamic loot source: a class at once, a loot table through its evaluation,
    // a source that is not loaded after its load.
    void GenerateDynamicLootFromAsset(const FStringAssetReference& asset, UQLootDirectorComponent* director, int32 rarity, const FVector& location,
                                      FQLootDefinitionCreatedDelegate callback);
    // Stores a new definition for the player (the first one wins) and passes it on; one made for a
    // position that was reset after the request is dropped.
    void OnLootCreatedForRequest(const FQLootDefinition& definition, const QLootPlayerRequest& request, const FQLootDefinitionCreatedDelegate& callback);
    void QueueLootDefinitionResponse(const FQLootDefinition& definition, const QLootPlayerRequest& request);

    // Switches loot logging for the player: his evaluations then carry an evaluation log.
    void SetLootLogging(AQPlayerController* player, bool enabled);
    // The pool that runs the evaluations [opt: the process-wide pool]; it must outlive the manager's tasks.
    void SetEvaluationPool(FWorkerPool* pool) { m_evaluationPool = pool; }
    // Finished evaluations not yet flushed, and evaluations dispatched but not finished.
    int32 GetNumPendingDefinitions() const;
    int32 GetNumRunningEvaluations() const;
    // Blocks until no evaluation runs (or the time is up); for tests, benchmarks and map ends. True
    // when none runs.
    bool WaitForRunningEvaluations(double timeoutSeconds) const;

    static constexpr int32 MaxDefinitionsPerCall = 64;

    // config: players within this distance (world units) of newly added dynamic loot get definitions for it
    float m_dynamicLootSpawnRange = 4096.0f;

    // The loot theme enumeration (EQLootThemeTag), looked up once per process.
    static UEnum* s_lootEnum;

private:
    AQGameReplicationInfo* GetOwningGRI() const;
    bool IsServer() const;
    // One player's definition changes availability; he is told when it changes.
    void SetDefinitionAvailability(FQLootDefinition& definition, AQPlayerController& player, bool available, ULevel* level, int32 positionID);
    // Queues the position to be forgotten by the player's client on the next tick.
    void QueueLootToClear(AQPlayerController* player, ULevel* level, int32 positionID);
    // The grid of the level's placed positions, rebuilt when the level's list changed.
    const FQLootPositionGrid& GetLevelGrid(const ULevel& level) const;

    struct QPendingDefinitionResponse
    {
        FQLootDefinitionCreatedDelegate m_callback;
        FQLootDefinition m_definition;
    };
    // Where tasks put their results: shared by reference count, so a task that finishes after the
    // map ended writes into the queue, not into a destroyed manager.
    struct QResponseQueue
    {
        FCriticalSection m_responseLock;
        TArray<QPendingDefinitionResponse> m_pendingAsyncDefinitions;
        std::atomic<bool> m_closed{false};
        std::atomic<int32> m_running{0};
    };
    // Dispatch of a loaded table to a worker: the snapshot of what it reads (the director's answers
    // among it), its own random stream, its table kept loaded until it ends.
    void DispatchEvaluation(UQDataTable* table, QLootEvaluationParams params, FQLootDefinitionCreatedDelegate callback);
    // Parameters every request gets once its table is loaded: the log of a logging player, the manager as context.
    void PrepareParams(UQDataTable* table, QLootEvaluationParams& params, bool copyLog);
    void OnSpawnerEvaluatorFinished(UQLootSpawnerEvaluator* evaluator, const FQLootSpawnerEvaluatedDelegate& callback);
    static void RunEvaluation(UQDataTable* table, QLootEvaluationParams& params, FQLootDefinition& definition);
    struct FQLevelGrid
    {
        TWeakObjectPtr<const ULevel> m_level;
        int32 m_numPositions = -1;
        FQLootPositionGrid m_grid;
    };

    TSet<AQPlayerController*> m_lootLoggingPlayers;  // players who switched loot logging on
    TMap<ULevel*, FQLootPositionList> m_allLootPositions;  // per registered level; the null key: dynamic loot
    float m_dynamicLootSpawnRangeSq = 0.0f;  // set on the server in InitializeComponent
    int32 m_nextDynamicLootID = 0;
    TMap<int32, FQLootDefinition> m_dynamicPresetLootDefinitions;
    TMap<TWeakObjectPtr<AQPlayerController>, TArray<FQLootResponseInfo>> m_pendingLootDefinitionResponses;
    TMap<TWeakObjectPtr<AQPlayerController>, TArray<FQLootRequestInfo>> m_pendingLootToClear;
    TSharedPtr<QResponseQueue> m_responses;
    TArray<UQLootSpawnerEvaluator*> m_pendingLootSpawnerResponses;  // kept alive until they report
    FWorkerPool* m_evaluationPool = nullptr;
    TArray<UObject*> m_referencedLootTables;  // every evaluated table stays loaded
    FTimerHandle m_flushTimer;
    FDelegateHandle m_levelsChangedHandle;
    mutable TMap<const ULevel*, FQLevelGrid> m_levelGrids;
};
