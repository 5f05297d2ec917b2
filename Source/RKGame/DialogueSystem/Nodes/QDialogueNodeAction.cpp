/*
 * Registers the action base as abstract, so only its subclasses become nodes.
 */
#include "DialogueSystem/Nodes/QDialogueNodeAction.h"

IMPLEMENT_CLASS(UQDialogueNodeAction, "/Script/RKGame", CLASS_Abstract)
