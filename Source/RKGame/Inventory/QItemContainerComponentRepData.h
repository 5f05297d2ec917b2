// FQItemContainerComponentRepData: one player's records in one item container;
// FQItemContainerComponentRepDataArray: those of every container the player used, delta-replicated
// to his machine. A player has at most one entry per container; entries stay once made.
#pragma once

#include "Inventory/QInvItemRepArray.h"
#include "Net/FastArraySerializer.h"

class UQItemContainerComponent;

struct FQItemContainerComponentRepData : public FFastArraySerializerItem
{
    DECLARE_STRUCT_DERIVED(FQItemContainerComponentRepData, FFastArraySerializerItem)
public:
    static void DeclareReflection(FClassBuilder& c);

    FQInvItemRepArray m_entry;
    UQItemContainerComponent* m_container = nullptr;
};

struct FQItemContainerComponentRepDataArray : public FFastArraySerializer
{
    DECLARE_STRUCT_DERIVED(FQItemContainerComponentRepDataArray, FFastArraySerializer)
public:
    static void DeclareReflection(FClassBuilder& c);

    bool NetDeltaSerialize(FNetDeltaSerializeInfo& parms) override
    {
        return FastArrayDeltaSerialize<FQItemContainerComponentRepData>(m_containerItems, parms, *this);
    }

    // The entry of the container, or null.
    const FQItemContainerComponentRepData* Find(const UQItemContainerComponent* container) const;
    FQItemContainerComponentRepData* Find(const UQItemContainerComponent* container);
    FQItemContainerComponentRepData& FindOrAdd(UQItemContainerComponent* container);

    TArray<FQItemContainerComponentRepData> m_containerItems;
};
