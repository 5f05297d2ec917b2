#include "AI/Replication/QAIReplicationData.h"

#include "AI/Replication/QAIMovementReplicationHandler.h"
#include "AI/Replication/QRepMovementArray.h"
#include "Engine/World.h"

IMPLEMENT_STRUCT(FQAIReplicationData, "/Script/RKGame")

void FQAIReplicationData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_movementData", &FQAIReplicationData::m_movementData);
    c.Property("m_arrayIndex", &FQAIReplicationData::m_arrayIndex);
    c.Property("m_flagSerialized", &FQAIReplicationData::m_flagSerialized);
}

// ---------------------------------------------------------------------------------------------
// FQAIReplicationData::NetSerialize
// ---------------------------------------------------------------------------------------------
bool FQAIReplicationData::NetSerialize(FArchive& ar, UPackageMap* map, bool& bOutSuccess)
{
    uint8 bits = m_flagSerialized & QReplicatedMovementAllBits;
    // Nothing pending while writing: the record already went out under the item's key and this is a
    // resend (a whole list for a new channel, a lost delta). The receiver may hold nothing of it, so
    // it gets the whole record rather than five bits that would leave it with the unset one.
    if (ar.IsSaving() && bits == 0) bits = QReplicatedMovementAllBits;
    ar.SerializeBits(&bits, QReplicatedMovementMaskBits);
    bits &= QReplicatedMovementAllBits;
    m_movementData.NetSerialize(ar, map, bOutSuccess, bits);
    // Once on the wire the parts are sent; a client keeps the parts not named from earlier records.
    m_flagSerialized = 0;
    return true;
}

// ---------------------------------------------------------------------------------------------
// FQAIReplicationData::UpdateData
// ---------------------------------------------------------------------------------------------
void FQAIReplicationData::UpdateData(const FQRepMovementArray& array)
{
    // The item's place in its array is its slot id: the server fills every id in order and removes none.
    const int64 index = this - array.m_items.GetData();
    if (index < 0 || index >= array.m_items.Num())
    {
        UE_LOG(LogQAIMovementReplicationHandler, Warning, "FQAIReplicationData::UpdateData: item is not in its array; ignored");
        return;
    }
    if (index >= Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT)
    {
        // more items than slot ids: a peer that does not follow the protocol
        UE_LOG(LogQAIMovementReplicationHandler, Warning,
               "FQAIReplicationData::UpdateData: movement record at index %d is beyond the last slot id; ignored", static_cast<int32>(index));
        return;
    }
    m_arrayIndex = static_cast<uint8>(index);
    UQAIMovementReplicationHandler::StoreReplicatedMovement(array.m_world.Get(), m_movementData, m_arrayIndex);
}
