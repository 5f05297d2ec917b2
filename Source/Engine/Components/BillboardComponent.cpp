/*
 * Sets up a marker that takes no part in play: the constructor turns off in-game visibility,
 * overlap events, navigation and collision, while the sprite settings are reflected as editable
 * properties.
 */
#include "Components/BillboardComponent.h"

IMPLEMENT_CLASS(UBillboardComponent, "/Script/Engine", CLASS_None)

UBillboardComponent::UBillboardComponent(const FObjectInitializer& init) : Super(init)
{
    bHiddenInGame = true;
    bGenerateOverlapEvents = false;
    bCanEverAffectNavigation = false;
    BodyInstance.SetCollisionEnabled(ECollisionEnabled::NoCollision);
}

void UBillboardComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("Sprite", &UBillboardComponent::Sprite, CPF_Edit);
    c.Property("bIsScreenSizeScaled", &UBillboardComponent::bIsScreenSizeScaled, CPF_Edit);
    c.Property("ScreenSize", &UBillboardComponent::ScreenSize, CPF_Edit);
}
