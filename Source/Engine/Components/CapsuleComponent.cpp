/*
 * Keeps a capsule's radius and half height consistent and derives its query shape, body shape and
 * bounds from them. Sizes are stored unscaled; the query shape and the bounds each apply the
 * smallest axis scale.
 */
#include "Components/CapsuleComponent.h"

IMPLEMENT_CLASS(UCapsuleComponent, "/Script/Engine", CLASS_None)

UCapsuleComponent::UCapsuleComponent(const FObjectInitializer& init) : Super(init) {}

void UCapsuleComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("CapsuleHalfHeight", &UCapsuleComponent::CapsuleHalfHeight, CPF_Edit);
    c.Property("CapsuleRadius", &UCapsuleComponent::CapsuleRadius, CPF_Edit);
}

void UCapsuleComponent::SetCapsuleSize(float newRadius, float newHalfHeight, bool bUpdateOverlaps)
{
    CapsuleRadius = FMath::Max(0.f, newRadius);
    // The radius is clamped first because it is the floor here: radius 50 with half height 44
    // stores 50 for both.
    CapsuleHalfHeight = FMath::Max(newHalfHeight, CapsuleRadius);
    OnShapeChanged(bUpdateOverlaps);
}

FCollisionShape UCapsuleComponent::GetCollisionShape(float inflation) const
{
    // Both sizes grow by the same world distance after scaling.
    const float radius = FMath::Max(0.f, GetScaledCapsuleRadius() + inflation);
    const float halfHeight = FMath::Max(0.f, GetScaledCapsuleHalfHeight() + inflation);
    return FCollisionShape::MakeCapsule(radius, halfHeight);
}

bool UCapsuleComponent::AreSymmetricRotations(const FQuat& a, const FQuat& b, const FVector& scale3D) const
{
    // turning about its own axis leaves a capsule as it was
    if (scale3D.X != scale3D.Y) return Super::AreSymmetricRotations(a, b, scale3D);
    // Comparing only the Z axes ignores spin about the capsule's axis.
    return a.GetAxisZ().Equals(b.GetAxisZ());
}

bool UCapsuleComponent::GetSimpleCollision(FKAggregateGeom& outGeom) const
{
    outGeom.EmptyElements();
    if (CapsuleRadius <= 0.f) return false;
    // The element wants the straight part alone: 2 * (44 - 22) = 44 by default.
    outGeom.SphylElems.Add(FKSphylElem(CapsuleRadius, 2.f * (CapsuleHalfHeight - CapsuleRadius)));
    return true;
}

FBoxSphereBounds UCapsuleComponent::CalcBounds(const FTransform& localToWorld) const
{
    const FBoxSphereBounds local(FVector::ZeroVector, FVector(CapsuleRadius, CapsuleRadius, CapsuleHalfHeight), CapsuleHalfHeight);
    const float scale = localToWorld.GetMinimumAxisScale();
    // TransformBy keeps the smaller sphere, so the default radius stays 44 instead of the box
    // diagonal of about 53.9.
    return local.TransformBy(FTransform(localToWorld.GetRotation(), localToWorld.GetLocation(), FVector(scale)));
}
