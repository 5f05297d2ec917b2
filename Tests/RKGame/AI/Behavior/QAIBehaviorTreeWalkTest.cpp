// The walk of behaviour trees built from plain nodes: composites in order, result modifiers,
// decorators, waiting nodes, aborts and the animation priority, as the recording nodes see them.
#include "RKGame/AI/Behavior/QAIBehaviorTestFixture.h"

#include <gtest/gtest.h>

class QAIBehaviorTreeWalkTest : public FQAIBehaviorTest
{
};

// ---- tables of small trees ----------------------------------------------------------------------

struct FQAIWalkCase
{
    const char* m_tree;
    int32 m_updates;
    const char* m_calls;  // the log of those updates
    bool m_finished;      // the scripted tree has ended (both buffers cleared)
};

TEST_F(QAIBehaviorTreeWalkTest, SmallTreesWalkInTheOrderTheirCompositesAndModifiersGive)
{
    const FQAIWalkCase cases[] = {
        // sequences: each child after the one before, in the same update as the walk resumes
        {"seq(A,B)", 3, "A? A~e A> A. | B? B~e B> B. | |", true},
        {"seq(A/f,B)", 1, "A? |", true},
        {"seq()", 1, "|", true},
        {"sel()", 1, "|", true},
        // selectors: the first success ends them; the rest is never entered
        {"sel(A/f,B,C)", 2, "A? B? B~e B> B. | |", true},
        {"sel(A/f,B/f)", 1, "A? B? |", true},
        // a failed execution is a failed child
        {"seq(A:f,B)", 2, "A? A~e A> A. | |", true},
        {"sel(A:f,B)", 2, "A? A~e A> A. | B? B~e B> B. |", false},
        // result modifiers of an inner composite
        {"seq(seq(A/f),B)", 1, "A? |", true},
        {"seq(seq!(A/f),B)", 1, "A? B? B~e B> B. |", false},
        {"seq(seq+(A/f),B)", 1, "A? B? B~e B> B. |", false},
        {"seq(seq-(A),B)", 2, "A? A~e A> A. | |", true},
        {"sel(seq!(A),B)", 2, "A? A~e A> A. | B? B~e B> B. |", false},
        {"seq(sel!(A/f),B)", 1, "A? B? B~e B> B. |", false},
        // nested composites resume at the inner one
        {"seq(sel(A/f,B),C)", 2, "A? B? B~e B> B. | C? C~e C> C. |", false},
        // a pending evaluation parks the walk on the action; a pending execution keeps it running
        {"seq(A/p,B)", 3, "A? | A? | A? |", false},
        {"seq(A/ps,B)", 2, "A? | A? A~e A> A. |", false},
        {"seq(A:pps)", 4, "A? A~e A> A. | A. | A. | |", true},
        // a decorator on the way to an action: applied for execution, removed for evaluation by the
        // walk's abort; restored for evaluation and removed for execution when the action ends, and
        // removed for evaluation again when the walk passes it with the action's result
        {"seq(@D(A),B)", 2, "D+e A? D+x A~e D-e A> A. D+e D-x | D-e B? B~e B> B. |", false},
        {"seq(@D!(A),B)", 2, "D+e A? D+x A~e D-e A> A. D+e D-x | D-e |", true},
        {"sel(@D-(A),B)", 2, "D+e A? D+x A~e D-e A> A. D+e D-x | D-e B? B~e B> B. |", false},
        {"seq(@D(A/f),B)", 1, "D+e A? D-e |", true},
        {"seq(@D(@E(A)))", 2, "D+e E+e A? E+x D+x A~e E-e D-e A> A. E+e D+e E-x D-x | E-e D-e |", true},
    };
    for (const FQAIWalkCase& row : cases)
    {
        SCOPED_TRACE(row.m_tree);
        RunScripted(row.m_tree);
        ASSERT_NE(Root(), nullptr);
        EXPECT_EQ(Update(row.m_updates), FString(row.m_calls));
        EXPECT_EQ(m_component->HasBehaviors(), !row.m_finished);
    }
}

