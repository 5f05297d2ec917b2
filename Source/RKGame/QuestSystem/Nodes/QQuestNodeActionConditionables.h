// The boolean condition nodes the branching actions ask. Logic nodes combine the action conditionables
// connected on any pin, in Connections order; other targets are skipped.
#pragma once

#include "CoreUObject/SubclassOf.h"
#include "Pawn/QPlayerClass.h"
#include "QuestSystem/Nodes/QQuestNodeActionConditionable.h"
#include "QuestSystem/Nodes/QQuestNodeActions.h"

// Naming the type is enough for the class reference below; the source file includes the full
// definition.
class UQInventoryItem;

// How a held count is compared with a node's amount. A new enumerator also needs a place in the
// IMPLEMENT_ENUM list and a case in Compare, which otherwise answers false for it.
enum EQQuestNodeActionConditionableItemType : uint8
{
    QQNACIT_LessThan = 0,
    QQNACIT_Equal = 1,
    QQNACIT_LargerThan = 2,
};
DECLARE_ENUM(EQQuestNodeActionConditionableItemType)

enum EQQuestNodeActionConditionableQuestType : uint8
{
    // The values come in pairs, a flag and then its opposite: 0 and 1, 2 and 3, 4 and 5. The
    // opposites still need a quest that can be found.
    QQNACQT_IsActive = 0,
    QQNACQT_IsInactive = 1,
    QQNACQT_IsComplete = 2,
    QQNACQT_IsIncomplete = 3,
    QQNACQT_IsInProcess = 4,
    QQNACQT_IsNotInProcess = 5,
};
DECLARE_ENUM(EQQuestNodeActionConditionableQuestType)

class UQQuestNodeActionConditionableAnd : public UQQuestNodeActionConditionable
{
    DECLARE_CLASS(UQQuestNodeActionConditionableAnd, UQQuestNodeActionConditionable)
public:
    using UQQuestNodeActionConditionable::UQQuestNodeActionConditionable;
    // True when every operand holds, and so also when there is none.
    bool Evaluate(AQPlayerController* questOwner, UQQuestNodeItem* instigator) override;
    // [out] r_nodes: the action conditionables on every pin, in Connections order.
    void GetOperands(TArray<UQQuestNodeActionConditionable*>& r_nodes) const;
};

// True when at least one operand holds, false without operands. It derives from And only to share
// GetOperands, so a Cast to the And class also succeeds for an Or node.
class UQQuestNodeActionConditionableOr : public UQQuestNodeActionConditionableAnd
{
    DECLARE_CLASS(UQQuestNodeActionConditionableOr, UQQuestNodeActionConditionableAnd)
public:
    using UQQuestNodeActionConditionableAnd::UQQuestNodeActionConditionableAnd;
    bool Evaluate(AQPlayerController* questOwner, UQQuestNodeItem* instigator) override;
};

// True when exactly one of the first two operands holds. With one operand it repeats that answer,
// and with none it is false. It shares GetOperands through And in the same way as Or.
class UQQuestNodeActionConditionableXor : public UQQuestNodeActionConditionableAnd
{
    DECLARE_CLASS(UQQuestNodeActionConditionableXor, UQQuestNodeActionConditionableAnd)
public:
    using UQQuestNodeActionConditionableAnd::UQQuestNodeActionConditionableAnd;
    bool Evaluate(AQPlayerController* questOwner, UQQuestNodeItem* instigator) override;
};

// True without connections; the negation of the first connection. Content with more than one
// connection is an error, logged, and the first is used.
class UQQuestNodeActionConditionableNot : public UQQuestNodeActionConditionable
{
    DECLARE_CLASS(UQQuestNodeActionConditionableNot, UQQuestNodeActionConditionable)
public:
    using UQQuestNodeActionConditionable::UQQuestNodeActionConditionable;
    bool Evaluate(AQPlayerController* questOwner, UQQuestNodeItem* instigator) override;
};

