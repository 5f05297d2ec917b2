// UParticleSystem: a particle effect as content names it. The server shows nothing, but gameplay
// picks effects by surface and impact and hands them to clients, so effects exist as assets to refer to.
#pragma once

#include "CoreUObject/CoreUObject.h"

class UParticleSystem : public UObject
{
    DECLARE_CLASS(UParticleSystem, UObject)

public:
    using UObject::UObject;
    static void DeclareReflection(FClassBuilder& c) {}
};
