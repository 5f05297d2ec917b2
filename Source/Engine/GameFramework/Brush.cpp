#include "GameFramework/Brush.h"

IMPLEMENT_CLASS(ABrush, "/Script/Engine", CLASS_None)

ABrush::ABrush(const FObjectInitializer& init) : Super(init)
{
    RootComponent = CreateDefaultSubobject<USceneComponent>("BrushComponent0");
    RootComponent->SetMobility(EComponentMobility::Static);
    CollisionProfileName = FName("BlockAll");
}

void ABrush::DeclareReflection(FClassBuilder& c)
{
    c.Property("BrushColor", &ABrush::BrushColor, CPF_Edit);
    c.Property("bColored", &ABrush::bColored, CPF_Edit);
    c.Property("bNotForClientOrServer", &ABrush::bNotForClientOrServer);
    c.Property("BrushBounds", &ABrush::BrushBounds, CPF_Edit);
    c.Property("CollisionProfileName", &ABrush::CollisionProfileName, CPF_Edit);
}

FVector ABrush::GetScaledBrushExtent() const
{
    const FVector scale = GetActorScale3D();
    const FVector extent = BrushBounds.GetExtent();
    return FVector(extent.X * FMath::Abs(scale.X), extent.Y * FMath::Abs(scale.Y), extent.Z * FMath::Abs(scale.Z));
}
