// The branching action nodes and the boolean condition nodes, walked for players of a dedicated
// server: switches count per player, a do-once records the player only after its chain, a toggle
// reports the value before it, the logic nodes combine their conditions, and a quests reload or a
// reset node lets the per-player nodes start again. Recording actions on the output pins stand in
// for the graph's next actions; the walk is started by running the node directly.
#include "Core/Logging/LogCapture.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/Nodes/QQuestNodeActionConditionables.h"
#include "QuestSystem/Nodes/QQuestNodeActions.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestStateValues.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"

#include <gtest/gtest.h>

// Notes the pin it hangs on and goes on with "OnFinished".
class UQTestBranchRecorder : public UQQuestNodeAction
{
    DECLARE_CLASS(UQTestBranchRecorder, UQQuestNodeAction)
public:
    using UQQuestNodeAction::UQQuestNodeAction;
    void Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator) override
    {
        // The pin is noted before Super goes on, so the trace lists nodes in the order they are
        // entered, ahead of anything their own chain runs.
        s_trace.Add(m_pin);
        Super::Execute(questOwner, instigator);
    }
    FString m_pin;
    // One list is shared by all recorders, so a trace shows the order across several nodes. It has
    // to be emptied between walks, which Run does.
    static TArray<FString> s_trace;
};
IMPLEMENT_CLASS(UQTestBranchRecorder, "/Script/RKGameTests", CLASS_None)
TArray<FString> UQTestBranchRecorder::s_trace;

// A fixed answer.
class UQTestFixedCondition : public UQQuestNodeActionConditionable
{
    DECLARE_CLASS(UQTestFixedCondition, UQQuestNodeActionConditionable)
public:
    using UQQuestNodeActionConditionable::UQQuestNodeActionConditionable;
    bool Evaluate(AQPlayerController* questOwner, UQQuestNodeItem* instigator) override
    {
        // The count lets a test prove that a condition was never asked, which the combined result
        // alone may not show.
        ++m_asked;
        return m_result;
    }
    bool m_result = false;
    int32 m_asked = 0;
};
IMPLEMENT_CLASS(UQTestFixedCondition, "/Script/RKGameTests", CLASS_None)

namespace QQuestActionBranches
{
// The same helper wires action outputs and condition inputs. For a condition the link runs from
// the node that asks to the node that answers. Links on one pin add up and keep the order in which
// they were made, and the tests below rely on that order.
void Link(UQQuestNode* from, const char* pin, UQQuestNode* to)
{
    FQQuestNodeConnectionsEntry entry;
    entry.PinName = pin;
    entry.TargetPinName = "In";
    entry.Target = to;
    from->Connections.Add(entry);
}

// A recorder named after each pin on the node.
void Record(UQQuestNode* node, std::initializer_list<const char*> pins)
{
    for (const char* pin : pins)
    {
        UQTestBranchRecorder* recorder = NewObject<UQTestBranchRecorder>(node->GetOuter());
        recorder->m_pin = pin;
        // The recorder is added to what already hangs on the pin. Calling Record before Link
        // therefore puts the recorder's note ahead of the linked chain.
        Link(node, pin, recorder);
    }
}

UQTestFixedCondition* Fixed(UObject* outer, bool result)
{
    UQTestFixedCondition* condition = NewObject<UQTestFixedCondition>(outer);
    condition->m_result = result;
    return condition;
}
}  // namespace QQuestActionBranches

namespace QAB = QQuestActionBranches;

