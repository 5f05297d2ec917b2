/*
 * Offers a sentence to the player through the manager's queue. Evaluate keeps the context and
 * enqueues; Execute hands the node to the manager in a dialogue scene and otherwise finishes it
 * without evaluating its children.
 */
#include "DialogueSystem/Nodes/QDialogueNodeActionTriggerSentence.h"

#include "DialogueSystem/QDialogueManager.h"

IMPLEMENT_CLASS(UQDialogueNodeActionTriggerSentence, "/Script/RKGame", CLASS_None)

void UQDialogueNodeActionTriggerSentence::DeclareReflection(FClassBuilder& c)
{
    c.Property("Sentence", &UQDialogueNodeActionTriggerSentence::Sentence, CPF_Edit);
    c.Property("m_context", &UQDialogueNodeActionTriggerSentence::m_context, CPF_None);
}

bool UQDialogueNodeActionTriggerSentence::Evaluate(const FQDialogueContext& context)
{
    m_context = context;
    if (UQDialogueManager* manager = FindManagerOrLog(context, "Unable to enqueue UQDialogueNodeActionTriggerSentence node"))
        manager->EnqueueTriggerSentence(this);
    return true;
}

void UQDialogueNodeActionTriggerSentence::Execute()
{
    UQDialogueManager* manager = FindManagerOrLog(m_context, "Unable to execute UQDialogueNodeActionTriggerSentence node");
    if (!manager) return;
    // Tested at the queue's turn and not in Evaluate, because entries ahead may enter or leave the
    // scene in between. Finish counts a skipped sentence off at its parent.
    if (manager->GetDialogueState() == QDMS_Scene)
        manager->AddSentence(this);
    else
        Finish();
}
