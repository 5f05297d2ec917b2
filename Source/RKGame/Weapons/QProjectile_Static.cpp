/*
 * Builds the static mesh root in the constructor; SetupRootCollision runs first, so the flags
 * written after it are the ones that stand.
 */
#include "Weapons/QProjectile_Static.h"

#include "Components/StaticMeshComponent.h"

IMPLEMENT_CLASS(AQProjectile_Static, "/Script/RKGame", CLASS_Config)

AQProjectile_Static::AQProjectile_Static(const FObjectInitializer& init) : Super(init)
{
    UStaticMeshComponent* mesh = CreateDefaultSubobject<UStaticMeshComponent>("QProjectileStaticMeshComponent");
    RootComponent = mesh;
    SetupRootCollision(*mesh);
    mesh->bTraceComplexOnMove = true;
    mesh->bCheckAsyncSceneOnMove = true;
    mesh->CastShadow = true;
}
