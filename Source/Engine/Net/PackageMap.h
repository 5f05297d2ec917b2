// UPackageMap: how a connection's net archives write and read object references. The net bit
// archives hand every UObject*& to the registered INetObjectSerializer, which passes it to the
// archive's package map (UPackageMapClient for a connection). Without a map (the comparison archives
// the replication layer uses to see whether a value changed) a reference is written as the object's
// identity and reads back as null.
#pragma once

#include "CoreUObject/CoreUObject.h"

class UPackageMap : public UObject
{
    DECLARE_CLASS(UPackageMap, UObject)

public:
    using UObject::UObject;

    // Saves or loads one reference; false when it could not be mapped (the object is then null on load).
    virtual bool SerializeObject(FArchive& ar, UClass* cls, UObject*& object) { object = nullptr; return false; }

    // Makes the net archives route references to their package maps (idempotent).
    static void InstallNetObjectSerializer();
};
