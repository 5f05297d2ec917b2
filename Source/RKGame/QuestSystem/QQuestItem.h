// FQS_QuestItem: one quest of one player, as the player's quest state component keeps it (one per
// quest node of the world's collection). It holds the quest's flags (activated, completed, in process),
// how often it was completed, its tier, its place in the quest hierarchy (parent, sub-quests, linked
// prerequisite quests), its conditions and contribution, and the changes that wait to be announced.
//
// The server runs every state operation's full logic: prerequisites, cascades to the parent, the
// sub-quests and the dependents, contribution and the restore rules. A client's items are driven by
// the replicated records (event type Replication), which set the flags and run no game logic. Every
// operation records its changes into a tracker; committing it runs the change dispatch
// (OnQuestStateChanged, QQuestItemDispatch.cpp), which tells the listeners, the quest graph, the music
// and the replication records, and holds the players who share the quest in step.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Delegates/DelegateCombinations.h"
#include "Core/Strings/Text.h"
#include "Core/Templates/SharedPointer.h"
#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "QuestSystem/QQuestContributionSystem.h"
#include "QuestSystem/QQuestStateChanges.h"
#include "QuestSystem/QQuestTypes.h"
#include "Statistics/Rewards/QRewardTier.h"
#include "SaveGame/QQuestPersistentData.h"

class AQHUD;
class AQPlayerController;
class FQQuestAutoCompletionCondition;
class UQQuestNodeItem;
class UQQuestStateComponent;
struct FQS_QuestItem;
struct FQS_QuestState;
struct FQQuestGroupState;
struct FQQuestStatePlayer;

// Game-wide: a quest item announced changes (owner, item, changes).
DECLARE_MULTICAST_DELEGATE_ThreeParams(FQOnAnyQuestChanged, AQPlayerController*, FQS_QuestItem*, const FQQuestStateChanges&);
// One item announced changes (item, changes).
DECLARE_MULTICAST_DELEGATE_TwoParams(FQOnQuestItemChanged, FQS_QuestItem*, const FQQuestStateChanges&);
DECLARE_MULTICAST_DELEGATE(FQOnQuestTimerCleared);
// The HUD's quest view refreshes its entry of the item (the owner's HUD, item).
DECLARE_MULTICAST_DELEGATE_TwoParams(FQOnRefreshQuestView, AQHUD*, FQS_QuestItem*);

struct FQS_QuestItem
{
    // An item of the node for the component's owner (a quest without a node when node is null: what
    // the developer's tools make by id).
    FQS_QuestItem(const UQQuestNodeItem* node, UQQuestStateComponent* component);
    FQS_QuestItem(FName questId, UQQuestStateComponent* component);
    ~FQS_QuestItem();
    // the hierarchy and the listeners point at this item: it stays where it was made
    FQS_QuestItem(const FQS_QuestItem&) = delete;
    FQS_QuestItem& operator=(const FQS_QuestItem&) = delete;

    // Flags bits.
    static constexpr uint8 ActivatedFlag = 1;
    static constexpr uint8 CompletedFlag = 2;
    static constexpr uint8 InProcessFlag = 4;
    static constexpr uint8 PinnedFlag = 8;

    // ---- state -----------------------------------------------------------------------------------
    FName GetQuestId() const { return m_questId; }
    bool IsActive() const { return (m_flags & ActivatedFlag) != 0; }
    bool IsCompleted() const { return (m_flags & CompletedFlag) != 0; }
    bool IsInProcess() const { return (m_flags & InProcessFlag) != 0; }
    bool IsPinned() const { return (m_flags & PinnedFlag) != 0; }
    void SetPinnedFlag(bool pinned);
    EQRewardTier GetTier() const { return m_tier; }
    EQQuestItemScope GetScope() const { return m_scope; }
    void SetScope(EQQuestItemScope scope) { m_scope = scope; }
    AQPlayerController* GetOwner() const;
    UQQuestStateComponent* GetComponent() const;
    UQQuestNodeItem* GetAssetNode() const;
    int64 GetTimerEnd() const { return m_timerEnd; }
    int64 GetActivationTime() const { return m_activationTime; }

