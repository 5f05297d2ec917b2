// UQDialogueNode: one node of a dialogue graph. Evaluating a node does its work and evaluates the
// nodes on its output pins; the node reports through OnFinished (bubbleUp true) when it and all it
// evaluated below it have finished, which is how the dialogue knows it has ended. Queued actions
// also broadcast once with bubbleUp false when their own work is done: that signal is the dialogue
// manager's queue's, and parents ignore it.
//
// Nodes keep run-time state (the pending count), so one graph runs once at a time: the world's
// dialogue manager runs one dialogue at a time, and the server runs a player's dialogues on that
// player's own copy of the graph (UQDialogueServerRun).
#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "DialogueSystem/Nodes/QDialogueSystemNode.h"

class UQDialogue;
class UQDialogueManager;
class UQDialogueNode;
struct FQDialogueContext;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FQOnDialogueNodeFinished, UQDialogueNode*, source, bool, bubbleUp);

// One outgoing connection: this node's output pin to an input pin of the target.
struct FQDialogueNodeConnectionsEntry
{
    DECLARE_STRUCT(FQDialogueNodeConnectionsEntry)
public:
    static void DeclareReflection(FClassBuilder& c);

    FString PinName;        // this node's output pin
    FString TargetPinName;  // the target's input pin
    UQDialogueNode* Target = nullptr;  // may be empty: skipped everywhere
};

class UQDialogueNode : public UQDialogueSystemNode
{
    DECLARE_CLASS(UQDialogueNode, UQDialogueSystemNode)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // ---- structure -----------------------------------------------------------------------------
    // [out] r_entries: emptied, then every connection whose PinName equals pinName (any case), in order.
    virtual void GetConnectionsForPin(const FString& pinName, TArray<const FQDialogueNodeConnectionsEntry*>& r_entries) const;
    // [out] r_nodes: the targets of those connections that have one, appended in order.
    void GetConnectedNodes(const FString& pinName, TArray<UQDialogueNode*>& r_nodes) const;
    // The outer object when it is a dialogue, else null.
    virtual UQDialogue* GetDialogue() const;

    // ---- running -------------------------------------------------------------------------------
    // Does the node's work for the context; what a composite parent reads from the result is the
    // node's own business (the base does nothing and returns false).
    virtual bool Evaluate(const FQDialogueContext& context);
    // Evaluates the children (all, or [opt] only those on pinName) and finishes this node once they
    // have finished, or at once without any. Pushes a new processing block on the player's dialogue
    // manager first, so the actions of this deeper level run before those left above.
    void EvaluateChildren(const FQDialogueContext& context, const FString* pinName = nullptr);
    // Broadcasts OnFinished (this, true).
    void Finish();
    int32 GetPendingChildren() const { return m_pendingChildren; }

    TArray<FQDialogueNodeConnectionsEntry> Connections;
    FQOnDialogueNodeFinished OnFinished;  // (source, bubbleUp)

protected:
    // The handler bound to a child's OnFinished; a child's bubbleUp true counts it off.
    void OnConnectedNodesFinished(UQDialogueNode* source, bool bubbleUp);
    // Counts the child, binds to its end and evaluates it; its result.
    bool EvaluateChild(UQDialogueNode* child, const FQDialogueContext& context);
    // Around a loop of EvaluateChild: children that finish inside their Evaluate bring the count to 0
    // before later ones are counted, so the node finishes once, after the loop, when all have finished.
    void BeginEvaluatingChildren();
    void EndEvaluatingChildren();
    // The dialogue manager of the context's player, else an error "<what>. Dialogue manager missing.
    // Context item: <player>" and null.
    static UQDialogueManager* FindManagerOrLog(const FQDialogueContext& context, const char* what);

    uint8 m_pendingChildren = 0;  // children evaluated and not finished yet
    bool m_isEvaluatingChildren = false;
    bool m_isFinishHeld = false;  // all finished while the loop still ran
};
