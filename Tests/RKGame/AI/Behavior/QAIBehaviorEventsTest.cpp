// Behaviour events and the blackboard: which decorators make an event wake the tree, events that are
// dropped, event gates, the interaction's events and the blackboard's slots.
#include "AI/Behavior/Nodes/QAIEventGateNode.h"
#include "RKGame/AI/Behavior/QAIBehaviorTestFixture.h"

// Adds nothing to the base fixture and just gives the suite its name. In the trees below, the
// event numbers in square brackets are the enumeration's values: 2 is QAIBHE_Stuck, 6 is
// QAIBHE_WasAttacked and 7 is QAIBHE_Reset. Letters after a slash are evaluation results, letters
// after a colon execution results.
class QAIBehaviorEventsTest : public FQAIBehaviorTest
{
};

TEST_F(QAIBehaviorEventsTest, AnEventRegisteredForExecutionWakesTheSleepingTreeWhichRunsTheBranchItsGateOpens)
{
    // sel(seq(gate on reset, B), react to reset(A)): the gate's branch runs only in the walk a reset
    // started; otherwise A waits under the decorator
    QAIBehaviorNode* root = QAIBuildBehavior(m_component, nullptr, QAICT_Selector, "Test", "");
    // The tree is built by hand rather than from the notation, because the gate and the closed
    // branch are what the test is about. Each builder call is handed the node built before it, and
    // the parents checked below show where the new node ended up.
    QAICompositeNode* branch = QAIBuildComposite(root, QAICT_Sequence, "");
    QAIEventGateNode* gate = QAIBuildEventGate(branch, "");
    ASSERT_NE(gate, nullptr);
    gate->m_event = QAIBHE_Reset;
    QAITestActionNode* b = QAIBuildNode<QAITestActionNode>(gate, "B", &m_log, "", "p");
    // Closing the branch sends the next node to the level above. The decorator is built with
    // branch as its argument, yet its parent is root. B, built on the gate while the branch was
    // still open, became the branch's child.
    branch->m_isClosed = true;
    QAITestDecoratorNode* react = QAIBuildNode<QAITestDecoratorNode>(branch, "R", &m_log);
    react->AddEvent(QAIBHE_Reset);
    QAITestActionNode* a = QAIBuildNode<QAITestActionNode>(react, "A", &m_log, "", "p");
    QAIFinishBehavior(a);
    ASSERT_EQ(b->m_parent, branch);
    ASSERT_EQ(react->m_parent, root);

    // Read the log as one group per update, each ended by a bar. In the first, R joins the
    // evaluation, A is evaluated, R joins the execution, A and R leave the evaluation, and A
    // starts and runs. In the second, A just runs on. B is missing, since its gate did not open.
    EXPECT_EQ(Update(2), FString("R+e A? R+x A~e R-e A> A. | A. |")) << "the gate failed; the tree sleeps";
    EXPECT_TRUE(m_component->IsReactingToEvent(QAIBHE_Reset));
    m_component->TriggerBehaviorEvent(QAIBHE_Reset);
    EXPECT_EQ(Root()->GetPendingEvent(), QAIBHE_Reset);
    // the woken walk passes the gate: A is aborted, the gate runs, then B
    EXPECT_EQ(Update(), FString("A~x R-x |"));
    EXPECT_FALSE(Root()->HasPendingEvent()) << "consumed by the walk";
    EXPECT_EQ(Update(), FString("B? B~e B> B. |"));
    // R left execution together with A, and its registration for the event went with it.
    EXPECT_FALSE(m_component->IsReactingToEvent(QAIBHE_Reset));
}

TEST_F(QAIBehaviorEventsTest, AnEventRegisteredForEvaluationRestartsAWalkThatIsWaitingBelowTheDecorator)
{
    // A's evaluation stays pending, so the walk waits below R and no action runs. R is then
    // registered for evaluation and not for execution, which the second argument of
    // IsEventRegistered tells apart (true for execution).
    Run("sel(@R[2](A/p),B)");
    EXPECT_EQ(Update(2), FString("R+e A? | A? |"));
    EXPECT_TRUE(Root()->IsEventRegistered(QAIBHE_Stuck, false));
    EXPECT_FALSE(Root()->IsEventRegistered(QAIBHE_Stuck, true));
    m_component->TriggerBehaviorEvent(QAIBHE_Stuck);
    EXPECT_EQ(Update(), FString("A~e R-e R+e A? |")) << "the walk is aborted and starts again at the root";
}

