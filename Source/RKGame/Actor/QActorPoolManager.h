// UQActorPoolManager: per actor class, a pool of ready-made actors that gameplay takes and gives back
// instead of spawning and destroying them (body parts, ragdolls, decals, effects, pickups, AI pawns).
// One per world, a component of the game state (AQGameReplicationInfo::m_actorPoolManager).
//
// Pools come from the pool setups the map's world settings name (loaded asynchronously once the
// component initialises) and from requests for classes without a pool (dynamic pools). The tick fills
// them at up to PoolFillRatePerSecond actors per second of game time. A released actor is pending
// return until the next garbage collection: the collector clears every reference other objects hold to
// it (RF_PoolPendingReturn; the manager and its owner keep theirs through RF_PoolKeeper), then the
// manager's post-collection hook frees it for the next request.
//
// Which replicated pooled actors are in use reaches clients through m_freeReplicatedActors, keyed by a
// pool replication index each such actor carries; clients switch their replicas on and off.
//
// "-QPoolMode=NoPooling" (any letter case) spawns for every request and destroys on every release;
// "-QPoolMode=NoActors" hands out nothing. Game thread only.
#pragma once

#include "Actor/QActorPoolDefinition.h"
#include "Actor/QReplicatedPooledActorArray.h"
#include "Core/Stats/Stats.h"
#include "CoreUObject/CoreUObject.h"
#include "Engine/ActorComponent.h"

class FAutomationTestBase;
class UQActorPoolSetup;

DECLARE_LOG_CATEGORY_EXTERN(LogQActorPool, Display, All);
DECLARE_STATS_GROUP("QActorPool", STATGROUP_QActorPool, STATCAT_Advanced);

enum class EQPoolingMode : uint8
{
    Default = 0,    // pools are used
    NoPooling = 1,  // every request spawns, every release destroys
    NoActors = 2,   // requests yield nothing, releases destroy
    EQPoolingMode_MAX,
};
DECLARE_ENUM(EQPoolingMode)

class UQActorPoolManager : public UActorComponent
{
    DECLARE_CLASS(UQActorPoolManager, UActorComponent)

public:
    // Switched-off pooled actors are parked here, high above the world origin.
    static const FVector HidingLocation;
    static constexpr float PoolFillRatePerSecond = 250.0f;

