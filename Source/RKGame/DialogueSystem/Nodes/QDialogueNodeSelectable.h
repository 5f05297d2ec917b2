// UQDialogueNodeSelectable: the nodes a composite may choose among (sequence, random, actions,
// conditions), as opposed to select and conditionable nodes.
#pragma once

#include "DialogueSystem/Nodes/QDialogueNode.h"

class UQDialogueNodeSelectable : public UQDialogueNode
{
    DECLARE_CLASS(UQDialogueNodeSelectable, UQDialogueNode)

public:
    using Super::Super;
};
