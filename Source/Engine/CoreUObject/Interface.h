// UInterface: the reflected side of an interface. The C++ side is a plain class deriving from nothing:
//
//   class UQInterface_PooledActor : public UInterface { DECLARE_CLASS(UQInterface_PooledActor, UInterface) };
//   class IQInterface_PooledActor { DECLARE_INTERFACE_CLASS(IQInterface_PooledActor, UQInterface_PooledActor) public: ... };
//   IMPLEMENT_INTERFACE(UQInterface_PooledActor, IQInterface_PooledActor, "/Script/RKGame")
//
// An object implements it by deriving from the I-class; Implements/Cast find it through the U-class.
#pragma once

#include "CoreUObject/Object.h"

class UInterface : public UObject
{
    DECLARE_CLASS(UInterface, UObject)

public:
    using UObject::UObject;
};
