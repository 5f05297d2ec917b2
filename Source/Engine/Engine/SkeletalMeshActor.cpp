/*
 * Builds the actor around a single skeletal mesh component, made in the constructor as root and
 * exposed to reflection by name.
 */
#include "Engine/SkeletalMeshActor.h"

#include "Components/SkeletalMeshComponent.h"

IMPLEMENT_CLASS(ASkeletalMeshActor, "/Script/Engine", CLASS_None)

ASkeletalMeshActor::ASkeletalMeshActor(const FObjectInitializer& init) : Super(init)
{
    SkeletalMeshComponent = CreateDefaultSubobject<USkeletalMeshComponent>("SkeletalMeshComponent0");
    RootComponent = SkeletalMeshComponent;
}

void ASkeletalMeshActor::DeclareReflection(FClassBuilder& c)
{
    c.Property("SkeletalMeshComponent", &ASkeletalMeshActor::SkeletalMeshComponent);
}