    // ---- state operations --------------------------------------------------------------------------
    // other: the item that caused the call (null from outside); origin: the root of the cascade (null
    // from outside); chain: cascades to the parent, sub-quests and dependents are allowed.
    void SetActive(bool active, FQS_QuestItem* other, FQQuestStateChangesTracker& r_changes, EQQuestChangeEventType eventType, FQS_QuestItem* origin,
                   bool chain);
    // False when completion was refused (prerequisites or conditions not met).
    bool SetCompleted(bool completed, FQS_QuestItem* other, FQQuestStateChangesTracker& r_changes, EQQuestChangeEventType eventType,
                      FQS_QuestItem* origin, bool chain);
    void SetInProcess(bool inProcess, FQS_QuestItem* other, FQQuestStateChangesTracker& r_changes, EQQuestChangeEventType eventType,
                      FQS_QuestItem* origin, bool chain);
    void SetTier(EQRewardTier tier, FQQuestStateChangesTracker& r_changes);
    // Sub-quests first (each without its own) when resetSubQuests; then the contribution; then the
    // item ends inactive, open and of tier None, keeping how often it was completed.
    void Reset(FQQuestStateChangesTracker& r_changes, bool resetSubQuests);
    // The forms for callers outside the quest item (scripts, nodes, groups, tools): one outside call
    // with its own tracker of event type Default, committed before they return.
    void SetActive(bool active);
    bool SetCompleted(bool completed);
    void SetInProcess(bool inProcess);
    void SetTier(EQRewardTier tier);
    void Reset(bool resetSubQuests);

    // Parent aggregation (only a parent without a parent of its own aggregates).
    void OnSubQuestChanged(FQS_QuestItem* subQuest, FQQuestStateChangesTracker& r_changes, EQQuestChangeEventType eventType);

    // ---- conditions ----------------------------------------------------------------------------
    void MarkConditionsDirty(uint8 reason);
    // Updates the conditions (typeMask: 1 inventory, 2 statistics, 4 serum points) and completes the
    // quest once they are all fulfilled. Only for an activated item.
    void UpdateAutoCompletionState(FQQuestStateChangesTracker& r_changes, uint8 typeMask, EQQuestChangeEventType eventType);
    bool IsAutoCompletionFulfilled() const;
    bool IsAllLinkedQuestsCompleted() const;
    bool CanBeAutoCompleted() const;
    bool HasConditions() const { return !m_conditions.IsEmpty(); }
    void AddCondition(const TSharedPtr<FQQuestAutoCompletionCondition>& condition) { m_conditions.Add(condition); }
    const TArray<TSharedPtr<FQQuestAutoCompletionCondition>>& GetConditions() const { return m_conditions; }

    // ---- rewards (QQuestItemRewards.cpp) ------------------------------------------------------------
    // Grants the quest's reward package to the owner with the multiplier (negative: from the
    // contribution), now when its request is loaded, else when it arrives; resetContribution: the
    // own share goes to 0 afterwards. False without a package, owner or quest state component.
    bool GrantRewards(FQQuestStateChangesTracker& r_changes, bool resetContribution, float multiplier);
    // The players of the world with a departed share of the quest get their rewards by that share
    // through their own items; dropDeparted: the quest's records go afterwards.
    static void GrantDepartedRewards(FName questId, const UObject* worldContextObject, bool dropDeparted);
    // Replaces the item's reward request with a new one that only loads.
    void RequestNewRewardItem();
    // [out] r_details: the package's, or zeros with item category Unknown and no rarity (false).
    bool GetRewardPackage(struct FQRewardPackageDetails& r_details) const;
    // The owner's quest state component finished loading one of its requests.
    void OnRewardItemLoaded(bool isSuccess, int32 requestId, const struct FQRewardPackageData& entry);

