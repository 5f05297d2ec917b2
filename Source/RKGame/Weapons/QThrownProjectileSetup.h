// What the thrown projectiles (grenade, acid bottle, thrown weapon) share in their construction: the
// net settings of the actor and the collision of its root, which flies on the projectile channel,
// lands on the world's geometry, passes the camera and is found by the weapon traces.
#pragma once

class AActor;
class UPrimitiveComponent;

namespace QThrownProjectileSetup
{
// The actor's net settings (20 updates a second, movement replicated, not temporary, ticking).
void SetupActor(AActor& projectile);
// The root's collision; with isMesh the mesh settings too (materials on move, shadow, always loaded).
void SetupRoot(UPrimitiveComponent& root, bool isMesh);
}
