/*
 * Holds the package map and hands it to the registered serializer with each object reference.
 */
#include "Core/Serialization/NetBitWriter.h"

#include "Core/Serialization/NetObjectSerializer.h"

FNetBitWriter::FNetBitWriter(UPackageMap* map, int64 maxBits, bool allowResize)
    : FBitWriter(maxBits, allowResize), m_packageMap(map)
{
    SetIsNetArchive(true);
}

FArchive& FNetBitWriter::operator<<(UObject*& object)
{
    if (INetObjectSerializer* serializer = INetObjectSerializer::Get())
    {
        // The result is dropped: an unmapped reference raises no error here.
        serializer->SerializeObject(*this, m_packageMap, object);
        return *this;
    }
    return FArchive::operator<<(object);
}