    // ---- records ---------------------------------------------------------------------------------
    void RestoreFromPersistentData(const FQQuestPersistentData& saved, FQQuestStateChangesTracker& r_changes, EQQuestChangeEventType eventType);
    void ApplyQuestState(const FQS_QuestState& record, FQQuestStateChangesTracker& r_changes, EQQuestChangeEventType eventType);
    void ApplyPlayerState(const FQQuestStatePlayer& record, FQQuestStateChangesTracker& r_changes, EQQuestChangeEventType eventType);
    void ApplyGroupState(const FQQuestGroupState& record, FQQuestStateChangesTracker& r_changes);
    // The shared record of the item, and the player's own.
    FQS_QuestState MakeQuestState() const;
    FQQuestStatePlayer MakePlayerState() const;

    // ---- sharing and facts ---------------------------------------------------------------------------
    FName GetGroupId() const;
    uint32 GetQuestIdHash() const;
    // The scope rule; other: the owner when null.
    bool IsSharedWith(const AQPlayerController* player, const AQPlayerController* other = nullptr) const;
    // True for scopes other than group; for a group quest only for a member (player: the owner when null).
    bool IsRelevantForGroup(const AQPlayerController* player = nullptr) const;
    AQPlayerController* FindOtherSharingPlayer() const;
    FName GetBubbleName() const;
    uint8 GetDifficultyLevel() const;
    EQQuestType GetQuestType() const;
    bool IsHidden() const { return GetQuestType() == EQQuestType::Hidden; }
    // [out] r_dependents: the owner's items whose linked quests contain this one.
    void CollectDependents(TArray<FQS_QuestItem*>& r_dependents) const;

    // ---- announcing (QQuestItemDispatch.cpp) ---------------------------------------------------
    // Announces now, or holds back until the owner is ready (its world has begun play and the
    // controller finished its initialisation).
    void OnStateChangesCommitted(const FQQuestStateChanges& changes, EQQuestChangeEventType eventType);
    // The owner's HUD shows the item anew in its quest view: told through OnRefreshQuestView, which
    // the view binds; nothing for an owner without a HUD (a dedicated server's players).
    void RefreshQuestView();
    static FQOnRefreshQuestView OnRefreshQuestView;
    // Announces what was held back, in the order first held back.
    void FlushPendingChanges();
    bool HasPendingChanges() const { return !m_pendingOrder.IsEmpty(); }
    // The change dispatch.
    void OnQuestStateChanged(const FQQuestStateChanges& changes, EQQuestChangeEventType eventType);
    // Writes the quest's record into the owner's character profile.
    void WriteToProfile(AQPlayerController& owner) const;

    // ---- lifecycle -----------------------------------------------------------------------------
    // After the component linked all items: a group item joins its group's states and the
    // contribution takes its default type.
    void SetUp();
    // The quest group's member events (a group quest, on the server): any member's change recomputes
    // an auto-completion quest; the owner leaving the group gives the quest up.
    void OnGroupMembersChanged(FName groupId, AQPlayerController* player, uint8 change);
    void OnGroupPlayerChanged(FName groupId, AQPlayerController* player, uint8 change);
    // The owner left (its component tells every item): its conditions let go, the owner is cleared.
    void OnPlayerDestroyed(AQPlayerController* player);
    // ---- timer (QQuestItemTimer.cpp) ------------------------------------------------------------
    // Propagation of the timer operations: this item only; this item and every player sharing the
    // quest; the call made by such a propagation.
    static constexpr int32 TimerOwnOnly = 0;
    static constexpr int32 TimerShared = 1;
    static constexpr int32 TimerPropagated = 2;
    // The end in effect (UTC ticks), 0 when none: a second start and an end already past are refused
    // with a warning; shared, the end of another sharer's running timer is taken instead.
    int64 StartTimer(int64 endTime, FQQuestStateChangesTracker& r_changes, int32 mode);
    // Moves a running timer's end (starts one when none runs); an end before the start is refused.
    int64 SetActiveTimerEndTime(int64 endTime, FQQuestStateChangesTracker& r_changes, int32 mode);
    void ClearActiveTimer(FQQuestStateChangesTracker& r_changes, int32 mode);
    // The same with its own tracker, committed at once.
    void ClearActiveTimer(int32 mode);
    // The quest's script actors hear that its timer is over.
    void NotifyTimerExpired();
    // A start or a move of the end: the owner's remote client is told of timers longer than 1.5 s,
    // the conditions are updated and the timer change recorded.
    void OnTimerStarted(FQQuestStateChangesTracker& r_changes);
    static constexpr int64 MinAnnouncedTimerTicks = 15'000'000;

