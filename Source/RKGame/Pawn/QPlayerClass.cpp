/*
 * Registers the five values of EQPlayerClass with reflection under /Script/RKGame.
 */
#include "Pawn/QPlayerClass.h"

IMPLEMENT_ENUM(EQPlayerClass, "/Script/RKGame", QPC_Berserker, QPC_Speeder, QPC_VuroRiz, QPC_Support, QPC_None)
