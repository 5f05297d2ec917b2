// UQPlayerLootManagerComponent: the per-player half of the loot system, one on every game player
// controller (m_playerLootManagerComp). On the controlling player's machine it watches the pawn, keeps
// the loot positions near it (placed ones through a vicinity list rebuilt only after the pawn moved far,
// dynamic loot every pass), asks the server in one batched call per pass for the definitions of the
// positions that come within the request distance, keeps the answers, drops the positions that leave
// it and starts the simple loot containers nearby. On the server (and for a remote player's
// controller on a listen server) it does nothing but serve the player's server calls, each checked:
// who asks, for what, how far from his pawn by the server's positions, and how often.
#pragma once

#include "Core/Containers/Map.h"
#include "Core/Containers/Set.h"
#include "Engine/ActorComponent.h"
#include "Loot/QDynamicLootPosition.h"
#include "Loot/QLootDefinition.h"
#include "Loot/QLootRequestInfo.h"
#include "Loot/QLootResponseInfo.h"
#include "Net/RemoteCall.h"
#include "Utilities/QRefillingBudget.h"

class AQLootActor;
class AQPlayerController;
class ULevel;
class UQInventoryItem;
class UQLootManager;
class UQSimpleLootContainerComponent;
struct FQManagedLootPosition;

// The component's record of one position it manages for its player.
struct QManagedLootEntry
{
    ULevel* m_level = nullptr;  // null for dynamic loot
    FQLootDefinition m_definition;  // as received from the server
    FTransform m_transform = FTransform::Identity;  // the position's, copied when the entry is made
    AActor* m_spawnedActor = nullptr;  // the loot actor shown to this player; null when none
    int32 m_positionIndex : 30;  // index in the level's list, or the dynamic loot id
    uint32 m_requested : 1;
    uint32 m_received : 1;
    float m_requestTime = 0.0f;  // world seconds of the last request

    QManagedLootEntry() : m_positionIndex(0), m_requested(0), m_received(0) {}
};

struct QManagedLootList
{
    TMap<int32, QManagedLootEntry> m_lootPositions;  // by position index
};

struct QLootVicinityEntry
{
    const FQManagedLootPosition* m_position = nullptr;
    ULevel* m_level = nullptr;
    FVector m_location = FVector::ZeroVector;  // at the rebuild
    int32 m_positionIndex = 0;
};

// The interval of one pass: {period, accumulated seconds}. A pass runs at most once a tick; a long
// frame keeps only the remainder; a period that is no positive number runs it every tick.
struct QLootPassTimer
{
    float m_period = 0.0f;
    float m_accumulated = 0.0f;
    // Adds the time; true when a period is full.
    bool Advance(float deltaTime);
};

class UQPlayerLootManagerComponent : public UActorComponent
{
    DECLARE_CLASS(UQPlayerLootManagerComponent, UActorComponent)

public:
    explicit UQPlayerLootManagerComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- engine ----------------------------------------------------------------------------
    void InitializeComponent() override;
    // The three passes, each on its own interval while the controller has a pawn.
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;
    void OnUnregister() override;
    void AddReferencedObjects(FReferenceCollector& collector) override;

    // Starts the component for its player: only a local player on a machine that is no dedicated
    // server manages loot; anywhere else the component stops ticking and only serves its calls. Runs
    // when the controller has its player object, or at the first tick it is known to be local.
    void InitForOwningPlayer(AQPlayerController* playerController);

    // ---- passes (the player's machine) -----------------------------------------------------
    void ProcessStaticLoot();
    void ProcessDynamicLoot();
    void ProcessSimpleContainers();
    // Rebuilds the list of placed positions within twice the request distance; releases the ones
    // that left the request distance first.
    void RefreshLootVicinity(const FVector& pawnLocation, TArray<FQLootRequestInfo>& r_requests);
    // The static pass over the vicinity list, after its rebuild when the pawn moved far.
    void EvaluateLootVicinity(const FVector& pawnLocation, TArray<FQLootRequestInfo>& r_requests);
    // One position against the pawn: dropped beyond the request distance, made and asked for within it.
    // Its entry afterwards, null when it was dropped or never made.
    const QManagedLootEntry* EvaluateLootPosition(ULevel* level, int32 positionIndex, const FQManagedLootPosition* position,
                                                  const FVector& pawnLocation, TArray<FQLootRequestInfo>& r_requests);
    void HandleLevelsChanged();
    void HandleSimpleContainerRegistered(UQSimpleLootContainerComponent* container);
    void HandleSimpleContainerUnregistered(UQSimpleLootContainerComponent* container);

