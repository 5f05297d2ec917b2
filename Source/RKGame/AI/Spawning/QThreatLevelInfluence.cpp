/*
 * Registers the threat settings by name in declaration order, QTLI_MAX included.
 */
#include "AI/Spawning/QThreatLevelInfluence.h"

IMPLEMENT_ENUM(QE_ThreatLevelInfluence, "/Script/RKGame", QTLI_Invalid, QTLI_UseSpecificValue, QTLI_SoloThreat, QTLI_SmallGroupThreat,
               QTLI_LargeGroupThreat, QTLI_DontSpawn, QTLI_MAX)