TEST_F(QAIBehaviorEventsTest, EventsTheRunningTreeCannotTakeAreDropped)
{
    struct FCase
    {
        const char* m_why;
        const char* m_tree;
        QAIBehaviorEvent m_event;
    };
    // Each row blocks the event in a different way. In the second, A's evaluation fails, so the
    // walk leaves R before B starts and the registration for event 2 is gone. In the third, the
    // caret marks A as not interruptible, although R is registered for event 7.
    const FCase cases[] = {
        {"no decorator registered it", "seq(@R[7](A:p))", QAIBHE_Stumble},
        {"registered only while the walk was below it, not while the action runs", "sel(@R[2](A/f),B:p)", QAIBHE_Stuck},
        {"the running action cannot be interrupted", "seq(@R[7](A:p^))", QAIBHE_Reset},
        {"values that nothing raises wake nothing when not registered", "seq(@R[9](A:p))", QAIBHE_Reserved13},
    };
    for (const FCase& row : cases)
    {
        SCOPED_TRACE(row.m_why);
        Run(row.m_tree);
        Update();
        // The running action is remembered before the event, so that the check after the next
        // update can tell an undisturbed run from a new one.
        QAIActionNode* running = Root()->m_activeAction;
        ASSERT_NE(running, nullptr);
        m_component->TriggerBehaviorEvent(row.m_event);
        EXPECT_FALSE(Root()->HasPendingEvent());
        Update();
        EXPECT_EQ(Root()->m_activeAction, running) << "the action runs on";
        EXPECT_FALSE(Root()->IsEvaluating()) << "the evaluation sleeps";
    }
}

TEST_F(QAIBehaviorEventsTest, ASecondEventWhilstOneIsPendingIsDropped)
{
    // The decorator reacts to both events, so the second one cannot be refused for lack of a
    // registration. It is refused because the pending slot is taken, and the first event is kept.
    Run("seq(@R[7,6](A:p))");
    Update();
    m_component->TriggerBehaviorEvent(QAIBHE_WasAttacked);
    m_component->TriggerBehaviorEvent(QAIBHE_Reset);
    EXPECT_EQ(Root()->GetPendingEvent(), QAIBHE_WasAttacked);
}

TEST_F(QAIBehaviorEventsTest, NestedDecoratorsWithTheSameEventCountItTwiceUntilBothAreRemoved)
{
    // A is pending once and then succeeds, which takes the counters through all their phases.
    // Registrations are counted per event and separately for execution (true) and evaluation
    // (false), so leaving one of two nested decorators cannot switch the event off for the other.
    Run("seq(@D[7](@E[7](A:ps)))");
    Update();
    EXPECT_EQ(Root()->GetEventCounter(QAIBHE_Reset, true), 2);
    EXPECT_EQ(Root()->GetEventCounter(QAIBHE_Reset, false), 0);
    Update();  // A succeeds: both are removed for execution and restored for evaluation
    EXPECT_EQ(Root()->GetEventCounter(QAIBHE_Reset, true), 0);
    EXPECT_EQ(Root()->GetEventCounter(QAIBHE_Reset, false), 2);
    Update();  // the walk leaves both
    EXPECT_EQ(Root()->GetEventCounter(QAIBHE_Reset, false), 0);
}

TEST_F(QAIBehaviorEventsTest, AReactToEventDecoratorKeepsItsFirstEightEvents)
{
    Run("seq(@R(A:p))");
    QAITestDecoratorNode* react = m_builder.Decorator("R");
    // The events 1 to 9 are offered for eight slots. Slot 0 gets 1 and slot 7 gets 8, while the
    // ninth call leaves the slots as they are. This happens before the first update, so the
    // decorator enters the walk with its events already in place.
    for (int32 event = 0; event < 9; ++event) react->AddEvent(static_cast<QAIBehaviorEvent>(event + 1));
    for (int32 slot = 0; slot < QAIReactToEventNode::MaxEvents; ++slot) EXPECT_EQ(int32(react->GetEvent(slot)), slot + 1);
    Update();
    EXPECT_TRUE(m_component->IsReactingToEvent(static_cast<QAIBehaviorEvent>(8)));
    EXPECT_FALSE(m_component->IsReactingToEvent(static_cast<QAIBehaviorEvent>(9)));
}

