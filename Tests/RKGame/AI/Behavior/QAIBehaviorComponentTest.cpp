// The behaviour component: its node buffers and how nodes are placed and linked in them, a buffer that
// runs out, the scripted and interaction behaviours, switching behaviour off, and the tree ticking on an
// AI pawn in a server world.
#include "RKGame/AI/Behavior/QAIBehaviorTestFixture.h"
#include "AI/Behavior/System/QAIDecoratorNode.h"
#include "Trait/QTrait.h"

// Tests the component from the outside: trees are put together by hand through the build helpers,
// or from short text specs through the fixture's Run calls, and then judged by buffer positions,
// node links and the log the test nodes write. A main or scripted tree lives in the main buffer
// and an interaction in a second one, so an interaction can run and end while the main tree keeps
// its running action. A node's id is its byte offset, which makes the order and the rounding of
// allocations part of what is checked. Update returns the log of the updates it ran, with a bar
// closing each of them, so an expected string fixes both what happened and in which update.
class QAIBehaviorComponentTest : public FQAIBehaviorTest
{
protected:
    // Passing no parent makes this the tree's root, placed at the start of the main buffer. The
    // name given here is what the root's debug name shows in brackets.
    QAIBehaviorNode* BuildRoot(QAICompositeType kind = QAICT_Sequence)
    {
        return QAIBuildBehavior(m_component, nullptr, kind, "Test", "");
    }
    // The new node's place follows from the anchor: an open composite takes it as a child, a leaf
    // as its sibling. The result is null when the buffer is full. A node lives in the component's
    // buffer, so the pointer is stale once that buffer is reset.
    QAITestActionNode* Leaf(QAINode* anchor, const char* name, const char* exec = "")
    {
        return QAIBuildNode<QAITestActionNode>(anchor, name, &m_log, "", exec);
    }
};

// ---- memory and links --------------------------------------------------------------------------------

TEST_F(QAIBehaviorComponentTest, ABufferHandsOutBlocksOfEightBytesAndFillsUpToItsLastByte)
{
    auto buffer = std::make_unique<UQAIBehaviorComponent::FMainBuffer>();
    // Sizes are rounded up to eight before they are taken: 20 bytes move the position to 24, and
    // the single byte below moves it from 24 to 32.
    ASSERT_NE(buffer->Allocate(20), nullptr);
    EXPECT_EQ(buffer->m_bufferPosition, 24);
    uint8* second = static_cast<uint8*>(buffer->Allocate(1));
    EXPECT_EQ(buffer->m_bufferPosition, 32);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(second) % 8, 0u);
    EXPECT_EQ(buffer->Allocate(UQAIBehaviorComponent::MainBufferCapacity - 32 + 1), nullptr) << "one byte more than is left";
    EXPECT_EQ(buffer->m_bufferPosition, 32) << "a refused block takes nothing";
    // The position lands exactly on the capacity only if the capacity is itself a multiple of
    // eight, since the request is rounded like the others.
    EXPECT_NE(buffer->Allocate(UQAIBehaviorComponent::MainBufferCapacity - 32), nullptr) << "ending exactly at the capacity";
    EXPECT_EQ(buffer->m_bufferPosition, UQAIBehaviorComponent::MainBufferCapacity);
    buffer->Reset();
    EXPECT_EQ(buffer->m_bufferPosition, 0);
    // Without this null answer a caller would get a pointer to bytes in which no behaviour node
    // lives.
    EXPECT_EQ(buffer->Get<QAIActiveBehaviorNode>(), nullptr);
}

