/*
 * Registers the movement mode enum and its value names with reflection.
 */
#include "AI/Pawns/QAIMovementMode.h"

IMPLEMENT_ENUM(QE_AIMovementMode, "/Script/RKGame", QAIMVM_Idle, QAIMVM_Roaming, QAIMVM_Searching, QAIMVM_InCombat, QAIMVM_InCombatCharging,
               QAIMVM_InCombatOutOfReach, QAIMVM_NoneSet)