TEST_F(QAIBehaviorTreeWalkTest, ResultModifiersReportSuccessAndFailureAsTheyAreSetAndLeaveTheRestAlone)
{
    struct FCase
    {
        int32 m_modifier;
        QAINodeResultStatus m_result;
        QAINodeResultStatus m_reported;
    };
    const FCase cases[] = {
        {QAIRM_Unchanged, QAINRS_Succeeded, QAINRS_Succeeded}, {QAIRM_Unchanged, QAINRS_Failed, QAINRS_Failed},
        {QAIRM_AlwaysSucceeded, QAINRS_Failed, QAINRS_Succeeded}, {QAIRM_AlwaysFailed, QAINRS_Succeeded, QAINRS_Failed},
        {QAIRM_Inverted, QAINRS_Failed, QAINRS_Succeeded}, {QAIRM_Inverted, QAINRS_Succeeded, QAINRS_Failed},
        {7, QAINRS_Failed, QAINRS_Succeeded},  // every value above "always failed" inverts
        {QAIRM_Inverted, QAINRS_Pending, QAINRS_Pending}, {QAIRM_AlwaysFailed, QAINRS_Pending, QAINRS_Pending},
        {QAIRM_AlwaysSucceeded, QAINRS_Skip, QAINRS_Skip},
    };
    QAICompositeNode node(QAICT_Sequence);
    for (const FCase& row : cases)
    {
        node.m_resultModifier = row.m_modifier;
        EXPECT_EQ(node.ApplyResultModifier(row.m_result), row.m_reported) << row.m_modifier << " " << int(row.m_result);
    }
}

TEST_F(QAIBehaviorTreeWalkTest, ARandomCompositeEntersExactlyOneChildPerWalkAndEachInTime)
{
    FMath::SRandInit(7);
    Run("rnd(A,B,C)");
    int32 entered[3] = {};
    for (int32 walk = 0; walk < 60; ++walk)
    {
        const FString calls = Update(2);  // the walk with its action, then the walk's end
        int32 enteredThisWalk = 0;
        const char* names[] = {"A", "B", "C"};
        for (int32 i = 0; i < 3; ++i)
        {
            if (calls.Contains(FString(names[i]) + "?"))
            {
                ++entered[i];
                ++enteredThisWalk;
            }
        }
        EXPECT_EQ(enteredThisWalk, 1) << *calls;
    }
    for (const int32 count : entered) EXPECT_GT(count, 5);
}

// ---- the running action ---------------------------------------------------------------------------

TEST_F(QAIBehaviorTreeWalkTest, AnActionAnsweringItsAbortWithPendingAbortHoldsEveryOtherActionBackUntilItHasAborted)
{
    // B can run from the second walk on; the event wakes the tree while A runs
    Run("sel(B/fs,@R[7](A:p~1))");
    EXPECT_EQ(Update(), FString("B? R+e A? R+x A~e R-e A> A. |"));
    m_component->TriggerBehaviorEvent(QAIBHE_Reset);
    // the walk chooses B: A is told to abort, needs one more update, and nothing executes meanwhile
    EXPECT_EQ(Update(), FString("B? A~x A~x R-x |"));
    EXPECT_TRUE(Action("B")->m_starts == 0);
    EXPECT_EQ(Root()->m_activeAction, nullptr) << "the abort completed in the execution part";
    // a later walk starts B
    EXPECT_EQ(Update(), FString("B? B~e B> B. |"));
    EXPECT_EQ(Action("A")->m_executions, 1);
}

TEST_F(QAIBehaviorTreeWalkTest, AnActionThatKeepsPendingItsAbortKeepsTheRootAbortingEveryUpdate)
{
    Run("sel(B/fs,@R[7](A:p~5))");
    Update();
    m_component->TriggerBehaviorEvent(QAIBHE_Reset);
    EXPECT_EQ(Update(), FString("B? A~x A~x |"));
    EXPECT_TRUE(Root()->IsPendingAbort());
    EXPECT_EQ(Update(), FString("B? A~x A~x |")) << "the walk still chooses B; A still winds down";
    EXPECT_EQ(Action("B")->m_starts, 0);
    EXPECT_EQ(Root()->m_activeAction, Action("A"));
}

TEST_F(QAIBehaviorTreeWalkTest, TheSameActionChosenAgainByAnEventWokenWalkGoesOnUndisturbed)
{
    Run("seq(@R[7](A:p=))");
    Update();
    m_component->TriggerBehaviorEvent(QAIBHE_Reset);
    EXPECT_TRUE(Root()->HasPendingEvent());
    EXPECT_EQ(Update(), FString("R+e A? A~e R-e A. |")) << "no abort, no restart";
    EXPECT_EQ(Action("A")->m_starts, 1);
    EXPECT_FALSE(Root()->HasPendingEvent());
    EXPECT_EQ(Root()->m_activeActionResult, QAINRS_Pending);
}

