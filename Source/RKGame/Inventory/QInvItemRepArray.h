// FQInvItemRepArray: item records as they travel to clients, delta-replicated: only the records added
// or changed since a connection was last sent the array go out, and the ids of those removed. The
// inventory keeps one record per item in it; containers and merchants send their contents with it.
// Records have no callbacks of their own: a client reacts in the RepNotify of the property.
#pragma once

#include "Inventory/QInvItemRepData.h"
#include "Net/FastArraySerializer.h"

class AQInventory;

struct FQInvItemRepArray : public FFastArraySerializer
{
    DECLARE_STRUCT_DERIVED(FQInvItemRepArray, FFastArraySerializer)
public:
    static void DeclareReflection(FClassBuilder& c);

    FQInvItemRepArray() = default;
    FQInvItemRepArray(FQInvItemRepArray&&) noexcept = default;
    // A copy holds copies of the records (without their identities) and belongs to no inventory.
    FQInvItemRepArray(const FQInvItemRepArray& other) : FFastArraySerializer(), m_items(other.m_items) {}
    // Taking another array's records is a change of this array: its own ids and keys go on, so a
    // connection never mistakes the new records for the ones it was sent under the same ids. The
    // owning inventory stays.
    FQInvItemRepArray& operator=(const FQInvItemRepArray& other)
    {
        if (this != &other)
        {
            m_items = other.m_items;
            MarkArrayDirty();
        }
        return *this;
    }
    FQInvItemRepArray& operator=(FQInvItemRepArray&& other) noexcept
    {
        if (this != &other)
        {
            m_items = std::move(other.m_items);
            // the moved records carry the other array's ids
            for (FQInvItemRepData& record : m_items) record.ReplicationID = INDEX_NONE;
            MarkArrayDirty();
        }
        return *this;
    }

    bool NetDeltaSerialize(FNetDeltaSerializeInfo& parms) override
    {
        return FastArrayDeltaSerialize<FQInvItemRepData>(m_items, parms, *this);
    }

    TArray<FQInvItemRepData> m_items;
    AQInventory* m_owningInventory = nullptr;  // not owned; null outside an inventory
};
