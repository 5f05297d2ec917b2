// FQAIReplicationData: one item of a movement array: the record of one slot id, with the parts of it
// still to be sent (server) or just received (client). Item n of every movement array is slot id n.
// On the wire an item is five bits of mask and then only the parts they name; the mask is cleared
// once written, so the next send carries only what changed since. An item written again with
// nothing pending (a resend of the same key) carries its whole record, never an empty mask.
#pragma once

#include "Pawn/QReplicatedMovementData.h"
#include "Net/FastArraySerializer.h"

struct FQRepMovementArray;

struct FQAIReplicationData : public FFastArraySerializerItem
{
    DECLARE_STRUCT_DERIVED(FQAIReplicationData, FFastArraySerializerItem)
public:
    static void DeclareReflection(FClassBuilder& c);

    FQAIReplicationData() = default;
    FQAIReplicationData(const FQReplicatedMovementData& movementData, uint8 arrayIndex, uint8 flagSerialized)
        : m_movementData(movementData), m_arrayIndex(arrayIndex), m_flagSerialized(flagSerialized)
    {
    }
    virtual ~FQAIReplicationData() = default;
    FQAIReplicationData(const FQAIReplicationData&) = default;
    FQAIReplicationData(FQAIReplicationData&&) noexcept = default;
    FQAIReplicationData& operator=(const FQAIReplicationData&) = default;
    FQAIReplicationData& operator=(FQAIReplicationData&&) noexcept = default;

    // The mask, then the parts it names; the mask is 0 afterwards, on both sides. Writing with an
    // empty mask sends every part. Always true.
    bool NetSerialize(FArchive& ar, UPackageMap* map, bool& bOutSuccess);

    // Client: after the item was added or changed by replication, hands the record to the client
    // tables of the array's world under the item's index.
    virtual void UpdateData(const FQRepMovementArray& array);
    void PostReplicatedAdd(const FQRepMovementArray& array) { UpdateData(array); }
    void PostReplicatedChange(const FQRepMovementArray& array) { UpdateData(array); }

    FQReplicatedMovementData m_movementData;
    uint8 m_arrayIndex = Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT;  // the slot id; on a client the item's index
    uint8 m_flagSerialized = 0xFF;                              // never sent: every part
};