    explicit UQActorPoolManager(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- finding the manager ---------------------------------------------------------------
    // The manager of the object's world: its game state's, when that is the game's; else null.
    // A null object is a programming error (fatal).
    static UQActorPoolManager* GetInstance(const UObject* worldContextObject);

    // ---- taking and releasing --------------------------------------------------------------
    // An actor of exactly actorClass placed at the transform, or null. returnedOnly: never take an
    // actor still pending return. A class without a pool gets a dynamic one; a pool with no free actor
    // grows by one.
    AActor* GetActor(UClass* actorClass, const FTransform& transform, bool returnedOnly);
    // Script entries: through GetInstance; null / false when the world has no manager.
    static AActor* GetPooledActor(const UObject* worldContextObject, UClass* actorClass, const FTransform& spawnTransform);
    static bool ReleasePooledActor(const UObject* worldContextObject, AActor* actor);
    // Server only (fatal on a client). True when the actor went back to a slot of its pool (in the
    // NoPooling and NoActors modes: when it was destroyed). An actor of a pooled class that no slot
    // holds is refused and left as it is.
    bool ReleaseActor(AActor* actor);

    // ---- pools -----------------------------------------------------------------------------
    // Creates a dynamic pool for the class, or raises the size of its pool; never lowers it. Classes
    // without the pooled-actor interface get no pool (an error). The tick spawns the actors later.
    void SetDynamicPoolSize(UClass* actorClass, int32 size);
    // One-time check of the pools and set-up of the marks and the collection hook.
    virtual void GeneratePooledActors();

    // ---- switching pooled actors -----------------------------------------------------------
    // Hidden, without collision, parked at the hiding location, without tick, components deactivated
    // and physics off; or the reverse (components only when m_shouldActivateWhenSpawnFromPool).
    static void SetPooledActorEnabled(AActor* actor, bool enabled);
    // Switches the actor on unless its interface declines (ShouldEnableWhenTakenFromPool).
    static void TrySetActorEnabledToTrueOnUse(AActor* pooledActor);

    // ---- replication --------------------------------------------------------------
    // Client: an actor's pool replication index became known. The first registration of an index wins;
    // the item's current state, when there is one, is applied at once.
    void RegisterReplicatedActor(int32 index, AActor* actor);
    // Item callbacks of m_freeReplicatedActors (bRemoved: before the item goes).
    void OnReplicatedItemChanged(const FQReplicatedPooledActor& item, bool bRemoved);
    // Position of the first item with the index, -1 when none.
    int32 FindReplicatedItem(int32 index) const;

    // ---- diagnostics -----------------------------------------------------------------------
    // "N ACTOR POOLS", a line per pool and the totals, in LogQActorPool at Display.
    void DumpActorPoolStatus() const;
    // Takes every pool's size in actors (advancing the world's game time by 0.01 s per request), then
    // releases them; failures become the test's errors. Returns true.
    bool RunSelfTest(FAutomationTestBase* test);

    // ---- state -----------------------------------------------------------------------------
    EQPoolingMode GetPoolingMode() const { return m_poolingMode; }
    const TArray<FQActorPoolDefinition>& GetActorPools() const { return m_actorPools; }
    // Slots handed out and slots free over all pools, kept as the pools change (the frame's stats).
    int32 GetSlotsInUse() const { return m_slotsInUse; }
    int32 GetFreeSlots() const { return m_slotCount - m_slotsInUse; }
    // The first pool whose class is exactly actorClass, null when none.
    FQActorPoolDefinition* GetActorPool(UClass* actorClass);
    bool ArePoolsGenerated() const { return m_poolsGenerated; }
    bool DoPoolsNeedFilling() const { return m_poolsNeedFilling; }
    float GetFillTimeCarry() const { return m_fillTimeCarry; }
    const FQReplicatedPooledActorArray& GetReplicatedActors() const { return m_freeReplicatedActors; }
    // The next pool replication index handed out, process-wide and never reset.
    static uint32 GetNextPoolReplicationIndex() { return s_nextPoolReplicationIndex; }

    // ---- engine hooks ----------------------------------------------------------------------
    void BeginDestroy() override;
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;
    void InitializeComponent() override;
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;

protected:
    void OnRegister() override;
    void OnUnregister() override;
    // Bound to each pooled actor's OnDestroyed: gameplay must never destroy a pooled actor.
    void OnPooledActorDestroyed(AActor* destroyedActor);
    // Completion of the pool-setup load: merges the setups' definitions in order.
    void OnPoolSetupsLoaded(bool bSuccess, const TArray<FStringAssetReference>& assets, const TArray<UObject*>& objects);

    TArray<FQActorPoolDefinition> m_actorPools;
    FQReplicatedPooledActorArray m_freeReplicatedActors;
    // Index to actor on clients (and for actors that register under their own index); not owning.
    TMap<int32, TWeakObjectPtr<AActor>> m_replicatedActorsByIndex;
    bool m_poolsNeedFilling = true;
    bool m_poolsGenerated = false;
    float m_fillTimeCarry = 0.0f;
    EQPoolingMode m_poolingMode = EQPoolingMode::Default;

private:
    // Bound to each pooled actor's OnFellOutOfWorld: the actor is released instead of destroyed.
    void OnActorFellOutOfWorld(AActor* actor);
    void OnRep_PoolingMode();

    static EQPoolingMode ReadPoolingModeFromCommandLine();
    // Validates one pool's class and side; size 0 when it may not be filled here.
    void InitializePool(FQActorPoolDefinition& pool) const;
    // Sets the keeper marks and binds the collection hook, once.
    void EnsurePoolKeeping();
    // Spawns one actor into the pool (at the transform, or parked when none); null on failure.
    AActor* SpawnActorForPool(int32 poolIndex, const FTransform* transform);
    FQPooledActorMetadata* GetFreeActor(FQActorPoolDefinition& pool, bool returnedOnly);
    // Spawns towards each pool's size within the budget; false when the budget ran out first.
    bool FillPools(int32 budget);
    // After every garbage collection: pending-return actors are free again.
    void ReturnPendingActors();
    void AddReplicatedItem(uint32 index);
    void SetReplicatedItemActive(int32 position, bool active);
    // Whether the actor's in-use state travels in the replicated list (remote role, owner authority,
    // the interface; for taking also its IsPoolStateReplicated).
    bool ShouldReplicatePoolState(AActor* actor, bool bCheckIsReplicated) const;
    void ApplyReplicatedState(AActor* actor, bool active) const;
    bool IsServerSide() const;

    // What makes taking and releasing constant time: per pool (by index), its free slots (the returned
    // ones, the ones spawned since, in spawn order, and the ones released since the last collection)
    // and the slot of each of its actors. Entries are checked when used, so one that went stale is
    // skipped, never handed out; each collection lays the free lists out again from the slots.
    struct FPoolSlotLists
    {
        TArray<int32> m_returned;  // a stack, the lowest slot on top
        TArray<int32> m_fresh;     // taken from m_freshHead on
        int32 m_freshHead = 0;
        TArray<int32> m_pending;
        TMap<const AActor*, int32> m_slotByActor;
    };
    FPoolSlotLists& GetSlotLists(int32 poolIndex);
    // Every pool's free lists and the slot counts again from its slots (lowest slot taken first).
    void RebuildFreeSlotLists();
    int32 FindSlot(int32 poolIndex, const AActor* actor);

    TArray<FPoolSlotLists> m_slotLists;
    TMap<const UClass*, int32> m_poolIndexByClass;
    mutable TMap<uint32, int32> m_replicatedItemPositions;  // pool replication index to item position
    int32 m_postGarbageCollectHandle = 0;
    // Pools whose class failed to spawn: the tick no longer fills them (requests still try).
    TSet<int32> m_unfillablePools;
    int32 m_slotCount = 0;
    int32 m_slotsInUse = 0;

    static uint32 s_nextPoolReplicationIndex;
};
