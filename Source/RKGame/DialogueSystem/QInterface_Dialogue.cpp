/*
 * Registers the dialogue event interface with the reflection system under /Script/RKGame.
 */
#include "DialogueSystem/QInterface_Dialogue.h"

IMPLEMENT_INTERFACE(UQInterface_Dialogue, IQInterface_Dialogue, "/Script/RKGame")
