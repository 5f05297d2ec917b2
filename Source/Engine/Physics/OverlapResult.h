// FOverlapResult: one body an overlap query found, with its owner resolved as for FHitResult, and
// whether the query's response to it was a block.
#pragma once

#include "CoreUObject/WeakObjectPtr.h"
#include "Physics/PhysicsBodyHandle.h"

class AActor;
class UPrimitiveComponent;

struct FOverlapResult
{
    template <typename T = AActor>
    T* GetActor() const { return static_cast<T*>(Actor.GetWeak().Get()); }
    template <typename T = UPrimitiveComponent>
    T* GetComponent() const { return static_cast<T*>(Component.GetWeak().Get()); }

    TWeakObjectPtr<AActor> Actor;
    TWeakObjectPtr<UPrimitiveComponent> Component;
    int32 ItemIndex = INDEX_NONE;  // the body's index within its owner (a bone's body)
    bool bBlockingHit = false;
    FPhysicsBodyHandle Body;
    uint64 OwnerActorId = 0;
    uint64 OwnerComponentId = 0;
};
