// UPhysicsAsset: the ragdoll of a skeletal mesh as content (type "PhysicsAsset", or inline in a
// skeletal mesh file): the FPhysicsAsset data that FPhysicsAssetInstance makes real.
//   {"type": "PhysicsAsset",
//    "bodies": [{"bone": "pelvis", "collision": {..simple shapes..}, "simulate": true, "mass": 0}],
//    "constraints": [{"name": "spine", "bone1": "spine", "bone2": "pelvis", "type": "ConeTwist",
//                     "swing1": 45, "swing2": 45, "twist": 30}]}
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "Physics/PhysicsAsset.h"

class FJsonObject;

class UPhysicsAsset : public UObject
{
    DECLARE_CLASS(UPhysicsAsset, UObject)

public:
    using UObject::UObject;

    // Reads bodies and constraints; entries that do not parse are logged and left out.
    void LoadFromJson(const FJsonObject& json, const FString& context);
    int32 FindBodyIndex(FName boneName) const { return Data.FindBodyIndex(boneName); }

    FPhysicsAsset Data;
};