class QQuestActionBranchesTest : public FGameFrameworkNetTest
{
protected:
    void SetUp() override
    {
        FGameFrameworkNetTest::SetUp();
        UQTestBranchRecorder::s_trace.Empty();
        StartServer(2);
        // The controllers are fetched only after these frames, once the two players have had time
        // to join.
        TickFrames(3);
        m_a = Cast<AQPlayerController>(ServerControllerOf(0));
        m_b = Cast<AQPlayerController>(ServerControllerOf(1));
        // A failed assertion in SetUp keeps the test body from running, so the tests use both
        // controllers without checking them again.
        ASSERT_TRUE(m_a && m_b);
    }
    // Runs the node n times for the player; the pins it ran, in order.
    TArray<FString> Run(UQQuestNodeAction* node, AQPlayerController* player, int32 times = 1)
    {
        // Only the trace starts afresh. What a node remembers about a player stays from one Run to
        // the next, and many checks below build on the runs before them. The instigator is always
        // null here.
        UQTestBranchRecorder::s_trace.Empty();
        for (int32 i = 0; i < times; ++i) node->Execute(player, nullptr);
        return UQTestBranchRecorder::s_trace;
    }
    UObject* Outer() const { return GetTransientPackage(); }

    AQPlayerController* m_a = nullptr;
    AQPlayerController* m_b = nullptr;
};

TEST_F(QQuestActionBranchesTest, SwitchesCountPerPlayerAndSwitchExRunsOnTheListedExecutions)
{
    const std::initializer_list<const char*> pins = {"OnFirst", "OnSecond", "OnThird", "OnFourth", "OnFivth", "OnSixthOrMore"};
    struct FCase
    {
        const char* what;
        int32 resetAt;
        int32 step;
        int32 times;
        TArray<FString> expected;
    };
    // The count starts at 0 and picks the pin, then grows by the step. With a reset it wraps round
    // and keeps the remainder instead of dropping to zero: step 2 with reset 3 goes 0, 2, 4 which
    // becomes 1, then 3 which becomes 0, so First, Third, Second, First. A reset of 0 means no
    // wrap, and from the sixth run on the last pin is used.
    const FCase cases[] = {
        {"reset at 3", 3, 1, 4, {"OnFirst", "OnSecond", "OnThird", "OnFirst"}},
        {"step 0 never moves", 0, 0, 3, {"OnFirst", "OnFirst", "OnFirst"}},
        {"no reset runs on past five", 0, 1, 7, {"OnFirst", "OnSecond", "OnThird", "OnFourth", "OnFivth", "OnSixthOrMore", "OnSixthOrMore"}},
        {"step 2 with reset 3", 3, 2, 4, {"OnFirst", "OnThird", "OnSecond", "OnFirst"}},
    };
    for (const FCase& c : cases)
    {
        UQQuestNodeActionConditionSwitch* node = NewObject<UQQuestNodeActionConditionSwitch>(Outer());
        node->m_resetAt = c.resetAt;
        node->m_increaseStep = c.step;
        QAB::Record(node, pins);
        EXPECT_EQ(Run(node, m_a, c.times), c.expected) << c.what;
        // By now the first player has moved the same node on several times, so a count shared
        // between players would show here.
        EXPECT_EQ(Run(node, m_b), TArray<FString>({"OnFirst"})) << c.what << ": another player starts at the first";
    }

    UQQuestNodeActionConditionSwitchEx* ex = NewObject<UQQuestNodeActionConditionSwitchEx>(Outer());
    // The listed executions count from 1: of three runs only the second goes to OnExecute.
    ex->m_executeAt = {2};
    QAB::Record(ex, {"OnExecute", "OnIgnored"});
    EXPECT_EQ(Run(ex, m_a, 3), TArray<FString>({"OnIgnored", "OnExecute", "OnIgnored"}));
}

