// UQQuestNodeConditionable: the base of the auto-completion condition nodes linked to a quest's
// "Auto Completion Condition" pin. They carry data only: the quest state component turns each into
// the run-time condition a player's quest item keeps (UQQuestStateComponent::CreateCondition).
#pragma once

#include "CoreUObject/SoftObjectPtr.h"
#include "QuestSystem/Nodes/QQuestNode.h"

class APawn;
class AQWeapon;
class UQDamageType;
class UQInventoryItem;

enum EQQuestNodeConditionableInventoryType : int32
{
    QQNCIT_LargerThan = 0,
    QQNCIT_LessThan = 1,
    QQNCIT_Equal = 2,
};
DECLARE_ENUM(EQQuestNodeConditionableInventoryType)

enum EQQuestNodeConditionScope : int32
{
    QQNCS_Each = 0,      // every player in scope on his own
    QQNCS_Any = 1,       // one player in scope is enough
    QQNCS_Together = 2,  // the players in scope added up
};
DECLARE_ENUM(EQQuestNodeConditionScope)

class UQQuestNodeConditionable : public UQQuestNode
{
    DECLARE_CLASS(UQQuestNodeConditionable, UQQuestNode)

public:
    using UQQuestNode::UQQuestNode;
    // [out] r_nodes: the conditionables this one combines (the base combines none).
    virtual void GetChildConditionables(TArray<UQQuestNodeConditionable*>& r_nodes) const {}
};

// The logic nodes combine every conditionable connected to any of their pins, in Connections order.
class UQQuestNodeConditionableAnd : public UQQuestNodeConditionable
{
    DECLARE_CLASS(UQQuestNodeConditionableAnd, UQQuestNodeConditionable)
public:
    using UQQuestNodeConditionable::UQQuestNodeConditionable;
    void GetChildConditionables(TArray<UQQuestNodeConditionable*>& r_nodes) const override;
};

class UQQuestNodeConditionableOr : public UQQuestNodeConditionableAnd
{
    DECLARE_CLASS(UQQuestNodeConditionableOr, UQQuestNodeConditionableAnd)
public:
    using UQQuestNodeConditionableAnd::UQQuestNodeConditionableAnd;
};

class UQQuestNodeConditionableXor : public UQQuestNodeConditionableAnd
{
    DECLARE_CLASS(UQQuestNodeConditionableXor, UQQuestNodeConditionableAnd)
public:
    using UQQuestNodeConditionableAnd::UQQuestNodeConditionableAnd;
};

// The players hold a number of items of a class.
class UQQuestNodeConditionableInventory : public UQQuestNodeConditionable
{
    DECLARE_CLASS(UQQuestNodeConditionableInventory, UQQuestNodeConditionable)
public:
    using UQQuestNodeConditionable::UQQuestNodeConditionable;
    static void DeclareReflection(FClassBuilder& c);

    TAssetSubclassOf<UQInventoryItem> Item;
    EQQuestNodeConditionableInventoryType Operation = QQNCIT_LargerThan;
    EQQuestNodeConditionScope scope = QQNCS_Each;
    int32 amount = 0;
};

// The owner has a number of serum points.
class UQQuestNodeConditionableSerumPoints : public UQQuestNodeConditionable
{
    DECLARE_CLASS(UQQuestNodeConditionableSerumPoints, UQQuestNodeConditionable)
public:
    using UQQuestNodeConditionable::UQQuestNodeConditionable;
    static void DeclareReflection(FClassBuilder& c);

    int32 m_amount = 0;
};

// The players killed a number of pawns, as the statistics recorded them.
class UQQuestNodeConditionableStatPlayerKills : public UQQuestNodeConditionable
{
    DECLARE_CLASS(UQQuestNodeConditionableStatPlayerKills, UQQuestNodeConditionable)
public:
    using UQQuestNodeConditionable::UQQuestNodeConditionable;
    static void DeclareReflection(FClassBuilder& c);

    int32 m_amount = 0;
    // seconds: > 0 the last seconds; 0 since the quest's timer started or the quest was activated;
    // < 0 unlimited (since activation for a restored quest)
    float m_time = 0.0f;
    EQQuestNodeConditionScope m_scope = QQNCS_Each;
    TArray<TAssetSubclassOf<AQWeapon>> m_weaponFilter;
    TArray<TAssetSubclassOf<UQDamageType>> m_damageTypes;
    TArray<TAssetSubclassOf<APawn>> m_pawnClasses;
};
