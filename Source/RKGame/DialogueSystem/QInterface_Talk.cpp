/*
 * Registers the talking interface with the reflection system under /Script/RKGame.
 */
#include "DialogueSystem/QInterface_Talk.h"

IMPLEMENT_INTERFACE(UQInterface_Talk, IQInterface_Talk, "/Script/RKGame")
