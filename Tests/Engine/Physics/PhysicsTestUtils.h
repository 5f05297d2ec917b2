// Small fixture geometry for the physics tests: static boxes and floors, dynamic boxes, with owner
// ids the tests can recognise in results.
#pragma once

#include "Physics/CollisionProfile.h"
#include "Physics/PhysScene.h"

#include <gtest/gtest.h>

namespace PhysicsTest
{
inline FKAggregateGeom BoxGeom(const FVector& halfExtent)
{
    FKAggregateGeom geom;
    geom.BoxElems.Add(FKBoxElem::FromHalfExtent(halfExtent));
    return geom;
}

inline FKAggregateGeom SphereGeom(float radius)
{
    FKAggregateGeom geom;
    geom.SphereElems.Add(FKSphereElem(radius));
    return geom;
}

// An upright capsule of this radius and half height (the hemispheres included).
inline FKAggregateGeom CapsuleGeom(float radius, float halfHeight)
{
    FKAggregateGeom geom;
    geom.SphylElems.Add(FKSphylElem(radius, 2.f * (halfHeight - radius)));
    return geom;
}

// A body set up from a profile, owned by actor `owner` (component id owner * 10).
inline FBodyInstance MakeBody(FName profile, uint64 owner)
{
    FBodyInstance body;
    EXPECT_TRUE(body.SetCollisionProfileName(profile)) << *profile.ToString();
    body.OwnerActorId = owner;
    body.OwnerComponentId = owner * 10;
    return body;
}

inline FPhysicsBodyHandle AddStaticBox(FPhysScene& scene, const FVector& center, const FVector& halfExtent, uint64 owner,
                                       FName profile = FName("BlockAll"))
{
    return scene.CreateBody(MakeBody(profile, owner), BoxGeom(halfExtent), FTransform(center));
}

inline FPhysicsBodyHandle AddDynamicBox(FPhysScene& scene, const FVector& center, const FVector& halfExtent, uint64 owner, float massKg)
{
    FBodyInstance body = MakeBody(FName("PhysicsActor"), owner);
    body.bSimulatePhysics = true;
    body.bOverrideMass = true;
    body.MassInKgOverride = massKg;
    return scene.CreateBody(body, BoxGeom(halfExtent), FTransform(center));
}

// A floor 1000 x 1000 with its top at z = 0.
inline FPhysicsBodyHandle AddFloor(FPhysScene& scene, uint64 owner = 1)
{
    return AddStaticBox(scene, FVector(0, 0, -50), FVector(500, 500, 50), owner);
}

inline void TickSeconds(FPhysScene& scene, float seconds, float frame = 1.f / 30.f)
{
    for (float t = 0.f; t < seconds; t += frame) scene.Tick(frame);
}

// Every test starts from the built-in profiles only.
class FProfileReset : public ::testing::Test
{
protected:
    void SetUp() override { UCollisionProfile::Reset(); }
    void TearDown() override { UCollisionProfile::Reset(); }
};
}
