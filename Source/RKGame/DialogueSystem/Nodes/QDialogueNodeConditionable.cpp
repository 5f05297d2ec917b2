/*
 * Computes the boolean expressions that dialogue conditions branch on. Operators such as And and
 * Not read their connected nodes through EvaluateOperand, which recurses into further operators
 * until it reaches nodes that read the player's inventory, class, quests or states. The nested
 * calls of one expression share a per-thread walk record that bounds the recursion. A stopped walk
 * yields false at the operand where it stopped, but an operator above may invert that, so the
 * outermost reader has to ask WasOperandWalkStopped before it uses the value.
 */
#include "DialogueSystem/Nodes/QDialogueNodeConditionable.h"

#include "DialogueSystem/QDialogue.h"
#include "DialogueSystem/QDialogueContext.h"
#include "DialogueSystem/QDialogueLog.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/QQuestItem.h"

IMPLEMENT_ENUM(EQDialogueNodeConditionableItemType, "/Script/RKGame", QDNCIT_LessThan, QDNCIT_Equal, QDNCIT_LargerThan)
IMPLEMENT_ENUM(EQDialogueNodeConditionQuestType, "/Script/RKGame", QDNCQT_IsActive, QDNCQT_IsInactive, QDNCQT_IsComplete, QDNCQT_IsIncomplete,
               QDNCQT_IsInProcess, QDNCQT_IsNotInProcess)

IMPLEMENT_CLASS(UQDialogueNodeConditionable, "/Script/RKGame", CLASS_Abstract)
IMPLEMENT_CLASS(UQDialogueNodeConditionableAnd, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQDialogueNodeConditionableOr, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQDialogueNodeConditionableXor, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQDialogueNodeConditionableNot, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQDialogueNodeConditionableItem, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQDialogueNodeConditionablePlayerClass, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQDialogueNodeConditionableQuest, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQDialogueNodeConditionableState, "/Script/RKGame", CLASS_None)

namespace QDialogueNodeReading
{
AQPlayerController* PlayerOf(const FQDialogueContext& context)
{
    return Cast<AQPlayerController>(context.m_player.Get());
}

AQPawnPlayer* PlayerPawnOf(const FQDialogueContext& context)
{
    const AQPlayerController* player = PlayerOf(context);
    return player ? Cast<AQPawnPlayer>(player->GetPawn()) : nullptr;
}

// With value 3 and amount 5, only QDNCIT_LessThan is true; with 5 and 5, only QDNCIT_Equal.
bool Compare(int32 value, uint8 type, int32 amount)
{
    switch (type)
    {
    case QDNCIT_LessThan: return value < amount;
    case QDNCIT_Equal: return value == amount;
    case QDNCIT_LargerThan: return value > amount;
    default: return false;
    }
}

// The state of one expression's walk: m_depth counts the operands being evaluated right now,
// m_steps those entered since the outermost call, and m_stopped stays set until the next
// expression starts.
struct FConditionableOperandWalk
{
    static constexpr int32 MaxDepth = 64;    // operands nested in one expression
    // Needed beside the depth limit because shared operands multiply without a loop: 13 Xor nodes,
    // each linked twice to the next, take 1 + 2 + 4 + ... + 4096 = 8191 reads at a depth of only
    // 13.
    static constexpr int32 MaxSteps = 4096;  // operands read by one expression
    int32 m_depth = 0;
    int32 m_steps = 0;
    bool m_stopped = false;

    static FConditionableOperandWalk& Get()
    {
        // One record per thread, so expressions evaluated on different threads neither mix their
        // counts nor need a lock.
        thread_local FConditionableOperandWalk walk;
        return walk;
    }
};

bool EvaluateOperand(const UQDialogueNode& owner, UQDialogueNode& operand, const FQDialogueContext& context)
{
    FConditionableOperandWalk& walk = FConditionableOperandWalk::Get();
    // Depth 0 marks the outermost operand of a new expression. The reset is done here and not at
    // the end, so that the caller can still read m_stopped after the walk has returned.
    if (walk.m_depth == 0)
    {
        walk.m_steps = 0;
        walk.m_stopped = false;
    }
    // Once stopped, the remaining operands return at once while the recursion unwinds, which also
    // keeps the error to one log entry per walk.
    if (walk.m_stopped) return false;
    // A Not linked to itself is entered 64 times, at depths 0 to 63; the next call finds m_depth
    // at 64 and stops the walk.
    if (walk.m_depth >= FConditionableOperandWalk::MaxDepth || walk.m_steps >= FConditionableOperandWalk::MaxSteps)
    {
        walk.m_stopped = true;
        const UQDialogue* dialogue = owner.GetDialogue();
        UE_LOG(LogQDialogue, Error,
               "UQDialogueNodeConditionable::Evaluate. Dialogue %s: the operands of node %s were stopped after %d nodes at depth %d: the expression "
               "has a loop and reads false.",
               dialogue ? *dialogue->GetName() : "None", *owner.GetName(), walk.m_steps, walk.m_depth);
        return false;
    }
    ++walk.m_steps;
    ++walk.m_depth;
    const bool value = operand.Evaluate(context);
    // Has to balance the increment on the way out: if m_depth did not return to 0, the next
    // expression would keep the old step count and stop flag.
    --walk.m_depth;
    return value;
}

bool WasOperandWalkStopped()
{
    return FConditionableOperandWalk::Get().m_stopped;
}
}  // namespace QDialogueNodeReading

using namespace QDialogueNodeReading;

