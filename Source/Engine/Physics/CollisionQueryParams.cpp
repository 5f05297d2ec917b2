/*
 * Fills a query's two ignore lists, actors in one and components in the other; every way of adding
 * an entry ends in the id methods here.
 */
#include "Physics/CollisionQueryParams.h"

const FCollisionQueryParams FCollisionQueryParams::DefaultQueryParam;

FCollisionQueryParams::FCollisionQueryParams(FName traceTag, bool bInTraceComplex, const AActor* ignoreActor)
    : TraceTag(traceTag), bTraceComplex(bInTraceComplex)
{
    AddIgnoredActor(ignoreActor);
}

void FCollisionQueryParams::AddIgnoredActors(const TArray<const AActor*>& actors)
{
    for (const AActor* actor : actors) AddIgnoredActor(actor);
}

void FCollisionQueryParams::AddIgnoredActorId(uint64 actorId)
{
    // A null pointer converts to id 0, so the constructor's default ignoreActor adds nothing.
    if (actorId != 0) m_ignoredActors.AddUnique(actorId);
}

void FCollisionQueryParams::AddIgnoredComponentId(uint64 componentId)
{
    if (componentId != 0) m_ignoredComponents.AddUnique(componentId);
}
