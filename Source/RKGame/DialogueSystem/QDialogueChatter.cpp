/*
 * Registers a UQDialogue subclass that is told apart by type alone.
 */
#include "DialogueSystem/QDialogueChatter.h"

IMPLEMENT_CLASS(UQDialogueChatter, "/Script/RKGame", CLASS_None)
