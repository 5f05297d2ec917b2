// UQDialogueNodeActionTriggerSentence: one sentence offered to the player. Sentences queued together
// are offered together (not blocking); choosing one (UQDialogueManager::SelectSentence) evaluates
// its children and finishes the others. Outside a dialogue scene the sentence is skipped at once.
#pragma once

#include "DialogueSystem/Nodes/QDialogueNodeAction.h"
#include "DialogueSystem/QDialogueContext.h"

class UQDialogueNodeActionTriggerSentence : public UQDialogueNodeAction
{
    DECLARE_CLASS(UQDialogueNodeActionTriggerSentence, UQDialogueNodeAction)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // Keeps the context and queues itself at the end of the player's manager's queue; true.
    bool Evaluate(const FQDialogueContext& context) override;
    void Execute() override;
    bool IsBlocking() const override { return false; }

    FString Sentence;             // the text of the choice
    FQDialogueContext m_context;  // of the last evaluation
};
