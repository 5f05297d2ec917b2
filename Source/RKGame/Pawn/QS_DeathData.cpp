#include "Pawn/QS_DeathData.h"

IMPLEMENT_STRUCT(FQS_DeathData, "/Script/RKGame")

void FQS_DeathData::DeclareReflection(FClassBuilder& c)
{
    using T = FQS_DeathData;
    c.Property("m_damage", &T::m_damage);
    c.Property("m_takeHitLocation", &T::m_takeHitLocation);
    c.Property("m_hitDamageTypeClass", &T::m_hitDamageTypeClass);
    c.Property("m_tearOffMomentum", &T::m_tearOffMomentum);
    c.Property("m_hitBoneName", &T::m_hitBoneName);
}
