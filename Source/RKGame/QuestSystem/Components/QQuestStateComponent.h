// UQQuestStateComponent: one player's run-time quests; every player controller carries one
// (m_questStateComponent). The same class runs on the server, where it decides, and on the owning
// client, where it mirrors the server's state for the interface. It keeps one FQS_QuestItem per quest
// node of the world's collection, builds and links them at reload, applies the replicated records to
// them, writes the records of its player's changes (PrepareReplication) and holds the players who
// share a quest in step.
//
// The client's calls (QQuestStateComponentCalls.cpp) are the server's to judge: a remote client may
// put its own active quests in and out of process, abandon its own player quest, and accept or ignore
// what the server proposed to it; completing, resetting, joining groups, proposing and state values
// are the server's own (or a cheat player's).
#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "CoreTypes/QTeamIndex.h"
#include "Engine/ActorComponent.h"
#include "Net/RemoteCall.h"
#include "QuestSystem/QQuestItem.h"
#include "Statistics/Rewards/QRewardItemCategory.h"
#include "Statistics/Rewards/QRewardPackageData.h"
#include "Utilities/QRefillingBudget.h"

#include <functional>

class AActor;
class AQInventory;
class AQPlayerController;
class AQPlayerReplicationInfo;
class APawn;
class UQInventoryItem;
class UQQuestCollection;
class UQQuestNodeItem;
class UQQuestNodeConditionable;
class UQStatistics;
enum class EQStatisticsEventType : uint8;
struct FQPlayerCharacterSaveData;
struct FQQuestPersistentData;
struct FQS_QuestState;
struct FQQuestStateArray;
struct FQQuestStatePlayer;
struct FQQuestStatePlayerArray;

// A quest id and its changes: one of the player's quests announced changes.
DECLARE_MULTICAST_DELEGATE_TwoParams(FQOnPlayerQuestChanged, FName, const FQQuestStateChanges&);
// The player controller whose quests were just rebuilt.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FQOnQuestsReloaded, AQPlayerController*, player);

// What GetQuestsByFilter accepts.
struct FQQuestFilter
{
    // m_states bits
    static constexpr uint16 Activated = 0x01, NotActivated = 0x02, Completed = 0x04, NotCompleted = 0x08, Shared = 0x10, PlayerScope = 0x20,
                            InProcess = 0x40, NotInProcess = 0x80;
    // m_hierarchy bits
    static constexpr uint8 TopLevel = 0x01, SubItems = 0x02;
    // m_mode bits
    static constexpr uint8 AllOf = 0x01, SkipHidden = 0x02;

    uint16 m_states = 0;
    uint8 m_hierarchy = TopLevel | SubItems;
    uint32 m_maximum = 0;  // 0 returns nothing
    uint8 m_mode = 0;
};

// The proposal system's events of a quest.
enum class EQQuestProposalSystemEvent : uint8
{
    Propose = 0,
    ProposeDefaultQuest = 1,
    Accept = 2,
    Ignore = 3,
};

class UQQuestStateComponent : public UActorComponent
{
    DECLARE_CLASS(UQQuestStateComponent, UActorComponent)

public:
    explicit UQQuestStateComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    void InitializeComponent() override;
    void OnRegister() override;
    void OnUnregister() override;

