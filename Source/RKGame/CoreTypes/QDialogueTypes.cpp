/*
 * Registers how an NPC is engaged; EQNpcCharacter is not registered here.
 */
#include "CoreTypes/QDialogueTypes.h"

IMPLEMENT_ENUM(EQDialogueMode, "/Script/RKGame", QDM_Idle, QDM_Chatter, QDM_Dialogue)