TEST_F(QAIBehaviorComponentTest, TheRootIsTheFirstObjectOfItsBufferAndEveryNodeIsNamedByItsDistanceFromIt)
{
    QAIBehaviorNode* root = BuildRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root, m_component->GetMainBehavior());
    EXPECT_EQ(root->m_id, 0);
    QAITestActionNode* first = Leaf(root, "A");
    QAITestActionNode* second = Leaf(first, "B");
    // The root is measured as QAIActiveBehaviorNode, the type actually placed at the start of the
    // buffer, although the helper returns it as a plain QAIBehaviorNode. Measured by the returned
    // type, the expected offsets could be wrong.
    const int32 rootSize = UQAIBehaviorComponent::FMainBuffer::RoundUp(int32(sizeof(QAIActiveBehaviorNode)));
    const int32 leafSize = UQAIBehaviorComponent::FMainBuffer::RoundUp(int32(sizeof(QAITestActionNode)));
    EXPECT_EQ(first->m_id, rootSize);
    // If the rounded sizes were 200 for the root and 120 for a leaf, the ids would be 0, 200 and
    // 320, and the next free byte 440.
    EXPECT_EQ(second->m_id, rootSize + leafSize);
    EXPECT_EQ(m_component->GetMainBufferPosition(), rootSize + 2 * leafSize);
    EXPECT_EQ(first->GetDebugName(), FString::Printf("QAITestActionNode (%i)", rootSize));
    EXPECT_EQ(root->GetDebugName(), FString("[Test] (0)"));
    EXPECT_EQ(second->GetRootBehavior(), root);
    // IsA follows the nodes' own type records up to their parents, so the root counts as a
    // behaviour and as a composite, while a leaf is an action and no composite.
    EXPECT_TRUE(root->IsA<QAICompositeNode>());
    EXPECT_TRUE(root->IsA<QAIBehaviorNode>());
    EXPECT_FALSE(first->IsA<QAICompositeNode>());
    EXPECT_TRUE(first->IsA<QAIActionNode>());
}

TEST_F(QAIBehaviorComponentTest, NodesBuiltOneOnTheOtherLinkAsTheirAnchorsDecide)
{
    QAIBehaviorNode* root = BuildRoot();
    // three leaves, each built on the one before, under a sequence: its children in build order
    QAICompositeNode* sequence = QAIBuildComposite(root, QAICT_Sequence, "");
    // The sequence is still open, so A becomes its child. B is built on A, which takes no children
    // here, and so becomes A's sibling under the same parent.
    QAITestActionNode* a = Leaf(sequence, "A");
    QAITestActionNode* b = Leaf(a, "B");
    QAITestActionNode* c = Leaf(b, "C");
    EXPECT_EQ(sequence->GetFirstChild(), a);
    EXPECT_EQ(a->m_sibling, b);
    EXPECT_EQ(b->m_sibling, c);
    EXPECT_EQ(c->m_parent, sequence);
    EXPECT_EQ(sequence->GetChildCount(), 3);
    // on the closed sequence: its next sibling
    sequence->m_isClosed = true;
    QAIDecoratorNode* outer = QAIBuildNode<QAITestDecoratorNode>(sequence, "D", &m_log);
    EXPECT_EQ(sequence->m_sibling, outer);
    // Becoming the closed sequence's sibling also means sharing its parent, so the decorator hangs
    // under the root and not under the sequence.
    EXPECT_EQ(outer->m_parent, root);
    // through two nested decorators a leaf built on the innermost child climbs two levels
    QAIDecoratorNode* inner = QAIBuildNode<QAITestDecoratorNode>(outer, "E", &m_log);
    QAITestActionNode* x = Leaf(inner, "X");
    EXPECT_EQ(outer->GetFirstChild(), inner);
    EXPECT_EQ(inner->GetFirstChild(), x);
    // X's parent E already has its one child, and so has D above it. The climb therefore passes
    // both and stops below the root, where Y becomes the sibling of D.
    QAITestActionNode* y = Leaf(x, "Y");
    EXPECT_EQ(y->m_parent, root);
    EXPECT_EQ(outer->m_sibling, y);
    // The two levels passed on the way up must not keep a link to Y, or a walk would reach it a
    // second time inside the decorators.
    EXPECT_EQ(x->m_sibling, nullptr);
    EXPECT_EQ(inner->m_sibling, nullptr);
}

TEST_F(QAIBehaviorComponentTest, AnInteractionBehaviourTakesEveryNodeFromTheInteractionBuffer)
{
    Run("seq(A:p)");
    // Both values are read before the interaction starts, because the main tree's memory must stay
    // exactly as it is while the serial moves on by one.
    const int32 mainInUse = m_component->GetMainBufferPosition();
    const int32 serial = m_component->GetBehaviorSerial();
    RunInteraction("seq(X,Y)");
    EXPECT_EQ(m_component->GetMainBufferPosition(), mainInUse);
    EXPECT_EQ(m_component->GetInteractionBufferPosition(),
              UQAIBehaviorComponent::FMainBuffer::RoundUp(int32(sizeof(QAIActiveBehaviorNode))) +
                  2 * UQAIBehaviorComponent::FMainBuffer::RoundUp(int32(sizeof(QAITestActionNode))));
    EXPECT_EQ(m_component->GetBehaviorState(), QAIBS_Interaction);
    EXPECT_EQ(m_component->GetBehaviorSerial(), serial + 1);
}

