/*
 * Registers the stance enum and its value names with reflection.
 */
#include "AI/Pawns/QAIStance.h"

IMPLEMENT_ENUM(QE_AIStance, "/Script/RKGame", QAIS_Idle, QAIS_Roaming, QAIS_Searching, QAIS_InCombat, QAIS_InStuck, QAIS_NoneSet)
