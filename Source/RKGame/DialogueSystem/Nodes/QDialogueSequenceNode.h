// UQDialogueSequenceNode: a node of a dialogue sequence's editor graph (a lane or a statement): a
// rectangle in the graph, and for statements the connection to the next one.
#pragma once

#include "DialogueSystem/Nodes/QDialogueSystemNode.h"

class UQDialogueSequence;
class UQDialogueSequenceNode;

struct FQDialogueSequenceNodeConnectionsEntry
{
    DECLARE_STRUCT(FQDialogueSequenceNodeConnectionsEntry)
public:
    static void DeclareReflection(FClassBuilder& c);

    FString PinName;
    FString TargetPinName;
    UQDialogueSequenceNode* Target = nullptr;  // may be empty
};

// The evaluation context of sequence nodes (nothing yet; playback does not use it).
struct FQDialogueSequenceNodeEvalContext
{
    DECLARE_STRUCT(FQDialogueSequenceNodeEvalContext)
public:
    static void DeclareReflection(FClassBuilder& c) {}
};

class UQDialogueSequenceNode : public UQDialogueSystemNode
{
    DECLARE_CLASS(UQDialogueSequenceNode, UQDialogueSystemNode)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // [out] r_entries: emptied, then every connection whose PinName equals pinName (any case), in order.
    virtual void GetConnectionsForPin(const FString& pinName, TArray<const FQDialogueSequenceNodeConnectionsEntry*>& r_entries) const;
    // The outer object when it is a dialogue sequence, else null.
    virtual UQDialogueSequence* GetDialogueSequence() const;
    virtual bool Evaluate(const FQDialogueSequenceNodeEvalContext& context) { return true; }

    // Whether the two nodes' rectangles (NodePosition, NodeSize) overlap, borders included.
    bool Overlaps(const UQDialogueSequenceNode& other) const;

    TArray<FQDialogueSequenceNodeConnectionsEntry> Connections;
    FVector2D NodeSize = FVector2D(0.0f, 0.0f);  // width and height in the editor graph
};
