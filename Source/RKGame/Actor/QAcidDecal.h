// AQAcidDecal: the pooled decal of an acid pool; its looks and fade are script work.
#pragma once

#include "Actor/QInterface_PooledActor.h"
#include "Engine/Actor.h"

class AQAcidDecal : public AActor, public IQInterface_PooledActor
{
    DECLARE_CLASS(AQAcidDecal, AActor)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    void OnTakenFromPool() override { StartAcidBlueprint(); }
    void PrepareAndReleaseActorToPool() override { OnActorReleasedToPool(); }
    // Script events.
    virtual void StartAcidBlueprint() {}
    virtual void OnActorReleasedToPool() {}
};
