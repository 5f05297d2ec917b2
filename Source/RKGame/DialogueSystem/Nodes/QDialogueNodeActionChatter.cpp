/*
 * Registers the chatter action, which inherits all its behaviour.
 */
#include "DialogueSystem/Nodes/QDialogueNodeActionChatter.h"

IMPLEMENT_CLASS(UQDialogueNodeActionChatter, "/Script/RKGame", CLASS_None)
