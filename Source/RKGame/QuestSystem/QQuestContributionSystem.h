// FQQuestContributionSystem: a quest item's record of the player's contribution towards the quest's
// goal: the player's own share, the combined share of everyone pursuing the quest (and of those who
// left, from the departed store of FQQuestContributionState), the goal and two marks. The numbers move
// by type: set by scripts (Explicit, rebalanced against the goal and completing the quest when the
// shares reach it), one step per completing player (Completion), taken from the auto-completion
// conditions (AutoCompletion), one per kill (Kill), or not at all (None).
//
// Every update walks the owner's world for the players who share the quest (the owner included) and
// writes their items. Sums are taken in 32 bits and stored held at the 16-bit range, so many players
// near a large goal never wrap into a small sum.
#pragma once

#include "CoreUObject/CoreUObject.h"

struct FQS_QuestItem;
struct FQQuestStateChangesTracker;

// How a quest item's contribution is counted.
enum class EQQuestContributionSystemType : uint8
{
    None = 0,
    Explicit = 1,
    Completion = 2,
    AutoCompletion = 3,
    Kill = 4,
    EQQuestContributionSystemType_MAX
};
DECLARE_ENUM(EQQuestContributionSystemType)

struct FQQuestContributionSystem
{
    // m_marks bits
    static constexpr uint8 RestoredMark = 1;       // the own share came from the departed store
    static constexpr uint8 BestPerformerMark = 2;  // the owner has the highest non-zero share

    EQQuestContributionSystemType GetType() const { return m_type; }
    bool IsKill() const { return m_type == EQQuestContributionSystemType::Kill; }
    uint16 GetOwn() const { return m_own; }
    uint16 GetCombined() const { return m_combined; }
    uint16 GetMaximum() const { return m_maximum; }
    bool IsRestored() const { return (m_marks & RestoredMark) != 0; }
    bool IsOwnerBestPerformer() const { return (m_marks & BestPerformerMark) != 0; }
    void SetOwnerBestPerformer(bool best) { m_marks = best ? (m_marks | BestPerformerMark) : (m_marks & ~BestPerformerMark); }
    void ClearRestored()
    {
        m_marks &= ~RestoredMark;
        m_restoredAmount = 0;
    }

    // The goal minus the combined share (negative when the combined share is past the goal); in 32
    // bits, as a goal above 32767 would wrap a 16-bit answer into a negative one.
    int32 GetContributionLeft() const;
    // own / maximum, at most 1; 0 for a maximum of 0.
    float GetContributionMultiplier() const;
    // False for None; else own / maximum within 0..1.
    bool GetContributionRelative(float& r_relative) const;
    // None: false, 0 of 0; Kill: own of maximum; others: combined (at most the maximum) of maximum.
    bool GetContributionProgress(int32& r_current, int32& r_maximum) const;

    // The forms without a tracker make one of event type Default and commit it. Each returns the
    // change applied to the own share.
    int32 ChangeContribution(FQS_QuestItem& item, int32 delta);
    int32 ChangeContribution(FQS_QuestItem& item, FQQuestStateChangesTracker& r_changes, int32 delta);
    int32 SetContribution(FQS_QuestItem& item, int32 value);
    int32 SetContribution(FQS_QuestItem& item, FQQuestStateChangesTracker& r_changes, int32 value);
    // Explicit: the sharing players' items take the maximum too. True when it changed.
    bool SetMaxContribution(FQS_QuestItem& item, int32 value);
    // dropDeparted: the quest's departed records go as well.
    int32 ResetContribution(FQS_QuestItem& item, bool dropDeparted);

    // The updates; each true when this item's combined share (AutoCompletion: any figure) changed.
    bool UpdateContribution(FQS_QuestItem& item, FQQuestStateChangesTracker& r_changes);
    bool UpdateCompletionContribution(FQS_QuestItem& item, FQQuestStateChangesTracker& r_changes);
    bool UpdateAutoCompletionContribution(FQS_QuestItem& item, FQQuestStateChangesTracker& r_changes);
    bool UpdateByType(FQS_QuestItem& item, FQQuestStateChangesTracker& r_changes);
    // Scales the entries' shares down to the maximum when they pass it; true when it did.
    bool RebalanceContributions(const TArray<FQS_QuestItem*>& entries, FQQuestStateChangesTracker& r_changes);

    // The owner leaves (game or group): his share is kept under his unique name.
    void StoreDepartedContribution(FQS_QuestItem& item);
    // The owner (re)joins: a kept share comes back with the restored mark.
    void RestoreDepartedContribution(FQS_QuestItem& item, FQQuestStateChangesTracker& r_changes);
    // One kill of the owner (Kill type only).
    void OnKill(FQS_QuestItem& item);
    // A profile reset: the player's records leave the store.
    static void ForgetDepartedContributions(class AQPlayerController* player);

    // [out] r_items: the items of the quest of every player of the owner's world who shares it, the
    // owner's own first among them in controller order; empty without owner or world.
    static void CollectSharingItems(const FQS_QuestItem& item, TArray<FQS_QuestItem*>& r_items);

    EQQuestContributionSystemType m_type = EQQuestContributionSystemType::None;
    uint16 m_own = 0;
    uint16 m_combined = 0;
    uint16 m_maximum = 0;
    int16 m_restoredAmount = 0;
    uint8 m_marks = 0;

private:
    // The sharing entries' combined share and best marks; completes them on reaching the goal.
    bool RecomputeShared(FQS_QuestItem& item, FQQuestStateChangesTracker& r_changes, bool rebalance, bool complete);
};
