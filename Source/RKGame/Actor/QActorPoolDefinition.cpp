/*
 * Describes pools and their slots to reflection and takes a single slot into use. Picking the slot
 * and returning it are the pool manager's work; InitializeForUse covers the step between, in which
 * a parked actor becomes a live one.
 */
#include "Actor/QActorPoolDefinition.h"

#include "Actor/QActorPoolManager.h"
#include "Actor/QInterface_PooledActor.h"
#include "Core/Stats/Stats.h"

IMPLEMENT_STRUCT(FQPooledActorMetadata, "/Script/RKGame")
IMPLEMENT_STRUCT(FQActorPoolDefinition, "/Script/RKGame")

DECLARE_CYCLE_STAT("QActorPoolManager_InitializeForUse", STAT_ActorPool_InitializeForUse, STATGROUP_QActorPool);

void FQPooledActorMetadata::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_isInUse", &FQPooledActorMetadata::m_isInUse);
    c.Property("m_pooledActor", &FQPooledActorMetadata::m_pooledActor);
}

void FQActorPoolDefinition::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_actorAsset", &FQActorPoolDefinition::m_actorAsset, CPF_Edit);
    c.Property("m_poolSize", &FQActorPoolDefinition::m_poolSize, CPF_Edit);
    c.Property("m_spawnOnClient", &FQActorPoolDefinition::m_spawnOnClient, CPF_Edit);
    c.Property("m_spawnOnServer", &FQActorPoolDefinition::m_spawnOnServer, CPF_Edit);
    c.Property("m_dynamicPool", &FQActorPoolDefinition::m_dynamicPool, CPF_Edit);
    c.Property("m_actorPool", &FQActorPoolDefinition::m_actorPool, CPF_Transient);
}

AActor* FQPooledActorMetadata::InitializeForUse(UWorld* world, const FTransform& transform)
{
    SCOPE_CYCLE_COUNTER(STAT_ActorPool_InitializeForUse);
    if (m_isInUse)
    {
        UE_LOG(LogQActorPool, Error, "FQPooledActorMetadata::InitializeForUse: actor %s already in use",
               m_pooledActor ? *m_pooledActor->GetName() : "None");
        return nullptr;
    }
    // Set before the actor's callback runs, so that a request made from inside it does not get the
    // same slot.
    m_isInUse = true;
    // The actor is still hidden and without collision while it moves. It then hears of its use at
    // the new place, and is switched on last.
    m_pooledActor->SetActorTransform(transform, false);
    if (IQInterface_PooledActor* pooled = Cast<IQInterface_PooledActor>(m_pooledActor)) pooled->OnTakenFromPool();
    UQActorPoolManager::TrySetActorEnabledToTrueOnUse(m_pooledActor);
    return m_pooledActor;
}
