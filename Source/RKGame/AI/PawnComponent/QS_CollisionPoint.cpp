/*
 * Registers the collision point struct and exposes its location and radius to reflection.
 */
#include "AI/PawnComponent/QS_CollisionPoint.h"

IMPLEMENT_STRUCT(FQS_CollisionPoint, "/Script/RKGame")

void FQS_CollisionPoint::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_location", &FQS_CollisionPoint::m_location);
    c.Property("m_radius", &FQS_CollisionPoint::m_radius);
}