    // ---- the quests --------------------------------------------------------------------------
    // Rebuilds every item from the collection (numbered copies of nodes with m_autogenAmount, the
    // hierarchy, the links), applies the replicated records the player has, then tells
    // OnQuestsReloaded. False, nothing changed, for no collection.
    bool ReloadQuests(UQQuestCollection* collection);
    // The kept item of the id; null for an id it does not hold or the unset name.
    FQS_QuestItem* GetQuestItem(FName questId) const;
    static FQS_QuestItem* GetQuestItem(const AQPlayerController* player, FName questId);
    // The item of the quest id hash (QGetQuestIdHash); null for 0 or none.
    FQS_QuestItem* FindQuestItemByHash(uint32 questIdHash) const;
    FQS_QuestItem* GetQuestItemByHash(uint32 questIdHash) const { return FindQuestItemByHash(questIdHash); }
    // Keeps a new open item of the id without a node (the one kept there, when there is one); for the
    // developer's tools. Null for the unset name.
    FQS_QuestItem* AddQuestItem(FName questId);
    void ForEachQuestItem(const std::function<void(FQS_QuestItem&)>& visit) const;
    int32 GetNumQuestItems() const { return m_questItems.Num(); }
    // Whether the player pursues a visible quest (activated and in process, not hidden).
    bool IsAnyQuestInProcess() const;
    // [out] r_items: appended, the activated (with onlyIncomplete: open) items that are not hidden.
    void GetActiveQuests(TArray<FQS_QuestItem*>& r_items, bool onlyIncomplete) const;
    // [out] r_items: emptied, then the items the filter accepts, at most its maximum; the count.
    static int32 GetQuestsByFilter(const UQQuestStateComponent* component, TArray<FQS_QuestItem*>& r_items, const FQQuestFilter& filter);

    // ---- records -------------------------------------------------------------------------------
    // Server: the character profile's quest records (m_quests), each to the item of its hash by the
    // item's restore rules, committed together as a load. Records without an item are skipped.
    void ApplyProfileQuestData(const TArray<FQQuestPersistentData>& records);
    // Each record to the item of its hash (records without one are skipped), committed together.
    void ApplyQuestStateRecords(const TArray<FQS_QuestState>& records, EQQuestChangeEventType eventType);
    void ApplyPlayerStateRecords(const TArray<FQQuestStatePlayer>& records, EQQuestChangeEventType eventType);
    // Server: a team's quests given up when the player leaves it (the team's m_questStateTeamShared).
    void ResetTeamQuests(const TArray<FQS_QuestState>& records);
    // Server: every quest open again, keeping how often each was completed.
    void ResetAllQuests();
    // Run by an item's change dispatch: the player's records, and the change carried to the players
    // who share the quest.
    void PrepareReplication(FQS_QuestItem& item, const FQQuestStateChanges& changes);
    // Add or update one record (marked for replication only when it changed).
    static bool UpdateQuestState(FQQuestStateArray& r_array, const FQS_QuestState& record);
    static bool UpdatePlayerState(FQQuestStatePlayerArray& r_array, const FQQuestStatePlayer& record);
    // Whether a change propagated from another player is being applied here.
    bool IsApplyingPropagatedState() const { return m_propagationGuard; }

    // ---- auto-completion (server) ------------------------------------------------------------
    // reasons: 1 inventory, 2 statistics, 4 serum points; 7 all.
    void UpdateAllAutoCompletionStates(uint8 reasons);
    void UpdateAutoCompletionState(uint8 reasons, bool onlyShared, bool markDirty);
    // The condition tree of one conditionable node of the quest (QQuestStateComponentConditions.cpp);
    // null, with an Error, for content that makes none.
    static TSharedPtr<FQQuestAutoCompletionCondition> CreateCondition(FName questId, const UQQuestNodeConditionable* node);

    // ---- quest rewards ---------------------------------------------------------------------------
    // A reward request of the item's package with the multiplier; grantOnLoad: granted when loaded.
    // The request id, or -1 (for an owner that is no player, an item without package, a refusal).
    int32 RequestRewardItem(FQS_QuestItem& item, float multiplier, bool grantOnLoad);
    // A request finished loading: the item of the quest grants it when asked to, then it goes.
    void OnRewardItemLoaded(bool isSuccess, uint16 requestId, FName questId);
    // Whether a request's load failed (it stays in the loader, never to load again).
    bool IsRewardRequestFailed(int32 requestId) const { return m_failedRewardRequests.Contains(requestId); }
    void RemoveRewardRequest(int32 requestId);
    FQRewardPackageLoader m_rewardPackageLoader;

