// AQGameReplicationInfo: the game state, the one replicated actor of a world that every machine has.
// It owns the game-wide managers as components (dialogue, loot, deco damage, slow motion, achievements,
// challenges, the game's own replication, actor pools, automation, AI movement) and carries what all
// players share: the demo and automation settings, the server's -QFlag= flags, its session id, its
// statistics and the statistics tables in use, the world's quest collection and shared quest states,
// the HUD markers shown to all and the loot manager's dynamic loot. The game mode configures it in
// InitGameState.
#pragma once

class UQDataTable;

#include "AI/PawnComponent/QS_CollisionPoint.h"
#include "CoreTypes/QS_ThemeVolumeChoice.h"
#include "Components/QAutomationComponent.h"
#include "Core/Delegates/DelegateCombinations.h"
#include "Core/Misc/Guid.h"
#include "CoreGame/QDemoType.h"
#include "CoreTypes/QFastNameArray.h"
#include "Utilities/QKDTree.h"
#include "CoreGame/QS_BlockingComponentKDTreeEntry.h"
#include "CoreGame/QSpawnReplicationIdStack.h"
#include "GUI/Marker/QHUDMarkerRepDataArray.h"
#include "GameFramework/QAkGameState.h"
#include "Loot/DynamicLootRepArray.h"
#include "Loot/LootPropertyOverrideRepArray.h"
#include "Net/RemoteCall.h"
#include "QuestSystem/QQuestDebugDataGroupArray.h"
#include "QuestSystem/QQuestStateArray.h"
#include "Statistics/Achievements/QAchievementData.h"
#include "Statistics/Challenges/QChallengeData.h"
#include "Statistics/Rewards/QRewardsSystemData.h"

class AQGameReplicationInfo;
class AQParkingLotManager;
class AQPawn;
class AQPlayerController;
class AQVehicle;
class AQTeamInfo;
class AQThemeVolume;
class AController;
class UQAchievementsSystem;
class UQActorPoolManager;
class UQAIBlockingComponent;
class UQBloodDecalManager;
class UQAIMovementReplicationHandler;
class UQChallengesSystem;
class UQDecoDamageManagerComponent;
class UQDialogueManager;
class UQFireManager;
class UQLootManager;
class UQPlayVoiceLinesComponent;
class UQQuestCollection;
class UQQuestStateComponent;
class UQReplicatedComponentManager;
class UQSlomoManager;

// Raised at the end of every game state's PostInitializeComponents, on every machine.
DECLARE_MULTICAST_DELEGATE_OneParam(FOnGameReplicationInfoCreated, AQGameReplicationInfo*);
// Raised when a game state's quest-group debug data changed (on clients when it arrives).
DECLARE_MULTICAST_DELEGATE_OneParam(FOnQuestDebugDataChanged, AQGameReplicationInfo*);

