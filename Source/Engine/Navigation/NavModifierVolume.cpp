#include "Navigation/NavModifierVolume.h"

#include "Engine/SceneComponent.h"
#include "Engine/World.h"
#include "Navigation/NavArea.h"
#include "Navigation/NavigationSystem.h"

IMPLEMENT_CLASS(ANavModifierVolume, "/Script/Engine", CLASS_None)

ANavModifierVolume::ANavModifierVolume(const FObjectInitializer& init) : Super(init)
{
    RootComponent = CreateDefaultSubobject<USceneComponent>("Root");
    PrimaryActorTick.bCanEverTick = false;
}

void ANavModifierVolume::DeclareReflection(FClassBuilder& c)
{
    c.Property("AreaClass", &ANavModifierVolume::AreaClass, CPF_Edit);
    c.Property("BoxExtent", &ANavModifierVolume::BoxExtent, CPF_Edit);
}

void ANavModifierVolume::SetAreaClass(TSubclassOf<UNavArea> newAreaClass)
{
    if (newAreaClass.Get() == AreaClass.Get()) return;
    AreaClass = newAreaClass;
    if (UWorld* world = GetWorld())
    {
        if (UNavigationSystem* navSys = world->GetNavigationSystem()) navSys->MarkNavigationDirty();
    }
}

bool ANavModifierVolume::EncompassesPoint(const FVector& point, float sphereRadius, float* outDistanceToPoint) const
{
    const FTransform transform = GetActorTransform();
    const FVector local = transform.InverseTransformPosition(point);
    const FVector clamped(FMath::Clamp(local.X, -BoxExtent.X, BoxExtent.X), FMath::Clamp(local.Y, -BoxExtent.Y, BoxExtent.Y),
                          FMath::Clamp(local.Z, -BoxExtent.Z, BoxExtent.Z));
    if (clamped == local)
    {
        if (outDistanceToPoint) *outDistanceToPoint = 0.f;
        return true;
    }
    // measured in world units: the closest point of the box back in the world
    const float distance = FVector::Dist(transform.TransformPosition(clamped), point);
    if (outDistanceToPoint) *outDistanceToPoint = distance;
    return distance <= sphereRadius + KINDA_SMALL_NUMBER;
}

bool ANavModifierVolume::IsNavigationRelevant() const
{
    return AreaClass.Get() != nullptr && BoxExtent.GetMin() > 0.f;
}

void ANavModifierVolume::GetNavigationData(FNavigationRelevantData& data) const
{
    if (!IsNavigationRelevant()) return;
    data.AddAreaModifier(FAreaNavModifier(GetLocalBox(), GetActorTransform(), NavAreaIds::Default), AreaClass.Get());
}
