// AQDecalActor: a decal the fire system places (burn marks on walls, floors and ceilings). The fire
// decal manager spawns it and fills its three tuning fields; scripts give it its looks and its fade.
// The decal path (a chain of further decal segments) waits for the platform's decal component.
#pragma once

#include "Engine/Actor.h"

class AQDecalActor : public AActor
{
    DECLARE_CLASS(AQDecalActor, AActor)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    float m_decalLifetime = 0.0f;        // seconds, from the decal manager
    float m_decalScale = 0.0f;           // requested by the spawner
    float m_decalSurfaceBurntime = 0.0f; // requested by the spawner
};