    // ---- event handlers --------------------------------------------------------------------------
    // The persistence component set or replaced the character profile.
    void OnCharacterLoadProfile(FQPlayerCharacterSaveData& newProfile);
    void OnBlockingScreenClosed(bool wasfirstTime);
    void OnControllerPawnChanged(AQPlayerController* pCtrl, APawn* pPawnPrev, APawn* pPawnNew);
    void OnControllerPawnTeamChanged(AQPlayerController* pCtrl, QE_TeamIndex prevTeamIndex, QE_TeamIndex newTeamIndex);
    void OnControllerSerumPointsChanged(AQPlayerReplicationInfo* pri, int32 serumPoints);
    void OnPawnInventoryChanged(AQInventory* pInv, UQInventoryItem* pItem);
    void OnPlayerDestroyed(AQPlayerController* player);
    // A statistic of a player changed (the player-kill statistics): the player's kill conditions.
    void OnStatisticsChanged(UQStatistics* statistics, EQStatisticsEventType type, AQPlayerController* player);

    // ---- calls (QQuestStateComponentCalls.cpp) --------------------------------------------------
    // The client interface's requests; see the class comment for what the server takes.
    DECLARE_SERVER_RPC(ServerSetQuestActive, Reliable, WithValidation, uint32, questIdHash, bool, active)
    DECLARE_SERVER_RPC(ServerSetQuestInProcess, Reliable, WithValidation, uint32, questIdHash, bool, process)
    DECLARE_SERVER_RPC(ServerSetQuestComplete, Reliable, WithValidation, uint32, questIdHash, bool, isComplete)
    DECLARE_SERVER_RPC(ServerResetQuest, Reliable, WithValidation, uint32, questIdHash, bool, resetSubQuests)
    DECLARE_SERVER_RPC(ServerSetStateQuest, Reliable, WithValidation, uint32, questIdHash, FName, stateId, int8, state)
    DECLARE_SERVER_RPC(ServerSetStateGlobal, Reliable, WithValidation, FName, stateId, int8, state)
    DECLARE_SERVER_RPC(ServerAddToQuestGroup, Reliable, WithValidation, FName, questGroup)
    DECLARE_SERVER_RPC(ServerExecuteProposalEvent, Reliable, WithValidation, uint32, questIdHash, uint8, proposalEvent)
    // The server's timer of a quest (UTC ticks), kept unless the clocks disagree by more than
    // MaxTimerClockSkewTicks (then the expected time frame from now); its end.
    DECLARE_CLIENT_RPC(ClientSetActiveTimeEndTime, Reliable, uint32, questIdHash, int64, timerEndTime, int64, timerExpectedTimeframe)
    DECLARE_CLIENT_RPC(ClientClearActiveTimeEndTime, Reliable, uint32, questIdHash)
    static constexpr int64 MaxTimerClockSkewTicks = 3 * 10'000'000;
    DECLARE_CLIENT_RPC(ClientSetStateQuest, Reliable, uint32, questIdHash, FName, stateId, int8, state)
    DECLARE_CLIENT_RPC(ClientSetStateGlobal, Reliable, FName, stateId, int8, state)
    DECLARE_CLIENT_RPC(ClientExecuteQuestSystemEvent, Reliable, uint32, questId, FString, id, bool, triggerOnActors)
    // The global state value calls' tri-state on the owner's values (-1 none, 0 false, else true).
    void ApplyGlobalCallState(FName stateId, int8 state);
    // The proposal system's event on the item (server, or the owner's own machine for the HUD).
    void ExecuteProposalEvent(FQS_QuestItem& item, EQQuestProposalSystemEvent proposalEvent);
    // Tells the owner's machine (from a server) and, with triggerOnActors, every actor of the world
    // that implements UQInterface_QuestItem.
    void ExecuteQuestSystemEvent(FName questId, const FString& eventId, bool triggerOnActors);
    // Whether the server proposed the quest to this player and the player has not answered yet.
    bool IsProposalPending(uint32 questIdHash) const { return m_pendingProposals.Contains(questIdHash); }

