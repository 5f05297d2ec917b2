// AQPooledDecalActor: a decal actor that lives in the actor pool; scripts hear when it is taken into
// use again and when it goes back.
#pragma once

#include "Actor/QInterface_PooledActor.h"
#include "Core/Delegates/DelegateCombinations.h"
#include "Engine/DecalActor.h"

DECLARE_DYNAMIC_MULTICAST_DELEGATE(FQOnPooledDecalEvent);

class AQPooledDecalActor : public ADecalActor, public IQInterface_PooledActor
{
    DECLARE_CLASS(AQPooledDecalActor, ADecalActor)

public:
    using Super::Super;

    void OnTakenFromPool() override { OnActorResetFromPool.Broadcast(); }
    void PrepareAndReleaseActorToPool() override { OnActorReleasedToPool.Broadcast(); }

    FQOnPooledDecalEvent OnActorReleasedToPool;
    FQOnPooledDecalEvent OnActorResetFromPool;
};
