/*
 * Turns one stored, unscaled half extent into a query shape, a body shape and bounds. The query
 * shape applies the component's own scale, the bounds take theirs from the transform passed in,
 * and the body shape is handed over unscaled.
 */
#include "Components/BoxComponent.h"

IMPLEMENT_CLASS(UBoxComponent, "/Script/Engine", CLASS_None)

UBoxComponent::UBoxComponent(const FObjectInitializer& init) : Super(init) {}

void UBoxComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("BoxExtent", &UBoxComponent::BoxExtent, CPF_Edit);
}

void UBoxComponent::SetBoxExtent(FVector newBoxExtent, bool bUpdateOverlaps)
{
    // Negative axes become zero.
    BoxExtent = FVector::ZeroVector.ComponentMax(newBoxExtent);
    OnShapeChanged(bUpdateOverlaps);
}

FCollisionShape UBoxComponent::GetCollisionShape(float inflation) const
{
    // Inflation is added after scaling: 32 at scale 2 inflated by -70 gives -6, clamped to 0.
    const FVector extent = GetScaledBoxExtent() + FVector(inflation);
    return FCollisionShape::MakeBox(FVector::ZeroVector.ComponentMax(extent));
}

bool UBoxComponent::GetSimpleCollision(FKAggregateGeom& outGeom) const
{
    outGeom.EmptyElements();
    if (BoxExtent.X <= 0.f || BoxExtent.Y <= 0.f || BoxExtent.Z <= 0.f) return false;
    outGeom.BoxElems.Add(FKBoxElem::FromHalfExtent(BoxExtent));
    return true;
}

FBoxSphereBounds UBoxComponent::CalcBounds(const FTransform& localToWorld) const
{
    return FBoxSphereBounds(FVector::ZeroVector, BoxExtent, BoxExtent.Size()).TransformBy(localToWorld);
}
