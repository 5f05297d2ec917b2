/*
 * Sets the fire damage type's defaults: it ignites things and applies no impulse.
 */
#include "FireManager/QFireDamageType.h"

IMPLEMENT_CLASS(UQFireDamageType, "/Script/RKGame", CLASS_None)

UQFireDamageType::UQFireDamageType(const FObjectInitializer& init) : Super(init)
{
    m_canSetThingsonFire = true;
    DamageImpulse = 0.0f;
    DestructibleImpulse = 0.0f;
}
