/*
 * Registers the fields of a throw record by name for reflection and tests its floating-point parts
 * for NaN and infinity.
 */
#include "Weapons/QThrowingWeaponParams.h"

#include "Pawn/QPawn.h"
#include "Weapons/QProjectile.h"

IMPLEMENT_STRUCT(FQThrowingWeaponParams, "/Script/RKGame")

void FQThrowingWeaponParams::DeclareReflection(FClassBuilder& c)
{
    using T = FQThrowingWeaponParams;
    c.Property("m_throwingLocation", &T::m_throwingLocation);
    c.Property("m_throwingRotation", &T::m_throwingRotation);
    c.Property("m_desiredProjectileVelocity", &T::m_desiredProjectileVelocity);
    c.Property("m_spawnPickup", &T::m_spawnPickup);
    c.Property("m_isQuickThrow", &T::m_isQuickThrow);
    c.Property("m_currentTarget", &T::m_currentTarget);
    c.Property("m_thrownProjectile", &T::m_thrownProjectile);
    c.Property("m_eventTimestamp", &T::m_eventTimestamp);
    c.Property("m_nrOfTimesThrown", &T::m_nrOfTimesThrown);
}

bool FQThrowingWeaponParams::IsFinite() const
{
    // One bad component in any of the three vectors or rotators is enough for false. The time is
    // tested too; the flags, pointers and the integer count cannot hold a NaN.
    return !m_throwingLocation.ContainsNaN() && !m_throwingRotation.ContainsNaN() && !m_desiredProjectileVelocity.ContainsNaN() &&
           FMath::IsFinite(m_eventTimestamp);
}
