/*
 * Applies shared construction settings to a projectile actor and to its root component.
 */
#include "Weapons/QThrownProjectileSetup.h"

#include "Components/PrimitiveComponent.h"
#include "Engine/Actor.h"
#include "Weapons/QProjectile.h"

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
    AQProjectile::SetupRootCollision(root);
    root.bTraceComplexOnMove = true;
    root.bCheckAsyncSceneOnMove = true;
    // A root that is no mesh stops here and keeps its own values for returned materials, shadow,
    // activation and component ticking.
    if (!isMesh) return;
    root.bReturnMaterialOnMove = true;
    root.CastShadow = true;
    root.SetAutoActivate(false);
    root.PrimaryComponentTick.bCanEverTick = false;
}
}
