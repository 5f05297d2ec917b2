/*
 * Registers the killing-blow fields with reflection, and includes the damage type's full
 * definition because the struct's header only forward-declares it.
 */
#include "Pawn/QS_DeathData.h"

#include "GameFramework/DamageType.h"

IMPLEMENT_STRUCT(FQS_DeathData, "/Script/RKGame")

void FQS_DeathData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_damage", &FQS_DeathData::m_damage);
    c.Property("m_takeHitLocation", &FQS_DeathData::m_takeHitLocation);
    c.Property("m_hitDamageTypeClass", &FQS_DeathData::m_hitDamageTypeClass);
    c.Property("m_tearOffMomentum", &FQS_DeathData::m_tearOffMomentum);
    c.Property("m_hitBoneName", &FQS_DeathData::m_hitBoneName);
}
