/*
 * Registers the two corpse spawn options with reflection by name.
 */
#include "AI/Pawns/QCorpseSpawnOption.h"

IMPLEMENT_ENUM(EQCorpseSpawnOption, "/Script/RKGame", QCSO_DontSpawnAsCorpse, QCSO_SpawnAsCorpse)
