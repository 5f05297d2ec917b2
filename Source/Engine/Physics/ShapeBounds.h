// A shape's box as Bullet works it out, for the query code that asks for one per candidate.
#pragma once

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

namespace PhysSceneQuery
{
// Bullet's box of the shape placed there, to the bit. A capsule's (every walker's body) comes from
// the closed form of Bullet's own header, inlined here, instead of a virtual call into the library
// per candidate of every sweep; ShapeBoundsTest holds the two to the same bits.
inline void ShapeAabb(const btCollisionShape& shape, const btTransform& place, btVector3& outMin, btVector3& outMax)
{
    if (shape.getShapeType() == CAPSULE_SHAPE_PROXYTYPE)
        static_cast<const btCapsuleShape&>(shape).btCapsuleShape::getAabb(place, outMin, outMax);
    else shape.getAabb(place, outMin, outMax);
}
}  // namespace PhysSceneQuery