    QManagedLootEntry* FindManagedEntry(const ULevel* level, int32 positionIndex);
    QManagedLootEntry* AddManagedEntry(ULevel* level, int32 positionIndex);
    int32 GetNumManagedLootPositions() const;
    const TArray<QLootVicinityEntry>& GetLootVicinity() const { return m_lootVicinity; }
    const TSet<UQSimpleLootContainerComponent*>& GetSimpleContainers() const { return m_simpleContainers; }
    // Every loot actor spawned for the player.
    void GetAllLootActors(TArray<AActor*>& actors) const;

    // Where a position lies: its owning actor's root, else its transform.
    static FVector GetPositionLocation(const FQManagedLootPosition& position);
    // Where the loot actor of a position appears: the entry's transform, its yaw replaced by
    // randomYaw (whole degrees) when the position asks for it, moved by a loot actor class's spawn
    // offset and rotation in the position's frame (the offset scaled by it). The scale stays 1.
    static FTransform CalcLootSpawnTransform(const FQManagedLootPosition& position, const FTransform& entryTransform, UClass* actorClass, int32 randomYaw);

    // ---- loot actors (the player's machine) ------------------------------------------------
    // The pool manager's actor at the place, null without a manager or an actor.
    AActor* PopFromPoolOrCreate(UClass* actorClass, FVector location, FRotator rotation);
    // Back to the pool manager; without one the actor is left where it is.
    void PushToPoolOrDestroy(AActor* actor);
    // The physics of the position (the game state's override, else the position's) on its spawned actor.
    void UpdateLootProperties(ULevel* level, int32 positionIndex);
    // The player picked the loot actor up: its entry goes, the server clears his definition there.
    void SpawnedLootPickedUp(AQLootActor* lootActor);
    // The player salvaged his loot actor: its entry goes, the server salvages his definition there.
    // False when the actor is none of his.
    bool SalvageSpawnedLoot(AQLootActor* lootActor);

    // The display modes DisplayDebugLoot draws.
    static constexpr int32 DebugLootDisplayNormal = 5;
    static constexpr int32 DebugLootDisplayDetailed = 6;
    // Console: the evaluation log of every loot position the player looks at, m_verbose for 6 and
    // m_log for any other value; one not here yet is asked of the server and prints on arrival.
    void DisplayDebugLoot(uint8 verbosity);
    // How far the player's look reaches loot, and the radius of a loot point it meets.
    static constexpr float LootInViewDistance = 200.0f;
    static constexpr float LootInViewRadius = 50.0f;
    // The loot positions the player looks at: placed ones of every level, then dynamic loot (a null
    // level), each at its spawned actor or else its transform.
    void GatherLootInView(TArray<FQLootRequestInfo>& r_positions) const;
    // Whether the segment from start to end enters the sphere between its ends (entry time in [0, 1]).
    static bool SegmentEntersSphere(const FVector& start, const FVector& end, const FVector& center, float radius);
    // The log of the position for the verbosity printed to the console, or asked of the server.
    void ShowLootEvaluationLog(ULevel* level, int32 positionIndex, uint8 verbosity);
    // After a static pass while loot logging is on: the summaries of the looked-at positions on
    // screen, the ones not here yet asked of the server (verbosity 4), once a pass until they come.
    void DisplayLookedAtLogs();
    // A log text on this machine's console (its log).
    static void PrintLootLogToConsole(const FString& text);

    // ---- debug displays (the process-wide switches of QGameDebugFlags) ----------------------
    // What the last static pass did: vicinity entries evaluated, requests sent, and the evaluated
    // entries still waiting for their answer.
    struct QStaticPassCounts
    {
        int32 m_evaluated = 0;
        int32 m_requests = 0;
        int32 m_outstanding = 0;
    };
    const QStaticPassCounts& GetLastStaticPassCounts() const { return m_lastStaticPass; }
    // The loot-manager switch: the counters of the pass as an on-screen message for m_processDelay.
    // Without the game's replication info there is nothing to count overrides in: a log line instead.
    void DisplayStaticPassCounters();
    // The weapon-loot switch: the names of the weapons and recipes among the spawned loot actors.
    void DrawWeaponLootTexts();
    // The loot-manager switch: one position's state at its actor (or the position).
    void DrawLootPositionDebugString(const QManagedLootEntry& entry, const FVector& positionLocation, bool inSpawnRange) const;
    // Both switches: a container's state, and the weapons and recipes it holds once evaluated.
    void DrawSimpleContainerTexts(const UQSimpleLootContainerComponent& container, const FVector& ownerLocation) const;
    // A weapon or a crafting recipe: the loot the weapon-loot display names.
    static bool IsWeaponLootItem(const UQInventoryItem* item);

