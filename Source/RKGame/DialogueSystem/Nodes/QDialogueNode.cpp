/*
 * Walks a dialogue graph from node to node and reports when a node's children are done.
 * EvaluateChildren starts the targets of its connections, EvaluateChild counts and subscribes to
 * each one, and OnConnectedNodesFinished counts them down as they broadcast OnFinished. At zero
 * the node broadcasts its own OnFinished, which carries completion up to its parent. Children may
 * finish during the call or much later, so a finish reached while the loop is still running is
 * held until the loop ends.
 */
#include "DialogueSystem/Nodes/QDialogueNode.h"

#include "DialogueSystem/QDialogue.h"
#include "DialogueSystem/QDialogueContext.h"
#include "DialogueSystem/QDialogueManager.h"
#include "Engine/Actor.h"

IMPLEMENT_STRUCT(FQDialogueNodeConnectionsEntry, "/Script/RKGame")
IMPLEMENT_CLASS(UQDialogueNode, "/Script/RKGame", CLASS_Abstract)

void FQDialogueNodeConnectionsEntry::DeclareReflection(FClassBuilder& c)
{
    c.Property("PinName", &FQDialogueNodeConnectionsEntry::PinName, CPF_Edit);
    c.Property("TargetPinName", &FQDialogueNodeConnectionsEntry::TargetPinName, CPF_Edit);
    c.Property("Target", &FQDialogueNodeConnectionsEntry::Target, CPF_Edit);
}

void UQDialogueNode::DeclareReflection(FClassBuilder& c)
{
    c.Property("Connections", &UQDialogueNode::Connections, CPF_Edit);
    c.Function("OnConnectedNodesFinished", &UQDialogueNode::OnConnectedNodesFinished);
}

// The entries point into Connections, so they hold only until that array changes.
void UQDialogueNode::GetConnectionsForPin(const FString& pinName, TArray<const FQDialogueNodeConnectionsEntry*>& r_entries) const
{
    r_entries.Reset();
    for (const FQDialogueNodeConnectionsEntry& entry : Connections)
    {
        if (entry.PinName.Equals(pinName, ESearchCase::IgnoreCase)) r_entries.Add(&entry);
    }
}

// Unlike GetConnectionsForPin, this appends to r_nodes without emptying it, and it skips
// connections that have no target.
void UQDialogueNode::GetConnectedNodes(const FString& pinName, TArray<UQDialogueNode*>& r_nodes) const
{
    for (const FQDialogueNodeConnectionsEntry& entry : Connections)
    {
        if (entry.Target && entry.PinName.Equals(pinName, ESearchCase::IgnoreCase)) r_nodes.Add(entry.Target);
    }
}

// Null when the node's outer is not a dialogue, so callers must test the result.
UQDialogue* UQDialogueNode::GetDialogue() const
{
    return Cast<UQDialogue>(GetOuter());
}

bool UQDialogueNode::Evaluate(const FQDialogueContext& context)
{
    return false;
}

UQDialogueManager* UQDialogueNode::FindManagerOrLog(const FQDialogueContext& context, const char* what)
{
    UQDialogueManager* manager = UQDialogueManager::GetDialogueManager(context);
    if (!manager) UE_LOG(LogQDialogue, Error, "%s. Dialogue manager missing. Context item: %s", what, *context.GetPlayerName());
    return manager;
}

bool UQDialogueNode::EvaluateChild(UQDialogueNode* child, const FQDialogueContext& context)
{
    if (child->m_isEvaluatingChildren)
    {
        // a graph that leads back to a node without waiting for anything would recurse without end:
        // the link counts as a child that finished at once
        const UQDialogue* dialogue = GetDialogue();
        UE_LOG(LogQDialogue, Error, "Dialogue %s: node %s leads back to %s without waiting for anything; the loop is cut there.",
               dialogue ? *dialogue->GetName() : "None", *GetName(), *child->GetName());
        // The cut link is neither counted nor subscribed to, so no callback will come from it.
        // Holding a finish here lets a node whose links were all cut still complete in
        // EndEvaluatingChildren.
        if (m_isEvaluatingChildren && m_pendingChildren == 0) m_isFinishHeld = true;
        return false;
    }
    // Counting and subscribing come before Evaluate because the child may finish inside that call;
    // its broadcast would otherwise be missed.
    ++m_pendingChildren;
    child->OnFinished.AddUniqueDynamic(this, &UQDialogueNode::OnConnectedNodesFinished);
    return child->Evaluate(context);
}

void UQDialogueNode::BeginEvaluatingChildren()
{
    m_pendingChildren = 0;
    m_isEvaluatingChildren = true;
    m_isFinishHeld = false;
}

void UQDialogueNode::EndEvaluatingChildren()
{
    m_isEvaluatingChildren = false;
    if (!m_isFinishHeld) return;
    m_isFinishHeld = false;
    // The count is tested again because a later child may still be waiting. If child 1 finishes at
    // once (1 to 0, held) and child 2 waits (count 1), nothing happens here and child 2's callback
    // finishes the node. If both finish at once, the node finishes here, once.
    if (m_pendingChildren == 0) Finish();
}

void UQDialogueNode::EvaluateChildren(const FQDialogueContext& context, const FString* pinName)
{
    if (UQDialogueManager* manager = FindManagerOrLog(context, "Unable to evaluate children UQDialogueNode node"))
    {
        manager->PushProcessingBlock();
        bool evaluatedAny = false;
        BeginEvaluatingChildren();
        // by index: a child never changes this node's connections, but keep no reference across Evaluate
        for (int32 i = 0; i < Connections.Num(); ++i)
        {
            if (pinName && !Connections[i].PinName.Equals(*pinName, ESearchCase::IgnoreCase)) continue;
            UQDialogueNode* target = Connections[i].Target;
            if (!target) continue;
            evaluatedAny = true;
            EvaluateChild(target, context);
        }
        EndEvaluatingChildren();
        if (evaluatedAny) return;
    }
    // Reached without a manager or without a matching target: the node finishes at once so that
    // its parent does not wait forever.
    m_pendingChildren = 0;
    Finish();
}

void UQDialogueNode::Finish()
{
    OnFinished.Broadcast(this, true);
}

void UQDialogueNode::OnConnectedNodesFinished(UQDialogueNode* source, bool bubbleUp)
{
    if (!bubbleUp) return;
    if (!ensureMsgf(source, "source")) return;
    // Unsubscribing keeps a later finish of the same child, perhaps started by another parent,
    // from lowering this node's count.
    source->OnFinished.RemoveDynamic(this, &UQDialogueNode::OnConnectedNodesFinished);
    --m_pendingChildren;
    if (m_pendingChildren != 0) return;
    if (m_isEvaluatingChildren)
        m_isFinishHeld = true;
    else
        Finish();
}
