#include "Components/BoxComponent.h"

IMPLEMENT_CLASS(UBoxComponent, "/Script/Engine", CLASS_None)

UBoxComponent::UBoxComponent(const FObjectInitializer& init) : Super(init) {}

void UBoxComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("BoxExtent", &UBoxComponent::BoxExtent, CPF_Edit);
}

void UBoxComponent::SetBoxExtent(FVector newBoxExtent, bool bUpdateOverlaps)
{
    BoxExtent = FVector(FMath::Max(0.f, newBoxExtent.X), FMath::Max(0.f, newBoxExtent.Y), FMath::Max(0.f, newBoxExtent.Z));
    OnShapeChanged(bUpdateOverlaps);
}

FCollisionShape UBoxComponent::GetCollisionShape(float inflation) const
{
    const FVector extent = GetScaledBoxExtent() + FVector(inflation);
    return FCollisionShape::MakeBox(FVector(FMath::Max(0.f, extent.X), FMath::Max(0.f, extent.Y), FMath::Max(0.f, extent.Z)));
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