TEST_F(QQuestActionBranchesTest, ADoOnceRecordsThePlayerAfterItsChainSoAChainBackIntoItRunsAgain)
{
    UQQuestNodeActionConditionDoOnce* once = NewObject<UQQuestNodeActionConditionDoOnce>(Outer());
    QAB::Record(once, {"OnExecute", "OnIgnored"});
    // The second run does not fall silent but takes OnIgnored, so a graph can continue from there.
    EXPECT_EQ(Run(once, m_a, 2), TArray<FString>({"OnExecute", "OnIgnored"}));
    EXPECT_EQ(Run(once, m_b), TArray<FString>({"OnExecute"}));

    // the chain leads back through a switch that enters the do-once a second time
    UQQuestNodeActionConditionDoOnce* looping = NewObject<UQQuestNodeActionConditionDoOnce>(Outer());
    UQQuestNodeActionConditionSwitch* back = NewObject<UQQuestNodeActionConditionSwitch>(Outer());
    QAB::Record(looping, {"OnExecute", "OnIgnored"});
    // The walk goes looping, back, looping again, and then back a second time, where the count has
    // moved on to OnSecond. Nothing hangs on that pin, so the walk ends. The switch must count
    // before it runs its output, or the two nodes would call each other without end.
    QAB::Link(looping, "OnExecute", back);
    QAB::Link(back, "OnFirst", looping);
    // If the player were recorded before the chain, the second entry would give OnIgnored.
    EXPECT_EQ(Run(looping, m_a), TArray<FString>({"OnExecute", "OnExecute"})) << "not yet recorded while its chain runs";
    EXPECT_EQ(Run(looping, m_a), TArray<FString>({"OnIgnored"}));

    // a reload of the player's quests and a reset node forget him
    UQQuestStateComponent::OnQuestsReloaded.Broadcast(m_a);
    // Both players were recorded in this node, and the broadcast names only the first one. Running
    // it here records him again.
    EXPECT_EQ(Run(once, m_a), TArray<FString>({"OnExecute"})) << "after a reload";
    EXPECT_EQ(Run(once, m_b), TArray<FString>({"OnIgnored"})) << "the other player is still recorded";
    UQQuestNodeActionConditionSwitch* counter = NewObject<UQQuestNodeActionConditionSwitch>(Outer());
    QAB::Record(counter, {"OnFirst", "OnSecond"});
    // One run moves this player's count on, so without the reset the next run would give OnSecond.
    Run(counter, m_b);
    UQQuestNodeActionReset* reset = NewObject<UQQuestNodeActionReset>(Outer());
    // Both nodes hang on the same pin and both must be reset. They are reset, not executed:
    // running the do-once for this recorded player would have added OnIgnored to the trace.
    QAB::Link(reset, "Node", once);
    QAB::Link(reset, "Node", counter);
    QAB::Record(reset, {"OnFinished"});
    EXPECT_EQ(Run(reset, m_b), TArray<FString>({"OnFinished"}));
    EXPECT_EQ(Run(once, m_b), TArray<FString>({"OnExecute"}));
    EXPECT_EQ(Run(counter, m_b), TArray<FString>({"OnFirst"}));
}

