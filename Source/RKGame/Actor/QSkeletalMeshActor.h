// AQSkeletalMeshActor: the game's skeletal mesh actor (NPCs standing in a scene, animated props). It
// carries an animation helper, so scripts and the dialogue system can play montages on it with
// blend-out callbacks as they do on pawns.
#pragma once

#include "Engine/SkeletalMeshActor.h"

class UQAnimationHelperComponent;

class AQSkeletalMeshActor : public ASkeletalMeshActor
{
    DECLARE_CLASS(AQSkeletalMeshActor, ASkeletalMeshActor)

public:
    explicit AQSkeletalMeshActor(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    static const FName AnimationHelperComponentName;  // "Animation Helper Component"

    UQAnimationHelperComponent* m_animationHelperComponent = nullptr;  // default subobject
};
