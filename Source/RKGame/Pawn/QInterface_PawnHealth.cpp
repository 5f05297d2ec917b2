/*
 * Registers the health interface pair under the game's script package.
 */
#include "Pawn/QInterface_PawnHealth.h"

IMPLEMENT_INTERFACE(UQInterface_PawnHealth, IQInterface_PawnHealth, "/Script/RKGame")