TEST_F(QAIBehaviorComponentTest, ABehaviourIsBuiltOnlyForAComponentInAWorld)
{
    UQAIBehaviorComponent* loose = NewObject<UQAIBehaviorComponent>();
    EXPECT_EQ(QAIBuildBehavior(loose, nullptr, QAICT_Sequence, "Test", ""), nullptr);
    EXPECT_EQ(QAIBuildBehavior(nullptr, nullptr, QAICT_Sequence, "Test", ""), nullptr);
    // The refusal comes without using up node memory, so a component outside a world still has an
    // empty buffer.
    EXPECT_EQ(loose->GetMainBufferPosition(), 0);
}

// ---- a full buffer ---------------------------------------------------------------------------------

TEST_F(QAIBehaviorComponentTest, ABehaviourThatRunsOutOfNodeMemoryFailsWhenEnteredAndTheWalkGoesOn)
{
    // sel(C/f, [Sub](...as many leaves as fit, and one more)): Sub fails, none of its leaves runs
    QAIBehaviorNode* root = BuildRoot(QAICT_Selector);
    // C's script makes its evaluation fail, which sends the selector on to Sub. It is built on the
    // root, as Sub is below, so the two become the root's children in that order.
    QAIBuildNode<QAITestActionNode>(root, "C", &m_log, "f", "");
    QAIBehaviorNode* sub = QAIBuildBehavior(m_component, root, QAICT_Sequence, "Sub", "");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->m_parent, root);
    // Each leaf that fits becomes the anchor of the next one. The loop stops at the first null,
    // which leaves this pointer on the last leaf that was really built.
    QAINode* last = sub;
    int32 built = 0;
    while (QAINode* leaf = Leaf(last, "L")) last = leaf, ++built;
    EXPECT_GT(built, 10);
    EXPECT_LE(m_component->GetMainBufferPosition(), UQAIBehaviorComponent::MainBufferCapacity);
    EXPECT_EQ(m_logs.Count("no node memory left for QAITestActionNode", "LogQAI", ELogVerbosity::Error), 1);
    // The mark goes to the behaviour that was being filled, not to the root above it, so the
    // failure stays inside Sub and the selector can still treat it as one failed child.
    EXPECT_TRUE(sub->m_isIncomplete);
    EXPECT_FALSE(root->m_isIncomplete);
    // a factory that goes on building after the failure gets nothing and breaks nothing
    EXPECT_EQ(Leaf(nullptr, "M"), nullptr);
    EXPECT_EQ(QAIFinishBehavior(nullptr), nullptr);
    // Finishing accepts a node from inside the behaviour and answers with the behaviour it belongs
    // to. The root is finished after Sub, from the inside out.
    EXPECT_EQ(QAIFinishBehavior(last), sub);
    QAIFinishBehavior(root);

    // C's evaluation is the sole entry. No leaf of Sub shows up, because an incomplete behaviour
    // fails before its children are looked at.
    EXPECT_EQ(Update(), FString("C? |"));
    EXPECT_EQ(Root(), root) << "not scripted: the tree stays and walks again";
}

TEST_F(QAIBehaviorComponentTest, AnInteractionTooLargeForItsBufferFailsAndTheMainBehaviourTakesOver)
{
    Run("seq(A:p)");
    Update();
    // Ten leaves are more than the interaction buffer holds. The partly built tree is still
    // installed and marked incomplete, so the next update has something to fail and end.
    RunInteraction("seq(X,Y,Z,U,V,W,Q,R,S,T)");
    EXPECT_GE(m_logs.Count("no node memory left", "LogQAI", ELogVerbosity::Error), 1);
    EXPECT_LE(m_component->GetInteractionBufferPosition(), UQAIBehaviorComponent::InteractionBufferCapacity);
    ASSERT_NE(m_component->GetInteractionBehavior(), nullptr);
    EXPECT_TRUE(m_component->GetInteractionBehavior()->m_isIncomplete);
    EXPECT_EQ(Update(), FString("|")) << "the interaction's walk fails at once and ends it";
    EXPECT_EQ(m_component->GetBehaviorState(), QAIBS_None);
    EXPECT_EQ(m_component->GetInteractionBehavior(), nullptr);
    // A executes without a new evaluation or start: the failed interaction took an update but did
    // not disturb the main tree's running action.
    EXPECT_EQ(Update(), FString("A. |"));
}

// ---- running behaviours ---------------------------------------------------------------------------

