// INetObjectSerializer: the seam through which net archives send object references. An object
// reference cannot travel as a pointer; the object model maps it to a network id through the
// connection's package map. Core knows neither UObject nor UPackageMap, so the object model registers
// one implementation of this interface at start-up and the net archives call it for every
// operator<<(UObject*&). Without one, references travel as nothing and load as null.
#pragma once

class FArchive;
class UObject;
class UPackageMap;

class INetObjectSerializer
{
public:
    virtual ~INetObjectSerializer() = default;

    // Saves or loads one reference through map (null when the archive has none). Returns false when
    // the reference could not be mapped; the object is then null on load.
    virtual bool SerializeObject(FArchive& ar, UPackageMap* map, UObject*& object) = 0;

    // The serializer in use; not owned. Set once by the object model, or by a test (null to clear).
    static void Register(INetObjectSerializer* serializer);
    static INetObjectSerializer* Get();
};
