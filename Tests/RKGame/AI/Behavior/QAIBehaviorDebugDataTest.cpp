// The behaviour component's debug data: the node list of the running tree that a watched AI pawn
// carries (post-order, ids and links, colours, comments), when it is rebuilt, the running action's
// id, and the tree of an interaction.
#include "AI/Behavior/System/QAIBehaviorBuilders.h"
#include "AI/Behavior/System/QAIProceduralActionNode.h"
#include "AI/Behavior/System/Procedures/QAIProcedure.h"
#include "RKGame/AI/Behavior/QAIBehaviorTestFixture.h"

namespace
{
// Runs trees on a possessed pawn, ticks the component and reads back the records it leaves on that
// pawn. Being watched is the condition for the lists and the active ids to be written, so the
// tests call StartDebugging before the tick whose result they check. Trees come from the fixture's
// text specs or, where procedures matter, from two factories that build a procedural test node
// with three slots. Other tests call the list building functions directly, to choose node ids by
// hand or to work without a pawn.
class QAIBehaviorDebugDataTest : public FQAIBehaviorTest
{
protected:
    // Asks the controller anew on each call, so a test that unpossesses the pawn has to keep its
    // own pointer from before.
    AQPawnAI* Pawn() const { return m_controller->GetPawnAI(); }
    // Enters through the component's own tick, so that the tree update and the debug data are
    // exercised together. The log is then closed to keep the entries of separate ticks apart.
    void Tick()
    {
        m_component->TickComponent(0.1f, LEVELTICK_All, nullptr);
        m_log.EndUpdate();
    }
    // A test leaf's comment is its name, while the composites and roots built from specs have an
    // empty one. The array therefore shows the order of the list at a glance.
    TArray<FString> NodeComments() const
    {
        TArray<FString> comments;
        for (const FQBehaviorNodeDebugData& node : Pawn()->m_behaviorDebugNodes) comments.Add(node.m_comment);
        return comments;
    }
};

TEST_F(QAIBehaviorDebugDataTest, AWatchedPawnListsTheTreeChildrenFirstWithTheLinksOfEveryNode)
{
    Run("seq(sel(A:p,B),C)");
    ASSERT_TRUE(m_component->IsActive());
    Pawn()->StartDebugging();
    Tick();
    const TArray<FQBehaviorNodeDebugData>& nodes = Pawn()->m_behaviorDebugNodes;
    ASSERT_EQ(nodes.Num(), 5);
    EXPECT_EQ(NodeComments(), (TArray<FString>{"A", "B", "", "C", ""})) << "A, B, their selector, C, the root";
    const QAINode* root = Root();
    const QAINode* selector = root->GetFirstChild();
    const QAINode* a = Action("A");
    const QAINode* b = Action("B");
    const QAINode* c = Action("C");
    struct FExpected
    {
        const QAINode* node;
        const QAINode* parent;
        const QAINode* child;
        const QAINode* sibling;
    };
    // The rows follow the list's order. The selector's row, for example, expects the root as
    // parent, A as first child and C as sibling, although C is listed after it.
    const FExpected expected[] = {{a, selector, nullptr, b}, {b, selector, nullptr, nullptr}, {selector, root, a, c},
                                  {c, root, nullptr, nullptr}, {root, nullptr, selector, nullptr}};
    // A missing link is -1 and not 0, because 0 is the id of the root.
    const auto idOf = [](const QAINode* node) { return node ? node->m_id : -1; };
    for (int32 i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(nodes[i].m_id, expected[i].node->m_id);
        EXPECT_EQ(nodes[i].m_name, expected[i].node->GetDebugName());
        EXPECT_EQ(nodes[i].m_parentID, idOf(expected[i].parent));
        EXPECT_EQ(nodes[i].m_childID, idOf(expected[i].child));
        EXPECT_EQ(nodes[i].m_siblingID, idOf(expected[i].sibling));
        EXPECT_EQ(nodes[i].m_procedureCount, 0);
    }
    EXPECT_EQ(nodes[4].m_id, 0) << "the root";
    EXPECT_EQ(nodes[4].m_name, FString("[Test] (0)"));
    // action (0.5, 1, 0, 0.5), composite (1, 1, 1, 0.25), behaviour (0, 0.5, 1, 0.5), gamma corrected
    EXPECT_EQ(nodes[0].m_color, FColor(186, 255, 0, 127));
    EXPECT_EQ(nodes[2].m_color, FColor(255, 255, 255, 63));
    EXPECT_EQ(nodes[4].m_color, FColor(0, 186, 255, 127));
    EXPECT_TRUE(Pawn()->m_behaviorDebugProcedures.IsEmpty()) << "no procedural action in the tree";
}

namespace
{
class QAIDebugTestProcedure : public QAIProcedure
{
public:
    explicit QAIDebugTestProcedure(const char* name) : m_name(name) {}
    FString GetDebugName() const override { return m_name; }
    // Holds the pointer without copying the text, so the name must outlive the procedure. The
    // string literals used below do.
    const char* m_name;
};

// Runs for ever through three procedure slots, the middle one empty.
class QAIDebugTestProceduralNode : public QAIProceduralActionNode
{
public:
    // The link to the parent's record is what lets a type check recognise this node as a
    // procedural action. It works together with GetType, which must return this record and not the
    // inherited one.
    static inline const QAINodeType s_type = {"QAIDebugTestProceduralNode", &QAIProceduralActionNode::s_type};
    const QAINodeType* GetType() const override { return &s_type; }
    QAINodeResultStatus EvaluateForExecution(float, QAIUpdateType updateType) override
    {
        return updateType == QAIUT_Aborted ? QAINRS_Aborted : QAINRS_Succeeded;
    }
    // Staying pending keeps the node the active action over several ticks, so the test can switch
    // procedures on between them and watch the record change.
    QAINodeResultStatus Execute(float, QAIUpdateType updateType, int32) override
    {
        return updateType == QAIUT_Aborted ? QAINRS_Aborted : QAINRS_Pending;
    }
    int32 GetProcedureCount() const override { return 3; }
    // The middle slot and an index out of range both give null, so a caller has to check the
    // result even for an index below the count.
    QAIProcedure* GetProcedure(int32 index) const override
    {
        QAIProcedure* const slots[] = {&m_goto, nullptr, &m_melee};
        return index >= 0 && index < 3 ? slots[index] : nullptr;
    }
    // Mutable because GetProcedure is const but hands out pointers through which a procedure can
    // be changed. The tests also set the active flags here directly.
    mutable QAIDebugTestProcedure m_goto{"Goto"};
    mutable QAIDebugTestProcedure m_melee{"Melee"};
};

// A factory returns just the root, so the node inside reaches the test through this pointer. It
// points into the component's node memory and is valid only as long as that tree is.
QAIDebugTestProceduralNode* s_proceduralNode = nullptr;

QAIBehaviorNode* BuildProceduralTree(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData&)
{
    QAIBehaviorNode* root = QAIBuildBehavior(component, parent, QAICT_Sequence, "Test", "");
    // Building gives null when there is no usable component or no memory left, and the factory
    // passes that on as its own result.
    if (!root) return nullptr;
    s_proceduralNode = QAIBuildNode<QAIDebugTestProceduralNode>(root, "Walker");
    return QAIFinishBehavior(root);
}
// A selector over two procedural actions under the root.
QAIBehaviorNode* BuildTwoProceduralTree(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData&)
{
    QAIBehaviorNode* root = QAIBuildBehavior(component, parent, QAICT_Sequence, "Test", "");
    if (!root) return nullptr;
    QAICompositeNode* selector = QAIBuildComposite(root, QAICT_Selector, "Choice");
    if (!selector) return nullptr;
    // Both actions are built on the selector while it is open, so they become its children in this
    // order. The first succeeds in evaluation, which makes it the selector's choice.
    QAIBuildNode<QAIDebugTestProceduralNode>(selector, "First");
    QAIBuildNode<QAIDebugTestProceduralNode>(selector, "Second");
    return QAIFinishBehavior(root);
}
}  // namespace

TEST_F(QAIBehaviorDebugDataTest, AProceduralActionListsItsProceduresAndTheRecordNamesTheLastActiveOne)
{
    m_component->RunBehavior(&BuildProceduralTree, FQS_AIBehaviorCreationData());
    ASSERT_NE(s_proceduralNode, nullptr);
    Pawn()->StartDebugging();
    Tick();
    ASSERT_EQ(Root()->m_activeAction, s_proceduralNode);
    const int32 id = s_proceduralNode->m_id;
    ASSERT_GT(id, 0);

    const TArray<FQBehaviorNodeDebugData>& nodes = Pawn()->m_behaviorDebugNodes;
    ASSERT_EQ(nodes.Num(), 2);
    EXPECT_EQ(nodes[0].m_id, id);
    EXPECT_EQ(nodes[0].m_procedureCount, 3) << "the empty slot counts";
    EXPECT_EQ(nodes[1].m_procedureCount, 0) << "the root runs no procedures";
    const TArray<FQBehaviorProcedureDebugData>& procedures = Pawn()->m_behaviorDebugProcedures;
    ASSERT_EQ(procedures.Num(), 2) << "no record for the empty slot";
    EXPECT_EQ(procedures[0].m_name, FString("Goto"));
    // A procedure's id is the node's id plus one plus the slot. With a node id of 200, slot 0 gets
    // 201 and slot 2 gets 203, while 202 stays unused for the empty slot.
    EXPECT_EQ(procedures[0].m_id, id + 1);
    EXPECT_EQ(procedures[1].m_name, FString("Melee"));
    EXPECT_EQ(procedures[1].m_id, id + 3);

    EXPECT_EQ(Pawn()->m_debugData.m_activeNodeID, id);
    // Zero can stand for no procedure because node ids start at 0 and a procedure's id is at least
    // one higher than its node's.
    EXPECT_EQ(Pawn()->m_debugData.m_activeProcedureID, 0) << "no procedure is active yet";
    // The test node never starts its procedures itself, so the flag is set by hand between ticks.
    s_proceduralNode->m_goto.m_isActive = true;
    Tick();
    EXPECT_EQ(Pawn()->m_debugData.m_activeProcedureID, id + 1);
    s_proceduralNode->m_melee.m_isActive = true;
    Tick();
    EXPECT_EQ(Pawn()->m_debugData.m_activeProcedureID, id + 3) << "the last active procedure wins";
    s_proceduralNode = nullptr;
}

TEST_F(QAIBehaviorDebugDataTest, ProceduresOfNodesWhoseIdsAreMultiplesOfEachOtherKeepTheirOwnIds)
{
    // ids 100 and 300: as a product of slot and node id, the first node's third slot and the second
    // node's first slot were both 300
    Pawn()->m_behaviorDebugNodes.Empty();
    Pawn()->m_behaviorDebugProcedures.Empty();
    QAIDebugTestProceduralNode first;
    QAIDebugTestProceduralNode second;
    // These nodes stand outside a buffer, so their ids can be chosen freely. The procedures get
    // 101 and 103 for the first node, 301 and 303 for the second.
    first.m_id = 100;
    second.m_id = 300;
    m_component->AddDebugNode(&first);
    m_component->AddDebugNode(&second);

    const TArray<FQBehaviorProcedureDebugData>& procedures = Pawn()->m_behaviorDebugProcedures;
    ASSERT_EQ(procedures.Num(), 4);
    // Starting the set with the two node ids also catches a procedure that takes the id of a node,
    // not just two procedures with the same one.
    TSet<int32> ids = {first.m_id, second.m_id};
    for (const FQBehaviorProcedureDebugData& procedure : procedures)
    {
        EXPECT_FALSE(ids.Contains(procedure.m_id)) << procedure.m_id << " is taken";
        ids.Add(procedure.m_id);
    }
    // Record and slot numbers differ because the empty slot leaves no record: record 1 is the
    // first node's slot 2, and record 2 is already the second node's slot 0.
    EXPECT_EQ(procedures[1].m_id, UQAIBehaviorComponent::GetProcedureDebugID(&first, 2));
    EXPECT_EQ(procedures[2].m_id, UQAIBehaviorComponent::GetProcedureDebugID(&second, 0));
}

TEST_F(QAIBehaviorDebugDataTest, EveryNodeAndProcedureOfABuiltTreeHasItsOwnId)
{
    m_component->RunBehavior(&BuildTwoProceduralTree, FQS_AIBehaviorCreationData());
    Pawn()->StartDebugging();
    Tick();
    const TArray<FQBehaviorNodeDebugData>& nodes = Pawn()->m_behaviorDebugNodes;
    ASSERT_EQ(nodes.Num(), 4) << "two actions, their selector, the root";
    // One set serves nodes and procedures alike, since both kinds of id share one number range.
    // Here the ids are real buffer offsets, unlike the hand-picked ones above.
    TSet<int32> ids;
    for (const FQBehaviorNodeDebugData& node : nodes)
    {
        EXPECT_FALSE(ids.Contains(node.m_id)) << node.m_id;
        ids.Add(node.m_id);
    }
    ASSERT_EQ(Pawn()->m_behaviorDebugProcedures.Num(), 4);
    for (const FQBehaviorProcedureDebugData& procedure : Pawn()->m_behaviorDebugProcedures)
    {
        EXPECT_FALSE(ids.Contains(procedure.m_id)) << procedure.m_id;
        ids.Add(procedure.m_id);
    }
}

TEST_F(QAIBehaviorDebugDataTest, ColoursAreGammaCorrectedTruncatedAndHeldInTheByteRange)
{
    struct FCase
    {
        FLinearColor linear;
        FColor expected;
    };
    // Results are cut, not rounded: 0.2 corrected and scaled is about 122.7 and gives 122, and an
    // alpha of 0.999 gives 254.7 and so 254. Negative channels must end at 0, since a fractional
    // power of a negative number is not a number.
    const FCase cases[] = {
        {FLinearColor(0.0f, 1.0f, 0.5f, 1.0f), FColor(0, 255, 186, 255)},
        {FLinearColor(0.2f, 0.01f, 0.99f, 0.999f), FColor(122, 31, 253, 254)},
        {FLinearColor(2.0f, -1.0f, 0.0f, 3.0f), FColor(255, 0, 0, 255)},
        {FLinearColor(0.5f, 0.5f, 0.5f, -0.5f), FColor(186, 186, 186, 0)},
    };
    for (const FCase& test : cases)
    {
        EXPECT_EQ(UQAIBehaviorComponent::ToDebugColor(test.linear), test.expected) << *test.linear.ToString();
    }
}

TEST_F(QAIBehaviorDebugDataTest, TheListIsBuiltOnlyForAWatchedPawnAndOnlyWhenItIsOutOfDate)
{
    Run("seq(A:p)");
    m_component->RequestDebugDataRefresh();
    Tick();
    EXPECT_TRUE(Pawn()->m_behaviorDebugNodes.IsEmpty()) << "nobody watches the pawn";
    // The request is not used up by a tick without a watcher. It stays open, and the first tick
    // after StartDebugging fulfils it.
    EXPECT_TRUE(m_component->IsDebugDataOutOfDate());
    EXPECT_FALSE(Pawn()->m_replicatedDebugNodes);

    Pawn()->StartDebugging();
    Tick();
    EXPECT_EQ(Pawn()->m_behaviorDebugNodes.Num(), 2);
    EXPECT_FALSE(m_component->IsDebugDataOutOfDate());
    EXPECT_TRUE(Pawn()->m_replicatedDebugNodes) << "the server's mark that both lists were rebuilt";
    EXPECT_TRUE(Pawn()->m_replicatedDebugProcedures);

    // a list that is up to date stays as it is, even when the tree changed meanwhile
    Pawn()->m_behaviorDebugNodes.Empty();
    Tick();
    EXPECT_TRUE(Pawn()->m_behaviorDebugNodes.IsEmpty());
    Run("seq(X:p,Y)");
    m_component->RequestDebugDataRefresh();
    Tick();
    EXPECT_EQ(NodeComments(), (TArray<FString>{"X", "Y", ""}));
}

TEST_F(QAIBehaviorDebugDataTest, TheRecordNamesTheRunningActionOfTheMainTree)
{
    Run("seq(A,B:p)");
    Pawn()->StartDebugging();
    // A value no node can have, as ids are offsets from 0 upwards. It shows whether a tick wrote
    // the field, and is used again below to show that an unwatched pawn is not written to.
    Pawn()->m_debugData.m_activeNodeID = -7;
    Tick();  // A runs and succeeds, B is started in the next walk
    Tick();
    ASSERT_EQ(Root()->m_activeAction, Action("B"));
    EXPECT_EQ(Pawn()->m_debugData.m_activeNodeID, Action("B")->m_id);

    Pawn()->StopDebugging();
    Pawn()->m_debugData.m_activeNodeID = -7;
    Tick();
    EXPECT_EQ(Pawn()->m_debugData.m_activeNodeID, -7) << "unwatched: left alone";
}

TEST_F(QAIBehaviorDebugDataTest, WhileAnInteractionRunsTheListDescribesTheInteractionsTree)
{
    Run("seq(A:p,B)");
    RunInteraction("seq(X:p,Y,Z)");
    ASSERT_EQ(m_component->GetBehaviorState(), QAIBS_Interaction);
    Pawn()->StartDebugging();
    Tick();
    EXPECT_EQ(NodeComments(), (TArray<FString>{"X", "Y", "Z", ""}));
    // Ids count from the start of the tree's own buffer, so the interaction's root has id 0 just
    // like the main tree's. An id identifies a node only within one tree.
    EXPECT_EQ(Pawn()->m_behaviorDebugNodes.Last().m_id, 0) << "the interaction's root";
}

TEST_F(QAIBehaviorDebugDataTest, WithoutAPawnNothingIsListed)
{
    Run("seq(A:p)");
    AQPawnAI* pawn = Pawn();
    pawn->StartDebugging();
    // One entry is put in so that both an added record and a cleared list would show in the final
    // count.
    pawn->m_behaviorDebugNodes.SetNum(1);
    m_controller->UnPossess();
    m_component->RebuildDebugNodes();
    // The node exists outside the component's memory, and only its being passed in matters.
    // Without a pawn there is no list to which its record could be added.
    const QAITestActionNode loose(nullptr, "", "");
    m_component->AddDebugNode(&loose);
    m_component->RequestDebugDataRefresh();
    m_component->UpdateDebugData();
    EXPECT_EQ(pawn->m_behaviorDebugNodes.Num(), 1) << "the pawn it had is not touched";
}
}  // namespace
