// A stand-in for the object model's reference serializer: hands out the objects of a three-slot table
// by index, as a connection's package map does by NetGUID (slot 0 is null), so a test can write and
// read references on a net archive without a connection.
#pragma once

#include "Core/Serialization/Archive.h"
#include "Core/Serialization/NetObjectSerializer.h"

struct FTestNetObjectTable : INetObjectSerializer
{
    UObject* objects[3] = {};
    UPackageMap* lastMap = nullptr;

    bool SerializeObject(FArchive& ar, UPackageMap* map, UObject*& object) override
    {
        lastMap = map;
        uint32 index = 0;
        if (ar.IsSaving())
            for (uint32 i = 0; i < 3; ++i)
                if (objects[i] == object) index = i;
        ar.SerializeInt(index, 3);
        if (ar.IsLoading()) object = objects[index];
        return object != nullptr;
    }
};

// Registers a serializer (or none) for a scope and puts back the one registered before: the other
// tests of the program need the object model's own.
struct FScopedNetObjectSerializer
{
    explicit FScopedNetObjectSerializer(INetObjectSerializer* serializer) : m_previous(INetObjectSerializer::Get())
    {
        INetObjectSerializer::Register(serializer);
    }
    ~FScopedNetObjectSerializer() { INetObjectSerializer::Register(m_previous); }
    FScopedNetObjectSerializer(const FScopedNetObjectSerializer&) = delete;
    FScopedNetObjectSerializer& operator=(const FScopedNetObjectSerializer&) = delete;

private:
    INetObjectSerializer* m_previous;
};
