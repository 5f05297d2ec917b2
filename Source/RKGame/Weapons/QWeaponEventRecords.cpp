/*
 * Registers the nine weapon event records with reflection and lists the fields reflection can
 * reach in each. The functions below only describe the layout; filling a record and reacting to it
 * happen elsewhere. A field added to a record needs its own line here, since property replication
 * sees a struct through these declarations. Each record carries m_eventTimestamp, which
 * IsRecordActive compares with the current time: an event at 12.0 is still sent at 17.0 and no
 * longer at 17.5.
 */
#include "Weapons/QWeaponEventRecords.h"

#include "CoreTypes/QDamageType.h"
#include "Weapons/QProjectile.h"

IMPLEMENT_STRUCT(FQShotsFiredRepData, "/Script/RKGame")
IMPLEMENT_STRUCT(FQEmptyShotsFiredRepData, "/Script/RKGame")
IMPLEMENT_STRUCT(FQShotImpactedRepData, "/Script/RKGame")
IMPLEMENT_STRUCT(FQShotMissedRepData, "/Script/RKGame")
IMPLEMENT_STRUCT(FQShootingEndedRepData, "/Script/RKGame")
IMPLEMENT_STRUCT(FQShootProjectileRepData, "/Script/RKGame")
IMPLEMENT_STRUCT(FQMeleeStartedRepData, "/Script/RKGame")
IMPLEMENT_STRUCT(FQMeleeImpactedRepData, "/Script/RKGame")
IMPLEMENT_STRUCT(FQMeleeEndedRepData, "/Script/RKGame")

void FQShotsFiredRepData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_numShots", &FQShotsFiredRepData::m_numShots);
    // Tells apart two steps with the same count: 3 shots at 12.0 and 3 shots at 12.1 differ only
    // here.
    c.Property("m_eventTimestamp", &FQShotsFiredRepData::m_eventTimestamp);
}

void FQEmptyShotsFiredRepData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_numShots", &FQEmptyShotsFiredRepData::m_numShots);
    c.Property("m_eventTimestamp", &FQEmptyShotsFiredRepData::m_eventTimestamp);
}

void FQShotImpactedRepData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_hitResult", &FQShotImpactedRepData::m_hitResult);
    c.Property("m_damageType", &FQShotImpactedRepData::m_damageType);
    c.Property("m_hitComponentIndex", &FQShotImpactedRepData::m_hitComponentIndex);
    c.Property("m_eventTimestamp", &FQShotImpactedRepData::m_eventTimestamp);
}

void FQShotMissedRepData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_startOfTrace", &FQShotMissedRepData::m_startOfTrace);
    c.Property("m_endOfTrace", &FQShotMissedRepData::m_endOfTrace);
    c.Property("m_eventTimestamp", &FQShotMissedRepData::m_eventTimestamp);
}

void FQShootingEndedRepData::DeclareReflection(FClassBuilder& c)
{
    // The time is the whole record, so nothing else tells one end of shooting from the next.
    c.Property("m_eventTimestamp", &FQShootingEndedRepData::m_eventTimestamp);
}

void FQShootProjectileRepData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_atLocation", &FQShootProjectileRepData::m_atLocation);
    c.Property("m_atRotation", &FQShootProjectileRepData::m_atRotation);
    // Location and rotation are fields of their own, so the launch can be placed while this
    // pointer is still null.
    c.Property("m_shotProjectile", &FQShootProjectileRepData::m_shotProjectile);
    c.Property("m_spawnPickup", &FQShootProjectileRepData::m_spawnPickup);
    c.Property("m_eventTimestamp", &FQShootProjectileRepData::m_eventTimestamp);
}

void FQMeleeStartedRepData::DeclareReflection(FClassBuilder& c)
{
    // An int8 holds the indices 0 to 127, which is why a component may have at most 128
    // definitions; -1 stays free for "none".
    c.Property("m_attackIndex", &FQMeleeStartedRepData::m_attackIndex);
    // Defaults to QFT_Primary, itself a usable input, so it can't show that a record is unfilled;
    // an index of -1 or a time of 0 does.
    c.Property("m_fireInputType", &FQMeleeStartedRepData::m_fireInputType);
    c.Property("m_eventTimestamp", &FQMeleeStartedRepData::m_eventTimestamp);
}

void FQMeleeImpactedRepData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_attackIndex", &FQMeleeImpactedRepData::m_attackIndex);
    c.Property("m_hitResult", &FQMeleeImpactedRepData::m_hitResult);
    c.Property("m_eventTimestamp", &FQMeleeImpactedRepData::m_eventTimestamp);
}

void FQMeleeEndedRepData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_eventTimestamp", &FQMeleeEndedRepData::m_eventTimestamp);
}
