// The authoring side of spawn rules: a graph of nodes that mirrors the evaluation nodes (a start,
// conditions, pick-one choices, setters, and nodes that set or attach mesh records and materials).
// Each node has named outputs that link to further nodes. Only authoring tools use these classes,
// through UQSpawnRuleEditorAccess; the server evaluates the evaluation tree of the rule itself.
#pragma once

#include "Core/Strings/UnrealString.h"
#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/StructMacros.h"

class UQSpawnRuleNode;

struct FQSpawnRuleNodeOutput
{
    DECLARE_STRUCT(FQSpawnRuleNodeOutput)
public:
    static void DeclareReflection(FClassBuilder& c);

    FString m_name;                     // the output's label
    TArray<UQSpawnRuleNode*> m_links;  // the nodes this output leads to
    FString m_value;
};

class UQSpawnRuleNode : public UObject
{
    DECLARE_CLASS(UQSpawnRuleNode, UObject)

public:
    using UObject::UObject;
    static void DeclareReflection(FClassBuilder& c);

    virtual TArray<FQSpawnRuleNodeOutput>& GetOutputs() { return Outputs; }
    // A copy of the output's label; an invalid index fails an ensure and gives an empty one.
    virtual FString GetOutputName(int32 Index) const;
    // Appends an output without links; the abstract base has no outputs of its own and adds none.
    virtual void AddOutput(const FString& name) {}
    // Removes the output, keeping the others' order; an invalid index fails an ensure and removes nothing.
    virtual void RemoveOutput(int32 Index);
    // Appends this node, then what each link of each output collects, depth first and in order. No
    // visited set: a node reached along two paths comes twice, and a loop would never end (the
    // authoring tools keep the graph free of them).
    virtual void CollectNodes(TArray<UQSpawnRuleNode*>& nodes);
    virtual void GetPropertyNames(TArray<FString>& names) const { names.Add("Expression"); }
    // A copy of the output's links; an invalid index fails an ensure and leaves links as they are.
    virtual void GetOutputLinks(int32 Index, TArray<UQSpawnRuleNode*>& links) const;

    FString m_expression;  // the node's text
    TArray<FQSpawnRuleNodeOutput> Outputs;

protected:
    // The concrete kinds' AddOutput.
    void AppendOutput(const FString& name);
    bool IsValidOutputIndex(int32 Index) const;
};

// Every concrete kind appends the outputs it is asked for.
#define QSPAWNRULENODE_ADDS_OUTPUTS \
    void AddOutput(const FString& name) override { AppendOutput(name); }

class UQSpawnRuleNodeStart : public UQSpawnRuleNode
{
    DECLARE_CLASS(UQSpawnRuleNodeStart, UQSpawnRuleNode)
public:
    explicit UQSpawnRuleNodeStart(const FObjectInitializer& init);
    QSPAWNRULENODE_ADDS_OUTPUTS
};

class UQSpawnRuleNodeCondition : public UQSpawnRuleNode
{
    DECLARE_CLASS(UQSpawnRuleNodeCondition, UQSpawnRuleNode)
public:
    explicit UQSpawnRuleNodeCondition(const FObjectInitializer& init);
    QSPAWNRULENODE_ADDS_OUTPUTS
};

class UQSpawnRuleNodePickOne : public UQSpawnRuleNodeCondition
{
    DECLARE_CLASS(UQSpawnRuleNodePickOne, UQSpawnRuleNodeCondition)
public:
    explicit UQSpawnRuleNodePickOne(const FObjectInitializer& init);
};

class UQSpawnRuleNodeSetter : public UQSpawnRuleNode
{
    DECLARE_CLASS(UQSpawnRuleNodeSetter, UQSpawnRuleNode)
public:
    explicit UQSpawnRuleNodeSetter(const FObjectInitializer& init);
    QSPAWNRULENODE_ADDS_OUTPUTS
};

// Adds a record to the visual definition's additional mesh records.
class UQSpawnRuleNodeAddRecord : public UQSpawnRuleNode
{
    DECLARE_CLASS(UQSpawnRuleNodeAddRecord, UQSpawnRuleNode)
public:
    explicit UQSpawnRuleNodeAddRecord(const FObjectInitializer& init);
    QSPAWNRULENODE_ADDS_OUTPUTS
};

// Sets the base mesh record.
class UQSpawnRuleNodeSetRecord : public UQSpawnRuleNodeAddRecord
{
    DECLARE_CLASS(UQSpawnRuleNodeSetRecord, UQSpawnRuleNodeAddRecord)
public:
    explicit UQSpawnRuleNodeSetRecord(const FObjectInitializer& init);
};

// The base record's mesh.
class UQSpawnRuleNodeCV_SetSkelMesh : public UQSpawnRuleNodeSetRecord
{
    DECLARE_CLASS(UQSpawnRuleNodeCV_SetSkelMesh, UQSpawnRuleNodeSetRecord)
public:
    explicit UQSpawnRuleNodeCV_SetSkelMesh(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    FString m_targetPropertyName;  // the visual-definition member it fills
};

// An attached mesh: a new additional record.
class UQSpawnRuleNodeCV_AttachSkelMesh : public UQSpawnRuleNodeAddRecord
{
    DECLARE_CLASS(UQSpawnRuleNodeCV_AttachSkelMesh, UQSpawnRuleNodeAddRecord)
public:
    explicit UQSpawnRuleNodeCV_AttachSkelMesh(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    FString m_targetPropertyName;
};

// A material of the current record.
class UQSpawnRuleNodeCV_SetMaterial : public UQSpawnRuleNodeAddRecord
{
    DECLARE_CLASS(UQSpawnRuleNodeCV_SetMaterial, UQSpawnRuleNodeAddRecord)
public:
    explicit UQSpawnRuleNodeCV_SetMaterial(const FObjectInitializer& init);
};

#undef QSPAWNRULENODE_ADDS_OUTPUTS

// The authoring tools' way into the rules. This program holds no tools; it offers nothing.
class UQSpawnRuleEditorAccess : public UObject
{
    DECLARE_CLASS(UQSpawnRuleEditorAccess, UObject)
public:
    using UObject::UObject;
};