    // ---- hierarchy (the component links these; not owned) ------------------------------------------
    FQS_QuestItem* m_parent = nullptr;
    TArray<FQS_QuestItem*> m_subQuests;
    TArray<FQS_QuestItem*> m_linkedQuests;  // must be completed before this one

    FQOnQuestItemChanged OnItemChanged;
    FQOnQuestTimerCleared OnTimerCleared;
    static FQOnAnyQuestChanged OnAnyQuestChanged;

    FText m_shortDescription;
    FText m_details;
    FName m_rewardPackageId;  // none: the quest grants no reward
    uint16 m_amountCompleted = 0;
    int32 m_rewardRequestId = -1;  // the owner's pending reward request; -1 none
    TMap<FName, uint8> m_questStates;  // the quest's state values (QQuestStateValues.h)
    // A state value of the quest (0 or 1; 255 resets); with replicate the owning remote client is told.
    void SetQuestState(FName stateId, uint8 value, bool replicate);
    void ResetQuestState(FName stateId, bool replicate);
    const uint8* FindQuestState(FName stateId) const;
    int64 m_timerStart = 0;  // UTC ticks
    int64 m_timerEnd = 0;    // UTC ticks; 0: no timer runs

    // ---- contributions -------------------------------------------------------------------------
    // Whether the quest takes contributions now: not once it is both active and completed.
    bool CanContribute() const;
    FQQuestContributionSystem m_contribution;
    // What the player contributes with: ItemCollection counts the items whose name the target names.
    uint8 m_contributionKind = 0;
    static constexpr uint8 ItemCollectionContribution = 1;
    FString m_contributionTargetName;

private:
    void SetFlag(uint8 flag, bool set);
    void SetContributionToZero(FQQuestStateChangesTracker& r_changes, bool recordWhenUnchanged);
    bool IsOwnerReady() const;
    void DispatchToScriptActors(const FQQuestStateChanges& changes) const;
    void PlayQuestMusic(bool activatedNow, bool completedNow) const;

    TWeakObjectPtr<AQPlayerController> m_owner;
    TWeakObjectPtr<UQQuestStateComponent> m_component;  // the component that keeps the item
    TWeakObjectPtr<UQQuestNodeItem> m_assetNode;
    FName m_questId;
    uint8 m_flags = 0;
    EQQuestItemScope m_scope = EQQuestItemScope::QQIS_Player;
    EQRewardTier m_tier = EQRewardTier::None;
    int64 m_activationTime = 0;
    TArray<TSharedPtr<FQQuestAutoCompletionCondition>> m_conditions;
    FDelegateHandle m_groupMembersHandle;  // on the group's member event
    FDelegateHandle m_groupPlayerHandle;   // on the owner's member event of the group
    FDelegateHandle m_killHandle;          // on the owner's kill event: a Kill quest in process
    void BindKillEvent(bool bind);
    TMap<int32, FQQuestStateChanges> m_pendingChanges;  // by EQQuestChangeEventType
    TArray<EQQuestChangeEventType> m_pendingOrder;
};