TEST_F(QAIBehaviorTreeWalkTest, AnotherActionChosenByAnEventWokenWalkReplacesTheRunningOne)
{
    Run("sel(B/fs,@R[7](A:p))");
    Update();
    m_component->TriggerBehaviorEvent(QAIBHE_Reset);
    EXPECT_EQ(Update(), FString("B? A~x R-x B~e B> B. |"));
    EXPECT_EQ(Root()->GetEventCounter(QAIBHE_Reset, true), 0) << "the decorator above A was removed";
}

TEST_F(QAIBehaviorTreeWalkTest, UnderAHigherAnimationPriorityTheActionIsSuspendedAndThenRunsAsAContinuingUpdate)
{
    UQAnimGraphInstance* anim = Cast<UQAnimGraphInstance>(Cast<AQPawnAI>(m_controller->GetPawn())->GetMesh()->GetAnimInstance());
    ASSERT_NE(anim, nullptr);
    anim->m_priorityCurveValue = 2.0f;
    Run("seq(A:pps)");
    EXPECT_EQ(Update(2), FString("A? A~e A> A_ | A_ |"));
    Action("A")->m_animationPriority = 2.0f;  // now at least the pawn's
    EXPECT_EQ(Update(), FString("A. |"));
    EXPECT_EQ(Action("A")->m_lastExecutionPhase, QAIUT_ContinuousUpdate) << "a suspended first update still counts";
}

TEST_F(QAIBehaviorTreeWalkTest, WithoutAPawnTheActionIsSuspended)
{
    Run("seq(A)");
    m_controller->UnPossess();
    EXPECT_EQ(Update(), FString("A? A~e A> A_ |"));
}

TEST_F(QAIBehaviorTreeWalkTest, AnAbortMarkAfterAStumbleReachesTheRunningActionOnceAsAContinuingUpdate)
{
    Run("seq(A:p)");
    Update(2);
    m_component->PendAbortOfRunningNode();
    Update();
    EXPECT_EQ(int32(Action("A")->m_lastExecutionPhase), 3);
    Update();
    EXPECT_EQ(Action("A")->m_lastExecutionPhase, QAIUT_ContinuousUpdate);
}

TEST_F(QAIBehaviorTreeWalkTest, ATreeWhoseSelectorFailsEverywhereEndsAfterOneWalkAndAGenericTreeStartsAgain)
{
    Run("sel(A/f,B/f)");
    EXPECT_EQ(Update(2), FString("A? B? | A? B? |")) << "a tree without a scripted state stays and walks again";
    RunScripted("sel(A/f,B/f)");
    EXPECT_EQ(Update(), FString("A? B? |"));
    EXPECT_FALSE(m_component->HasBehaviors());
}

TEST_F(QAIBehaviorTreeWalkTest, ADecoratorWithoutChildParksTheWalkForGood)
{
    Run("seq(@D())");  // a node built on it would become its child
    EXPECT_EQ(Update(3), FString("D+e | | |"));
    EXPECT_TRUE(m_builder.Decorator("D")->IsAppliedForEvaluation());
    m_component->ClearBehaviors();
    EXPECT_EQ(m_log.Take(), FString("D-e")) << "clearing aborts the walk";
}

TEST_F(QAIBehaviorTreeWalkTest, AnAncestorWithAnExecutionConditionIsAskedEachUpdateAndFinishesTheActionAsASuccess)
{
    struct FCase
    {
        const char* m_why;
        const char* m_conditional;  // the decorator given the condition, or null
        const char* m_calls;
    };
    const FCase cases[] = {
        {"no condition: nothing is asked and the action runs on", nullptr, "A. | A. | A. |"},
        {"the action's own decorator", "R", "R?c A. | R?c R+e D+e R-x D-x | R-e D-e |"},
        {"a decorator two levels up, above a plain one", "D", "D?c A. | D?c R+e D+e R-x D-x | R-e D-e |"},
    };
    for (const FCase& row : cases)
    {
        SCOPED_TRACE(row.m_why);
        Run("seq(@D(seq(@R(A:p))))");
        if (row.m_conditional)
        {
            QAITestDecoratorNode* conditional = m_builder.Decorator(row.m_conditional);
            ASSERT_NE(conditional, nullptr);
            conditional->m_hasExecutionCondition = true;
            conditional->m_finishAtAsk = 2;
        }
        Update();  // the walk starts A, which runs once: the first ask
        EXPECT_EQ(Update(3), FString(row.m_calls));
    }
}
