// The contract of a decal the fire decal manager may retire: when the manager holds too many decals
// it asks the oldest to fade out and go.
#pragma once

#include "CoreUObject/CoreUObject.h"

class UQInterface_FireDecal : public UInterface
{
    DECLARE_CLASS(UQInterface_FireDecal, UInterface)
public:
    using UInterface::UInterface;
};

class IQInterface_FireDecal
{
    DECLARE_INTERFACE_CLASS(IQInterface_FireDecal, UQInterface_FireDecal)
public:
    // Script side: fade the decal out, then destroy it.
    virtual void FadeOutAndDestroy() {}
};