class AQGameReplicationInfo : public AQAkGameState
{
    DECLARE_CLASS(AQGameReplicationInfo, AQAkGameState)

public:
    explicit AQGameReplicationInfo(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;

    // ---- life cycle ------------------------------------------------------------------------
    // Demo type (server), -QAutomationType= (server), -QMemoryTest, -QFlag=.
    void PreInitializeComponents() override;
    // The quest collection and the session id (server), then announces the game state.
    void PostInitializeComponents() override;
    void Tick(float deltaSeconds) override;

    // ---- script queries --------------------------------------------------------------------
    // The world's demo type, or the game singleton's when the world has no game state of ours.
    static FQDemoType GetDemoType(const UObject* worldContextObject);
    static bool IsDemo(const UObject* worldContextObject, FQDemoType demoType);
    // Whether the server was started with the flag in -QFlag= (a;b;c).
    static bool IsCommandLineFlagSet(const UObject* worldContextObject, FName flag);

    // ---- settings --------------------------------------------------------------------------
    // Server: the demo type from its keyword, through the game singleton.
    void SetDemoType(const FString& demoTypeText);
    FQDemoType GetDemoType() const { return m_demoType; }
    void SetAutomationType(FQ_AutomationType type);
    FQ_AutomationType GetAutomationType() const { return m_automationType; }
    // Once per map, unless a demo runs; later calls warn and keep the first table.
    void InitializeAchievementSystem(const FQAchievementData& data);
    void InitializeChallengeSystem(const FQChallengeData& data);
    // Server, once a second: the server's frame time, memory, loads and AI count for the clients.
    virtual void UpdateServerStatistics();
    // The game-wide damage rule (factions, friendly fire, hostility): whether the instigator may
    // damage the injured actor.
    virtual bool CanDealDamage(AActor* injuredActor, AController* eventInstigator) const;
    // Whether two pawns, player states or player controllers are on one team (never with no team).
    virtual bool AreOnSameTeam(const AActor* first, const AActor* second) const;
    // ---- item prices ----
    // Script events: an item's merchant buy and sale price from its base price, level (at least 1) and
    // the values of its mods; the callers keep 16 bits. 0 while the game's script sets none.
    virtual int32 CalculateItemBuyPrice(int32 basePrice, int32 itemLevel, const TArray<struct FQItemPriceValue>& partPrices, int32 numMods) { return 0; }
    virtual int32 CalculateItemSalePrice(int32 basePrice, int32 itemLevel, const TArray<struct FQItemPriceValue>& partPrices, int32 numMods) { return 0; }

    // value x factor^level, with the AI's factor when fromAI.
    float ScaleByLevel(float value, uint32 level, bool fromAI) const;
    // Damage between levels: damage x Ba^attackerLevel / Bv^victimLevel, Bv the AI factor for an AI
    // victim, Ba the AI factor only when both sides are AI; unchanged when either level is 0.
    float ScaleDamageByLevel(float damage, int32 attackerLevel, bool attackerIsAI, int32 victimLevel, bool victimIsAI) const;

    // ---- registries and spatial queries ----------------------------------------------------
    void RegisterPawn(AQPawn* pawn);
    // Removes every entry of the pawn.
    void UnregisterPawn(AQPawn* pawn);
    void RegisterVehicle(AQVehicle* vehicle);
    void RemoveVehicle(AQVehicle* vehicle);
    const TArray<AQPawn*>& GetRegisteredPawns() const { return m_pawns; }
    const TArray<AQVehicle*>& GetRegisteredVehicles() const { return m_vehicles; }
    // Appends the live pawns (not driving) whose capsule boxes overlap the box, as of this frame's tree.
    void GetPawnsInBox(TArray<AQPawn*>& outPawns, const FBox& box) const;
    void GetVehiclesInBox(TArray<AQVehicle*>& outVehicles, const FBox& box) const;
    // Empties outActors, then the pawns and after them the vehicles of this frame's trees in the box.
    void QueryPawnsInBox(const FBox& box, TArray<AActor*>& outActors) const;
    // The trees' per-frame rebuild (the game state's tick does it; tests call it directly).
    void RebuildPawnKDTree();
    void RebuildVehicleKDTree();
    const QKDTree<AQPawn>& GetPawnKDTree() const { return m_pawnKDTree; }
    const QKDTree<AQVehicle>& GetVehicleKDTree() const { return m_vehicleKDTree; }
    // The one-byte spawn replication ids; 255 (after a failed ensure) when none is left.
    uint8 AcquireSpawnReplicationId();
    // 255 is ignored; a double release is reported and the id stays free once.
    void ReleaseSpawnReplicationId(uint8 id);
    const FQSpawnReplicationIdStack& GetSpawnReplicationIds() const { return m_spawnReplicationIds; }
    // The process-wide KD-tree debug display (the player controller's TogglePawnKDTreeDebug).
    static bool s_isKDTreeDebugEnabled;

    // AI blocking components (the character movement's obstacles)
    // Adds an entry and marks the tree for a rebuild; a component already listed is not added again.
    void RegisterAIBlockingComponent(UQAIBlockingComponent* comp);
    // Removes the component's entry (the last entry takes its place) and marks the tree; nothing
    // when it is not listed.
    void UnregisterAIBlockingComponent(UQAIBlockingComponent* comp);
    // Appends the entries of the live components whose boxes overlap the box, rebuilding the tree
    // first when it is marked. The pointers are good until the next registration change.
    void QueryAIBlockingComponents(TArray<FQS_BlockingComponentKDTreeEntry*>& outEntries, const FBox& box);
    void GetAIBlockingComponentsInBox(TArray<FQS_BlockingComponentKDTreeEntry*>& outEntries, const FBox& box) { QueryAIBlockingComponents(outEntries, box); }
    const TArray<FQS_BlockingComponentKDTreeEntry>& GetBlockingComponents() const { return m_blockingComponents; }
    bool IsBlockingComponentKDTreeDirty() const { return m_isBlockingComponentKDTreeDirty; }
    const QKDTree<FQS_BlockingComponentKDTreeEntry>& GetBlockingComponentKDTree() const { return m_blockingComponentKDTree; }
    // The tree box of a component: centred on it, the larger scaled horizontal extent each way
    // horizontally and the scaled vertical extent vertically.
    static FBox GetBlockingComponentBox(const UQAIBlockingComponent& comp);

    // theme volumes
    // A volume already listed changes nothing; else it takes the first dead entry, else a new one.
    void RegisterThemeVolume(AQThemeVolume* volume);
    // Empties the list, then the live volumes that contain the location, in registration order.
    void GetEncompassingThemeVolumes(TArray<AQThemeVolume*>& outVolumes, const FVector& location) const;
    // Empties the list, then the theme choice of each volume containing the location, in that order.
    void GetThemeTagsAtLocation(TArray<FQS_ThemeVolumeChoice>& outChoices, const FVector& location) const;
    // The level's default theme tag: the world settings' when they are ours, else None (0).
    uint8 GetThemeTagDefault() const;
    const TArray<TWeakObjectPtr<AQThemeVolume>>& GetThemeVolumes() const { return m_themeVolumes; }

    // commentators
    // Lists the voice component once and makes it a radioman of every player controller's commentator.
    void RegisterCommentator(UQPlayVoiceLinesComponent* voiceComponent);
    const TArray<UQPlayVoiceLinesComponent*>& GetCommentatorVOComponents() const { return m_commentatorVOComponents; }

    // collision-debug display (while the KD-tree debug display is on)
    // Server, at most once a second: the blocking components within 500 units of each player's pawn.
    void RefreshCollisionDebug();
    // Every machine: draws the replicated lists for one frame.
    void DrawCollisionDebug() const;
    // boxes and collision points of the blocking components near players (replicated)
    TArray<FQS_CollisionPoint> m_debugActiveColPoints;
    TArray<FQS_CollisionPoint> m_debugInActiveColPoints;
    TArray<FBox> m_debugBlockingcomponents;

    // ---- server profiling ------------------------------------------------------------------
    // The capture report's header lines, in their fixed order.
    void FillServerReportHeader(TMap<FString, FString>& header);
    void OnEZProfileStarted();
    void OnEZProfileFinished(const FString& report);
    // Records who asked for the server capture; a second request while one is recorded warns.
    void SetPlayerRequestingServerProfile(AQPlayerController* controller);
    AQPlayerController* GetPlayerRequestingServerProfile() const;
    void Destroyed() override;
    // Server: names the game singleton's character table (m_characterDataTablePath) for the clients.
    void BeginPlay() override;
    const FGuid& GetSessionId() const { return m_sessionId; }
    // Server: the team actor of the index (the array grows with empty entries); a negative index does nothing.
    virtual void SetTeam(int32 index, AQTeamInfo* team);
    // The team actor of the index; none (after an ensure) outside the array.
    AQTeamInfo* GetTeam(int32 index) const;
    const FQFastNameArray& GetCommandLineFlags() const { return m_commandLineFlags; }
    // A developer's change of the flags (server): a name is listed once.
    void AddCommandLineFlag(FName flag)
    {
        if (!m_commandLineFlags.Contains(flag)) m_commandLineFlags.Add(flag);
    }
    void RemoveCommandLineFlag(FName flag) { m_commandLineFlags.Remove(flag); }

    DECLARE_MULTICAST_RPC(MulticastSetDialogueManagerDefaultText, Reliable, FString, text)

    // ---- replication handlers --------------------------------------------------------------
    // The quests wait for the teams: the collection and the shared states are applied again.
    virtual void OnRep_Teams();
    virtual void OnRep_SessionId();
    // Client: a singleton without a character table takes the server's (a map's game mode may hand the
    // server's singleton one, AQGameInfo::m_characterDataTablePtr) for the game state's life, and the AI
    // pawns that arrived before it read their rows again.
    void OnRep_CharacterDataTablePath();
    // Once per process, with teams and a collection: every local player's quests are rebuilt.
    virtual void OnRep_QuestCollection();
    // With teams: every local player's quests take the shared records.
    virtual void OnRep_QuestState();
    void OnRep_AchievementData();
    void OnRep_ChallengeData();
    // Each marker component takes its global visibility from its record.
    void OnRep_HudMarkerGlobal();
    void OnRep_QuestDebugData();
    void OnAutomationSettingChanged();

    static FOnGameReplicationInfoCreated OnGameReplicationInfoCreated;
    static FOnQuestDebugDataChanged OnQuestDebugDataChanged;

    // ---- managers --------------------------------------------------------------------------
    UQDialogueManager* m_dialogueManager = nullptr;
    UQLootManager* m_lootManager = nullptr;
    UQReplicatedComponentManager* m_replicatedComponentManager = nullptr;
    UQDecoDamageManagerComponent* m_decoDamageEventManager = nullptr;
    UQSlomoManager* m_slomoManager = nullptr;
    UQActorPoolManager* m_actorPoolManager = nullptr;
    UQAutomationComponent* m_automationComponent = nullptr;
    UQAIMovementReplicationHandler* m_movementReplicationHandler = nullptr;
    // Ground fire; content creates it (a game state class of the map's content), so it may be missing.
    UQFireManager* m_fireManager = nullptr;
    // Blood decals: made from the class the game state's blueprint names, once the components are up.
    TSubclassOf<UQBloodDecalManager> m_bloodDecalManagerBlueprint;
    UQBloodDecalManager* m_bloodDecalManager = nullptr;

    // ---- shared state ----------------------------------------------------------------------
    TArray<AQTeamInfo*> m_teams;  // team actors by team index
    TWeakObjectPtr<AQParkingLotManager> m_parkingLotManager;  // set by the map's parking lot
    // kept here for the loot manager, which alone writes them; replicated to every client by delta
    FDynamicLootRepArray m_dynamicLoot;
    FLootPropertyOverrideRepArray m_lootPropertyOverrides;
    TArray<FName> m_realModSlotNames;  // weapon-modification slot names, edited
    UQQuestCollection* m_questCollection = nullptr;  // the world's (server: from the world settings); initial only
    FQQuestStateArray m_questStateShared;            // records of the quests all players share
    FQQuestDebugDataGroupArray m_questDebugData;     // quest groups for the debug screen
    FQHUDMarkerRepDataArray m_hudMarkerGlobal;       // markers shown to all players
    bool m_isPlayersFriendlyFireAllowed = false;  // from the game mode; not replicated
    // server statistics
    float m_serverFrameTime = 0.0f;
    int32 m_numPhysSubsteps = 0;
    float m_serverUsedMemMB = 0.0f;
    int32 m_serverAsyncLoads = 0;
    int32 m_pendingAsyncRequests = 0;
    int32 m_serverNumAIs = 0;
    bool m_serverIsAnySpawnPriorityGroupAtCapacity = false;
    bool m_isServerProfiling = false;
    // configuration
    int32 m_maximumLevel = 70;
    int32 m_maximumAILevel = 100;
    float m_levelScalingFactor = 1.1f;
    float m_xpLevelScalingFactor = 0.1f;
    float m_levelScalingFactorAI = 1.15f;
    int32 m_maximumSerumPoints = 0;
    float m_speedStatMinRetrigger = 0.0f;
    float m_speedStatMaxRetrigger = 5.0f;
    float m_speedStatMinStat = 0.0f;
    float m_speedStatMaxStat = 100.0f;
    float m_dotUpdateFrequency = 1.0f;
    // the statistics tables in use (set on the server by the game mode)
    FQAchievementData m_achievementData;
    FQChallengeData m_challengeData;
    FQRewardsSystemData m_rewardsSystemData;

    // Back to the start-up state of the process-wide one-shot flags (for tests).
    static void ResetForTests();

protected:
    // Drops dead entries and builds the blocking-component tree from the live ones.
    void RebuildBlockingComponentKDTree();
    // The blocking components and theme volumes already in the world when the game state starts.
    void RegisterExistingAIBlockingComponents();
    void RegisterExistingThemeVolumes();

    // Client: hands every pooled actor already in the world that carries a pool replication index to
    // the actor pool manager.
    void RegisterExistingPooledActors();
    // The quest state components of this world's local players.
    TArray<UQQuestStateComponent*> GetLocalQuestStateComponents() const;

    UQAchievementsSystem* m_achievementSystem = nullptr;
    UQChallengesSystem* m_challengeSystem = nullptr;
    FQDemoType m_demoType = FQDemoType::NoDemo;
    FQ_AutomationType m_automationType = FQ_AutomationType::NoAutomation;
    FQFastNameArray m_commandLineFlags;
    FGuid m_sessionId;
    // The object path of the server's character table (replicated once); empty without one.
    FString m_characterDataTablePath;
    UQDataTable* m_installedCharacterTable = nullptr;  // client: what OnRep_CharacterDataTablePath installed

    // registries (every machine keeps its own)
    TArray<AQPawn*> m_pawns;  // in registration order; a pawn may appear more than once
    TArray<AQVehicle*> m_vehicles;
    FQSpawnReplicationIdStack m_spawnReplicationIds;
    QKDTree<AQPawn> m_pawnKDTree;  // rebuilt every frame
    QKDTree<AQVehicle> m_vehicleKDTree;  // rebuilt every frame
    TArray<FQS_BlockingComponentKDTreeEntry> m_blockingComponents;
    QKDTree<FQS_BlockingComponentKDTreeEntry> m_blockingComponentKDTree;  // points into m_blockingComponents
    bool m_isBlockingComponentKDTreeDirty = false;  // rebuild before the next query
    TArray<TWeakObjectPtr<AQThemeVolume>> m_themeVolumes;  // dead entries stay until reused
    TArray<UQPlayVoiceLinesComponent*> m_commentatorVOComponents;  // no duplicates
    float m_lastCollisionDebugUpdateTime = 0.0f;  // world seconds
    TWeakObjectPtr<AQPlayerController> m_playerRequestingServerProfile;
    FDelegateHandle m_reportHeaderHandle;
    FDelegateHandle m_profileStartedHandle;
    FDelegateHandle m_profileFinishedHandle;

public:
    UQAchievementsSystem* GetAchievementSystem() const { return m_achievementSystem; }
    UQChallengesSystem* GetChallengeSystem() const { return m_challengeSystem; }
};
