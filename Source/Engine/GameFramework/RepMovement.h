// FRepMovement: the movement of an actor as the server sends it to simulated proxies: where it is,
// which way it faces, how fast it moves (and turns, for physics bodies). The character fills it
// before replication; the replication layer sends it and the proxy's character hands it to its
// movement, which interpolates (SimulatedTick / SmoothClientPosition).
#pragma once

#include "Core/Math/Rotator.h"
#include "Core/Math/Vector_NetQuantize100.h"
#include "Core/Math/Vector_NetQuantize10.h"
#include "CoreUObject/StructMacros.h"

struct FRepMovement
{
    DECLARE_STRUCT(FRepMovement)
public:
    static void DeclareReflection(FClassBuilder& c);

    FVector_NetQuantize10 LinearVelocity;
    FVector_NetQuantize10 AngularVelocity;
    FVector_NetQuantize100 Location;
    FRotator Rotation = FRotator::ZeroRotator;
    // The body is asleep; the proxy puts its copy to sleep too.
    bool bSimulatedPhysicSleep = false;
    // Simulated physics drives the actor; the proxy applies the state to its body.
    bool bRepPhysics = false;
};
