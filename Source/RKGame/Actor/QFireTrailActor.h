// AQFireTrailActor: a fire trail driven entirely by scripts; the native side only carries its impulse.
#pragma once

#include "Engine/Actor.h"

class AQFireTrailActor : public AActor
{
    DECLARE_CLASS(AQFireTrailActor, AActor)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    FVector m_trailImpulse = FVector::ZeroVector;
};
