/*
 * Gives the nodes of a dialogue sequence's graph their reflected data, the lookup of connections
 * by pin and the rectangle test.
 */
#include "DialogueSystem/Nodes/QDialogueSequenceNode.h"

#include "DialogueSystem/QDialogueSequence.h"

IMPLEMENT_STRUCT(FQDialogueSequenceNodeConnectionsEntry, "/Script/RKGame")
IMPLEMENT_STRUCT(FQDialogueSequenceNodeEvalContext, "/Script/RKGame")
IMPLEMENT_CLASS(UQDialogueSequenceNode, "/Script/RKGame", CLASS_Abstract)

void FQDialogueSequenceNodeConnectionsEntry::DeclareReflection(FClassBuilder& c)
{
    c.Property("PinName", &FQDialogueSequenceNodeConnectionsEntry::PinName, CPF_Edit);
    c.Property("TargetPinName", &FQDialogueSequenceNodeConnectionsEntry::TargetPinName, CPF_Edit);
    c.Property("Target", &FQDialogueSequenceNodeConnectionsEntry::Target, CPF_Edit);
}

void UQDialogueSequenceNode::DeclareReflection(FClassBuilder& c)
{
    c.Property("Connections", &UQDialogueSequenceNode::Connections, CPF_Edit);
    c.Property("NodeSize", &UQDialogueSequenceNode::NodeSize, CPF_Edit);
}

// The results point into Connections, so they hold only as long as that array is not changed.
void UQDialogueSequenceNode::GetConnectionsForPin(const FString& pinName, TArray<const FQDialogueSequenceNodeConnectionsEntry*>& r_entries) const
{
    r_entries.Reset();
    for (const FQDialogueSequenceNodeConnectionsEntry& entry : Connections)
    {
        if (entry.PinName.Equals(pinName, ESearchCase::IgnoreCase)) r_entries.Add(&entry);
    }
}

UQDialogueSequence* UQDialogueSequenceNode::GetDialogueSequence() const
{
    // The sequence is not stored but taken from the outer object, so a node must be created inside
    // its sequence for this to find it.
    return Cast<UQDialogueSequence>(GetOuter());
}

bool UQDialogueSequenceNode::Overlaps(const UQDialogueSequenceNode& other) const
{
    // The rectangles overlap when their ranges meet on both axes. A node at X 0 with width 100
    // meets one at X 100, since 100 >= 100 counts. Sizes are taken to be non-negative.
    return NodePosition.X <= other.NodePosition.X + other.NodeSize.X && NodePosition.X + NodeSize.X >= other.NodePosition.X &&
           NodePosition.Y <= other.NodePosition.Y + other.NodeSize.Y && NodePosition.Y + NodeSize.Y >= other.NodePosition.Y;
}
