/*
 * Builds the decal actor: the constructor creates its component, sizes and turns it and makes it
 * the root, while reflection exposes it to Blueprint as read-only.
 */
#include "Engine/DecalActor.h"

#include "Components/DecalComponent.h"

IMPLEMENT_CLASS(ADecalActor, "/Script/Engine", CLASS_None)

void ADecalActor::DeclareReflection(FClassBuilder& c)
{
    c.Property("Decal", &ADecalActor::Decal, CPF_BlueprintVisible | CPF_BlueprintReadOnly);
}

ADecalActor::ADecalActor(const FObjectInitializer& init) : Super(init)
{
    Decal = CreateDefaultSubobject<UDecalComponent>("NewDecalComponent");
    Decal->RelativeScale3D = FVector(128.0f, 256.0f, 256.0f);
    // A pitch of -90 turns the forward X axis, the 128 side, downwards.
    Decal->RelativeRotation = FRotator(-90.0f, 0.0f, 0.0f);
    RootComponent = Decal;
}
