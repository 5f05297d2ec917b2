// The contract of an actor that lives in an actor pool (UQActorPoolManager). The manager spawns such
// actors ahead of need, switches them off and parks them, and hands them out and takes them back
// instead of spawning and destroying them. An actor sets itself up for each use in its own
// initialisation function and undoes that in PrepareAndReleaseActorToPool.
//
// Actors whose in-use state clients should see override IsPoolStateReplicated (true, the default),
// keep the index given to SetPoolReplicationIndex in a replicated property, answer it from
// GetPoolReplicationIndex and, on clients, hand it to UQActorPoolManager::RegisterReplicatedActor once
// it arrives. Actors that switch themselves on later answer false from ShouldEnableWhenTakenFromPool
// and call UQActorPoolManager::SetPooledActorEnabled themselves.
#pragma once

#include "CoreUObject/CoreUObject.h"

class UQInterface_PooledActor : public UInterface
{
    DECLARE_CLASS(UQInterface_PooledActor, UInterface)
public:
    using UInterface::UInterface;
};

class IQInterface_PooledActor
{
    DECLARE_INTERFACE_CLASS(IQInterface_PooledActor, UQInterface_PooledActor)
public:
    // The actor is being taken into use (on the server by the manager; on clients when its replicated
    // item turns active).
    virtual void OnTakenFromPool() {}
    // The actor is being released; called before the manager does anything else to it.
    virtual void PrepareAndReleaseActorToPool() {}
    // Whether the manager keeps a replicated in-use item for the actor.
    virtual bool IsPoolStateReplicated() const { return true; }
    // The pool replication index the actor was given, -1 for none.
    virtual int32 GetPoolReplicationIndex() const { return -1; }
    // Stores the index handed out when the actor was spawned into its pool.
    virtual void SetPoolReplicationIndex(uint32 index) {}
    // Whether taking the actor into use switches it on.
    virtual bool ShouldEnableWhenTakenFromPool() const { return true; }
};
