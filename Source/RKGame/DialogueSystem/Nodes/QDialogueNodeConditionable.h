// UQDialogueNodeConditionable: a boolean expression that condition nodes read through their pin
// "Condition". Evaluate only computes the value: conditionables are not counted as children and never
// broadcast OnFinished. The operators take the nodes connected on any pin as operands; the others
// read the player (the context's player controller and the player pawn it controls) and are false
// without one.
#pragma once

#include "CoreUObject/Enum.h"
#include "DialogueSystem/Nodes/QDialogueNode.h"
#include "Pawn/QPlayerClass.h"
#include "QuestSystem/Nodes/QQuestNodeActions.h"

class AQPawnPlayer;
class AQPlayerController;

enum EQDialogueNodeConditionableItemType : uint8
{
    QDNCIT_LessThan = 0,
    QDNCIT_Equal = 1,
    QDNCIT_LargerThan = 2,
};
DECLARE_ENUM(EQDialogueNodeConditionableItemType)

enum EQDialogueNodeConditionQuestType : uint8
{
    QDNCQT_IsActive = 0,
    QDNCQT_IsInactive = 1,
    QDNCQT_IsComplete = 2,
    QDNCQT_IsIncomplete = 3,
    QDNCQT_IsInProcess = 4,
    QDNCQT_IsNotInProcess = 5,
};
DECLARE_ENUM(EQDialogueNodeConditionQuestType)

namespace QDialogueNodeReading
{
// The context's player as a player controller; null without one.
AQPlayerController* PlayerOf(const FQDialogueContext& context);
// The player pawn the context's player controls; null without one.
AQPawnPlayer* PlayerPawnOf(const FQDialogueContext& context);
// value compared with amount as type says (false for another type).
bool Compare(int32 value, uint8 type, int32 amount);
// An operand's value as owner reads it. Content may link an operator back into its own operands: the
// walk of one expression stops as a whole past a depth or a count of operands, logged, and reads false.
bool EvaluateOperand(const UQDialogueNode& owner, UQDialogueNode& operand, const FQDialogueContext& context);
// Whether the last expression's walk was stopped so.
bool WasOperandWalkStopped();
}  // namespace QDialogueNodeReading

class UQDialogueNodeConditionable : public UQDialogueNode
{
    DECLARE_CLASS(UQDialogueNodeConditionable, UQDialogueNode)

public:
    using Super::Super;
};

// True when every connection has a target that is true (true without connections).
class UQDialogueNodeConditionableAnd : public UQDialogueNodeConditionable
{
    DECLARE_CLASS(UQDialogueNodeConditionableAnd, UQDialogueNodeConditionable)
public:
    using Super::Super;
    bool Evaluate(const FQDialogueContext& context) override;
};

// True when a target is true.
class UQDialogueNodeConditionableOr : public UQDialogueNodeConditionable
{
    DECLARE_CLASS(UQDialogueNodeConditionableOr, UQDialogueNodeConditionable)
public:
    using Super::Super;
    bool Evaluate(const FQDialogueContext& context) override;
};

// Over the first two targets: whether they differ; one target's own value; false without any.
class UQDialogueNodeConditionableXor : public UQDialogueNodeConditionable
{
    DECLARE_CLASS(UQDialogueNodeConditionableXor, UQDialogueNodeConditionable)
public:
    using Super::Super;
    bool Evaluate(const FQDialogueContext& context) override;
};

// The negation of its one operand; true without one. Content with more connections is logged and
// only the first is read.
class UQDialogueNodeConditionableNot : public UQDialogueNodeConditionable
{
    DECLARE_CLASS(UQDialogueNodeConditionableNot, UQDialogueNodeConditionable)
public:
    using Super::Super;
    bool Evaluate(const FQDialogueContext& context) override;
};

// The stack count of the player pawn's first item of class Item compared with AmountItem.
class UQDialogueNodeConditionableItem : public UQDialogueNodeConditionable
{
    DECLARE_CLASS(UQDialogueNodeConditionableItem, UQDialogueNodeConditionable)
public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);
    bool Evaluate(const FQDialogueContext& context) override;

    int32 AmountItem = 0;
    EQDialogueNodeConditionableItemType Type = QDNCIT_LessThan;
    UClass* Item = nullptr;  // read only when it is an inventory item class
};

class UQDialogueNodeConditionablePlayerClass : public UQDialogueNodeConditionable
{
    DECLARE_CLASS(UQDialogueNodeConditionablePlayerClass, UQDialogueNodeConditionable)
public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);
    bool Evaluate(const FQDialogueContext& context) override;

    EQPlayerClass PlayerClass = QPC_Berserker;
};

// A flag of the player's quest QuestId; false without the quest.
class UQDialogueNodeConditionableQuest : public UQDialogueNodeConditionable
{
    DECLARE_CLASS(UQDialogueNodeConditionableQuest, UQDialogueNodeConditionable)
public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);
    bool Evaluate(const FQDialogueContext& context) override;

    FName QuestId;
    EQDialogueNodeConditionQuestType Type = QDNCQT_IsActive;
};

// A quest or global state value of the player that is set and not 0.
class UQDialogueNodeConditionableState : public UQDialogueNodeConditionable
{
    DECLARE_CLASS(UQDialogueNodeConditionableState, UQDialogueNodeConditionable)
public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);
    bool Evaluate(const FQDialogueContext& context) override;

    FName m_questId;
    FName m_id;
    EQQuestNodeActionConditionableStateScope m_scope = QQNACSS_Quest;
};
