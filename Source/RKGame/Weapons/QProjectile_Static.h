// AQProjectile_Static: a projectile whose root is a static mesh ("QProjectileStaticMeshComponent") of
// the projectile object type (game trace channel 7): it ignores world-static geometry and the camera
// channel, is blocked by the weapon channel (game trace channel 8) and blocks as the engine defaults
// say otherwise, tracing complex collision on its moves.
#pragma once

#include "Weapons/QProjectile.h"

class AQProjectile_Static : public AQProjectile
{
    DECLARE_CLASS(AQProjectile_Static, AQProjectile)

public:
    explicit AQProjectile_Static(const FObjectInitializer& init);
};
