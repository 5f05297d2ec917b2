/*
 * Builds and queries the authoring graph of spawn rules. A kind's constructor creates its starting
 * outputs through AddOutput, and since base constructors run first, a derived kind begins with the
 * outputs of its bases and has to empty the array if it wants only its own. Methods that take an
 * output index check it through IsValidOutputIndex before they touch the array.
 */
#include "SpawnRule/QSpawnRuleNode.h"

IMPLEMENT_STRUCT(FQSpawnRuleNodeOutput, "/Script/RKGame")
IMPLEMENT_CLASS(UQSpawnRuleNode, "/Script/RKGame", CLASS_Abstract)
IMPLEMENT_CLASS(UQSpawnRuleNodeStart, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQSpawnRuleNodeCondition, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQSpawnRuleNodePickOne, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQSpawnRuleNodeSetter, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQSpawnRuleNodeAddRecord, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQSpawnRuleNodeSetRecord, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQSpawnRuleNodeCV_SetSkelMesh, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQSpawnRuleNodeCV_AttachSkelMesh, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQSpawnRuleNodeCV_SetMaterial, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQSpawnRuleEditorAccess, "/Script/RKGame", CLASS_None)

namespace
{
// The label of a mesh node's output: Bone = "" (the bone it hangs on, none yet).
const char* const MeshOutputLabel = "Bone = \"\"";
}

void FQSpawnRuleNodeOutput::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_name", &FQSpawnRuleNodeOutput::m_name);
    c.Property("m_links", &FQSpawnRuleNodeOutput::m_links);
    c.Property("m_value", &FQSpawnRuleNodeOutput::m_value);
}

void UQSpawnRuleNode::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_expression", &UQSpawnRuleNode::m_expression);
    c.Property("Outputs", &UQSpawnRuleNode::Outputs);
}

// The ensureAlways form reports every bad index, not just the first one.
bool UQSpawnRuleNode::IsValidOutputIndex(int32 Index) const
{
    return ensureAlwaysMsgf((Index >= 0) && (Index < Outputs.Num()), "%s has %d outputs, asked for %d", *GetName(), Outputs.Num(), Index);
}

FString UQSpawnRuleNode::GetOutputName(int32 Index) const
{
    return IsValidOutputIndex(Index) ? Outputs[Index].m_name : FString();
}

// Later outputs move down by one, so indices held by a caller go stale: after output 1 is removed,
// the former output 2 is output 1.
void UQSpawnRuleNode::RemoveOutput(int32 Index)
{
    if (IsValidOutputIndex(Index)) Outputs.RemoveAt(Index);
}

// The array is not cleared first, so pass an empty one for a fresh list. A start linked to two
// nodes that share one child gives start, first, child, second, child.
void UQSpawnRuleNode::CollectNodes(TArray<UQSpawnRuleNode*>& nodes)
{
    nodes.Add(this);
    for (const FQSpawnRuleNodeOutput& output : Outputs)
        for (UQSpawnRuleNode* link : output.m_links)
            if (link) link->CollectNodes(nodes);
}

// On success the previous contents of links are replaced, whereas CollectNodes appends.
void UQSpawnRuleNode::GetOutputLinks(int32 Index, TArray<UQSpawnRuleNode*>& links) const
{
    if (IsValidOutputIndex(Index)) links = Outputs[Index].m_links;
}

void UQSpawnRuleNode::AppendOutput(const FString& name)
{
    FQSpawnRuleNodeOutput output;
    output.m_name = name;
    Outputs.Add(output);
}

// A virtual call in a constructor reaches the override of the class under construction. It works
// here because this kind overrides AddOutput; in the abstract base the same call would add
// nothing.
UQSpawnRuleNodeStart::UQSpawnRuleNodeStart(const FObjectInitializer& init) : Super(init) { AddOutput("exec"); }

UQSpawnRuleNodeCondition::UQSpawnRuleNodeCondition(const FObjectInitializer& init) : Super(init) { AddOutput("true"); }

// The condition's constructor has already added one "true", so a new pick-one starts with two
// outputs.
UQSpawnRuleNodePickOne::UQSpawnRuleNodePickOne(const FObjectInitializer& init) : Super(init) { AddOutput("true"); }

UQSpawnRuleNodeSetter::UQSpawnRuleNodeSetter(const FObjectInitializer& init) : Super(init) { AddOutput("Property = Value"); }

UQSpawnRuleNodeAddRecord::UQSpawnRuleNodeAddRecord(const FObjectInitializer& init) : Super(init) { AddOutput("Target"); }

// the inherited "Target" stays: a set record is an added record's kind
UQSpawnRuleNodeSetRecord::UQSpawnRuleNodeSetRecord(const FObjectInitializer& init) : Super(init) {}

UQSpawnRuleNodeCV_SetSkelMesh::UQSpawnRuleNodeCV_SetSkelMesh(const FObjectInitializer& init)
    : Super(init), m_targetPropertyName("m_baseSkeletalMeshRecord")
{
    // Drops the "Target" output that the add-record constructor appended, leaving the mesh label
    // as the only one.
    Outputs.Empty();
    AddOutput(MeshOutputLabel);
}

void UQSpawnRuleNodeCV_SetSkelMesh::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_targetPropertyName", &UQSpawnRuleNodeCV_SetSkelMesh::m_targetPropertyName);
}

UQSpawnRuleNodeCV_AttachSkelMesh::UQSpawnRuleNodeCV_AttachSkelMesh(const FObjectInitializer& init)
    : Super(init), m_targetPropertyName("m_additionalSkeletalMeshRecords")
{
    Outputs.Empty();
    AddOutput(MeshOutputLabel);
}

void UQSpawnRuleNodeCV_AttachSkelMesh::DeclareReflection(FClassBuilder& c)
{
    // The name is set in the constructor as plain text, so it has to be changed by hand if the
    // visual definition's member is renamed.
    c.Property("m_targetPropertyName", &UQSpawnRuleNodeCV_AttachSkelMesh::m_targetPropertyName);
}

UQSpawnRuleNodeCV_SetMaterial::UQSpawnRuleNodeCV_SetMaterial(const FObjectInitializer& init) : Super(init)
{
    // After the inherited "Target" is gone, index 0 is the materials output and index 1 the
    // channel. The "= 0" is part of the label text; the output's m_value stays empty.
    Outputs.Empty();
    AddOutput("Materials");
    AddOutput("MaterialChannel = 0");
}