// Compares how many items of the pawn's money class the owner's player pawn carries with m_amount.
class UQQuestNodeActionConditionableHaveAsp : public UQQuestNodeActionConditionable
{
    DECLARE_CLASS(UQQuestNodeActionConditionableHaveAsp, UQQuestNodeActionConditionable)
public:
    using UQQuestNodeActionConditionable::UQQuestNodeActionConditionable;
    static void DeclareReflection(FClassBuilder& c);
    bool Evaluate(AQPlayerController* questOwner, UQQuestNodeItem* instigator) override;
    // With the defaults the question is "fewer than 0", which a count of 0 does not meet, so an
    // unedited node is false for an owner who holds none.
    EQQuestNodeActionConditionableItemType m_type = QQNACIT_LessThan;
    // Right-hand side of the comparison, in items.
    int32 m_amount = 0;
};

// Compares the count of one inventory item class with m_amount. Not holding the item is a count of
// 0, but having no inventory fails the condition.
class UQQuestNodeActionConditionableItem : public UQQuestNodeActionConditionable
{
    DECLARE_CLASS(UQQuestNodeActionConditionableItem, UQQuestNodeActionConditionable)
public:
    using UQQuestNodeActionConditionable::UQQuestNodeActionConditionable;
    static void DeclareReflection(FClassBuilder& c);
    bool Evaluate(AQPlayerController* questOwner, UQQuestNodeItem* instigator) override;
    int32 m_amount = 0;
    // LessThan 1 asks for "does not have it", LargerThan 0 for "has it".
    EQQuestNodeActionConditionableItemType m_type = QQNACIT_LessThan;
    // Must be set: while it is empty the condition is false, whatever m_type and m_amount say.
    TSubclassOf<UQInventoryItem> m_item;
};

// True when the owner's player pawn has exactly this class; a single node cannot accept several,
// so combine nodes under an Or for that.
class UQQuestNodeActionConditionablePlayerClass : public UQQuestNodeActionConditionable
{
    DECLARE_CLASS(UQQuestNodeActionConditionablePlayerClass, UQQuestNodeActionConditionable)
public:
    using UQQuestNodeActionConditionable::UQQuestNodeActionConditionable;
    static void DeclareReflection(FClassBuilder& c);
    bool Evaluate(AQPlayerController* questOwner, UQQuestNodeItem* instigator) override;
    // Left at QPC_None, the node still compares, and holds only for a pawn that reports that same
    // value.
    EQPlayerClass m_playerClass = QPC_None;
};

// The quest of m_questId (no fallback to the instigator) has the flag.
class UQQuestNodeActionConditionableQuest : public UQQuestNodeActionConditionable
{
    DECLARE_CLASS(UQQuestNodeActionConditionableQuest, UQQuestNodeActionConditionable)
public:
    using UQQuestNodeActionConditionable::UQQuestNodeActionConditionable;
    static void DeclareReflection(FClassBuilder& c);
    bool Evaluate(AQPlayerController* questOwner, UQQuestNodeItem* instigator) override;
    // Has to name a quest; None makes the condition false for each m_type.
    FName m_questId;
    EQQuestNodeActionConditionableQuestType m_type = QQNACQT_IsActive;
};

// True when the boolean state addressed by quest, id and scope can be read and is set. The
// instigator is passed to the lookup here, unlike in the quest condition above.
class UQQuestNodeActionConditionableState : public UQQuestNodeActionConditionable
{
    DECLARE_CLASS(UQQuestNodeActionConditionableState, UQQuestNodeActionConditionable)
public:
    using UQQuestNodeActionConditionable::UQQuestNodeActionConditionable;
    static void DeclareReflection(FClassBuilder& c);
    bool Evaluate(AQPlayerController* questOwner, UQQuestNodeItem* instigator) override;
    // Passed on as it is, None included; this node does no check of its own.
    FName m_questId;
    FName m_id;
    // Handed to ReadState together with both ids.
    EQQuestNodeActionConditionableStateScope m_scope = QQNACSS_Quest;
};