bool UQDialogueNodeConditionableAnd::Evaluate(const FQDialogueContext& context)
{
    for (const FQDialogueNodeConnectionsEntry& entry : Connections)
    {
        // A connection without a target makes the whole And false, whereas Or and Xor skip such an
        // entry. The first false operand ends the reading.
        if (!entry.Target || !EvaluateOperand(*this, *entry.Target, context)) return false;
    }
    return true;
}

bool UQDialogueNodeConditionableOr::Evaluate(const FQDialogueContext& context)
{
    for (const FQDialogueNodeConnectionsEntry& entry : Connections)
    {
        if (entry.Target && EvaluateOperand(*this, *entry.Target, context)) return true;
    }
    return false;
}

bool UQDialogueNodeConditionableXor::Evaluate(const FQDialogueContext& context)
{
    int32 operands = 0;
    bool result = false;
    for (const FQDialogueNodeConnectionsEntry& entry : Connections)
    {
        if (!entry.Target) continue;
        // On booleans != is exclusive or, and the initial false leaves the first operand
        // unchanged: true and true give false != true = true, then true != true = false.
        result = result != EvaluateOperand(*this, *entry.Target, context);
        // Only entries with a target count towards the two, so an empty connection in front does
        // not use up a place.
        if (++operands == 2) break;
    }
    return result;
}

bool UQDialogueNodeConditionableNot::Evaluate(const FQDialogueContext& context)
{
    // content error, not an invariant: a broken asset must not take the server down
    if (Connections.Num() >= 2)
    {
        const UQDialogue* dialogue = GetDialogue();
        UE_LOG(LogQDialogue, Error, "UQDialogueNodeConditionableNot::Evaluate. Dialogue %s: node %s has %d connections, one is allowed; the first is used.",
               dialogue ? *dialogue->GetName() : "None", *GetName(), Connections.Num());
    }
    // Only the first entry is looked at: if its target is null the node reads true, even when a
    // later connection has one.
    UQDialogueNode* operand = Connections.IsEmpty() ? nullptr : Connections[0].Target;
    return !operand || !EvaluateOperand(*this, *operand, context);
}

void UQDialogueNodeConditionableItem::DeclareReflection(FClassBuilder& c)
{
    c.Property("AmountItem", &UQDialogueNodeConditionableItem::AmountItem, CPF_Edit);
    c.Property("Type", &UQDialogueNodeConditionableItem::Type, CPF_Edit);
    c.Property("Item", &UQDialogueNodeConditionableItem::Item, CPF_Edit);
}

bool UQDialogueNodeConditionableItem::Evaluate(const FQDialogueContext& context)
{
    // An unusable Item reads false for every Type, as does a missing inventory below; neither is
    // treated as a count of 0, which could satisfy QDNCIT_LessThan.
    if (!Item || !Item->IsChildOf(UQInventoryItem::StaticClass())) return false;
    const AQPawnPlayer* pawn = PlayerPawnOf(context);
    const AQInventory* inventory = pawn ? pawn->GetInventory() : nullptr;
    if (!inventory) return false;
    const UQInventoryItem* held = inventory->GetInventoryItemByClass(Item);
    // An item that is not held counts as 0, so QDNCIT_LessThan with AmountItem 1 is true for a
    // player who has none.
    return Compare(held ? held->m_itemCount : 0, Type, AmountItem);
}

void UQDialogueNodeConditionablePlayerClass::DeclareReflection(FClassBuilder& c)
{
    c.Property("PlayerClass", &UQDialogueNodeConditionablePlayerClass::PlayerClass, CPF_Edit);
}

bool UQDialogueNodeConditionablePlayerClass::Evaluate(const FQDialogueContext& context)
{
    const AQPawnPlayer* pawn = PlayerPawnOf(context);
    return pawn && pawn->GetPlayerClass() == int32(PlayerClass);
}

void UQDialogueNodeConditionableQuest::DeclareReflection(FClassBuilder& c)
{
    c.Property("QuestId", &UQDialogueNodeConditionableQuest::QuestId, CPF_Edit);
    c.Property("Type", &UQDialogueNodeConditionableQuest::Type, CPF_Edit);
}

bool UQDialogueNodeConditionableQuest::Evaluate(const FQDialogueContext& context)
{
    const FQS_QuestItem* quest = QQuestNodeAddressing::FindItem(PlayerOf(context), QuestId, nullptr);
    // Without the quest the negative kinds are false too, so QDNCQT_IsInactive is not simply the
    // opposite of QDNCQT_IsActive; a Not over QDNCQT_IsActive would be true here.
    if (!quest) return false;
    switch (Type)
    {
    case QDNCQT_IsActive: return quest->IsActive();
    case QDNCQT_IsInactive: return !quest->IsActive();
    case QDNCQT_IsComplete: return quest->IsCompleted();
    case QDNCQT_IsIncomplete: return !quest->IsCompleted();
    case QDNCQT_IsInProcess: return quest->IsInProcess();
    case QDNCQT_IsNotInProcess: return !quest->IsInProcess();
    default: return false;
    }
}

void UQDialogueNodeConditionableState::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_questId", &UQDialogueNodeConditionableState::m_questId, CPF_Edit);
    c.Property("m_id", &UQDialogueNodeConditionableState::m_id, CPF_Edit);
    c.Property("m_scope", &UQDialogueNodeConditionableState::m_scope, CPF_Edit);
}

bool UQDialogueNodeConditionableState::Evaluate(const FQDialogueContext& context)
{
    bool value = false;
    // The value counts only when ReadState reports success, so an unset state and one set to false
    // read the same, and a Not above this node is true for both.
    return QQuestNodeAddressing::ReadState(PlayerOf(context), m_questId, nullptr, m_id, m_scope, value) && value;
}
