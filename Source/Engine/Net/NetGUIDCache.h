// FNetGUIDCache: the object <-> NetGUID table of one net driver. The server gives ids (static ones to
// objects the client can find by path, dynamic ones to the actors it spawns and their subobjects);
// the client learns them from the packets: a dynamic actor's id when its channel opens, any other id
// from the export that comes with the first reference to it on the connection. An export says how to
// find the object on the receiving side:
//   path   the full object path ("/Script/Engine.Actor", an asset)
//   level  a level of the receiving world, by package name
//   inner  an object named so-and-so inside another exported or opened object (a placed actor in its
//          level, a component in its actor)
// so that several worlds in one process (a server and its clients) each find their own copy.
// An id whose object is not there yet (an actor whose channel has not opened) stays known with its
// export and resolves once the object can be found.
#pragma once

#include "Core/CoreMinimal.h"
#include "CoreUObject/CoreUObject.h"
#include "Net/NetworkGuid.h"

class UNetDriver;
class UWorld;

enum class ENetGuidExportKind : uint8
{
    None,
    Path,
    Level,
    Inner,
    Max,
};

struct FNetGuidExport
{
    ENetGuidExportKind Kind = ENetGuidExportKind::None;
    FString PathName;         // path: the object path; level: the package name; inner: the object's name
    FNetworkGUID OuterGUID;   // inner only
};

class FNetGUIDCache
{
public:
    explicit FNetGUIDCache(UNetDriver* driver) : m_driver(driver) {}

    // ---- both sides ------------------------------------------------------------------------
    // The object's id, invalid when it has none.
    FNetworkGUID GetNetGUID(const UObject* object) const;
    // The same through a weak pointer made already (its serial is the object's now).
    FNetworkGUID GetNetGUID(const FWeakObjectPtr& object) const
    {
        const FNetworkGUID* guid = FindId(object);
        return guid ? *guid : FNetworkGUID();
    }
    // The object of an id; resolves a known export when the object was not found before. Null when
    // the id is unknown or its object can not be found (yet).
    UObject* GetObjectFromNetGUID(FNetworkGUID guid);
    bool IsGUIDKnown(FNetworkGUID guid) const { return m_objects.Contains(guid); }
    // Maps guid to object (replacing what either had).
    void RegisterNetGUID(FNetworkGUID guid, UObject* object);
    void RemoveNetGUID(FNetworkGUID guid);
    // How the other side finds object: false when it can not (a spawned actor, whose channel carries it,
    // or an object outside anything that travels).
    bool MakeExport(const UObject* object, FNetGuidExport& outExport) const;
    // Finds the object an export names in this driver's world (inner: inside outer).
    UObject* ResolveExport(const FNetGuidExport& exportData, UObject* outer) const;
    int32 GetNumGUIDs() const { return m_objects.Num(); }
    void Reset();

    // ---- server ----------------------------------------------------------------------------
    // The object's id, given now when it has none and can travel: static for objects found by path
    // (classes, assets, levels, placed actors and what is inside them), dynamic for replicated actors
    // spawned during play and their subobjects. Invalid for null and for objects that can not travel.
    FNetworkGUID GetOrAssignNetGUID(UObject* object);
    // Forgets the dynamic ids whose objects are gone, so that the actors and components of players
    // who left do not stay in the table (a server's driver runs it after every collection).
    void PurgeStaleDynamicGUIDs();

    // ---- client ----------------------------------------------------------------------------
    // Records what an exported id stands for (the object itself may come later).
    void RegisterExport(FNetworkGUID guid, const FNetGuidExport& exportData);

private:
    struct FCacheEntry
    {
        TWeakObjectPtr<UObject> Object;
        FNetGuidExport Export;
        bool bHasExport = false;
    };

    UWorld* GetWorld() const;
    bool CanTravel(const UObject* object, bool& bOutStatic) const;

    // The ids by object: a slot per object index, holding the serial of the object it was given to.
    struct FIdSlot
    {
        int32 Serial = 0;
        FNetworkGUID GUID;
    };
    const FNetworkGUID* FindId(const FWeakObjectPtr& object) const;
    void SetId(const FWeakObjectPtr& object, FNetworkGUID guid);
    void RemoveId(const FWeakObjectPtr& object);

    UNetDriver* m_driver;
    TMap<FNetworkGUID, FCacheEntry> m_objects;
    TArray<FIdSlot> m_ids;
    uint32 m_nextStaticIndex = 1;   // static id 3 first: 1 is the path-only id
    uint32 m_nextDynamicIndex = 1;
};
