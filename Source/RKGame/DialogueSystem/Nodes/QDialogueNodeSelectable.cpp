/*
 * Registers the abstract base class of the selectable nodes.
 */
#include "DialogueSystem/Nodes/QDialogueNodeSelectable.h"

IMPLEMENT_CLASS(UQDialogueNodeSelectable, "/Script/RKGame", CLASS_Abstract)
