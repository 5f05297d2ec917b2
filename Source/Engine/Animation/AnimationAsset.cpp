/*
 * Registers the abstract asset base and exposes its Skeleton pointer to reflection.
 */
#include "Animation/AnimationAsset.h"

#include "Animation/Skeleton.h"

IMPLEMENT_CLASS(UAnimationAsset, "/Script/Engine", CLASS_Abstract)

void UAnimationAsset::DeclareReflection(FClassBuilder& c)
{
    c.Property("Skeleton", &UAnimationAsset::Skeleton);
}
