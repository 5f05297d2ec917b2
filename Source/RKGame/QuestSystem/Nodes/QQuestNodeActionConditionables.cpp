/*
 * Answers yes-or-no questions about a quest owner for the branching nodes. Logic nodes gather the
 * conditions connected to them and pass owner and instigator down unchanged, so one Evaluate call
 * walks from the asked node down to leaves that read the pawn, its inventory or the quest data. A
 * leaf that cannot reach what it asks about answers false instead of failing, and a Not above it
 * turns that into true. No Evaluate here changes its own node.
 */
#include "QuestSystem/Nodes/QQuestNodeActionConditionables.h"

#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestItem.h"

IMPLEMENT_ENUM(EQQuestNodeActionConditionableItemType, "/Script/RKGame", QQNACIT_LessThan, QQNACIT_Equal, QQNACIT_LargerThan)
IMPLEMENT_ENUM(EQQuestNodeActionConditionableQuestType, "/Script/RKGame", QQNACQT_IsActive, QQNACQT_IsInactive, QQNACQT_IsComplete,
               QQNACQT_IsIncomplete, QQNACQT_IsInProcess, QQNACQT_IsNotInProcess)

IMPLEMENT_CLASS(UQQuestNodeActionConditionableAnd, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQQuestNodeActionConditionableOr, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQQuestNodeActionConditionableXor, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQQuestNodeActionConditionableNot, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQQuestNodeActionConditionableHaveAsp, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQQuestNodeActionConditionableItem, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQQuestNodeActionConditionablePlayerClass, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQQuestNodeActionConditionableQuest, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQQuestNodeActionConditionableState, "/Script/RKGame", CLASS_None)

namespace QQuestActionConditionables
{
// The held count stands on the left: with an amount of 5, LargerThan holds from 6 upwards, Equal
// at 5 and LessThan up to 4.
bool Compare(int32 count, EQQuestNodeActionConditionableItemType type, int32 amount)
{
    switch (type)
    {
    case QQNACIT_LessThan: return count < amount;
    case QQNACIT_Equal: return count == amount;
    case QQNACIT_LargerThan: return count > amount;
    }
    // Reached only with a value outside the enumerators; the condition then does not hold.
    return false;
}
}  // namespace QQuestActionConditionables

void UQQuestNodeActionConditionableAnd::GetOperands(TArray<UQQuestNodeActionConditionable*>& r_nodes) const
{
    // The result replaces whatever the caller's array held, so one array cannot gather the
    // operands of several nodes.
    r_nodes.Empty();
    // Cast gives null for an empty target as well as for a node of another class, so operands
    // never contains null and the evaluators need no check.
    for (const FQQuestNodeConnectionsEntry& connection : Connections)
        if (UQQuestNodeActionConditionable* node = Cast<UQQuestNodeActionConditionable>(connection.Target)) r_nodes.Add(node);
}

bool UQQuestNodeActionConditionableAnd::Evaluate(AQPlayerController* questOwner, UQQuestNodeItem* instigator)
{
    TArray<UQQuestNodeActionConditionable*> operands;
    GetOperands(operands);
    // The first false decides, and the operands after it are not asked.
    for (UQQuestNodeActionConditionable* operand : operands)
        if (!operand->Evaluate(questOwner, instigator)) return false;
    // Without operands the loop body never runs, so an And with nothing connected holds.
    return true;
}

bool UQQuestNodeActionConditionableOr::Evaluate(AQPlayerController* questOwner, UQQuestNodeItem* instigator)
{
    TArray<UQQuestNodeActionConditionable*> operands;
    GetOperands(operands);
    for (UQQuestNodeActionConditionable* operand : operands)
        if (operand->Evaluate(questOwner, instigator)) return true;
    // Without operands nothing can hold, so an empty Or is false where an empty And is true.
    return false;
}

bool UQQuestNodeActionConditionableXor::Evaluate(AQPlayerController* questOwner, UQQuestNodeItem* instigator)
{
    TArray<UQQuestNodeActionConditionable*> operands;
    GetOperands(operands);
    // Guards the index below; with no operand there is nothing that could differ.
    if (operands.Num() == 0) return false;
    const bool first = operands[0]->Evaluate(questOwner, instigator);
    // A single operand is returned as it is, as if the other side were false.
    if (operands.Num() == 1) return first;
    // Two differing answers give true: true and false hold, true and true do not. Both operands
    // are asked each time, and a third or later one is not looked at.
    return first != operands[1]->Evaluate(questOwner, instigator);
}

bool UQQuestNodeActionConditionableNot::Evaluate(AQPlayerController* questOwner, UQQuestNodeItem* instigator)
{
    // Must come before Connections[0] is read, which needs at least one entry.
    if (Connections.Num() == 0) return true;
    if (Connections.Num() > 1)
        UE_LOG(LogQQuest, Error, "UQQuestNodeActionConditionableNot::Evaluate. %s has %d connections, one is expected; the first is used.", *GetName(),
               Connections.Num());
    UQQuestNodeActionConditionable* operand = Cast<UQQuestNodeActionConditionable>(Connections[0].Target);
    // The first connection is taken whatever its target is. If that is no condition, the answer is
    // true, as without connections, and later connections are not searched.
    return operand ? !operand->Evaluate(questOwner, instigator) : true;
}

