// UQDialogueNodeActionDialogSequence: plays a dialogue sequence when the queue gets to it, and
// evaluates its children once the sequence has ended (at once without a sequence asset or when the
// sequence cannot start).
#pragma once

#include "DialogueSystem/Nodes/QDialogueNodeAction.h"
#include "DialogueSystem/QDialogueContext.h"

class UQDialogueSequence;

class UQDialogueNodeActionDialogSequence : public UQDialogueNodeAction
{
    DECLARE_CLASS(UQDialogueNodeActionDialogSequence, UQDialogueNodeAction)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // Keeps the context and queues itself with the player's manager; true.
    bool Evaluate(const FQDialogueContext& context) override;
    void Execute() override;
    void CancelExecution() override;
    // Finishes as a playback that ended at once: the children run, nothing is played or shown.
    void ExecuteWithoutPresentation() override;

    UQDialogueSequence* DialogueSequence = nullptr;
    FQDialogueContext m_context;  // of the last evaluation

private:
    void OnPlaybackFinished(UQDialogueSequence* source);
    void FinishPlayback();
};
