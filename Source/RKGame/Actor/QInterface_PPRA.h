// The contract of an actor class that levels place as records instead of actors (placed pooled
// relevant actors, see UQPPRAManager): the manager takes such an actor from the actor pool when its
// placement comes near the viewer, lets it set itself up from the placement's data, and asks it to
// write its state back before it returns it to the pool.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "Engine/Level.h"

class UQInterface_PPRA : public UInterface
{
    DECLARE_CLASS(UQInterface_PPRA, UInterface)
public:
    using UInterface::UInterface;
};

class IQInterface_PPRA
{
    DECLARE_INTERFACE_CLASS(IQInterface_PPRA, UQInterface_PPRA)
public:
    // Writes the actor's current state into initData when bSkip is false; the manager passes true.
    virtual void WritePPRAData(FQPPRAInitData& initData, bool bSkip) {}
    // Right after the actor was taken from the pool for a placement: set up from its data.
    virtual void InitFromPPRAData(const FQPPRAInitData& initData, int32 dataVersion) {}
};
