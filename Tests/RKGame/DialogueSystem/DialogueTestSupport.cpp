/*
 * Registers the two test nodes and the finish listener, declared in the matching header, under the
 * tests' script package so they can be created as objects.
 */
#include "RKGame/DialogueSystem/DialogueTestSupport.h"

IMPLEMENT_CLASS(UQTestDialogueCountNode, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestDialogueSequenceAction, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestDialogueFinishListener, "/Script/RKGameTests", CLASS_None)
