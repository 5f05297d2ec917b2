// The data of one actor pool: which class it holds, how many actors it is filled up to, which side
// fills it, and its slots. Pool setups (UQActorPoolSetup) declare definitions; the actor pool manager
// (UQActorPoolManager) keeps its live pools as definitions with slots.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "Engine/Actor.h"

// One slot of a pool: an actor the manager spawned for it and whether it is handed out.
struct FQPooledActorMetadata
{
    DECLARE_STRUCT(FQPooledActorMetadata)
public:
    static void DeclareReflection(FClassBuilder& c);

    bool IsInUse() const { return m_isInUse; }
    // Takes the slot into use: moves its actor to the transform (no sweep), tells the actor and switches
    // it on unless it declines. Null, with an error, when the slot is in use already.
    AActor* InitializeForUse(UWorld* world, const FTransform& transform);

    bool m_isInUse = false;
    AActor* m_pooledActor = nullptr;  // never null for a slot the manager made
};

// One pool. Dynamic pools (made at run time, or content that wants no warning) stay silent when all
// their actors are taken; static ones warn before they grow.
struct FQActorPoolDefinition
{
    DECLARE_STRUCT(FQActorPoolDefinition)
public:
    static void DeclareReflection(FClassBuilder& c);

    TSubclassOf<AActor> m_actorAsset;
    int32 m_poolSize = 0;            // actors the pool is filled up to
    bool m_spawnOnClient = false;    // clients fill the pool (the server ignores it)
    bool m_spawnOnServer = true;     // the server fills the pool
    bool m_dynamicPool = false;
    TArray<FQPooledActorMetadata> m_actorPool;  // the slots, in spawn order (transient)
};
