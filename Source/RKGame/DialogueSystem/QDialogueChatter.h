// UQDialogueChatter: a dialogue that is ambient talk between non-player characters. It runs on the
// server's dialogue manager, sets up no scene, and its voice lines and texts reach every client.
#pragma once

#include "DialogueSystem/QDialogue.h"

class UQDialogueChatter : public UQDialogue
{
    DECLARE_CLASS(UQDialogueChatter, UQDialogue)

public:
    using Super::Super;
};
