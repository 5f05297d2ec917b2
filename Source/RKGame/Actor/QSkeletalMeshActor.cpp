/*
 * Gives the skeletal mesh actor an animation helper component, created in the constructor and
 * registered with reflection.
 */
#include "Actor/QSkeletalMeshActor.h"

#include "Components/QAnimationHelperComponent.h"

IMPLEMENT_CLASS(AQSkeletalMeshActor, "/Script/RKGame", CLASS_None)

const FName AQSkeletalMeshActor::AnimationHelperComponentName("Animation Helper Component");

AQSkeletalMeshActor::AQSkeletalMeshActor(const FObjectInitializer& init) : Super(init)
{
    m_animationHelperComponent = CreateDefaultSubobject<UQAnimationHelperComponent>(AnimationHelperComponentName);
}

void AQSkeletalMeshActor::DeclareReflection(FClassBuilder& c)
{
    // Marked as an instanced reference, since each actor owns its own helper rather than sharing
    // one.
    c.Property("m_animationHelperComponent", &AQSkeletalMeshActor::m_animationHelperComponent, CPF_InstancedReference);
}
