#include "Weapons/QProjectile_Static.h"

#include "Components/StaticMeshComponent.h"

IMPLEMENT_CLASS(AQProjectile_Static, "/Script/RKGame", CLASS_Config)

AQProjectile_Static::AQProjectile_Static(const FObjectInitializer& init) : Super(init)
{
    UStaticMeshComponent* mesh = CreateDefaultSubobject<UStaticMeshComponent>("QProjectileStaticMeshComponent");
    RootComponent = mesh;
    mesh->SetCollisionObjectType(ECC_GameTraceChannel7);
    mesh->SetCollisionResponseToChannel(ECC_WorldStatic, ECR_Ignore);
    mesh->SetCollisionResponseToChannel(ECC_Camera, ECR_Ignore);
    mesh->SetCollisionResponseToChannel(ECC_GameTraceChannel8, ECR_Block);
    mesh->bTraceComplexOnMove = true;
    mesh->bCheckAsyncSceneOnMove = true;
    mesh->CastShadow = true;
}
