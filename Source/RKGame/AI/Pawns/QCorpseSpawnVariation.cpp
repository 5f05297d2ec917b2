/*
 * Registers the two corpse pose values with reflection by name.
 */
#include "AI/Pawns/QCorpseSpawnVariation.h"

IMPLEMENT_ENUM(EQCorpseSpawnVariation, "/Script/RKGame", QCSV_Default, QCSV_FromCar)
