/*
 * Changes a movement array without breaking the rule that item n belongs to slot id n.
 */
#include "AI/Replication/QRepMovementArray.h"

IMPLEMENT_STRUCT(FQRepMovementArray, "/Script/RKGame")

void FQRepMovementArray::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_items", &FQRepMovementArray::m_items);
}

void FQRepMovementArray::SetItem(uint8 id, const FQAIReplicationData& item)
{
    // Both limits count: with 10 items, id 10 is refused although it is a valid slot id.
    if (!ensureMsgf(id < Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT && id < m_items.Num(), "arrayIndex >= 0 && arrayIndex < Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT"))
    {
        return;
    }
    FQAIReplicationData& target = m_items[id];
    // the fields only: the target keeps its replication identity
    target.m_movementData = item.m_movementData;
    target.m_arrayIndex = item.m_arrayIndex;
    // Replaces the mask instead of merging it, so unsent parts must already be included in the
    // item passed in.
    target.m_flagSerialized = item.m_flagSerialized;
    // Without this the fast array would not notice the new fields.
    MarkItemDirty(target);
}

void FQRepMovementArray::AddItem(const FQAIReplicationData& item)
{
    if (!ensureMsgf(m_items.Num() < Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT, "m_items.Num() < Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT")) return;
    m_items.Add(item);
    MarkArrayDirty();
}
