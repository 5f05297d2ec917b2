/*
 * Registers the condition nodes and their editable fields, and gathers the operands of the logic
 * nodes. And, Or and Xor share one GetChildConditionables, so the three differ by class alone and
 * whoever builds the run-time conditions must tell them apart by it. The other nodes only hold
 * values described through DeclareReflection and report no children.
 */
#include "QuestSystem/Nodes/QQuestNodeConditionable.h"

#include "GameFramework/Pawn.h"
#include "Inventory/QInventoryItem.h"
#include "CoreTypes/QDamageType.h"
#include "Weapons/QWeapon.h"

// The names stand in the order of their values, 0 to 2.
IMPLEMENT_ENUM(EQQuestNodeConditionableInventoryType, "/Script/RKGame", QQNCIT_LargerThan, QQNCIT_LessThan, QQNCIT_Equal)
IMPLEMENT_ENUM(EQQuestNodeConditionScope, "/Script/RKGame", QQNCS_Each, QQNCS_Any, QQNCS_Together)

IMPLEMENT_CLASS(UQQuestNodeConditionable, "/Script/RKGame", CLASS_Abstract)
IMPLEMENT_CLASS(UQQuestNodeConditionableAnd, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQQuestNodeConditionableOr, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQQuestNodeConditionableXor, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQQuestNodeConditionableInventory, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQQuestNodeConditionableSerumPoints, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQQuestNodeConditionableStatPlayerKills, "/Script/RKGame", CLASS_None)

void UQQuestNodeConditionableAnd::GetChildConditionables(TArray<UQQuestNodeConditionable*>& r_nodes) const
{
    // targets that are missing or no conditionables are content errors, skipped
    for (const FQQuestNodeConnectionsEntry& entry : Connections)
    {
        // Cast gives null for a missing target as well as for another node class, so one test
        // covers both. Only direct children are added: a nested logic node goes in as itself, and
        // a node linked twice goes in twice. r_nodes is appended to, not cleared.
        if (UQQuestNodeConditionable* child = Cast<UQQuestNodeConditionable>(entry.Target)) r_nodes.Add(child);
    }
}

void UQQuestNodeConditionableInventory::DeclareReflection(FClassBuilder& c)
{
    c.Property("Item", &UQQuestNodeConditionableInventory::Item, CPF_Edit);
    c.Property("Operation", &UQQuestNodeConditionableInventory::Operation, CPF_Edit);
    c.Property("scope", &UQQuestNodeConditionableInventory::scope, CPF_Edit);
    c.Property("amount", &UQQuestNodeConditionableInventory::amount, CPF_Edit);
}

void UQQuestNodeConditionableSerumPoints::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_amount", &UQQuestNodeConditionableSerumPoints::m_amount, CPF_Edit);
}

void UQQuestNodeConditionableStatPlayerKills::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_amount", &UQQuestNodeConditionableStatPlayerKills::m_amount, CPF_Edit);
    c.Property("m_time", &UQQuestNodeConditionableStatPlayerKills::m_time, CPF_Edit);
    c.Property("m_scope", &UQQuestNodeConditionableStatPlayerKills::m_scope, CPF_Edit);
    // These filters are soft class references, so holding them does not by itself load the weapon,
    // damage type or pawn classes.
    c.Property("m_weaponFilter", &UQQuestNodeConditionableStatPlayerKills::m_weaponFilter, CPF_Edit);
    c.Property("m_damageTypes", &UQQuestNodeConditionableStatPlayerKills::m_damageTypes, CPF_Edit);
    c.Property("m_pawnClasses", &UQQuestNodeConditionableStatPlayerKills::m_pawnClasses, CPF_Edit);
}
