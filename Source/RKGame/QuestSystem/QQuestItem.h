// FQS_QuestItem: one quest (or quest group) of one player, as the player's quest state component keeps
// it; FQQuestStateChangesTracker collects the changes a quest operation made, for the caller to commit
// or drop. So far activation, the player's in-process mark, completion with the linked quests and
// auto-completion conditions it waits for, and the replicated records applied on a client; the
// hierarchy, timers, contributions and rewards come with the quest system.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Templates/SharedPointer.h"
#include "CoreUObject/CoreUObject.h"

#include "Core/Delegates/DelegateCombinations.h"
#include "QuestSystem/QQuestContributionSystem.h"

struct FQS_QuestItem;
struct FQS_QuestState;
struct FQQuestStatePlayer;

// A quest item whose recorded changes were committed.
DECLARE_MULTICAST_DELEGATE_OneParam(FQOnQuestItemChangesCommitted, FQS_QuestItem*);

struct FQQuestStateChangesTracker
{
    // The quest items whose state changed, in the order of the changes, each once.
    TArray<FQS_QuestItem*> m_changedItems;
    void Record(FQS_QuestItem* item);
    // Announces every recorded item once (OnChangesCommitted), in the order recorded, and forgets them.
    void CommitChanges();
    // Process-wide: what runs a quest item's change handling.
    static FQOnQuestItemChangesCommitted OnChangesCommitted;
};

struct FQS_QuestItem
{
    explicit FQS_QuestItem(FName questId) : m_questId(questId) {}

    FName GetQuestId() const { return m_questId; }
    bool IsCompleted() const { return m_completed; }
    bool IsActive() const { return m_active; }
    bool IsInProcess() const { return m_inProcess; }
    // Nothing when already in that state; a change is recorded.
    void SetActive(bool active, FQQuestStateChangesTracker& r_changes);
    void SetInProcess(bool inProcess, FQQuestStateChangesTracker& r_changes);
    // A client takes the server's record of the quest: active, completed (as completion allows) and
    // the amount completed; the player's own record: in process.
    void ApplyQuestState(const FQS_QuestState& record, FQQuestStateChangesTracker& r_changes);
    void ApplyPlayerState(const FQQuestStatePlayer& record, FQQuestStateChangesTracker& r_changes);
    uint16 m_amountCompleted = 0;
    // Nothing when already in that state. Completing needs every linked quest completed and the
    // auto-completion conditions fulfilled, else the item stays open. A change is recorded.
    void SetCompleted(bool completed, FQQuestStateChangesTracker& r_changes);
    bool CanComplete() const;

    // Quests that must be completed before this one; an expired one holds it open.
    TArray<TWeakPtr<FQS_QuestItem>> m_linkedQuests;
    // The quest's own auto-completion conditions, as the quest graph evaluates them.
    bool m_autoCompletionConditionsFulfilled = true;

    // ---- contributions -------------------------------------------------------------------------
    // Whether the quest takes contributions now: not once it is both active and completed (a group
    // quest's group would decide then; until groups answer, it takes none).
    bool CanContribute() const;
    FQQuestContributionSystem m_contribution;
    // What the player contributes with: ItemCollection counts the items whose name the target names.
    uint8 m_contributionKind = 0;
    static constexpr uint8 ItemCollectionContribution = 1;
    FString m_contributionTargetName;

private:
    FName m_questId;
    bool m_completed = false;
    bool m_active = false;
    bool m_inProcess = false;
};
