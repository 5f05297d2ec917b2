// UQActorPoolSetup: a list of pools a map wants. Content defines subclasses of it; the class default
// object of each is the setup. A map's world settings name such classes (m_actorPoolSetup), and the
// world's actor pool manager loads and merges them when it initialises.
#pragma once

#include "Actor/QActorPoolDefinition.h"
#include "CoreUObject/CoreUObject.h"

class UQActorPoolSetup : public UObject
{
    DECLARE_CLASS(UQActorPoolSetup, UObject)
public:
    using UObject::UObject;
    static void DeclareReflection(FClassBuilder& c);

    TArray<FQActorPoolDefinition> m_actorPools;
};
