// UQDialogueNodeActionChatter: the dialogue-sequence action of chatter dialogues; it behaves and
// queues exactly as a dialogue sequence.
#pragma once

#include "DialogueSystem/Nodes/QDialogueNodeActionDialogSequence.h"

class UQDialogueNodeActionChatter : public UQDialogueNodeActionDialogSequence
{
    DECLARE_CLASS(UQDialogueNodeActionChatter, UQDialogueNodeActionDialogSequence)

public:
    using Super::Super;
};
