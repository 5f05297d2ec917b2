/*
 * Registers the two AI detail levels under /Script/RKGame, in value order.
 */
#include "CoreTypes/QAILODLevel.h"

IMPLEMENT_ENUM(QE_AILODLevel, "/Script/RKGame", QAILOD_Disabled, QAILOD_Active)
