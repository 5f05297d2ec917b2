// AQAIWorld: the server's AI world (the live AI and their capacity groups, spawn requests, spawn
// actors, noise, targets). The game mode spawns it from its m_aiWorldBlueprint when a map loads and
// hands it its zone; the navigation meshes register themselves as they initialise.
#pragma once

#include "AI/Covers/QAICoverType.h"
#include "AI/World/QAICombatZone.h"
#include "AI/World/QAIWorldZone.h"
#include "AI/World/QS_AISpawnData.h"
#include "Utilities/QKDTree.h"
#include "CoreTypes/QRuleOfEngagement.h"
#include "Core/Delegates/DelegateHandle.h"
#include "Core/Math/Box.h"
#include "CoreUObject/Enum.h"
#include "CoreUObject/StructMacros.h"
#include "CoreUObject/SoftObjectPtr.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/Info.h"
#include "GameFramework/DamageType.h"
#include "Physics/EngineTypes.h"

class AQAICombatZone;
class AQPawn;
class AQAIController;
class AQAISpawn;
class AQAISpawnInfluence;
class UQAISpawnInfo;
class UQSpawnRule;
class AQAIDumbMovementVolume;
class AQPlayerController;
class AQRecastNavMesh;
class UPrimitiveComponent;
class UQDataTable;
class UQAIGlobalQueryComponent;
class UQAIPathFlagManagerComponent;
class UQInteractionComponent;
class UQLedgeTaggingComponent;
class UQAITriggerComponent;
class FOutputDevice;
enum QE_AINoiseRange : uint8;
enum QE_AIPathFindFlag : uint8;

// A noise handed to the AI's hearing: who made it, how far it carries, its team.
struct FQAINoiseEvent
{
    TWeakObjectPtr<AActor> m_noiseMaker;
    FVector m_location = FVector::ZeroVector;
    float m_range = 0.0f;
    uint8 m_team = 0;
    float m_time = 0.0f;
    FName m_makerName;  // an environmental noise's maker (it has no actor)
};

// One line of a noise debug log: a noise made (kind 2) or heard (kind 1).
struct FQAINoiseDebugEntry
{
    float m_range = 0.0f;  // a range of exactly 0 is kept as 16
    FVector m_position = FVector::ZeroVector;  // where the actor given with the entry stood
    float m_kind = 0.0f;
    TWeakObjectPtr<AActor> m_noiseMaker;
};

// A noise debug log: its entries, oldest first (the debug view takes them off the front), and the
// latest entry of each noise maker by name.
struct FQAINoiseDebugLog
{
    static constexpr int32 MaxEntries = 1024;  // nobody consuming them must not grow the server without end
    TArray<FQAINoiseDebugEntry> m_entries;
    TMap<FString, FQAINoiseDebugEntry> m_latestByMaker;
    void Add(const FQAINoiseDebugEntry& entry);
};

// Which of an interaction collision entry's two references must stay alive for it to stay valid.
enum QE_AIInteractionCollisionType : uint8
{
    QEAICT_Invalid,
    QEAICT_OnlyPrimitiveComponent,
    QEAICT_OnlyInteractionComponent,
    QEAICT_BothValidComp,
    QEAICT_MAX,
};
DECLARE_ENUM(QE_AIInteractionCollisionType)

// One box the AI's interaction sensors can find: a blocking primitive component of an interactable
// (or a ledge marker, which has no interaction component of its own), as it was when registered.
struct FQS_AIInteractionCollisionData
{
    DECLARE_STRUCT(FQS_AIInteractionCollisionData)
public:
    static void DeclareReflection(FClassBuilder& c);
    FBox m_collisionBox;  // world space, when the entry was made
    TWeakObjectPtr<UQInteractionComponent> m_interactionComponent;
    TWeakObjectPtr<UPrimitiveComponent> m_collisionComponent;
    int32 m_id = 0;  // unique per AI world
    QE_AIInteractionCollisionType m_interactionCollisionType = QEAICT_Invalid;
};

