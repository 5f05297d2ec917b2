/*
 * Registers the movement interface pair under the game's script package.
 */
#include "Pawn/QInterface_Movement.h"

IMPLEMENT_INTERFACE(UQInterface_Movement, IQInterface_Movement, "/Script/RKGame")