void UQQuestNodeActionConditionableHaveAsp::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_type", &UQQuestNodeActionConditionableHaveAsp::m_type, CPF_Edit);
    c.Property("m_amount", &UQQuestNodeActionConditionableHaveAsp::m_amount, CPF_Edit);
}

bool UQQuestNodeActionConditionableHaveAsp::Evaluate(AQPlayerController* questOwner, UQQuestNodeItem* instigator)
{
    AQPawnPlayer* pawn = questOwner ? Cast<AQPawnPlayer>(questOwner->GetPawn()) : nullptr;
    // Without a player pawn the answer is false for each comparison, even LessThan.
    if (!pawn) return false;
    // A pawn without an inventory counts as holding 0, so LessThan 5 holds for it (0 < 5). The
    // class to count comes from the pawn, not from this node.
    const int32 count = pawn->GetInventory() ? pawn->GetInventory()->GetInventoryItemCountByClass(pawn->GetMoneyInventoryBlueprint()) : 0;
    return QQuestActionConditionables::Compare(count, m_type, m_amount);
}

void UQQuestNodeActionConditionableItem::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_amount", &UQQuestNodeActionConditionableItem::m_amount, CPF_Edit);
    c.Property("m_type", &UQQuestNodeActionConditionableItem::m_type, CPF_Edit);
    c.Property("m_item", &UQQuestNodeActionConditionableItem::m_item, CPF_Edit);
}

bool UQQuestNodeActionConditionableItem::Evaluate(AQPlayerController* questOwner, UQQuestNodeItem* instigator)
{
    AQPawn* pawn = questOwner ? Cast<AQPawn>(questOwner->GetPawn()) : nullptr;
    AQInventory* inventory = pawn ? pawn->GetInventory() : nullptr;
    // An unset item class or a missing inventory fails the condition outright; it is not treated
    // as a count of 0.
    if (!m_item.Get() || !inventory) return false;
    const UQInventoryItem* held = inventory->GetInventoryItemByClass(m_item);
    // An item that is not held counts as 0: LessThan 1 is true for an owner without it, and Equal
    // 0 asks for exactly that. The count is that of the one entry found.
    return QQuestActionConditionables::Compare(held ? held->m_itemCount : 0, m_type, m_amount);
}

void UQQuestNodeActionConditionablePlayerClass::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_playerClass", &UQQuestNodeActionConditionablePlayerClass::m_playerClass, CPF_Edit);
}

bool UQQuestNodeActionConditionablePlayerClass::Evaluate(AQPlayerController* questOwner, UQQuestNodeItem* instigator)
{
    AQPawnPlayer* pawn = questOwner ? Cast<AQPawnPlayer>(questOwner->GetPawn()) : nullptr;
    // Compared as int32, the type to which the enum is converted here; without a player pawn no
    // class matches.
    return pawn && pawn->GetPlayerClass() == int32(m_playerClass);
}

void UQQuestNodeActionConditionableQuest::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_questId", &UQQuestNodeActionConditionableQuest::m_questId, CPF_Edit);
    c.Property("m_type", &UQQuestNodeActionConditionableQuest::m_type, CPF_Edit);
}

bool UQQuestNodeActionConditionableQuest::Evaluate(AQPlayerController* questOwner, UQQuestNodeItem* instigator)
{
    // The null instigator leaves the lookup with m_questId alone, and an id of None is not looked
    // up at all.
    const FQS_QuestItem* item = m_questId.IsNone() ? nullptr : QQuestNodeAddressing::FindItem(questOwner, m_questId, nullptr);
    // An unknown quest fails the negative questions too, so IsInactive is false for it just as
    // IsActive is. To count an unknown quest as inactive, put a Not above IsActive.
    if (!item) return false;
    switch (m_type)
    {
    case QQNACQT_IsActive: return item->IsActive();
    case QQNACQT_IsInactive: return !item->IsActive();
    case QQNACQT_IsComplete: return item->IsCompleted();
    case QQNACQT_IsIncomplete: return !item->IsCompleted();
    case QQNACQT_IsInProcess: return item->IsInProcess();
    case QQNACQT_IsNotInProcess: return !item->IsInProcess();
    }
    // Only a value outside the enumerators gets here.
    return false;
}

void UQQuestNodeActionConditionableState::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_questId", &UQQuestNodeActionConditionableState::m_questId, CPF_Edit);
    c.Property("m_id", &UQQuestNodeActionConditionableState::m_id, CPF_Edit);
    c.Property("m_scope", &UQQuestNodeActionConditionableState::m_scope, CPF_Edit);
}

bool UQQuestNodeActionConditionableState::Evaluate(AQPlayerController* questOwner, UQQuestNodeItem* instigator)
{
    bool value = false;
    // ReadState has to succeed before value counts, so a state that cannot be read gives the same
    // answer as one that is false.
    return QQuestNodeAddressing::ReadState(questOwner, m_questId, instigator, m_id, m_scope, value) && value;
}
