// FQRepManagerItemEntry: one value record of one property of one actor, identified by the pair
// (m_owner, m_propertyDefIndex). The server's element store and every player's record array hold them;
// on a client the fast-array callbacks link each arriving, changing or leaving record to the owner's
// replicated actor component and fire its change notification.
#pragma once

#include "Components/QReplicatedActorData.h"
#include "Net/FastArraySerializer.h"
#include "Net/NetworkGuid.h"
#include "Core/Templates/SharedPointer.h"

struct FQRepManagerDataArray;
class UPackageMap;

struct FQRepManagerItemEntry : public FFastArraySerializerItem
{
    DECLARE_STRUCT_DERIVED(FQRepManagerItemEntry, FFastArraySerializerItem)
public:
    static void DeclareReflection(FClassBuilder& c);

    FQRepManagerItemEntry() = default;
    FQRepManagerItemEntry(AActor* owner, int32 propertyDefIndex, const FQReplicatedActorData& data)
        : m_propertyDefIndex(propertyDefIndex), m_owner(owner)
    {
        SetData(data);
    }

    // The travelling members in their declared order (the property index, the owner, the value), as
    // the record's reflected members would travel.
    bool NetSerialize(FArchive& ar, UPackageMap* map, bool& bOutSuccess);

    // ---- client callbacks (the local player's record array) --------------------------------
    void PostReplicatedAdd(FQRepManagerDataArray& array);
    void PostReplicatedChange(FQRepManagerDataArray& array);
    void PreReplicatedRemove(FQRepManagerDataArray& array);

    // Whether the record belongs to that actor's property.
    bool IsFor(const AActor* actor, int32 propertyDefIndex) const;
    // Client: the owner's id on this machine's connection, or an invalid id.
    static FNetworkGUID GetOwnerGUID(const AActor* owner);

    int32 m_propertyDefIndex = INDEX_NONE;  // position in the owner component's m_propertyDefinitions
    TWeakObjectPtr<AActor> m_owner;         // the actor whose replicated actor component owns the property
    // server, not replicated: the record has left and waits to be taken out of its array
    // (FQRepManagerDataArray::MarkRemoved). Beside the owner: the walks over whole arrays read only
    // these two, from the record's first cache line.
    bool m_removed = false;

    // ---- the property's current value ------------------------------------------------------
    // A copy of a record shares the value with it: the server's element and every player's record of
    // it hold one value, so a change is stored once and each player's record only takes a new key.
    const FQReplicatedActorData& GetData() const { return m_value ? *m_value : EmptyData(); }
    // This record's value becomes data; the records it shared the old one with keep theirs.
    void SetData(const FQReplicatedActorData& data);
    // The server's element: every record that shares its value gets data with it.
    void SetSharedData(const FQReplicatedActorData& data);
    // No value (the empty bag) from now on; the records it shared the old one with keep theirs.
    void ResetData() { m_value.Reset(); }

    // client, not replicated: the owner's id once it was known here, so that a new copy of an owner
    // that left the client (and was destroyed there) finds its records again
    FNetworkGUID m_ownerGUID;

private:
    static const FQReplicatedActorData& EmptyData();
    // null: the empty bag
    TSharedPtr<FQReplicatedActorData> m_value;
};
