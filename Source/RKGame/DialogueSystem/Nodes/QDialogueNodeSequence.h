// UQDialogueNodeSequence: evaluates every child in order and reports whether any of them reported
// true; finishes when all have finished. It pushes no processing block of its own, so its children's
// queued actions line up in its parent's block.
#pragma once

#include "DialogueSystem/Nodes/QDialogueNodeSelectable.h"

class UQDialogueNodeSequence : public UQDialogueNodeSelectable
{
    DECLARE_CLASS(UQDialogueNodeSequence, UQDialogueNodeSelectable)

public:
    using Super::Super;
    bool Evaluate(const FQDialogueContext& context) override;
};