    // ---- evaluation logs ------------------------------------------------------------------
    // What a log text may unpack to on a player's machine (bytes).
    static constexpr int32 MaxEvaluationLogBytes = 1 << 20;
    // The wire form of a log text: its UTF-16LE code units with the terminating zero, as a zlib stream;
    // r_uncompressedSize is 2 x (characters + 1). An empty text is an empty payload of size 0. False
    // for a text beyond MaxEvaluationLogBytes.
    static bool EncodeEvaluationLog(const FString& text, TArray<uint8>& r_payload, int32& r_uncompressedSize);
    // The text of a payload (size 0: the empty text). False for a size that is odd, negative or beyond
    // MaxEvaluationLogBytes, checked before anything is allocated, or a stream that does not give it.
    static bool DecodeEvaluationLog(const TArray<uint8>& payload, int32 uncompressedSize, FString& r_text);

    // ---- settings ----
    float m_distanceToRequestLootDefinition = 2048.0f;
    float m_distanceToSpawnLoot = 1500.0f;
    float m_processDelay = 0.25f;         // s between static passes
    float m_dynamicProcessDelay = 0.05f;  // s between dynamic passes
    float m_simpleContainerProcessDelay = 0.5f;
    // An answer that has not come after this long is asked for again (s).
    float m_definitionRequestTimeout = 10.0f;
    // Server: what a client may ask per call and per second, and how far beyond the request distance
    // from its pawn (by the server's position) a position may lie.
    static constexpr int32 MaxRequestedPositionsPerCall = 256;
    float m_maxRequestedPositionsPerSecond = 512.0f;
    float m_requestDistanceTolerance = 512.0f;
    float m_maxDefinitionClearsPerSecond = 10.0f;
    float m_maxDynamicLootAddsPerSecond = 4.0f;
    float m_maxEvaluationLogRequestsPerSecond = 4.0f;  // each answer is compressed on the server

    // The loot-logging switch of this machine's copy; the controller inverts it and sends the new
    // state to the server's copy with ServerToggleLootLogging.
    bool m_lootLogging = false;

    UQLootManager* m_lootManager = nullptr;

    // ---- server calls ----------------------------------------------------------------------
    // For a remote client only a player the server allows cheats may add loot: a source named by a
    // loaded loot table or a loot actor class, never a path to load; the loot is his alone.
    DECLARE_SERVER_RPC(ServerAddDynamicLoot, Reliable, WithValidation, FQDynamicLootPosition, lootPosition)
    DECLARE_SERVER_RPC(ServerAddDynamicLootWithDefinition, Reliable, WithValidation, FQDynamicLootPosition, lootPosition, FQLootDefinition, lootDefinition)
    // Server: only for a player the server allows cheats; any other is refused and changes nothing.
    DECLARE_SERVER_RPC(ServerToggleLootLogging, Reliable, WithValidation, bool, lootLogging)
    // The player took his loot at the position: his own definition there, within reach of his pawn.
    DECLARE_SERVER_RPC(ServerClearLootDefinition, Reliable, WithValidation, ULevel*, forLevel, int32, positionIndex)
    // The player salvaged his loot at the position: as a take, but his inventory gets what the world
    // salvages the item of the server's record into, not the item.
    DECLARE_SERVER_RPC(ServerSalvageLootDefinition, Reliable, WithValidation, ULevel*, forLevel, int32, positionIndex)
    // The definitions of the positions, answered with ClientReceiveLootDefinitions. An empty list
    // fails validation; each entry must be a placed position of a level of the world or living dynamic
    // loot near the caller's pawn, at most MaxRequestedPositionsPerCall a call.
    DECLARE_SERVER_RPC(ServerRequestLootDefinitions, Reliable, WithValidation, TArray<FQLootRequestInfo>, infos)
    // The evaluation log of the caller's own definition at the position, for a player the server
    // allows cheats, at most m_maxEvaluationLogRequestsPerSecond; answered with
    // ClientReceiveLootEvaluationLog, or not at all when he holds no log there.
    DECLARE_SERVER_RPC(ServerRequestLootEvaluationLog, Reliable, WithValidation, ULevel*, forLevel, int32, positionIndex, uint8, verbosity)

