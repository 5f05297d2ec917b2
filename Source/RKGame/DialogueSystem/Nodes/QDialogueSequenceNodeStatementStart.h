// UQDialogueSequenceNodeStatementStart: the statement where playback starts.
#pragma once

#include "DialogueSystem/Nodes/QDialogueSequenceNodeStatement.h"

// Adds nothing to a plain statement but its type, by which the starting point can be told apart.
class UQDialogueSequenceNodeStatementStart : public UQDialogueSequenceNodeStatement
{
    DECLARE_CLASS(UQDialogueSequenceNodeStatementStart, UQDialogueSequenceNodeStatement)

public:
    using Super::Super;
};
