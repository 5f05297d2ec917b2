/*
 * Registers the special actions in the order of their values, 0 for no action to 12 for the idle
 * interaction.
 */
#include "CoreTypes/QAISpecialAction.h"

IMPLEMENT_ENUM(QE_AISpecialAction, "/Script/RKGame", QAISA_NoAction, QAISA_Corpse, QAISA_Feasting, QAISA_Cover, QAISA_Crouch, QAISA_Roar, QAISA_WindowClimb, QAISA_Alarm, QAISA_Throw, QAISA_Grab, QAISA_StomperCharge, QAISA_StomperDownState, QAISA_IdleInteraction)