    // ---- from the loot manager (owning client) ---------------------------------------------
    // The player's definitions of the positions he asked for, all queued in one server tick.
    DECLARE_CLIENT_RPC(ClientReceiveLootDefinitions, Reliable, TArray<FQLootResponseInfo>, inDefinitions)
    // Positions whose loot is gone for the player (reset, cleared, removed), all of one server tick.
    DECLARE_CLIENT_RPC(ClientResetLootPositions, Reliable, TArray<FQLootRequestInfo>, positions)
    // The availability of the player's definition at a position (no level: dynamic loot) changed.
    DECLARE_CLIENT_RPC(ClientSetLootAvailability, Reliable, ULevel*, forLevel, int32, positionIndex, bool, available)
    // A log text of the player's definition at the position, kept in the text the verbosity chooses
    // (up to 4 the summary, 5 the log, 6 and above the verbose text); an empty one clears it.
    DECLARE_CLIENT_RPC(ClientReceiveLootEvaluationLog, Reliable, ULevel*, forLevel, int32, positionIndex, TArray<uint8>, compressedLog, int32,
                       uncompressedSize, uint8, verbosity)

protected:
    // The entry's loot actor, from the pool, only on this machine; without one its definition is reset
    // so that it waits for the next one.
    virtual void SpawnLoot(QManagedLootEntry& entry);
    // Hands the entry's actor back to the pool and resets its definition.
    virtual void DestroyLoot(QManagedLootEntry& entry);

private:
    AQPlayerController* GetOwningController() const;
    const APawn* GetControlledPawn() const;
    float GetWorldTime() const;
    // Removes the entry's index from its level's list, after its loot is gone.
    void RemoveManagedEntry(const ULevel* level, int32 positionIndex);
    // Attaches a spawned loot actor to the position's owning actor (never to a loot position).
    void AttachSpawnedLoot(AActor* actor, const QManagedLootEntry& entry, const FQManagedLootPosition& position) const;
    // Server: gives a remote player the item of his own definition at the position; false when his
    // inventory has no room for it (the definition then stays).
    bool GiveDefinitionItem(AQPlayerController* controller, ULevel* level, int32 positionIndex);
    // Server: the item record of the player's own definition at the position (its own, else its
    // pickup class's); false without one.
    // Server: the shared checks of a reported take or salvage at a position; the caller's controller,
    // or null when the call is refused.
    AQPlayerController* AcceptLootTake(const char* call, ULevel* forLevel, int32 positionIndex);
    bool GetDefinitionRecord(AQPlayerController* controller, ULevel* level, int32 positionIndex, FQInvItemRepData& r_record) const;
    // The entry showing lootActor leaves; the actor goes back to the pool. False without one.
    bool ReleaseSpawnedLoot(AQLootActor* lootActor, ULevel*& r_level, int32& r_positionIndex);
    // Server: whether a remote client's request names a position it may ask for; refuses otherwise.
    bool CheckRequestedPosition(const FQLootRequestInfo& info, const FVector& pawnLocation, float reach, int32& r_farEntries, FString& r_fault) const;
    // Server: a remote client's add of dynamic loot, refused unless it may cheat.
    bool AcceptDynamicLootAdd(const char* call, FQDynamicLootPosition& r_position);

    TMap<ULevel*, QManagedLootList> m_managedPositions;  // the null key: dynamic loot
    TSet<UQSimpleLootContainerComponent*> m_simpleContainers;
    float m_distanceToRequestLootDefinitionSq = 0.0f;
    float m_distanceToSpawnLootSq = 0.0f;
    QLootPassTimer m_staticTimer;
    QLootPassTimer m_dynamicTimer;
    QLootPassTimer m_simpleContainerTimer;
    TArray<QLootVicinityEntry> m_lootVicinity;
    bool m_startedForPlayer = false;  // InitForOwningPlayer ran
    bool m_vicinityDirty = true;
    FVector m_lastVicinityLocation = FVector::ZeroVector;
    FDelegateHandle m_containerRegisteredHandle;
    FDelegateHandle m_containerUnregisteredHandle;
    FDelegateHandle m_levelsChangedHandle;
    TWeakObjectPtr<UWorld> m_levelsChangedWorld;
    // server: what the player's calls may still spend
    FQRefillingBudget m_requestBudget;
    FQRefillingBudget m_clearBudget;
    FQRefillingBudget m_dynamicLootBudget;
    FQRefillingBudget m_evaluationLogBudget;
    QStaticPassCounts m_lastStaticPass;
    bool m_reportedCountersWithoutGameState = false;  // said once, not every pass
};