class AQAIWorld : public AInfo
{
    DECLARE_CLASS(AQAIWorld, AInfo)

public:
    explicit AQAIWorld(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The AI world of the world's game mode; null without one.
    static AQAIWorld* GetInstance(const UObject* worldContextObject);
    void SetAIWorldZone(AQAIWorldZone* zone) { m_aiWorldZone = zone; }
    AQAIWorldZone* GetAIWorldZone() const { return m_aiWorldZone.Get(); }
    // Registers the mesh under its navigation configuration index (0 or 1, none counts as 0; any
    // other is refused, logged); a second one for the same index replaces the first (logged).
    void RegisterNavMesh(AQRecastNavMesh* navMesh);
    // The mesh of configuration index 0 or 1; null for none and for any other index.
    AQRecastNavMesh* GetNavMesh(int32 index = 0) const;
    // Projects location onto the main navigation data with a zero query extent. False without a
    // world (outLocationOnNavmesh untouched), without a navigation system or when nothing is there
    // (the zero vector); else the projected point.
    static bool KismetProjectLocationOnNavmesh(const UObject* worldContextObject, const FVector& location, FVector& outLocationOnNavmesh);
    // ---- hazard path flags ----
    // A hazard the agents route around, flagged on every registered mesh; nothing without one.
    void RegisterNavBlockingActor(AActor* actor, QE_AIPathFindFlag flag, float radius);
    void UnregisterNavBlockingActor(AActor* actor);
    // While set, each tick draws a small sphere at every flagged polygon of the mesh of config 0,
    // red where the polygon still carries the fire bit (2), green where it no longer does.
    bool m_drawBlockingPathFlagsDebug = false;
    void DrawBlockingPathFlagsDebug() const;
    // ---- end of hazard path flags ----
    // The world's one path-flag manager ("Path Flag Manager").
    UQAIPathFlagManagerComponent* m_pathFlagManager = nullptr;
    // The dumb-movement volumes in play (they add and remove themselves); each is listed once.
    TArray<AQAIDumbMovementVolume*> m_globalDumbMovementVolumeList;
    void AddDumbMovementVolume(AQAIDumbMovementVolume* volume);
    void RemoveDumbMovementVolume(AQAIDumbMovementVolume* volume);
    // ---- spawning priority groups ----
    // count / capacity of the priority's group; -1 without m_spawningPriorityDataTable (no group is
    // ever full then). A capacity of 0 with no AI gives 0/0, which is not full.
    float GetSpawnPriorityGroupFill(int32 priority) const;
    bool IsSpawnPriorityGroupAtCapacity(int32 priority) const;
    // True as soon as one group of m_spawningPriorityGroupLimits is full; false for none.
    virtual bool IsAnySpawnPriorityGroupAtCapacity() const;
    // Every group gets the capacity limit (the cheat SetMaxAIAlive).
    void SetGroupAliveLimits(int32 limit);
    // With m_spawningPriorityDataTable: every EQSpawningPriority gets its row's capacity (start-up).
    void ReadSpawningPriorityLimits();
    UQDataTable* m_spawningPriorityDataTable = nullptr;  // rows FQS_SpawningPriorityDataTableRow
    TMap<int32, int32> m_spawningPriorityGroupLimits;     // EQSpawningPriority value -> capacity
    TMap<int32, int32> m_spawningPriorityGroupCounts;     // EQSpawningPriority value -> registered AI
    // ---- end of spawning priority groups ----

    // ---- god mode ----
    // Flips whether the registered AI (and those that register later) can be damaged.
    void ToggleGodAI();
    bool m_aiCanBeDamaged = true;
    // ---- end of god mode ----

    // ---- spawn actors ----
    // A spawn actor that initialises waits here until the spawn director's tick initialises it; one
    // already waiting or initialised is logged as a duplicate and stays once.
    void AddToBeInitializedSpawnActor(AQAISpawn* spawnActor);
    // Each waiting spawn actor updates its cached volumes and joins m_globalSpawnActorList.
    void InitializeSpawnActors();
    TArray<TWeakObjectPtr<AQAISpawn>> m_globalPreInitializeSpawnActorList;
    // ---- end of spawn actors ----

    // ---- spawning settings and logs ----
    bool m_bForceCheapAIMovement = false;           // config: every AI registered moves cheaply
    bool m_ignoreSpawnRequests = false;             // the spawn director refuses new requests while set
    int32 m_maxCachedSpawnInfoBlueprints = -1;      // declared; limits nothing
    int32 m_maxCachedSpawnRules = 5;                // length of m_cachedSpawnRules
    UQDataTable* m_determineSpawnRulesDatatable = nullptr;
    int32 m_maximumSpawnRequestsToProcessPerTick = 16;
    bool m_processSpawnRequestsAsFastAsPossible = true;
    TArray<class UQAISpawnInfo*> m_preloadedSpawnInfos;
    TMap<uint8, TMap<uint8, int32>> m_spawnInfoIndexCache;  // enemy type -> character attribute -> index
    TArray<class UQSpawnRule*> m_preloadedSpawnRules;
    TArray<class UQSpawnRule*> m_cachedSpawnRules;      // most recently used first
    static constexpr int32 MaxSpawnLogLines = 15;
    TArray<FString> m_spawnLog;                // newest first
    TArray<FString> m_failedSpawnRequestLog;   // newest first: why the director refused a request
    // Inserts line at the front of log, keeping the MaxSpawnLogLines newest.
    static void AddSpawnLogLine(TArray<FString>& log, const FString& line);
    // ---- end of spawning settings and logs ----
    // ---- acid ----
    // The level's acid pools and their damage ("Suicider Acid Manager").
    class UQAISuiciderAcidManager* m_suiciderAcidManager = nullptr;
    // Forwarded to the manager (nothing without one).
    void RegisterAcidDamage(AActor* actor, float radius, float damagePerTime, TSubclassOf<UDamageType> damageType);
    void DeregisterAcidDamage(AActor* actor);
    // ---- end of acid ----

    // ---- perception ----
    // Limits roaming zombies and updates a few AI vision sensors each tick ("Global Query Component").
    UQAIGlobalQueryComponent* m_globalQueryComponent = nullptr;
    // In order: the trigger checks, the global query component's vision updates, the spawn requests
    // (only while the game state's actor pools are ready), the hazard flag display, the population
    // statistics, the sensing volumes.
    void Tick(float deltaSeconds) override;
    // The game state's pool manager is ready: not in its default mode, or its pools built and filled.
    bool AreActorPoolsReady() const;
    // Lists the trigger components of the actors that were there before the AI world.
    void BeginPlay() override;
    // Stops listening to the performance captures.
    void EndPlay(EEndPlayReason::Type reason) override;
    // An AI in combat shares target with the other AI of the zone that sharer regards as friendly or
    // supported: with bThroughVision their vision sensors take it, else their hearing hears sharer
    // shout about it.
    void ShareTarget(AQPawn* sharer, float range, AActor* target, bool bThroughVision);

    // ---- engagement ----
    // How attacker treats target: the rules of engagement between their teams; either without a team
    // is logged at Verbose, and a missing actor gives QROE_Ignore.
    static QE_RuleOfEngagement GetRelationship(const AActor* attacker, const AActor* target);

    // ---- noise ----
    // The range of a noise level; -1 for QAINR_NoNoise, and (logged) for anything else.
    float GetNoiseRange(QE_AINoiseRange noiseRange) const;
    // One noise for the zone's hearing sensors and the spawn nests; nothing without a zone or for a
    // range of 0 or less, a null maker (logged). A controller's noise is its pawn's, whose attribute
    // "PawnMakeNoiseRangeModifier" scales the range. A maker without a team (19) makes environmental
    // noises, judged as of teamIndexFallback; any other is heard as a target. A maker whose location
    // or range is not finite is refused (logged); a range above m_noiseRangeLimit is cut to it.
    void MakeNoiseForAI(AActor* noiseMaker, float range, uint8 teamIndexFallback);
    // A noise of no team at location (a bolt striking a wall) for every hearing sensor of the zone;
    // nothing for a range of 0 or less, and (logged) for a location or range that is not finite.
    void MakeEnvironmentalNoise(const FVector& location, float range, FName makerName);
    const TArray<FQAINoiseEvent>& GetRecentNoises() const { return m_recentNoises; }
    int32 GetNoiseCount() const { return m_noiseCount; }
    // While m_isNoiseDebugEnabled: a made noise (kind 2) into the made-noise log.
    void AddNoiseMadeDebugEntry(AActor* noiseMaker, float range, const FVector& position);
    // While m_isNoiseDebugEnabled: a heard noise (kind 1) into the heard-noise log (the hearing sensor).
    void CreateNoiseDebugEntry(AActor* noiseMaker, float range);
    // The noise debug view switches it on while it shows its page.
    bool m_isNoiseDebugEnabled = false;
    FQAINoiseDebugLog m_madeNoiseLog;
    FQAINoiseDebugLog m_heardNoiseLog;
    float m_noiseRangeLow = 1000.0f;      // class default
    float m_noiseRangeMedium = 2000.0f;   // class default
    float m_noiseRangeHigh = 3000.0f;     // class default
    float m_noiseRangeLimit = 10000.0f;   // the loudest noise heard; a louder one is cut to it
    static void DeclareNoiseReflection(FClassBuilder& c);
    // ---- end of noise ----

    // ---- interaction collision (the AI's interaction sensors) ----
    // An entry per primitive component of the interaction component's owner (root first, children
    // depth first) that blocks the interaction channel; null or dying components add nothing.
    void AddInteractionComponent(UQInteractionComponent* interactionComponent);
    // Removes every entry of the interaction component.
    void RemoveInteractionComponent(UQInteractionComponent* interactionComponent);
    // One entry with the component as its only reference (a ledge marker); a component registered
    // again keeps one entry.
    void AddInteractionCollisionComponent(UPrimitiveComponent* component);
    // Removes every entry whose primitive component is component.
    void RemoveInteractionCollisionComponent(UPrimitiveComponent* component);
    // One entry; returns its id, -1 (logged) when neither reference is alive.
    int32 AddInteractionCollisionEntry(const FBox& box, UPrimitiveComponent* collisionComponent, UQInteractionComponent* interactionComponent);
    // Appends the live entries whose box overlaps queryBox (inclusive) to outEntries, in the order of
    // the registry's KD tree, which is rebuilt (dead entries dropped) after the registry changed. The
    // pointers stay usable until the registry changes.
    void GetCollidingInteractionObjects(const FBox& queryBox, TArray<FQS_AIInteractionCollisionData*>& outEntries);
    static bool IsInteractionCollisionEntryValid(const FQS_AIInteractionCollisionData* entry);
    // The box an entry of the component gets: its collision shape's extent around its world location.
    static FBox GetInteractionCollisionBox(const UPrimitiveComponent* component);
    const TArray<FQS_AIInteractionCollisionData>& GetInteractionCollisionEntries() const { return m_interactionCollision; }
    // The channel an interactable's component blocks to be found (the engine's channel 19).
    static constexpr ECollisionChannel InteractionCollisionChannel = ECC_GameTraceChannel6;

    // ---- interaction objects of idle-interaction actors and the voice-line manager ----
    // A box of half size halfSize on every axis around centre, with the given references; its id (an
    // entry of the interaction registry), -1 (logged) when neither reference is alive.
    int32 AddInteractionCollisionPoint(const FVector& centre, float halfSize, UPrimitiveComponent* collisionComponent,
                                       UQInteractionComponent* interactionComponent);
    // Removes the entry of that id; nothing when there is none.
    void RemoveInteractionObject(int32 id);
    // The manager through which one AI's event is voiced by another nearby ("Voice Line Manager").
    class UQAIVoiceLineManagerComponent* GetVoiceLineManager() const { return m_voiceLineManager; }
    class UQAIVoiceLineManagerComponent* m_voiceLineManager = nullptr;
    // The level's sensing volumes and their listeners ("Sensing volume manager").
    class UQAISensingVolumeManager* m_sensingVolumeManager = nullptr;
    // Fills the priority capacities from m_spawningPriorityDataTable, finds the threat manager among
    // the AI world's components and registers what the level held before the AI world came.
    void PostInitializeComponents() override;
    // Combat zones, spawn influences, dumb-movement and sensing volumes; of other actors the AI trigger
    // and cover point components (interaction components register themselves).
    void ScanLevelActors();
    void ScanActorComponents(AActor* actor);
    // ---- threat manager ----
    // The hazard register; none unless the AI world's class carries one.
    class UQAIThreatManager* m_threatManager = nullptr;
    // ---- end of threat manager ----
    // ---- end of interaction objects and voice lines ----

    // ---- AI trigger components ----
    // A trigger joins once (a second add changes nothing) and leaves with every entry.
    void AddAITriggerComponent(UQAITriggerComponent* trigger);
    void RemoveAITriggerComponent(UQAITriggerComponent* trigger);
    // Called first in the tick: from the cursor on, the due triggers get their overlap check, at most
    // m_maxAITriggerOverlapUpdatesPerFrame a frame; reaching the list's end returns the cursor to the
    // front for the next frame. A trigger is due once m_updateOverlapFrequencyHigh (with its high
    // frequency) or m_updateOverlapFrequencyNormal seconds passed since its last check.
    void TickTriggers();
    TArray<TWeakObjectPtr<UQAITriggerComponent>> m_globalAITriggerComponentList;  // registration order
    int32 m_nextTriggerUpdateIndex = 0;
    int32 m_maxAITriggerOverlapUpdatesPerFrame = 10;
    float m_updateOverlapFrequencyNormal = 2.0f;
    float m_updateOverlapFrequencyHigh = 0.5f;
    // when the AI world last said that no trigger is checked; the first time says it at once
    float m_lastTriggerBudgetErrorTime = -MAX_flt;
    // ---- end of AI trigger components ----

    // ---- AI population statistics (QAIWorldStatistics.cpp) ----
    // While a performance capture runs, the AI world counts its AI once a second by stance and kind
    // and writes the whole numbers of the averages into the capture's report.
    enum EAIStatistic : uint8
    {
        AIStat_TotalAI,
        AIStat_IdleAI,
        AIStat_RoamingAI,
        AIStat_SearchingAI,
        AIStat_CombatAI,
        AIStat_Walker,
        AIStat_HumanAI,
        AIStat_Leader,
        AIStat_Thug,
        AIStat_Suicider,
        AIStat_Stomper,
        AIStat_Hyena,
        AIStat_Floater,
        AIStat_Count,
    };
    // Listens to the capture's start and report notifications (start-up binds the game engine's).
    void BindStatisticsCapture(class UQEZProfileHelper* profileHelper);
    void UnbindStatisticsCapture();
    void OnStatisticsCaptureStarted();
    void OnStatisticsCaptureReport(FOutputDevice& report);
    // Each frame of a capture: a sample once more than a second passed since the last.
    void SampleAIStatistics();
    bool m_isCollectingStatistics = false;
    float m_lastStatisticsSampleTime = 0.0f;
    int32 m_numStatisticsSamples = 0;
    int32 m_statisticsSums[AIStat_Count] = {};
    int32 m_statisticsAverages[AIStat_Count] = {};
    TWeakObjectPtr<class UQEZProfileHelper> m_statisticsProfileHelper;
    FDelegateHandle m_statisticsStartedHandle;
    FDelegateHandle m_statisticsReportHandle;
    // With -AIWorldStatusInterval=<seconds> on the command line, the tick logs the line "AI world
    // status: ..." with the live AI, the queued requests and the program's live objects at that
    // interval (a soak's measure); 0 (the default) logs nothing. The line ends with the allocator's
    // bytes in use, since resident memory hides freed blocks the allocator keeps. With
    // -AIWorldStatusCensus as well, each line is followed by "Object census: <class> <count> (<change>)"
    // for every class whose live count changed since the line before (what a leak leaves behind).
    void LogStatusLine();
    void LogObjectCensus();
    float m_statusLogInterval = 0.0f;
    float m_lastStatusLogTime = 0.0f;
    bool m_bStatusCensus = false;
    TMap<FString, int32> m_lastCensus;

    // The content check of the spawning table's enemies (QAICheckSpawningContent over the world settings'
    // spawning table and the game singleton's character table): one warning on LogQAISpawn per finding,
    // "Content check: ...". BeginPlay runs it on the server; nothing without both tables.
    void CheckSpawningContent() const;
    // The per-agent status lines, for an operator who watches what each AI does: off by default; the
    // console variable ai.AgentStatusInterval (seconds, 0 off) switches them on, and every interval the
    // tick logs one line per live agent on LogQAIAgentStatus (Display), DescribeAgentStatus's text.
    static void RegisterAgentStatusConsoleVariable();
    static float GetAgentStatusInterval();
    // "AI status <pawn>: <kind>, action <action or none>, target <name or none>, distance <units or ->,
    // in sight <yes|no|->, shots <n>, health <h>" for the agent of the controller; empty without a pawn.
    static FString DescribeAgentStatus(const AQAIController* controller);
    void LogAgentStatusLines();
    float m_lastAgentStatusTime = 0.0f;
    // ---- end of AI population statistics ----

    static constexpr int32 MaxRecentNoises = 32;

    // ---- registries ----
    // Live AI controllers, combat zones, spawn influences and initialised spawn actors; each added
    // once and removed by swap. Entries may go null as actors die.
    // Registers a possessing controller: damage follows god mode, its pawn counts in its priority
    // group. A controller registered twice is a programming error: reported, and it stays once.
    void AddAI(AQAIController* controller);
    // Unregisters it; with a world zone its pawn leaves its priority group and the zone's targets, and
    // a pawn that did not come from the pool gives its replication id back. True when it was there.
    bool RemoveAI(AQAIController* controller);
    int32 GetAIControllerCount() const { return m_globalList.Num(); }
    // index from 0 to GetAIControllerCount() - 1; null outside.
    AQAIController* GetAIController(int32 index) const;
    // A zone joining for the first time takes a copy of every cover point its volume encompasses.
    void AddCombatZone(AQAICombatZone* zone);
    void RemoveCombatZone(AQAICombatZone* zone);
    // ---- cover points ----
    // A free, usable cover point: a copy for every combat zone whose volume encompasses location, and
    // one in the AI world's own list (for zones that join later).
    void AddCoverPoint(const FVector& location, const FRotator& rotation, QE_AICoverType coverType);
    // Among the active zones the one whose location is nearest to location, provided it lies closer
    // than radius; the first of equally near zones; null when none does.
    AQAICombatZone* FindCombatZone(const FVector& location, float radius) const;
    const TArray<FQAICoverPoint>& GetCoverPoints() const { return m_coverPoints; }
    // ---- end of cover points ----
    void AddSpawnInfluence(AQAISpawnInfluence* influence);
    void RemoveSpawnInfluence(AQAISpawnInfluence* influence);
    // Leaves both spawn-actor lists (a spawn actor's EndPlay).
    void RemoveSpawnActor(AQAISpawn* spawnActor);
    // The spawn and AI state lines of the spawn director's debug view, appended to outLines: a header,
    // then a line naming what is missing (requester, AQGameInfo, spawn director) and stop, or the
    // counts, pending requests, threat around the requester's pawn and the two spawn logs.
    void GetDebugText(const AQPlayerController* requester, TArray<FString>& outLines) const;
    TArray<TWeakObjectPtr<AQAIController>> m_globalList;
    TArray<TWeakObjectPtr<AQAICombatZone>> m_globalAICombatZones;
    TArray<TWeakObjectPtr<AQAISpawnInfluence>> m_globalSpawnInfluenceList;
    // plain references: each threat volume takes itself out as it leaves
    TArray<class AQAISpawnThreatVolume*> m_globalSpawnThreatVolumeList;
    TArray<TWeakObjectPtr<AQAISpawn>> m_globalSpawnActorList;  // initialised, in initialisation order
    // ---- end of registries ----

    // ---- spawn nests ----
    // The nests the noises reach; each joins once as the AI world initialises it and leaves itself.
    void AddSpawnNest(class AQAISpawnNest* nest);
    void RemoveSpawnNest(class AQAISpawnNest* nest);
    // Hands a noise to every registered nest with the world time (the last step of MakeNoiseForAI).
    void HearNoiseInSpawnNests(AActor* noiseMaker, float range, uint8 teamIndex);
    // The first registered influence that contains location; null for none.
    AQAISpawnInfluence* GetSpawnInfluenceAt(const FVector& location) const;
    // The first registered threat volume that contains location; null for none.
    class AQAISpawnThreatVolume* GetSpawnThreatVolumeAt(const FVector& location) const;
    TArray<TWeakObjectPtr<class AQAISpawnNest>> m_globalSpawnNestList;
    // ---- end of spawn nests ----

    // ---- spawn requests ----
    // A copy of a filled request joins the queue; the requester keeps nothing.
    void AddSpawnRequest(const FQS_AISpawnData& request);
    // The queued request of that id; null when it is gone (asynchronous completions carry the id).
    FQS_AISpawnData* FindSpawnRequest(int32 requestId);
    // Advances the queued requests; a step of the tick while the actor pools are ready. At most
    // m_maximumSpawnRequestsToProcessPerTick requests that stay queued are ticked, oldest first.
    void TickSpawnRequests();
    TArray<FQS_AISpawnData> m_spawnRequests;  // oldest first
    // ---- spawn request state machine (QAIWorldSpawnRequests.cpp) ----
    // The reflected members of the spawn requests, spawn infos and spawn rules (from DeclareReflection).
    static void DeclareSpawnRequestReflection(FClassBuilder& c);
    // One tick of a request (several states in a row with m_processSpawnRequestsAsFastAsPossible);
    // true when it is done (finished or failed and cleaned up) and must be removed.
    bool TickSpawnRequest(FQS_AISpawnData& request);
    // Removes the request of that id, keeping the others' order; a failed one's replication id goes back.
    void RemoveSpawnRequest(int32 requestId);
    void TickSpawningStateSpawnInfoStartLoad(FQS_AISpawnData& request);
    void TickSpawningStatePawn(FQS_AISpawnData& request);
    void TickSpawningStateMixAndMatch(FQS_AISpawnData& request);
    void TickSpawningStateController(FQS_AISpawnData& request);
    void TickSpawningStateInventory(FQS_AISpawnData& request);
    void TickSpawningStateBehavior(FQS_AISpawnData& request);
    // A request still queued this many seconds after it was made fails with a warning (a pawn that
    // never comes must not hold its place for ever); 0 or less waits without end.
    float m_spawnRequestTimeoutSeconds = 30.0f;
    // ---- spawn infos and spawn rules (QAIWorldSpawnInfo.cpp) ----
    FString GetSpawnInfoAssetReference(uint8 enemyType, uint8 characterAttribute) const;
    UQAISpawnInfo* FindPreloadedSpawnInfo(uint8 enemyType, uint8 characterAttribute) const;
    void AddPreloadedSpawnInfoIndex(int32 index, uint8 enemyType, uint8 characterAttribute);
    void ApplyLoadedSpawnInfo(FQS_AISpawnData& request, UQAISpawnInfo* spawnInfo);
    void OnSpawnInfoLoadComplete(int32 requestId, FStringAssetReference assetReference);
    void CompleteRequestWithSpawnRule(FQS_AISpawnData& request, TAssetPtr<UQSpawnRule> spawnRule, int32 seed);
    void OnRequestSpawnRuleLoadComplete(int32 requestId, TAssetPtr<UQSpawnRule> spawnRule, int32 seed);
    void OnSpawnRuleLoadComplete(TAssetPtr<UQSpawnRule> spawnRule);
    void AddToCachedSpawnRules(UQSpawnRule* spawnRule);
    // Start-up (PostInitializeComponents, not in play-in-editor worlds): loads the visual-definition
    // rules of m_determineSpawnRulesDatatable into m_preloadedSpawnRules.
    void PreloadVisualDefinitionSpawnRules();
    void OnPreloadSpawnRulesComplete(bool success, const TArray<FStringAssetReference>& assets, const TArray<UObject*>& objects);
    // ---- end of spawn requests ----

private:
    TWeakObjectPtr<AQAIWorldZone> m_aiWorldZone;
    TArray<AQRecastNavMesh*> m_navmeshes;  // by navigation configuration index, two slots
    TArray<FQAICoverPoint> m_coverPoints;  // every cover point, as it was added
    TArray<FQAINoiseEvent> m_recentNoises;  // oldest first, at most MaxRecentNoises
    int32 m_noiseCount = 0;

    // interaction collision
    void CompactInteractionCollision();
    TArray<FQS_AIInteractionCollisionData> m_interactionCollision;
    QKDTree<FQS_AIInteractionCollisionData> m_interactionCollisionTree;  // over m_interactionCollision
    int32 m_interactionCollisionCounter = 0;  // one more per attempt to add an entry
    // dead entries may be left and the tree points at old places: compact and rebuild before a query
    bool m_interactionCollisionDirty = true;
};
