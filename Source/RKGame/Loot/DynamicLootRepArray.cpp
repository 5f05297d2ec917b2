/*
 * Registers the members of the dynamic loot array and its items for reflection.
 */
#include "Loot/DynamicLootRepArray.h"

IMPLEMENT_STRUCT(FQDynamicLootPositionItem, "/Script/RKGame")
IMPLEMENT_STRUCT(FDynamicLootRepArray, "/Script/RKGame")

void FQDynamicLootPositionItem::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_dynamicLootID", &FQDynamicLootPositionItem::m_dynamicLootID);
    c.Property("m_positionData", &FQDynamicLootPositionItem::m_positionData);
    // Reflected like the others, but flagged so that the countdown stays out of the replicated
    // item data.
    c.Property("m_remainingLifetime", &FQDynamicLootPositionItem::m_remainingLifetime, CPF_NotReplicated);
}

void FDynamicLootRepArray::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_items", &FDynamicLootRepArray::m_items);
}
