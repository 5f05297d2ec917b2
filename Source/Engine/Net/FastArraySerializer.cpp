#include "Net/FastArraySerializer.h"

IMPLEMENT_STRUCT(FFastArraySerializerItem, "/Script/Engine")
IMPLEMENT_STRUCT(FFastArraySerializer, "/Script/Engine")

void FFastArraySerializer::MarkItemDirty(FFastArraySerializerItem& item)
{
    if (item.ReplicationID == INDEX_NONE)
    {
        item.ReplicationID = ++IDCounter;
        if (IDCounter == INDEX_NONE) IDCounter++;
    }
    item.ReplicationKey++;
    MarkArrayDirty();
}

void FFastArraySerializer::MarkArrayDirty()
{
    // clearing costs as much as the map has buckets, even when it is empty: once is enough
    if (!ItemMap.IsEmpty()) ItemMap.Reset();
    ArrayReplicationKey++;
    if (ArrayReplicationKey == INDEX_NONE) ArrayReplicationKey++;
}

namespace UE::Net::FastArray
{
bool SerializeId(FArchive& ar, int32& id)
{
    uint32 packed = static_cast<uint32>(id);
    ar.SerializeIntPacked(packed);
    if (ar.IsLoading()) id = static_cast<int32>(packed);
    return !ar.IsError() && (ar.IsSaving() || id != INDEX_NONE);
}

bool SerializeKey(FArchive& ar, int32& key)
{
    uint32 packed = static_cast<uint32>(key);
    ar.SerializeIntPacked(packed);
    if (ar.IsLoading()) key = static_cast<int32>(packed);
    return !ar.IsError();
}
}