    // Script functions (caller: the calling object, for the world and the messages).
    static bool GetQuestTier(AQPlayerController* target, FName questItemId, EQRewardTier& r_tier, const UObject* caller);
    // Server only.
    static bool SetQuestTier(AQPlayerController* target, FName questItemId, EQRewardTier tier, const UObject* caller);
    static bool GetQuestGroupTier(FName groupId, FName questId, EQRewardTier& r_outTier, const UObject* caller);
    // The group quest's tier (FQQuestGroup::SetQuestGroupTier). Server only.
    static bool SetQuestGroupTier(FName groupId, FName questItemId, EQRewardTier tier, const UObject* caller);
    // What the world's collection says of a quest, for menus: its texts, scope, category, difficulty,
    // whether it is hidden, its reward package's points and item category (0 and Unknown without
    // one) and, with getSubQuests, its sub-quests' ids appended. False, with a warning, for a quest
    // the collection does not have.
    static bool GetStaticQuestDetails(FName questItemId, FString& r_name, FString& r_task, EQQuestItemScope& r_scope, EQQuestItemCategory& r_category,
                                      EQQuestItemDifficultyLevel& r_difficulty, bool& r_isHidden, int32& r_xp, int32& r_asp, int32& r_sp,
                                      EQRewardItemCategory& r_itemCategory, TArray<FName>& r_subQuestIds, bool getSubQuests, const UObject* callee);
    // [out] r_range: the node's m_range when above 0.
    static bool GetQuestRange(FName questItemId, float& r_range, const UObject* caller);
    // [out] r_outMilliseconds: until the timer's end (negative once passed); false without a timer.
    bool GetQuestTimeRemaining(FName questId, double& r_outMilliseconds) const;
    // The group's state of the quest back to open (keeping whether it is a main quest), and the
    // quest of the group's first member reset with it. Server only.
    static bool ResetQuestGroup(FName groupId, FName questId);
    static bool ResetQuest(AQPlayerController* player, FName questId);
    static bool IsQuestPinned(AQPlayerController* player, FName questId, bool& r_isPinned);
    static bool SetQuestPinned(AQPlayerController* player, FName questId, bool pin);

    // This player's quest changes (the controller's quest-changed event, kept with its quests).
    FQOnPlayerQuestChanged OnQuestChanged;
    // Process-wide: raised by every component's reload.
    static FQOnQuestsReloaded OnQuestsReloaded;

    // The remote calls a client may make each second (in process, abandon, accept, ignore), on average.
    float m_maxQuestCallsPerSecond = 4.0f;  // config

private:
    struct FReloadLinks
    {
        TMap<FName, TArray<FName>> m_children;      // parent id -> child ids
        TMap<FName, TArray<FName>> m_dependencies;  // id -> ids it depends on
    };
    void CreateQuestItem(UQQuestNodeItem* node, UQQuestNodeItem* parent, int32 index, TArray<UQQuestNodeItem*>& r_newNodes, FReloadLinks& r_links);
    void MakeQuestItem(UQQuestNodeItem* node, UQQuestNodeItem* parent, FReloadLinks& r_links);
    void ApplyReplicatedRecords(FQQuestStateChangesTracker& r_changes);
    // progressOnly: only the contribution numbers (a change that touched no state of the quest).
    static void PropagateToPlayer(AQPlayerController* player, const FQS_QuestState& record, bool progressOnly);

    // Remote-call checks: the caller's item of the hash, or a refusal (logged, counted).
    FQS_QuestItem* FindCallersItem(const char* call, uint32 questIdHash);
    bool IsRemoteCallWithoutCheats() const;
    bool TakeCallBudget(const char* call);

    TMap<FName, TSharedPtr<FQS_QuestItem>> m_questItems;  // shared: items point at each other and stay put
    TMap<uint32, FName> m_idOfHash;                        // the kept items' ids by hash
    TSet<uint32> m_pendingProposals;  // server: proposed, not answered yet
    bool m_propagationGuard = false;
    FQRefillingBudget m_callBudget;
    TWeakObjectPtr<AQInventory> m_boundInventory;
    FDelegateHandle m_possessionHandle;
    FDelegateHandle m_teamHandle;
    FDelegateHandle m_loadingScreenHandle;
    FDelegateHandle m_destroyedHandle;
    FDelegateHandle m_statisticsHandle;
    TSet<int32> m_failedRewardRequests;
};
