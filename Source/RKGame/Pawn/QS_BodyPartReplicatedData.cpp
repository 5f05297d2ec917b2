/*
 * Registers the health and latest-hit fields of a body part with reflection by name; a field added
 * to the struct needs its own line here.
 */
#include "Pawn/QS_BodyPartReplicatedData.h"

IMPLEMENT_STRUCT(FQS_BodyPartReplicatedData, "/Script/RKGame")

void FQS_BodyPartReplicatedData::DeclareReflection(FClassBuilder& c)
{
    using T = FQS_BodyPartReplicatedData;
    c.Property("m_health", &T::m_health);
    c.Property("m_lastHitDamageAmount", &T::m_lastHitDamageAmount);
    c.Property("m_lastHitLocation", &T::m_lastHitLocation);
    c.Property("m_lastHitMomentum", &T::m_lastHitMomentum);
    c.Property("m_lastHitBone", &T::m_lastHitBone);
    c.Property("m_lastHitDamageTypeClass", &T::m_lastHitDamageTypeClass);
}