TEST_F(QQuestActionBranchesTest, StatesToggleFromTheirValueBeforeAndTheStateBranchKnowsUnset)
{
    const FName id("lamp_lit");
    // The state is cleared first because the checks below start from a value that was never set.
    FQQuestStateValues::ResetGlobalState(m_a, id, false);
    // The branch, the toggle and the condition share one id and scope, so all three look at the
    // same stored value.
    UQQuestNodeActionConditionState* branch = NewObject<UQQuestNodeActionConditionState>(Outer());
    branch->m_id = id;
    branch->m_scope = QQNACSS_Global;
    QAB::Record(branch, {"OnTrue", "OnFalse", "OnUnset"});
    UQQuestNodeActionStateToggle* toggle = NewObject<UQQuestNodeActionStateToggle>(Outer());
    toggle->m_id = id;
    toggle->m_scope = QQNACSS_Global;
    QAB::Record(toggle, {"OnTrue", "OnFalse", "OnFinished"});
    UQQuestNodeActionConditionableState* holds = NewObject<UQQuestNodeActionConditionableState>(Outer());
    holds->m_id = id;
    holds->m_scope = QQNACSS_Global;

    EXPECT_EQ(Run(branch, m_a), TArray<FString>({"OnUnset"}));
    EXPECT_FALSE(holds->Evaluate(m_a, nullptr)) << "unset is false";
    // The toggle stores the new value, reports the old one on OnTrue or OnFalse, and then goes on
    // with OnFinished. Starting from unset it reports false and stores 1.
    EXPECT_EQ(Run(toggle, m_a), TArray<FString>({"OnFalse", "OnFinished"})) << "unset counts as false";
    uint8 value = 0;
    ASSERT_TRUE(FQQuestStateValues::GetGlobalState(m_a, id, value));
    EXPECT_EQ(value, 1);
    EXPECT_EQ(Run(branch, m_a), TArray<FString>({"OnTrue"}));
    EXPECT_TRUE(holds->Evaluate(m_a, nullptr));
    EXPECT_EQ(Run(toggle, m_a), TArray<FString>({"OnTrue", "OnFinished"}));
    // Toggling twice does not lead back to unset: the state now holds a stored false, which the
    // branch tells apart from a missing one.
    EXPECT_EQ(Run(branch, m_a), TArray<FString>({"OnFalse"}));
    EXPECT_EQ(Run(branch, m_b), TArray<FString>({"OnUnset"})) << "global states are the player's own";

    // a quest-scoped state without a quest to address: unset, and the toggle only goes on
    UQQuestNodeActionStateToggle* nowhere = NewObject<UQQuestNodeActionStateToggle>(Outer());
    nowhere->m_id = id;
    nowhere->m_questId = FName("QI_NoSuchQuest");
    QAB::Record(nowhere, {"OnTrue", "OnFalse", "OnFinished"});
    // There is no value to report, so neither OnTrue nor OnFalse runs, but the chain is not cut
    // off.
    EXPECT_EQ(Run(nowhere, m_a), TArray<FString>({"OnFinished"}));
    // Under its old id the branch would now give OnFalse, so OnUnset can only come from the empty
    // id.
    branch->m_id = FName();
    EXPECT_EQ(Run(branch, m_a), TArray<FString>({"OnUnset"})) << "no id";
}

