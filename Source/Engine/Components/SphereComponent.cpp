/*
 * Keeps one unscaled radius and derives the collision shape, the body geometry and the bounds from
 * it. Where scale counts, the smallest axis decides, and OnShapeChanged passes on a new radius.
 */
#include "Components/SphereComponent.h"

IMPLEMENT_CLASS(USphereComponent, "/Script/Engine", CLASS_None)

USphereComponent::USphereComponent(const FObjectInitializer& init) : Super(init) {}

void USphereComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("SphereRadius", &USphereComponent::SphereRadius, CPF_Edit);
}

void USphereComponent::SetSphereRadius(float radius, bool bUpdateOverlaps)
{
    SphereRadius = FMath::Max(0.f, radius);
    OnShapeChanged(bUpdateOverlaps);
}

FCollisionShape USphereComponent::GetCollisionShape(float inflation) const
{
    // Negative inflation can shrink the sphere to nothing but not past it: 32 with -40 gives 0.
    return FCollisionShape::MakeSphere(FMath::Max(0.f, GetScaledSphereRadius() + inflation));
}

bool USphereComponent::AreSymmetricRotations(const FQuat& a, const FQuat& b, const FVector& scale3D) const
{
    // a round sphere looks the same every way it turns
    return scale3D.IsUniform() || Super::AreSymmetricRotations(a, b, scale3D);
}

bool USphereComponent::GetSimpleCollision(FKAggregateGeom& outGeom) const
{
    outGeom.EmptyElements();
    // With no radius there is no shape to report, and outGeom is left empty.
    if (SphereRadius <= 0.f) return false;
    outGeom.SphereElems.Add(FKSphereElem(SphereRadius));
    return true;
}

FBoxSphereBounds USphereComponent::CalcBounds(const FTransform& localToWorld) const
{
    // Scales by the transform passed in, not the component's current one.
    const float radius = SphereRadius * localToWorld.GetMinimumAxisScale();
    return FBoxSphereBounds(localToWorld.GetLocation(), FVector(radius), radius);
}
