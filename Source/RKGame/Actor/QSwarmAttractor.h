// FQSwarmAttractor: a volume that pulls (or, with a negative amount, pushes) the members of a swarm
// (AQSwarmActor). Placed attractors name an actor whose components' bounds are the volume; the swarm
// fills Center, Extent and Bounds again on every step.
#pragma once

#include "Core/Math/Box.h"
#include "CoreUObject/CoreUObject.h"

class AActor;

// How an attractor's strength changes with the distance to its volume.
enum QE_ATTRACTION_FALLOFF : uint8
{
    FALLOFF_NONE = 0,               // strength
    FALLOFF_LINEAR = 1,             // strength / distance
    FALLOFF_QUADRATIC = 2,          // strength / distance²
    FALLOFF_INVERSE_LINEAR = 3,     // strength · distance
    FALLOFF_INVERSE_QUADRATIC = 4,  // strength · distance²
    FALLOFF_MAX = 5,
};
DECLARE_ENUM(QE_ATTRACTION_FALLOFF)

struct FQSwarmAttractor
{
    DECLARE_STRUCT(FQSwarmAttractor)
public:
    static void DeclareReflection(FClassBuilder& c);

    // The strength at distance (FALLOFF_MAX and unknown values count as no falloff).
    static float ApplyFalloff(float strength, QE_ATTRACTION_FALLOFF falloff, float distance);

    AActor* Actor = nullptr;
    float AttractionAmount = 1.0f;  // negative repels with the absolute strength
    QE_ATTRACTION_FALLOFF Falloff = FALLOFF_NONE;
    // filled on every step, not reflected
    FVector Center = FVector::ZeroVector;
    FVector Extent = FVector::ZeroVector;
    FBox Bounds;
};