TEST_F(QAIBehaviorComponentTest, AScriptedBehaviourThatEndsLeavesBothBuffersEmptyInTheScriptedState)
{
    RunScripted("seq(A)");
    EXPECT_EQ(m_component->GetBehaviorState(), QAIBS_Scripted);
    EXPECT_EQ(m_controller->GetLODLevel(), QAILOD_Active);
    Update(2);
    // Ending the tree does not end the scripted state, in contrast to an interaction, whose end
    // puts the state back to none.
    EXPECT_EQ(m_component->GetBehaviorState(), QAIBS_Scripted);
    EXPECT_EQ(m_component->GetMainBufferPosition(), 0);
    EXPECT_EQ(m_component->GetInteractionBufferPosition(), 0);
    EXPECT_EQ(Update(), FString("|")) << "nothing runs until another behaviour is run";
}

TEST_F(QAIBehaviorComponentTest, ABehaviourWithoutFactoryRunsNothing)
{
    Run("seq(A:p)");
    // One index lies below the valid range and one beyond the factories there are. Both must give
    // null instead of reading outside the table.
    for (const int32 index : {-1, 5000})
    {
        FQS_AIKismetBehavior behavior;
        behavior.m_index = index;
        EXPECT_EQ(UQAIBehaviorComponent::GetBehaviorFactory(behavior), nullptr);
        m_component->RunScriptedBehavior(behavior);
        EXPECT_EQ(m_component->GetBehaviorState(), QAIBS_None);
        EXPECT_NE(Root(), nullptr) << "the running tree stays";
    }
    // an interaction without factory only changes the state; the update then ends it
    FQS_AIKismetBehavior none;
    m_component->RunInteractionBehavior(none);
    EXPECT_EQ(m_component->GetBehaviorState(), QAIBS_Interaction);
    Update();
    EXPECT_TRUE(m_logs.Contains("tried updating the interaction behavior however it was null", "LogQAI", ELogVerbosity::Error));
    EXPECT_EQ(m_component->GetBehaviorState(), QAIBS_None);
}

TEST_F(QAIBehaviorComponentTest, ASecondInteractionBehaviourIsRefusedAndChangesNothing)
{
    RunInteraction("seq(X:p)");
    Update();
    // Serial, tree pointer and buffer position are noted together: a refusal that came after the
    // buffer was reset would already have destroyed the running interaction.
    const int32 serial = m_component->GetBehaviorSerial();
    QAIActiveBehaviorNode* interaction = m_component->GetInteractionBehavior();
    const int32 inUse = m_component->GetInteractionBufferPosition();
    RunInteraction("seq(Y)");
    EXPECT_TRUE(m_logs.Contains("Tried to run a interaction behavior when a interaction behavior is already running", "LogQAI",
                                ELogVerbosity::Warning));
    EXPECT_EQ(m_component->GetBehaviorSerial(), serial);
    EXPECT_EQ(m_component->GetInteractionBehavior(), interaction);
    EXPECT_EQ(m_component->GetInteractionBufferPosition(), inUse);
    EXPECT_EQ(interaction->m_activeAction, InteractionAction("X"));
}

TEST_F(QAIBehaviorComponentTest, AnInteractionEndsWithItsLastActionAndTheMainTreeGoesOnWhereItWas)
{
    Run("seq(A:p)");
    EXPECT_EQ(Update(), FString("A? A~e A> A. |"));
    RunInteraction("seq(X:ps)");
    // The script gives pending and then success, so X executes once in each of the two updates.
    // The state is still the interaction's after the success, and the walk of the next update
    // finds nothing left and ends it.
    EXPECT_EQ(Update(2), FString("X? X~e X> X. | X. |")) << "the main tree waits meanwhile";
    EXPECT_EQ(m_component->GetBehaviorState(), QAIBS_Interaction);
    const int32 serial = m_component->GetBehaviorSerial();
    EXPECT_EQ(Update(), FString("|")) << "the finished interaction ends";
    EXPECT_EQ(m_component->GetBehaviorState(), QAIBS_None);
    EXPECT_EQ(m_component->GetInteractionBufferPosition(), 0);
    // The end of an interaction counts as a change of tree, so the serial rises here just as it
    // does when a behaviour is run.
    EXPECT_EQ(m_component->GetBehaviorSerial(), serial + 1);
    EXPECT_EQ(Update(), FString("A. |")) << "A was never restarted";
    EXPECT_EQ(Action("A")->m_starts, 1);
}

