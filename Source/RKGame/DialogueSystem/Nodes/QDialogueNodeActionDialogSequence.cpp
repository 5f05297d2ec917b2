/*
 * Runs a dialogue sequence asset as one blocking entry of the manager's queue. Evaluate only keeps
 * the context and enqueues the node; Execute starts the sequence later, and its end comes back
 * through the sequence's OnFinished. Both that callback and a failed start lead to FinishPlayback,
 * which evaluates the children and then signals the queue.
 */
#include "DialogueSystem/Nodes/QDialogueNodeActionDialogSequence.h"

#include "DialogueSystem/QDialogue.h"
#include "DialogueSystem/QDialogueManager.h"
#include "DialogueSystem/QDialogueSequence.h"

IMPLEMENT_CLASS(UQDialogueNodeActionDialogSequence, "/Script/RKGame", CLASS_None)

void UQDialogueNodeActionDialogSequence::DeclareReflection(FClassBuilder& c)
{
    c.Property("DialogueSequence", &UQDialogueNodeActionDialogSequence::DialogueSequence, CPF_Edit);
    c.Property("m_context", &UQDialogueNodeActionDialogSequence::m_context, CPF_None);
    // Dynamic delegates reach their handler through reflection, so the function bound in Execute
    // has to be registered here.
    c.Function("OnPlaybackFinished", &UQDialogueNodeActionDialogSequence::OnPlaybackFinished);
}

bool UQDialogueNodeActionDialogSequence::Evaluate(const FQDialogueContext& context)
{
    m_context = context;
    if (UQDialogueManager* manager = FindManagerOrLog(context, "Unable to enqueue UQDialogueNodeActionDialogSequence node"))
        manager->EnqueueDialogSequence(this);
    return true;
}

void UQDialogueNodeActionDialogSequence::Execute()
{
    if (DialogueSequence)
    {
        // Bound before Play, so that an end reported from inside Play is not missed.
        DialogueSequence->OnFinished.AddUniqueDynamic(this, &UQDialogueNodeActionDialogSequence::OnPlaybackFinished);
        if (DialogueSequence->Play(m_context)) return;
    }
    else
    {
        UE_LOG(LogQDialogue, Warning, "Dialogue Sequence Action node of Dialogue %s does not have an asset assigned.",
               m_context.m_dialogue ? *m_context.m_dialogue->GetName() : "<Unknown>");
    }
    FinishPlayback();
}

void UQDialogueNodeActionDialogSequence::OnPlaybackFinished(UQDialogueSequence* source)
{
    FinishPlayback();
}

void UQDialogueNodeActionDialogSequence::FinishPlayback()
{
    // Unbound first: a later playback of the same sequence would otherwise finish this node again.
    if (DialogueSequence) DialogueSequence->OnFinished.RemoveDynamic(this, &UQDialogueNodeActionDialogSequence::OnPlaybackFinished);
    // The children go first, so their actions are already queued when the bubbleUp-false signal
    // lets the queue move on.
    EvaluateChildren(m_context);
    OnFinished.Broadcast(this, false);
}

void UQDialogueNodeActionDialogSequence::ExecuteWithoutPresentation()
{
    EvaluateChildren(m_context);
    OnFinished.Broadcast(this, false);
}

void UQDialogueNodeActionDialogSequence::CancelExecution()
{
    // Unbinding comes before StopPlayback, so an end reported by the stop cannot evaluate the
    // children of a cancelled node.
    if (!DialogueSequence) return;
    DialogueSequence->OnFinished.RemoveDynamic(this, &UQDialogueNodeActionDialogSequence::OnPlaybackFinished);
    DialogueSequence->StopPlayback();
}
