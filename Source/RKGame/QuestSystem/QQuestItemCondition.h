// QQuestItemCondition and its family: the run-time auto-completion conditions a player's quest item
// builds from the conditionable nodes on its "Auto Completion Condition" pin (hold items, reach serum
// points, make kills, and their logical combinations). A shared quest's inventory and kill
// conditions judge all the players who share it: each player's own condition object caches that
// player's count, and the shared condition tables (QQuestConditionCache.h) let the others read it.
// A cached count is re-read only when its condition is dirty.
#pragma once

#include "CoreUObject/SoftObjectPtr.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "QuestSystem/Nodes/QQuestNodeConditionable.h"
#include "QuestSystem/QQuestAutoCompletionCondition.h"

class UWorld;

class QQuestItemCondition : public FQQuestAutoCompletionCondition
{
public:
    static constexpr uint8 DirtyFlag = 1;

    explicit QQuestItemCondition(const UQQuestNodeConditionable* node) : m_node(const_cast<UQQuestNodeConditionable*>(node)) {}
    FQQuestAutoCompletionCondition* FindConditionForNode(const UQQuestNodeConditionable* node) override { return GetNode() == node ? this : nullptr; }
    UQQuestNodeConditionable* GetNode() const { return m_node.Get(); }
    bool IsDirty() const { return (m_flags & DirtyFlag) != 0; }
    void SetDirty(bool dirty);

protected:
    TWeakObjectPtr<UQQuestNodeConditionable> m_node;
    uint8 m_flags = DirtyFlag;
};

class QQuestItemConditionInventory : public QQuestItemCondition
{
public:
    static constexpr uint8 FulfilledBit = 1, OwnerLeadingBit = 2;
    static uint8 GetTypeStatic() { return InventoryType; }

    explicit QQuestItemConditionInventory(const UQQuestNodeConditionableInventory* node);

    bool IsFulfilled() const override { return (m_state & FulfilledBit) != 0; }
    uint8 GetType() const override { return InventoryType; }
    bool GetProgress(const FQS_QuestItem& item, const AQPlayerController* owner, const FQQuestContributionState::FGroupContribution* groupContribution,
                     int32& r_required, int32& r_own, int32& r_current) const override;
    void Update(FQS_QuestItem& item, uint8 typeMask) override;
    void OnPlayerRemoved(AQPlayerController* player) override;
    void OnQuestItemRemoved(FQS_QuestItem* item) override;
    bool SharesGroupContribution() const override { return false; }
    bool IsOwnerLeading() const override { return (m_state & OwnerLeadingBit) != 0; }
    void MarkDirty(uint8 reason) override
    {
        if (reason == 0 || reason == 1) SetDirty(true);
    }
    FString ToString() const override;

    // The goal one player's count is measured against: required + 1 for LargerThan, - 1 for LessThan.
    uint16 GetRequiredAmount() const;
    // Re-reads the player's item count into this condition and clears its dirty bit.
    void RefreshCount(UWorld* world, const UQQuestNodeConditionable* node, AQPlayerController* player);

    uint16 m_requiredAmount = 0;
    int32 m_target = 0;
    int32 m_ownAmount = 0;  // this condition's player's count, written by the shared table
    int32 m_current = 0;
    uint8 m_state = 0;
    TAssetSubclassOf<UQInventoryItem> m_itemClass;
    EQQuestNodeConditionableInventoryType m_operation = QQNCIT_LargerThan;
    EQQuestNodeConditionScope m_scope = QQNCS_Each;

    static bool EvaluateFulfilled(const TArray<int64>& counts, EQQuestNodeConditionableInventoryType operation, EQQuestNodeConditionScope scope,
                                  int32 required);
};

class QQuestItemConditionPlayerKills : public QQuestItemCondition
{
public:
    static constexpr uint8 OwnerLeadingBit = 1;
    static uint8 GetTypeStatic() { return PlayerKillsType; }

    explicit QQuestItemConditionPlayerKills(const UQQuestNodeConditionableStatPlayerKills* node) : QQuestItemCondition(node) {}

    bool IsFulfilled() const override;
    uint8 GetType() const override { return PlayerKillsType; }
    bool GetProgress(const FQS_QuestItem& item, const AQPlayerController* owner, const FQQuestContributionState::FGroupContribution* groupContribution,
                     int32& r_required, int32& r_own, int32& r_current) const override;
    void Update(FQS_QuestItem& item, uint8 typeMask) override;
    void OnPlayerRemoved(AQPlayerController* player) override;
    void OnQuestItemRemoved(FQS_QuestItem* item) override;
    bool SharesGroupContribution() const override { return true; }
    bool IsOwnerLeading() const override { return (m_state & OwnerLeadingBit) != 0; }
    void MarkDirty(uint8 reason) override
    {
        if (reason == 0 || reason == 3 || reason == 4) SetDirty(true);
    }
    FString ToString() const override;

    // Re-reads the player's kills (window, filters and area of the node) and clears the dirty bit.
    void RefreshKills(UWorld* world, const UQQuestNodeConditionable* node, AQPlayerController* player, const FQS_QuestItem& quest);
    // The node's amount and scope (0 and Any without node).
    uint32 GetRequiredKills() const;
    EQQuestNodeConditionScope GetScope() const;

    uint32 m_ownKillsInScope = 0;
    uint32 m_current = 0;
    uint32 m_cachedKills = 0;  // this condition's player's kills, written by the shared table
    uint8 m_state = 0;
};

class QQuestItemConditionSerumPoints : public QQuestItemCondition
{
public:
    static uint8 GetTypeStatic() { return SerumPointsType; }

    explicit QQuestItemConditionSerumPoints(const UQQuestNodeConditionableSerumPoints* node);

    bool IsFulfilled() const override { return m_current >= m_required; }
    uint8 GetType() const override { return SerumPointsType; }
    bool GetProgress(const FQS_QuestItem& item, const AQPlayerController* owner, const FQQuestContributionState::FGroupContribution* groupContribution,
                     int32& r_required, int32& r_own, int32& r_current) const override;
    void Update(FQS_QuestItem& item, uint8 typeMask) override;
    bool IsOwnerLeading() const override { return true; }
    void MarkDirty(uint8 reason) override
    {
        if (reason == 0 || reason == 2) SetDirty(true);
    }
    FString ToString() const override { return FString::Printf("Serum Points >= %i", static_cast<int32>(m_required)); }

    uint16 m_required = 0;
    uint32 m_current = 0;
};

class QQuestItemConditionLogic : public QQuestItemCondition
{
public:
    static constexpr int32 And = 1, Or = 2, Xor = 3;

    QQuestItemConditionLogic(const UQQuestNodeConditionable* node, TArray<TSharedPtr<FQQuestAutoCompletionCondition>> operands, int32 mode)
        : QQuestItemCondition(node), m_operands(std::move(operands)), m_mode(mode)
    {
    }

    bool IsFulfilled() const override;
    uint8 GetType() const override { return m_mode == And ? AndType : m_mode == Or ? OrType : XorType; }
    void Update(FQS_QuestItem& item, uint8 typeMask) override;
    FQQuestAutoCompletionCondition* FindConditionForNode(const UQQuestNodeConditionable* node) override;
    void OnPlayerRemoved(AQPlayerController* player) override;
    void OnQuestItemRemoved(FQS_QuestItem* item) override;
    bool SharesGroupContribution() const override;
    bool IsOwnerLeading() const override;
    void MarkDirty(uint8 reason) override;
    FString ToString() const override;

    TArray<TSharedPtr<FQQuestAutoCompletionCondition>> m_operands;
    int32 m_mode = And;
};
