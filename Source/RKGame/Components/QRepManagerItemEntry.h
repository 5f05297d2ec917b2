// FQRepManagerItemEntry: one value record of one property of one actor, identified by the pair
// (m_owner, m_propertyDefIndex). The server's element store and every player's record array hold them;
// on a client the fast-array callbacks link each arriving, changing or leaving record to the owner's
// replicated actor component and fire its change notification.
#pragma once

#include "Components/QReplicatedActorData.h"
#include "Net/FastArraySerializer.h"
#include "Net/NetworkGuid.h"

struct FQRepManagerDataArray;

struct FQRepManagerItemEntry : public FFastArraySerializerItem
{
    DECLARE_STRUCT_DERIVED(FQRepManagerItemEntry, FFastArraySerializerItem)
public:
    static void DeclareReflection(FClassBuilder& c);

    FQRepManagerItemEntry() = default;
    FQRepManagerItemEntry(AActor* owner, int32 propertyDefIndex, const FQReplicatedActorData& data)
        : m_propertyDefIndex(propertyDefIndex), m_owner(owner), m_data(data)
    {
    }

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
    FQReplicatedActorData m_data;  // the property's current value
    // client, not replicated: the owner's id once it was known here, so that a new copy of an owner
    // that left the client (and was destroyed there) finds its records again
    FNetworkGUID m_ownerGUID;
};
