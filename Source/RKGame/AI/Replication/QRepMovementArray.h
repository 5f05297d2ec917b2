// FQRepMovementArray: the movement records of every slot id, item n for slot id n, at most 255 items.
// The movement replication handler keeps one as the latest record of every id (never sent); each
// player's movement replication component keeps its own copy, which replicates to that player alone
// as a fast array, so only the items that changed since the player acknowledged them travel.
#pragma once

#include "AI/Replication/QAIReplicationData.h"
#include "CoreUObject/WeakObjectPtr.h"

class UWorld;

struct FQRepMovementArray : public FFastArraySerializer
{
    DECLARE_STRUCT_DERIVED(FQRepMovementArray, FFastArraySerializer)
public:
    static void DeclareReflection(FClassBuilder& c);
    bool NetDeltaSerialize(FNetDeltaSerializeInfo& parms) override
    {
        return FastArrayDeltaSerialize<FQAIReplicationData>(m_items, parms, *this);
    }

    // Copies the record, id and mask of item into item id (which must exist) and marks it dirty.
    // An id of 255 or an item that does not exist is refused (ensure), changing nothing.
    void SetItem(uint8 id, const FQAIReplicationData& item);
    // Appends a copy of item and marks the array dirty; refused (ensure) on a full array.
    void AddItem(const FQAIReplicationData& item);
    // The item of id; id must be below Num().
    const FQAIReplicationData& GetItem(uint8 id) const { return m_items[id]; }
    FQAIReplicationData& GetItem(uint8 id) { return m_items[id]; }
    int32 Num() const { return m_items.Num(); }

    TArray<FQAIReplicationData> m_items;
    TWeakObjectPtr<UWorld> m_world;  // of the owning component; not sent
};