TEST_F(QQuestActionBranchesTest, TheLogicNodesCombineTheirConditionsAndTheConditionActionTakesTheFirstTrue)
{
    struct FCase
    {
        const char* what;
        UClass* logic;
        TArray<bool> inputs;
        bool expected;
    };
    // The rows without inputs fix the empty results: And is true, Or and Xor are false, and Not is
    // true as if its input were false. Xor with a single input treats the missing second one as
    // false, so one true gives true.
    const FCase cases[] = {
        {"and, none", UQQuestNodeActionConditionableAnd::StaticClass(), {}, true},
        {"and, one false", UQQuestNodeActionConditionableAnd::StaticClass(), {true, false, true}, false},
        {"or, none", UQQuestNodeActionConditionableOr::StaticClass(), {}, false},
        {"or, one true", UQQuestNodeActionConditionableOr::StaticClass(), {false, true}, true},
        {"xor, none", UQQuestNodeActionConditionableXor::StaticClass(), {}, false},
        {"xor, one true", UQQuestNodeActionConditionableXor::StaticClass(), {true}, true},
        {"xor, true true false", UQQuestNodeActionConditionableXor::StaticClass(), {true, true, false}, false},
        {"xor, false true", UQQuestNodeActionConditionableXor::StaticClass(), {false, true}, true},
        {"not, none", UQQuestNodeActionConditionableNot::StaticClass(), {}, true},
        {"not, true", UQQuestNodeActionConditionableNot::StaticClass(), {true}, false},
    };
    for (const FCase& c : cases)
    {
        // The node is created from a class known only at run time, so it comes back as a plain
        // object and has to be cast before it can be evaluated.
        UQQuestNodeActionConditionable* logic = Cast<UQQuestNodeActionConditionable>(NewObject<UObject>(Outer(), c.logic));
        ASSERT_NE(logic, nullptr) << c.what;
        for (bool input : c.inputs) QAB::Link(logic, "In", QAB::Fixed(Outer(), input));
        // The stray link must count neither as true nor as false: taken as false it would spoil
        // "and, none", and taken as true it would spoil "or, none".
        QAB::Link(logic, "In", NewObject<UQTestBranchRecorder>(Outer()));  // not a condition: skipped
        EXPECT_EQ(logic->Evaluate(m_a, nullptr), c.expected) << c.what;
    }

    // content that gives Not two inputs: an error, the first is used, the server goes on
    UQQuestNodeActionConditionableNot* not2 = NewObject<UQQuestNodeActionConditionableNot>(Outer());
    QAB::Link(not2, "In", QAB::Fixed(Outer(), false));
    QAB::Link(not2, "In", QAB::Fixed(Outer(), false));
    FLogCapture log;
    EXPECT_TRUE(not2->Evaluate(m_a, nullptr));
    EXPECT_TRUE(log.Contains("UQQuestNodeActionConditionableNot::Evaluate", "LogQQuest", ELogVerbosity::Error));

    // xor asks only the first two; the condition action stops at the first true
    UQQuestNodeActionConditionableXor* xorNode = NewObject<UQQuestNodeActionConditionableXor>(Outer());
    // The third input is true on purpose. True and false give true, while taking in the third
    // would turn the result to false, so both the result and the count would reveal it.
    UQTestFixedCondition* third = QAB::Fixed(Outer(), true);
    QAB::Link(xorNode, "In", QAB::Fixed(Outer(), true));
    QAB::Link(xorNode, "In", QAB::Fixed(Outer(), false));
    QAB::Link(xorNode, "In", third);
    EXPECT_TRUE(xorNode->Evaluate(m_a, nullptr));
    EXPECT_EQ(third->m_asked, 0);

    UQQuestNodeActionCondition* condition = NewObject<UQQuestNodeActionCondition>(Outer());
    QAB::Record(condition, {"OnTrue", "OnFalse", "OnFinished"});
    // A recorder hangs on OnFinished as well, and its absence from the trace shows that this node
    // leaves through OnTrue or OnFalse only.
    EXPECT_EQ(Run(condition, m_a), TArray<FString>({"OnFalse"})) << "no condition";
    UQTestFixedCondition* after = QAB::Fixed(Outer(), true);
    // Conditions are asked in link order. The first is false and the walk moves on, the second is
    // true and settles it, and the third is never asked.
    QAB::Link(condition, "Condition", QAB::Fixed(Outer(), false));
    QAB::Link(condition, "Condition", QAB::Fixed(Outer(), true));
    QAB::Link(condition, "Condition", after);
    EXPECT_EQ(Run(condition, m_a), TArray<FString>({"OnTrue"}));
    EXPECT_EQ(after->m_asked, 0);

    // a quest condition reads the named quest only, never the instigator's
    UQQuestNodeActionConditionableQuest* quest = NewObject<UQQuestNodeActionConditionableQuest>(Outer());
    quest->m_type = QQNACQT_IsInactive;
    // A missing quest is not the same as an inactive one: with nothing to look up, even the check
    // for inactive answers false.
    EXPECT_FALSE(quest->Evaluate(m_a, nullptr)) << "no quest id, no item";
}

TEST_F(QQuestActionBranchesTest, AWalkWithoutAPlayerLogsAndStillRunsTheOutputs)
{
    UQQuestNodeActionGiveAsp* asp = NewObject<UQQuestNodeActionGiveAsp>(Outer());
    asp->m_amountAsp = 10;
    QAB::Record(asp, {"OnFinished"});
    UQQuestNodeActionTriggerEvent* event = NewObject<UQQuestNodeActionTriggerEvent>(Outer());
    QAB::Record(event, {"OnFinished"});
    FLogCapture log;
    // The missing player costs only the reward. The error is logged and the next action still
    // runs, so one bad walk does not stall the graph.
    EXPECT_EQ(Run(asp, nullptr), TArray<FString>({"OnFinished"}));
    EXPECT_TRUE(log.Contains("Missing questOwner", "LogQQuest", ELogVerbosity::Error));
    // This time the player is there, but Run passes no instigator. The two messages differ, so the
    // error left in the log by the first walk cannot satisfy the second check.
    EXPECT_EQ(Run(event, m_a), TArray<FString>({"OnFinished"}));
    EXPECT_TRUE(log.Contains("Missing instigator", "LogQQuest", ELogVerbosity::Error));
}
