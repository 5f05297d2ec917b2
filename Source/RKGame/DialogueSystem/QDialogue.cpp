#include "DialogueSystem/QDialogue.h"

IMPLEMENT_CLASS(UQDialogue, "/Script/RKGame", CLASS_None)
