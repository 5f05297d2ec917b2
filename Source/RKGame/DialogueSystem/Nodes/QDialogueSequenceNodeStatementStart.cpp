/*
 * Registers the start statement, which adds no behaviour of its own.
 */
#include "DialogueSystem/Nodes/QDialogueSequenceNodeStatementStart.h"

IMPLEMENT_CLASS(UQDialogueSequenceNodeStatementStart, "/Script/RKGame", CLASS_None)
