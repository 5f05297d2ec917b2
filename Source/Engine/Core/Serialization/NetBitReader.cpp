/*
 * Object references go through the registered serializer, or to the base archive when none is
 * registered.
 */
#include "Core/Serialization/NetBitReader.h"

#include "Core/Serialization/NetObjectSerializer.h"

FNetBitReader::FNetBitReader(UPackageMap* map, const uint8* data, int64 numBits)
    : FBitReader(data, numBits), m_packageMap(map)
{
    SetIsNetArchive(true);
}

FArchive& FNetBitReader::operator<<(UObject*& object)
{
    if (INetObjectSerializer* serializer = INetObjectSerializer::Get())
    {
        // A failed mapping forces null, whatever the serializer left in object.
        if (!serializer->SerializeObject(*this, m_packageMap, object)) object = nullptr;
        return *this;
    }
    return FArchive::operator<<(object);
}
