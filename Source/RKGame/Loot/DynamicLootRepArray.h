// FDynamicLootRepArray: the dynamic loot of the world, one item (FQDynamicLootPositionItem) per
// dynamic loot, kept on the game state; the loot manager is its only writer. The items have no
// callbacks: readers take the array's current content. An item carries where the loot lies, never
// what it is: definitions are per player and travel to each player alone.
#pragma once

#include "Loot/QDynamicLootPosition.h"
#include "Net/FastArraySerializer.h"

struct FQDynamicLootPositionItem : public FFastArraySerializerItem
{
    DECLARE_STRUCT_DERIVED(FQDynamicLootPositionItem, FFastArraySerializerItem)
public:
    static void DeclareReflection(FClassBuilder& c);

    int32 m_dynamicLootID = INDEX_NONE;  // the position id of the dynamic loot
    FQDynamicLootPosition m_positionData;  // without its server-only members on the wire
    float m_remainingLifetime = 0.0f;  // seconds; counted down on the server, never sent
};

struct FDynamicLootRepArray : public FFastArraySerializer
{
    DECLARE_STRUCT_DERIVED(FDynamicLootRepArray, FFastArraySerializer)
public:
    static void DeclareReflection(FClassBuilder& c);
    bool NetDeltaSerialize(FNetDeltaSerializeInfo& parms) override
    {
        return FastArrayDeltaSerialize<FQDynamicLootPositionItem>(m_items, parms, *this);
    }

    TArray<FQDynamicLootPositionItem> m_items;
};
