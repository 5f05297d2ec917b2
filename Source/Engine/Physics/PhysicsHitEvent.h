// FPhysicsHitEvent: two bodies started touching during the simulation and at least one of them asked
// for hit events. Reported once when the contact begins, from body A's side (Hit.Normal points from
// B towards A); FHitResult::GetReversedHit gives B's side.
#pragma once

#include "Physics/HitResult.h"

struct FPhysicsHitEvent
{
    FPhysicsBodyHandle BodyA;
    FPhysicsBodyHandle BodyB;
    uint64 OwnerActorIdA = 0;
    uint64 OwnerComponentIdA = 0;
    uint64 OwnerActorIdB = 0;
    uint64 OwnerComponentIdB = 0;
    bool bNotifyA = false;          // A asked for hit events
    bool bNotifyB = false;          // B asked for hit events
    FVector NormalImpulse;          // on A, kg cm / s, summed over the contact points
    UPhysicalMaterial* PhysMaterialA = nullptr;  // A's material (B's is Hit.PhysMaterial); not owned
    // The bodies' velocities as they met (before the substep that began the contact); zero for a
    // body that does not simulate.
    FVector ImpactLinearVelocityA = FVector::ZeroVector;   // cm/s
    FVector ImpactAngularVelocityA = FVector::ZeroVector;  // rad/s
    FVector ImpactLinearVelocityB = FVector::ZeroVector;
    FVector ImpactAngularVelocityB = FVector::ZeroVector;
    FHitResult Hit;                 // B as seen from A: ImpactPoint, ImpactNormal, PhysMaterial, Body = B
};
