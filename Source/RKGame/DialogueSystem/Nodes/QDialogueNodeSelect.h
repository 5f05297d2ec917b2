// UQDialogueNodeSelect: evaluates its children in order until the first that reports true, and
// finishes once those it evaluated have finished. The first select node of a dialogue's graph is
// where the dialogue starts.
#pragma once

#include "DialogueSystem/Nodes/QDialogueNode.h"

class UQDialogueNodeSelect : public UQDialogueNode
{
    DECLARE_CLASS(UQDialogueNodeSelect, UQDialogueNode)

public:
    using Super::Super;
    // True when a child reported true. Without the player's dialogue manager it logs an error and
    // never finishes (the manager's dialogue bound ends such a dialogue).
    bool Evaluate(const FQDialogueContext& context) override;
};
