/*
 * Registers the stamina interface pair under the game's script package.
 */
#include "Pawn/QInterface_Stamina.h"

IMPLEMENT_INTERFACE(UQInterface_Stamina, IQInterface_Stamina, "/Script/RKGame")
