/*
 * Builds the actor around one static mesh component, which becomes its root.
 */
#include "Engine/StaticMeshActor.h"

#include "Components/StaticMeshComponent.h"

IMPLEMENT_CLASS(AStaticMeshActor, "/Script/Engine", CLASS_None)

AStaticMeshActor::AStaticMeshActor(const FObjectInitializer& init) : Super(init)
{
    StaticMeshComponent = CreateDefaultSubobject<UStaticMeshComponent>("StaticMeshComponent0");
    // Scene components start out Movable, so a placed mesh has to be made Static explicitly.
    StaticMeshComponent->SetMobility(EComponentMobility::Static);
    RootComponent = StaticMeshComponent;
}

void AStaticMeshActor::DeclareReflection(FClassBuilder& c)
{
    c.Property("StaticMeshComponent", &AStaticMeshActor::StaticMeshComponent);
}
