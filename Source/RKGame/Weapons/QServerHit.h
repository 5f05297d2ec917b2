// The server's own version of a hit a client reported. A client decides its melee hits and where its
// projectiles land, but the bone, component, surface and normal it names would choose the damage zone
// and the body part it cuts: the server keeps only the actor and the point the other checks believed,
// and finds the rest itself.
#pragma once

#include "Physics/HitResult.h"

class UWorld;
struct FCollisionQueryParams;

// What the server believes of reported (already checked for actor, reach and path): the actor and
// point; the bone, component, physical material and normal of the server's trace from `from` toward
// point on the weapon channel when it reaches the actor within tolerance of the point (other actors on
// the way are passed), else the victim's bone nearest to the point within tolerance (no bone beyond
// it) on its mesh, with a normal facing `from`. The client's bone, component and normal are never
// read. ignored: the shooter and what it carries.
FHitResult QMakeServerHit(UWorld* world, const FHitResult& reported, const FVector& point, const FVector& from, float tolerance,
                          const FCollisionQueryParams& ignored);
