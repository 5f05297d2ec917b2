// UQDialogueNodeRandom: evaluates its children in random order, each distinct child at most once,
// until one reports true; finishes when those it evaluated have finished. Connections without a
// target use up a draw. Several connections may lead to one child: the draws stop once every
// distinct child has been evaluated, so such a graph cannot keep drawing for ever.
#pragma once

#include "DialogueSystem/Nodes/QDialogueNodeSelectable.h"

class UQDialogueNodeRandom : public UQDialogueNodeSelectable
{
    DECLARE_CLASS(UQDialogueNodeRandom, UQDialogueNodeSelectable)

public:
    using Super::Super;
    bool Evaluate(const FQDialogueContext& context) override;
};
