// FPhysicsAsset: the ragdoll of a skeletal mesh as data: a body per bone that has one (its simple
// shapes in the bone's space) and a joint between each child body and its parent, with limits.
// Content loads one per skeletal mesh; FPhysicsAssetInstance makes it real in a scene.
#pragma once

#include "Physics/AggregateGeom.h"
#include "Physics/ConstraintInstance.h"

struct FPhysicsAssetBodySetup
{
    FName BoneName;
    FKAggregateGeom AggGeom;  // in the bone's space
    bool bSimulateByDefault = true;  // false: the body stays kinematic when the whole asset simulates
    float MassInKgOverride = 0.f;    // 0: from the geometry's volume
};

struct FPhysicsAsset
{
    // The body setup of a bone; INDEX_NONE when the bone has none.
    int32 FindBodyIndex(FName boneName) const
    {
        return BodySetups.IndexOfByPredicate([&](const FPhysicsAssetBodySetup& body) { return body.BoneName == boneName; });
    }

    TArray<FPhysicsAssetBodySetup> BodySetups;
    // Each joint names its bones: ConstraintBone1 the child, ConstraintBone2 the parent. The frames
    // are worked out from the pose the instance is created in (at the child bone), so only the kind,
    // limits and breaking of the templates are used.
    TArray<FConstraintInstance> ConstraintSetups;
};
