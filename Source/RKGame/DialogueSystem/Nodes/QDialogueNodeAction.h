// UQDialogueNodeAction: a leaf of the dialogue graph that does something. Immediate actions act in
// Evaluate; queued ones (sequences, sentences) put themselves into the dialogue manager's processing
// queue, which calls Execute when their turn comes and waits for their bubbleUp-false OnFinished
// before it starts what stands behind a blocking one.
#pragma once

#include "DialogueSystem/Nodes/QDialogueNodeSelectable.h"

class UQDialogueNodeAction : public UQDialogueNodeSelectable
{
    DECLARE_CLASS(UQDialogueNodeAction, UQDialogueNodeSelectable)

public:
    using Super::Super;

    // The queue's turn for this action; nothing by default.
    virtual void Execute() {}
    // The queue's turn in a run that presents nothing (the server's run of a player's dialogue):
    // voice lines, sequences and texts finish at once. Execute by default.
    virtual void ExecuteWithoutPresentation() { Execute(); }
    // Whether the queue waits for this action before starting the entries behind it.
    virtual bool IsBlocking() const { return true; }
    // The dialogue was ended while this action waited in the queue or ran: stop what it started
    // (timers, playback) without finishing. Nothing by default.
    virtual void CancelExecution() {}
};
