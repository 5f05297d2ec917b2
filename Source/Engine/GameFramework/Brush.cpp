/*
 * Builds the brush actor round its brush component and keeps that component in step with the box.
 * The box and the profile name live on the actor; SetBrushBounds stores a new box and then
 * notifies the component.
 */
#include "GameFramework/Brush.h"

#include "Components/BrushComponent.h"

IMPLEMENT_CLASS(ABrush, "/Script/Engine", CLASS_None)

ABrush::ABrush(const FObjectInitializer& init) : Super(init)
{
    BrushComponent = CreateDefaultSubobject<UBrushComponent>("BrushComponent0");
    RootComponent = BrushComponent;
    CollisionProfileName = FName("BlockAll");
}

void ABrush::DeclareReflection(FClassBuilder& c)
{
    c.Property("BrushColor", &ABrush::BrushColor, CPF_Edit);
    c.Property("bColored", &ABrush::bColored, CPF_Edit);
    c.Property("bNotForClientOrServer", &ABrush::bNotForClientOrServer);
    c.Property("BrushBounds", &ABrush::BrushBounds, CPF_Edit);
    c.Property("CollisionProfileName", &ABrush::CollisionProfileName, CPF_Edit);
    c.Property("BrushComponent", &ABrush::BrushComponent, CPF_InstancedReference);
}

void ABrush::SetBrushBounds(const FBox& localBounds)
{
    BrushBounds = localBounds;
    // The box is stored first, so the component finds the new bounds when it is told of the
    // change.
    if (BrushComponent) BrushComponent->OnBrushChanged();
}

FVector ABrush::GetScaledBrushExtent() const
{
    const FVector scale = GetActorScale3D();
    const FVector extent = BrushBounds.GetExtent();
    // A mirroring scale must not give a negative size: an extent of 100 at scale -2 gives 200.
    return FVector(extent.X * FMath::Abs(scale.X), extent.Y * FMath::Abs(scale.Y), extent.Z * FMath::Abs(scale.Z));
}
