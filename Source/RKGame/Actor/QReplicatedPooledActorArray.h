// Which pooled actors are in use, as clients see it: one small item per replicated pooled actor, keyed
// by the pool replication index the actor carries. The actor pool manager (UQActorPoolManager) holds
// the list as m_freeReplicatedActors; on a client the item callbacks switch the local replica of the
// actor on or off. Items are only appended while the manager lives.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Net/FastArraySerializer.h"

class UWorld;
struct FQReplicatedPooledActorArray;

struct FQReplicatedPooledActor : public FFastArraySerializerItem
{
    DECLARE_STRUCT_DERIVED(FQReplicatedPooledActor, FFastArraySerializerItem)
public:
    static void DeclareReflection(FClassBuilder& c);

    // client callbacks: the manager of the array's world applies the item to its actor
    void PostReplicatedAdd(const FQReplicatedPooledActorArray& array);
    void PostReplicatedChange(const FQReplicatedPooledActorArray& array);
    void PreReplicatedRemove(const FQReplicatedPooledActorArray& array);

    uint32 m_actorIndex = 0;  // the actor's pool replication index
    bool m_active = false;    // in use on the server
};

struct FQReplicatedPooledActorArray : public FFastArraySerializer
{
    DECLARE_STRUCT_DERIVED(FQReplicatedPooledActorArray, FFastArraySerializer)
public:
    static void DeclareReflection(FClassBuilder& c);
    bool NetDeltaSerialize(FNetDeltaSerializeInfo& parms) override
    {
        return FastArrayDeltaSerialize<FQReplicatedPooledActor>(Items, parms, *this);
    }

    TArray<FQReplicatedPooledActor> Items;  // in the order the server appended them
    TWeakObjectPtr<UWorld> m_world;         // of the owning manager; not sent
};
