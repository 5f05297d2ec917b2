// The spawn-rule authoring graph: the outputs each node kind starts with, adding, naming and removing
// outputs (with an ensure on an invalid index), the links of an output, and the depth-first collection
// of a graph's nodes.
#include "Core/Logging/LogCapture.h"
#include "Core/Misc/AssertionMacros.h"
#include "SpawnRule/QSpawnRuleNode.h"

#include <gtest/gtest.h>

namespace
{
// Builds the node through its class object, so the constructor alone decides the starting outputs;
// the transient package as outer keeps it out of anything saved.
template <class T>
T* NewNode()
{
    return NewObject<T>(GetTransientPackage(), T::StaticClass());
}

// Names in output order with duplicates kept, so comparing two lists also checks count and order.
TArray<FString> OutputNames(UQSpawnRuleNode* node)
{
    TArray<FString> names;
    for (const FQSpawnRuleNodeOutput& output : node->GetOutputs()) names.Add(output.m_name);
    return names;
}
}

TEST(QSpawnRuleNodeTest, EachKindStartsWithItsOwnOutputs)
{
    const FString meshOutput = "Bone = \"\"";
    // The pick-one row expects the same name twice: a name does not identify an output, its index
    // does.
    const struct
    {
        UQSpawnRuleNode* node;
        TArray<FString> outputs;
    } cases[] = {
        {NewNode<UQSpawnRuleNodeStart>(), {"exec"}},
        {NewNode<UQSpawnRuleNodeCondition>(), {"true"}},
        {NewNode<UQSpawnRuleNodePickOne>(), {"true", "true"}},
        {NewNode<UQSpawnRuleNodeSetter>(), {"Property = Value"}},
        {NewNode<UQSpawnRuleNodeAddRecord>(), {"Target"}},
        {NewNode<UQSpawnRuleNodeSetRecord>(), {"Target"}},
        {NewNode<UQSpawnRuleNodeCV_SetSkelMesh>(), {meshOutput}},
        {NewNode<UQSpawnRuleNodeCV_AttachSkelMesh>(), {meshOutput}},
        {NewNode<UQSpawnRuleNodeCV_SetMaterial>(), {"Materials", "MaterialChannel = 0"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(*c.node->GetClass()->GetName());
        EXPECT_EQ(OutputNames(c.node), c.outputs);
        for (const FQSpawnRuleNodeOutput& output : c.node->GetOutputs())
        {
            EXPECT_TRUE(output.m_links.IsEmpty());
            EXPECT_TRUE(output.m_value.IsEmpty());
        }
        EXPECT_TRUE(c.node->m_expression.IsEmpty());
        TArray<FString> properties;
        c.node->GetPropertyNames(properties);
        EXPECT_EQ(properties, TArray<FString>{"Expression"});
    }
    // Both mesh kinds start with the same output, so here the target property is what tells them
    // apart.
    EXPECT_EQ(NewNode<UQSpawnRuleNodeCV_SetSkelMesh>()->m_targetPropertyName, "m_baseSkeletalMeshRecord");
    EXPECT_EQ(NewNode<UQSpawnRuleNodeCV_AttachSkelMesh>()->m_targetPropertyName, "m_additionalSkeletalMeshRecords");
    EXPECT_TRUE(UQSpawnRuleNode::StaticClass()->HasAnyClassFlags(CLASS_Abstract));
}

TEST(QSpawnRuleNodeTest, OutputsAreAddedNamedAndRemovedInOrder)
{
    UQSpawnRuleNodeCondition* node = NewNode<UQSpawnRuleNodeCondition>();
    node->AddOutput("false");
    node->AddOutput("maybe");
    EXPECT_EQ(OutputNames(node), (TArray<FString>{"true", "false", "maybe"}));
    EXPECT_EQ(node->GetOutputName(1), "false");
    // Later outputs move down to close the gap: "maybe" goes from index 2 to 1, and to 0 after the
    // next removal.
    node->RemoveOutput(1);
    EXPECT_EQ(OutputNames(node), (TArray<FString>{"true", "maybe"}));
    node->RemoveOutput(0);
    EXPECT_EQ(OutputNames(node), TArray<FString>{"maybe"});
}

TEST(QSpawnRuleNodeTest, AnInvalidOutputIndexFailsTheAssertionAndChangesNothing)
{
    UQSpawnRuleNodePickOne* node = NewNode<UQSpawnRuleNodePickOne>();
    // Gives output 0 something to find: a lookup that fell back to the first output on a bad index
    // would add this setter to the list checked below.
    node->GetOutputs()[0].m_links.Add(NewNode<UQSpawnRuleNodeSetter>());
    // The node starts with two outputs, so 0 and 1 are valid; 2 is the first index past the end
    // and -1 the first below.
    for (int32 index : {2, -1})
    {
        SCOPED_TRACE(index);
        FLogCapture log;
        // The count keeps running from round to round, so only the difference from here is
        // compared.
        const int32 ensuresBefore = FDebug::GetEnsureFailureCount();
        node->RemoveOutput(index);
        EXPECT_EQ(FDebug::GetEnsureFailureCount(), ensuresBefore + 1);
        EXPECT_TRUE(log.Contains("(Index >= 0) && (Index < Outputs.Num())"));
        EXPECT_EQ(node->GetOutputs().Num(), 2);
        EXPECT_TRUE(node->GetOutputName(index).IsEmpty());
        // Starts non-empty so that a call which cleared the list before checking the index would
        // show.
        TArray<UQSpawnRuleNode*> links = {node};
        node->GetOutputLinks(index, links);
        EXPECT_EQ(links, TArray<UQSpawnRuleNode*>{node}) << "left as they were";
        // One ensure for each of the three calls with the bad index: RemoveOutput, GetOutputName
        // and GetOutputLinks.
        EXPECT_EQ(FDebug::GetEnsureFailureCount(), ensuresBefore + 3);
    }
}

TEST(QSpawnRuleNodeTest, AnOutputsLinksAreCopied)
{
    UQSpawnRuleNodeStart* start = NewNode<UQSpawnRuleNodeStart>();
    UQSpawnRuleNodeSetter* a = NewNode<UQSpawnRuleNodeSetter>();
    UQSpawnRuleNodeSetter* b = NewNode<UQSpawnRuleNodeSetter>();
    start->GetOutputs()[0].m_links = {a, b};
    TArray<UQSpawnRuleNode*> links;
    start->GetOutputLinks(0, links);
    EXPECT_EQ(links, (TArray<UQSpawnRuleNode*>{a, b}));
    links.Empty();
    EXPECT_EQ(start->GetOutputs()[0].m_links.Num(), 2);
}

TEST(QSpawnRuleNodeTest, CollectNodesWalksDepthFirstAndCollectsASharedNodeOnEveryPath)
{
    UQSpawnRuleNodeStart* start = NewNode<UQSpawnRuleNodeStart>();
    UQSpawnRuleNodeCondition* left = NewNode<UQSpawnRuleNodeCondition>();
    UQSpawnRuleNodeCondition* right = NewNode<UQSpawnRuleNodeCondition>();
    UQSpawnRuleNodeSetter* shared = NewNode<UQSpawnRuleNodeSetter>();
    UQSpawnRuleNodeCV_SetMaterial* material = NewNode<UQSpawnRuleNodeCV_SetMaterial>();
    start->GetOutputs()[0].m_links = {left, right};
    left->GetOutputs()[0].m_links = {shared};
    // A condition starts with one output, so a second must be added before index 1 can be linked.
    left->AddOutput("false");
    left->GetOutputs()[1].m_links = {material};
    right->GetOutputs()[0].m_links = {shared};

    TArray<UQSpawnRuleNode*> nodes = {material};  // appended to
    start->CollectNodes(nodes);
    // A node comes before what it links to, and its outputs are followed in index order: left,
    // shared through output 0, material through output 1, then right and shared again. Material
    // was in the list already and is still added, so a caller who needs distinct nodes must drop
    // the duplicates.
    EXPECT_EQ(nodes, (TArray<UQSpawnRuleNode*>{material, start, left, shared, material, right, shared}));
}
