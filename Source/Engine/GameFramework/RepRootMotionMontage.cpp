/*
 * Registers the root motion record's fields with reflection, passing no property flags. The
 * montage and primitive component headers supply the full types behind the two object pointers,
 * which the struct's own header only forward-declares.
 */
#include "GameFramework/RepRootMotionMontage.h"

#include "Animation/AnimMontage.h"
#include "Components/PrimitiveComponent.h"
#include "CoreUObject/CoreUObject.h"

IMPLEMENT_STRUCT(FRepRootMotionMontage, "/Script/Engine")

void FRepRootMotionMontage::DeclareReflection(FClassBuilder& c)
{
    c.Property("bIsActive", &FRepRootMotionMontage::bIsActive);
    c.Property("AnimMontage", &FRepRootMotionMontage::AnimMontage);
    c.Property("Position", &FRepRootMotionMontage::Position);
    c.Property("Location", &FRepRootMotionMontage::Location);
    c.Property("Rotation", &FRepRootMotionMontage::Rotation);
    c.Property("MovementBase", &FRepRootMotionMontage::MovementBase);
    c.Property("MovementBaseBoneName", &FRepRootMotionMontage::MovementBaseBoneName);
    // The two flags are independent: a record can hold a Location relative to the base together
    // with an absolute Rotation.
    c.Property("bRelativePosition", &FRepRootMotionMontage::bRelativePosition);
    c.Property("bRelativeRotation", &FRepRootMotionMontage::bRelativeRotation);
    c.Property("Acceleration", &FRepRootMotionMontage::Acceleration);
    c.Property("LinearVelocity", &FRepRootMotionMontage::LinearVelocity);
    c.Property("m_useCheapMovement", &FRepRootMotionMontage::m_useCheapMovement);
}
