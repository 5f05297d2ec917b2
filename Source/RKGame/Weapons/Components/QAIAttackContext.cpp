/*
 * Registers the attack contexts by name, so attack rows can name them.
 */
#include "Weapons/Components/QAIAttackContext.h"

IMPLEMENT_ENUM(EQAIAttackContext, "/Script/RKGame", QAIAC_Generic, QAIAC_Interaction, QAIAC_Stuck, QAIAC_Charge)