TEST_F(QAIBehaviorComponentTest, ClearingAbortsBothTreesAsAClearingAndKeepsTheState)
{
    RunScripted("seq(@D(A:p))");
    Update();
    RunInteraction("seq(@E(X:p))");
    Update();
    const int32 serial = m_component->GetBehaviorSerial();
    m_component->ClearBehaviors();
    // The log was emptied by the updates before, so these entries come from the clearing alone.
    // Within a tree the action is aborted before the decorator around it is left.
    EXPECT_EQ(m_log.Take(), FString("X~x E-x A~x D-x")) << "the interaction first";
    EXPECT_FALSE(m_component->HasBehaviors());
    EXPECT_EQ(m_component->GetBehaviorSerial(), serial + 1);
    EXPECT_EQ(m_component->GetBehaviorState(), QAIBS_Interaction);
}

// ---- switched off -------------------------------------------------------------------------------------

TEST_F(QAIBehaviorComponentTest, WhileATraitHoldsThePawnTheTreeIsEvaluatedButNothingExecutes)
{
    AQPawnAI* pawn = Cast<AQPawnAI>(m_controller->GetPawn());
    UQTrait* holding = NewObject<UQTrait>(pawn);
    // The flag alone does nothing. The pawn is held once this trait becomes its foreground trait,
    // which happens after A is already running.
    holding->m_disableAI = true;
    Run("seq(A:p)");
    EXPECT_EQ(Update(), FString("A? A~e A> A. |"));
    pawn->m_foregroundTrait = holding;
    EXPECT_EQ(Update(), FString("A~x A? A~e A> |")) << "turned off: aborted, chosen again, not executed";
    EXPECT_TRUE(m_component->IsSwitchedOff());
    EXPECT_EQ(Update(2), FString("| |"));
    pawn->m_foregroundTrait = nullptr;
    // A was chosen and started in the update that switched behaviour off, so it now simply
    // executes, with no second evaluation or start.
    EXPECT_EQ(Update(), FString("A. |"));
    EXPECT_FALSE(m_component->IsSwitchedOff());
}

TEST_F(QAIBehaviorComponentTest, TurningBehaviourOffAbortsTheRunningActionUntilTheNextUpdate)
{
    m_controller->SetFocus(m_controller->GetPawn(), EAIFocusPriority::Move);
    Run("seq(@D(A:p))");
    Update();
    m_component->TurnOffBehavior();
    // The abort happens inside the call and does not wait for an update. The action goes first and
    // then its decorator, as in a clearing.
    EXPECT_EQ(m_log.Take(), FString("A~x D-x"));
    EXPECT_TRUE(m_component->IsSwitchedOff());
    EXPECT_EQ(m_controller->GetFocusActor(), nullptr) << "every focus priority is cleared";
    EXPECT_EQ(Update(), FString("D+e A? D+x A~e D-e A> A. |")) << "free of traits, the update switches it on again";
    EXPECT_FALSE(m_component->IsSwitchedOff());
}

// ---- in a server world ----------------------------------------------------------------------------------

TEST_F(QAIBehaviorComponentTest, TheComponentTicksItsTreeOnAnAIPawnInAServerWorld)
{
    ASSERT_EQ(m_world.m_world->GetNetMode(), NM_DedicatedServer);
    EXPECT_TRUE(m_component->IsActive());
    EXPECT_EQ(m_component->m_controller, m_controller);
    Run("seq(A:ppps,B:p)");
    // A returns pending in frames one to three and success in frame four, which makes four
    // executions. B is reached by the walk of frame five and stays the active action.
    for (int32 frame = 0; frame < 5; ++frame) m_world.m_world->Tick(LEVELTICK_All, 1.0f / 30.0f);
    EXPECT_EQ(Action("A")->m_executions, 4);
    EXPECT_EQ(Action("B")->m_executions, 1);
    EXPECT_EQ(Root()->m_activeAction, Action("B"));
    // deactivated, it clears its trees and lets the controller go
    m_component->Deactivate();
    EXPECT_FALSE(m_component->HasBehaviors());
    EXPECT_EQ(m_component->m_controller, nullptr);
    // A world tick between the two calls must pass without trouble while the component has neither
    // a tree nor a controller. Activating it again finds the same controller.
    m_world.m_world->Tick(LEVELTICK_All, 1.0f / 30.0f);
    m_component->Activate();
    EXPECT_EQ(m_component->m_controller, m_controller);
}
