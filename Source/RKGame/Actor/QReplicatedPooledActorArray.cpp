/*
 * Passes changes of the replicated pool list on to the actor pool manager on a client. The item
 * callbacks look the manager up through the world the array holds; adds and changes pass false, a
 * removal passes true, and without a manager the change is dropped.
 */
#include "Actor/QReplicatedPooledActorArray.h"

#include "Actor/QActorPoolManager.h"
#include "Engine/World.h"

IMPLEMENT_STRUCT(FQReplicatedPooledActor, "/Script/RKGame")
IMPLEMENT_STRUCT(FQReplicatedPooledActorArray, "/Script/RKGame")

void FQReplicatedPooledActor::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_actorIndex", &FQReplicatedPooledActor::m_actorIndex);
    c.Property("m_active", &FQReplicatedPooledActor::m_active);
}

void FQReplicatedPooledActorArray::DeclareReflection(FClassBuilder& c)
{
    c.Property("Items", &FQReplicatedPooledActorArray::Items);
}

namespace
{
// The manager of the array's world; null when its game state is not the game's or has none.
UQActorPoolManager* FindArrayManager(const FQReplicatedPooledActorArray& array)
{
    // The world is not sent with the array, so it has to be set locally before the first callback
    // arrives; a null world stops at the check.
    UWorld* world = array.m_world.Get();
    checkf(world, "world");
    return UQActorPoolManager::GetInstance(world);
}
}

void FQReplicatedPooledActor::PostReplicatedAdd(const FQReplicatedPooledActorArray& array)
{
    if (UQActorPoolManager* manager = FindArrayManager(array)) manager->OnReplicatedItemChanged(*this, false);
}

void FQReplicatedPooledActor::PostReplicatedChange(const FQReplicatedPooledActorArray& array)
{
    if (UQActorPoolManager* manager = FindArrayManager(array)) manager->OnReplicatedItemChanged(*this, false);
}

void FQReplicatedPooledActor::PreReplicatedRemove(const FQReplicatedPooledActorArray& array)
{
    if (UQActorPoolManager* manager = FindArrayManager(array)) manager->OnReplicatedItemChanged(*this, true);
}
