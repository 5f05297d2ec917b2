/*
 * Registers the data shared by all dialogue editor nodes: the position and the two pin lists.
 */
#include "DialogueSystem/Nodes/QDialogueSystemNode.h"

IMPLEMENT_STRUCT(FQDialogueSystemNodeInput, "/Script/RKGame")
IMPLEMENT_STRUCT(FQDialogueSystemNodeOutput, "/Script/RKGame")
IMPLEMENT_CLASS(UQDialogueSystemNode, "/Script/RKGame", CLASS_Abstract)

void FQDialogueSystemNodeInput::DeclareReflection(FClassBuilder& c)
{
    c.Property("Name", &FQDialogueSystemNodeInput::Name, CPF_Edit);
    c.Property("Category", &FQDialogueSystemNodeInput::Category, CPF_Edit);
}

// Inputs and outputs have the same two fields but are separate types, so a field added to one has
// to be declared and registered for the other too if both need it.
void FQDialogueSystemNodeOutput::DeclareReflection(FClassBuilder& c)
{
    c.Property("Name", &FQDialogueSystemNodeOutput::Name, CPF_Edit);
    c.Property("Category", &FQDialogueSystemNodeOutput::Category, CPF_Edit);
}

void UQDialogueSystemNode::DeclareReflection(FClassBuilder& c)
{
    c.Property("NodePosition", &UQDialogueSystemNode::NodePosition, CPF_Edit);
    c.Property("Outputs", &UQDialogueSystemNode::Outputs, CPF_Edit);
    c.Property("Inputs", &UQDialogueSystemNode::Inputs, CPF_Edit);
}