TEST_F(QAIBehaviorEventsTest, AnEventOfAnyValueOutsideTheEnumerationIsRefusedWithoutEffect)
{
    Run("seq(@R[7](A:p))");
    Update();
    // QAIBHE_COUNT is the first value past the enumeration and 200 lies well beyond it. Both the
    // trigger and the query have to check the range before they use the value.
    m_component->TriggerBehaviorEvent(QAIBHE_COUNT);
    m_component->TriggerBehaviorEvent(static_cast<QAIBehaviorEvent>(200));
    EXPECT_FALSE(Root()->HasPendingEvent());
    EXPECT_FALSE(m_component->IsReactingToEvent(QAIBHE_COUNT));
}

TEST_F(QAIBehaviorEventsTest, TheMainTreeAnswersWhetherItReactsWhileAnInteractionRunsAndGetsTheEventsTheInteractionLeavesPending)
{
    Run("seq(@R[7](A:p))");
    Update();
    RunInteraction("seq(@S[6](X:p))");
    Update();
    // The query goes to the main tree even though an interaction runs: it reacts to event 7, while
    // event 6, which the interaction's S is registered for, gives false.
    EXPECT_TRUE(m_component->IsReactingToEvent(QAIBHE_Reset)) << "asked of the main tree";
    EXPECT_FALSE(m_component->IsReactingToEvent(QAIBHE_WasAttacked));
    // the interaction takes the event; the next update ends it and hands the event to the main tree
    m_component->TriggerBehaviorEvent(QAIBHE_WasAttacked);
    EXPECT_EQ(m_component->GetInteractionBehavior()->GetPendingEvent(), QAIBHE_WasAttacked);
    // The main tree would react to this event, but it is not offered there while the interaction
    // runs. The interaction already has one pending, so the event is lost.
    m_component->TriggerBehaviorEvent(QAIBHE_Reset);
    EXPECT_FALSE(Root()->HasPendingEvent()) << "an interaction runs: the event is offered to it";
    m_log.Take();
    Update();
    // The pending event ends the interaction in the next update, which also releases its tree, so
    // GetInteractionBehavior gives null from then on.
    EXPECT_EQ(m_component->GetBehaviorState(), QAIBS_None);
    EXPECT_EQ(m_component->GetInteractionBehavior(), nullptr);
    EXPECT_FALSE(Root()->HasPendingEvent()) << "the main tree does not react to it";
}

TEST_F(QAIBehaviorEventsTest, AnEventTheInteractionLeavesPendingWakesTheMainTreeWhenItReactsToIt)
{
    // B's evaluation fails the first time and succeeds the second. A therefore runs at first, and
    // a later walk from the root picks B, which makes the wake-up visible.
    Run("sel(B/fs,@R[6](A:p))");
    Update();
    RunInteraction("seq(@S[6](X:p))");
    Update();
    m_component->TriggerBehaviorEvent(QAIBHE_WasAttacked);
    Update();  // the interaction ends and hands the event over
    EXPECT_EQ(Root()->GetPendingEvent(), QAIBHE_WasAttacked);
    m_log.Take();
    // B is evaluated first, and not until it is found to be the new action is A's run aborted and
    // R removed. B starts after that, all within one update, so the old action is never still
    // running when the new one begins.
    EXPECT_EQ(Update(), FString("B? A~x R-x B~e B> B. |"));
}

TEST_F(QAIBehaviorEventsTest, TheBlackboardHoldsTwoTargetsThatOutliveTheTrees)
{
    AActor* target = m_controller->GetPawn();
    // The blackboard belongs to the component and not to a tree, so this reference stays usable
    // while trees are built and cleared below.
    QAIBlackboard& blackboard = m_component->GetBlackboard();
    EXPECT_FALSE(blackboard.GetEntry(QAIBBE_Target).m_actor.IsValid());
    EXPECT_FALSE(blackboard.GetEntry(QAIBBE_SecondaryTarget).m_isNoiseTarget);
    blackboard.GetEntry(QAIBBE_Target).m_actor = target;
    blackboard.GetEntry(QAIBBE_SecondaryTarget).m_isNoiseTarget = true;
    Run("seq(A)");
    m_component->ClearBehaviors();
    // The values were written before the tree was built, so they have survived both the building
    // and the clearing. The two slots do not mix: the secondary one has its noise mark but still
    // no actor.
    EXPECT_EQ(blackboard.GetEntry(QAIBBE_Target).m_actor.Get(), target);
    EXPECT_TRUE(blackboard.GetEntry(QAIBBE_SecondaryTarget).m_isNoiseTarget);
    EXPECT_FALSE(blackboard.GetEntry(QAIBBE_SecondaryTarget).m_actor.IsValid());
}
