#include "Weapons/QThrownProjectileSetup.h"

#include "Components/PrimitiveComponent.h"
#include "Engine/Actor.h"

namespace QThrownProjectileSetup
{
void SetupActor(AActor& projectile)
{
    projectile.NetUpdateFrequency = 20.0f;
    projectile.bReplicateMovement = true;
    projectile.bNetTemporary = false;
    projectile.PrimaryActorTick.bCanEverTick = true;
}

void SetupRoot(UPrimitiveComponent& root, bool isMesh)
{
    root.SetCollisionEnabled(ECollisionEnabled::QueryAndPhysics);
    root.SetCollisionObjectType(ECC_GameTraceChannel7);
    // The world's own geometry is on the world-static channel here: a throwable that ignored it would
    // never land, so it blocks it (the camera is still ignored).
    root.SetCollisionResponseToChannel(ECC_WorldStatic, ECR_Block);
    root.SetCollisionResponseToChannel(ECC_Camera, ECR_Ignore);
    root.SetCollisionResponseToChannel(ECC_GameTraceChannel8, ECR_Block);
    root.bTraceComplexOnMove = true;
    root.bCheckAsyncSceneOnMove = true;
    if (!isMesh) return;
    root.bReturnMaterialOnMove = true;
    root.CastShadow = true;
    root.SetAutoActivate(false);
    root.PrimaryComponentTick.bCanEverTick = false;
}
}
