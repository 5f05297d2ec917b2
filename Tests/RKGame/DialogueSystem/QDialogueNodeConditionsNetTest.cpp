// The dialogue graph's condition and conditionable nodes, evaluated for the players of a dedicated
// server: which pin each continues on, the do-once and switch memories per player and their end on a
// quests reload, and when a condition finishes at once.
#include "RKGame/DialogueSystem/DialogueNodeTestSupport.h"

#include "DialogueSystem/Nodes/QDialogueNodeConditions.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/QQuestStateValues.h"

#include <gtest/gtest.h>

#include <functional>

// Builds nodes in memory, hangs counting leaves on their pins and reads which leaf was reached
// after an Evaluate for a given player. The leaves return false, so a condition with leaves
// returns false whichever pin it took, and the pin carries the answer. Conditionables answer with
// a bool instead: they are read through the Condition pin of a generic condition or evaluated
// directly. Do-once and switch nodes remember visits per player for as long as the test runs, so
// the order of evaluations is part of what is expected.
class QDialogueNodeConditionsNetTest : public FDialogueNodeNetTest
{
};

// All nodes are built first and then evaluated row by row in one world. Visit counts, quest flags
// and states carry over from row to row, so moving or inserting a row can change what the later
// ones expect.
TEST_F(QDialogueNodeConditionsNetTest, EachConditionContinuesOnThePinItsCaseNames)
{
    StartServer(2);
    TickFrames(5);
    ASSERT_NE(Quest(0, "QI_Open"), nullptr) << "the world's collection built the quests";

    auto* once = Node<UQDialogueNodeConditionDoOnce>("Once");
    auto onceLeaves = Leaves(once, {"OnExecute", "OnIgnored"});
    // Pins are found by name, so these strings have to match the node's pin names letter for
    // letter.
    const std::initializer_list<const char*> switchPins = {"OnFirst", "OnSecond", "OnThird", "OnFourth", "OnFivth", "OnSixthOrMore"};
    auto* wrap = Node<UQDialogueNodeConditionSwitch>("Wrap");
    // The count starts again after 3, so visits 1 to 4 leave by OnFirst, OnSecond, OnThird and
    // OnFirst.
    wrap->m_resetAt = 3;
    auto wrapLeaves = Leaves(wrap, switchPins);
    auto* stride = Node<UQDialogueNodeConditionSwitch>("Stride");
    // The count begins at 1 and grows by 2 with each visit: 1, 3, 5, 7. That gives OnFirst,
    // OnThird, OnFivth and, since 7 is past 6, OnSixthOrMore.
    stride->m_increaseStep = 2;
    auto strideLeaves = Leaves(stride, switchPins);
    auto* second = Node<UQDialogueNodeConditionSwitchEx>("Second");
    // Of the visits 1, 2 and 3 only the second is in the list; the others leave by OnIgnored.
    second->m_executeAt = {2};
    auto secondLeaves = Leaves(second, {"OnExecute", "OnIgnored"});

    // There is no pin for a quest that is complete but inactive. Such a quest, like one the player
    // does not have, reaches no leaf, and the node finishes at once.
    const std::initializer_list<const char*> questPins = {"Inctive and Incomplete", "Active and Incomplete", "Active and Complete"};
    auto questNode = [&](const char* id)
    {
        auto* node = Node<UQDialogueNodeConditionQuest>(id);
        node->QuestId = FName(id);
        return node;
    };
    auto* open = questNode("QI_Open");
    auto openLeaves = Leaves(open, questPins);
    auto* running = questNode("QI_Running");
    auto runningLeaves = Leaves(running, questPins);
    auto* done = questNode("QI_Done");
    auto doneLeaves = Leaves(done, questPins);
    auto* closed = questNode("QI_Closed");
    auto closedLeaves = Leaves(closed, questPins);
    auto* unknown = questNode("QI_Unknown");
    auto unknownLeaves = Leaves(unknown, questPins);

    const std::initializer_list<const char*> statePins = {"OnTrue", "OnFalse", "OnUnset"};
    auto* globalState = Node<UQDialogueNodeConditionState>("GlobalState");
    globalState->m_id = FName("met_keeper");
    globalState->m_scope = QQNACSS_Global;
    auto globalLeaves = Leaves(globalState, statePins);
    // The scope keeps its default, under which the state is looked up in the quest that m_questId
    // names.
    auto* questState = Node<UQDialogueNodeConditionState>("QuestState");
    questState->m_questId = FName("QI_Running");
    questState->m_id = FName("opened");
    auto questStateLeaves = Leaves(questState, statePins);

    // generic conditions over conditionables
    auto generic = [&](const char* name, std::initializer_list<UQDialogueNode*> operands)
    {
        auto* node = Node<UQDialogueNodeCondition>(name);
        for (UQDialogueNode* operand : operands) Link(node, operand, "Condition");
        return node;
    };
    auto constant = [&](bool value)
    {
        auto* node = NewObject<UQTestDialogueConstant>(m_dialogue);
        node->m_value = value;
        return node;
    };
    const std::initializer_list<const char*> boolPins = {"OnTrue", "OnFalse"};
    auto* empty = generic("Empty", {});
    auto emptyLeaves = Leaves(empty, boolPins);
    UQTestDialogueConstant* firstTrue = constant(true);
    UQTestDialogueConstant* afterTrue = constant(true);
    // Reads false, then true, and stops there. The read counts checked after the loop show it: 1
    // for firstTrue and 0 for afterTrue.
    auto* anyOf = generic("AnyOf", {constant(false), firstTrue, afterTrue});
    auto anyOfLeaves = Leaves(anyOf, boolPins);
    auto* xorNode = Node<UQDialogueNodeConditionableXor>("Xor3");
    // Three true operands tell the rule apart from a chained exclusive or: true xor true is false,
    // and false xor true would be true, while this node is expected to read false.
    for (int32 i = 0; i < 3; ++i) Link(xorNode, constant(true));
    auto* xor3 = generic("XorOfThree", {xorNode});
    auto xor3Leaves = Leaves(xor3, boolPins);
    auto* andNode = Node<UQDialogueNodeConditionableAnd>("AndWithEmpty");
    Link(andNode, constant(true));
    // A link whose target is empty. And takes it as false, so the result is false although the
    // other operand is true.
    Link(andNode, nullptr);
    auto* andEmpty = generic("AndWithEmptyLink", {andNode});
    auto andEmptyLeaves = Leaves(andEmpty, boolPins);
    auto* orNode = Node<UQDialogueNodeConditionableOr>("Or");
    // The empty link comes first, so Or has to pass over it to get to the true operand behind it.
    Link(orNode, nullptr);
    Link(orNode, constant(true));
    auto* orCond = generic("OrSkipsEmpty", {orNode});
    auto orLeaves = Leaves(orCond, boolPins);
    auto* noKey = Node<UQDialogueNodeConditionableItem>("NoKey");
    noKey->Item = UQTestDialogueKey::StaticClass();
    noKey->AmountItem = 1;
    // The player holds no key, and 0 is less than 1, so the condition is true.
    noKey->Type = QDNCIT_LessThan;
    auto* noKeyCond = generic("LessThanOneKey", {noKey});
    auto noKeyLeaves = Leaves(noKeyCond, boolPins);
    auto* notItem = Node<UQDialogueNodeConditionableItem>("NotAnItem");
    notItem->Item = UQDialogue::StaticClass();  // not an inventory item: never true
    notItem->AmountItem = 1;
    auto* notItemCond = generic("ItemOfAnotherClass", {notItem});
    auto notItemLeaves = Leaves(notItemCond, boolPins);
    auto* inProcess = Node<UQDialogueNodeConditionableQuest>("InProcess");
    inProcess->QuestId = FName("QI_Open");
    // QI_Open is not touched by setQuests and is neither active nor complete, so it counts as not
    // in process.
    inProcess->Type = QDNCQT_IsNotInProcess;
    auto* inProcessCond = generic("NotInProcess", {inProcess});
    auto inProcessLeaves = Leaves(inProcessCond, boolPins);
    auto* classNone = Node<UQDialogueNodeConditionablePlayerClass>("ClassNone");
    classNone->PlayerClass = QPC_None;
    auto* classCond = generic("PlayerClassNone", {classNone});
    auto classLeaves = Leaves(classCond, boolPins);
    auto* stateTrue = Node<UQDialogueNodeConditionableState>("StateTrue");
    stateTrue->m_id = FName("met_keeper");
    stateTrue->m_scope = QQNACSS_Global;
    auto* stateCond = generic("GlobalStateTrue", {stateTrue});
    auto stateCondLeaves = Leaves(stateCond, boolPins);
    auto* playerClass = Node<UQDialogueNodeConditionPlayerClass>("PlayerClass");
    auto playerClassLeaves = Leaves(playerClass, {"Berserker", "Speeder", "VuroRiz", "Support", "None"});
    auto* poor = Node<UQDialogueNodeConditionHaveAsp>("Poor");
    poor->Type = QDNCIT_LessThan;
    // The player has no ASP, and 0 is less than 1, which gives OnTrue.
    poor->amount = 1;
    auto poorLeaves = Leaves(poor, boolPins);

    // Together with the untouched QI_Open this gives the four combinations: QI_Open neither active
    // nor complete, QI_Running active, QI_Done active and complete, QI_Closed complete but no
    // longer active.
    auto setQuests = [&]
    {
        Quest(0, "QI_Running")->SetActive(true);
        Quest(0, "QI_Done")->SetActive(true);
        Quest(0, "QI_Done")->SetCompleted(true);
        Quest(0, "QI_Closed")->SetActive(true);
        Quest(0, "QI_Closed")->SetCompleted(true);
        Quest(0, "QI_Closed")->SetActive(false);
    };
    // A stored 0 is false and not the same as unset: the global state node moves from OnUnset to
    // OnFalse, while the conditionable reads false both before and after.
    auto setStates = [&]
    {
        FQQuestStateValues::SetGlobalState(ServerPlayer(0), FName("met_keeper"), 0, true);
        Quest(0, "QI_Running")->SetQuestState(FName("opened"), 1, true);
    };
    // Reloads the quests of player 0 alone, which also ends his do-once memory; the row after it
    // checks that player 1 is still remembered. A failed ASSERT_TRUE leaves this lambda only, so
    // the rows after it would still run.
    auto reload = [&] { ASSERT_TRUE(ServerPlayer(0)->m_questStateComponent->ReloadQuests(m_collection)); };

    struct FCase
    {
        const char* what;
        UQDialogueNode* node;
        TMap<FString, UQTestDialogueCountNode*>* leaves;
        int32 client;
        const char* pin;  // "" for none: the node finishes at once and is false
        // Runs just before the row is evaluated, and what it changes stays for the rows below.
        // That is why setQuests and setStates each appear once, at the first row that needs them.
        std::function<void()> before;
    } cases[] = {
        {"do-once, first visit", once, &onceLeaves, 0, "OnExecute", nullptr},
        {"do-once, second visit", once, &onceLeaves, 0, "OnIgnored", nullptr},
        {"do-once, another player's first", once, &onceLeaves, 1, "OnExecute", nullptr},
        {"do-once after the player's quests were reloaded", once, &onceLeaves, 0, "OnExecute", reload},
        {"do-once, the other player still remembered", once, &onceLeaves, 1, "OnIgnored", nullptr},
        {"switch reset 3, visit 1", wrap, &wrapLeaves, 0, "OnFirst", nullptr},
        {"switch reset 3, visit 2", wrap, &wrapLeaves, 0, "OnSecond", nullptr},
        {"switch reset 3, visit 3", wrap, &wrapLeaves, 0, "OnThird", nullptr},
        {"switch reset 3, visit 4 starts again", wrap, &wrapLeaves, 0, "OnFirst", nullptr},
        {"switch reset 3, another player's first", wrap, &wrapLeaves, 1, "OnFirst", nullptr},
        {"switch step 2, visit 1", stride, &strideLeaves, 0, "OnFirst", nullptr},
        {"switch step 2, visit 2", stride, &strideLeaves, 0, "OnThird", nullptr},
        {"switch step 2, visit 3", stride, &strideLeaves, 0, "OnFivth", nullptr},
        {"switch step 2, visit 4", stride, &strideLeaves, 0, "OnSixthOrMore", nullptr},
        {"switch-ex {2}, visit 1", second, &secondLeaves, 0, "OnIgnored", nullptr},
        {"switch-ex {2}, visit 2", second, &secondLeaves, 0, "OnExecute", nullptr},
        {"switch-ex {2}, visit 3", second, &secondLeaves, 0, "OnIgnored", nullptr},
        {"quest inactive and open", open, &openLeaves, 0, "Inctive and Incomplete", setQuests},
        {"quest active and open", running, &runningLeaves, 0, "Active and Incomplete", nullptr},
        {"quest active and complete", done, &doneLeaves, 0, "Active and Complete", nullptr},
        {"quest complete but inactive", closed, &closedLeaves, 0, "", nullptr},
        {"quest the player does not have", unknown, &unknownLeaves, 0, "", nullptr},
        {"global state unset", globalState, &globalLeaves, 0, "OnUnset", nullptr},
        {"quest state unset", questState, &questStateLeaves, 0, "OnUnset", nullptr},
        {"conditionable state unset is false", stateCond, &stateCondLeaves, 0, "OnFalse", nullptr},
        {"global state false", globalState, &globalLeaves, 0, "OnFalse", setStates},
        {"quest state true", questState, &questStateLeaves, 0, "OnTrue", nullptr},
        {"conditionable state false", stateCond, &stateCondLeaves, 0, "OnFalse", nullptr},
        {"nothing on Condition", empty, &emptyLeaves, 0, "OnFalse", nullptr},
        {"the first true condition decides", anyOf, &anyOfLeaves, 0, "OnTrue", nullptr},
        {"exclusive or of three true operands", xor3, &xor3Leaves, 0, "OnFalse", nullptr},
        {"and with a link without target", andEmpty, &andEmptyLeaves, 0, "OnFalse", nullptr},
        {"or skips a link without target", orCond, &orLeaves, 0, "OnTrue", nullptr},
        {"item less than 1 with none held", noKeyCond, &noKeyLeaves, 0, "OnTrue", nullptr},
        {"item of a class that is no inventory item", notItemCond, &notItemLeaves, 0, "OnFalse", nullptr},
        {"inactive quest not in process", inProcessCond, &inProcessLeaves, 0, "OnTrue", nullptr},
        {"conditionable player class None (no class applied)", classCond, &classLeaves, 0, "OnTrue", nullptr},
        {"player class without a class applied", playerClass, &playerClassLeaves, 0, "None", nullptr},
        {"have ASP less than 1 with none", poor, &poorLeaves, 0, "OnTrue", nullptr},
    };
    for (FCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.before) c.before();
        m_listener->Listen(c.node);
        // Nodes such as once and wrap come up in several rows, so the finishes are compared as a
        // difference.
        const int32 finishesBefore = m_listener->Finishes(c.node);
        const bool result = c.node->Evaluate(ServerContext(c.client));
        // Reached also clears the leaves, so each row sees its own visit and not the pins of
        // earlier rows.
        EXPECT_EQ(Reached(*c.leaves), FString(c.pin));
        EXPECT_EQ(m_listener->Finishes(c.node) - finishesBefore, 1) << "finishes once: its leaf finished at once, or nothing ran";
        EXPECT_FALSE(result) << "the leaves return false";
    }
    EXPECT_EQ(afterTrue->m_reads, 0) << "the conditions after the first true one are not read";
    EXPECT_EQ(firstTrue->m_reads, 1);
}

// Two behaviours are expected without a player. Do-once and switch have nobody to remember and
// reach no pin. The state and ASP nodes still choose one, with the missing player read as an unset
// state or as 0 ASP.
TEST_F(QDialogueNodeConditionsNetTest, WithoutAPlayerTheMemoryNodesFinishAtOnceAndTheStateIsUnset)
{
    StartServer(1);
    TickFrames(3);
    FQDialogueContext noPlayer = ServerContext(0);
    noPlayer.m_player = nullptr;
    auto* once = Node<UQDialogueNodeConditionDoOnce>("Once");
    auto onceLeaves = Leaves(once, {"OnExecute", "OnIgnored"});
    auto* counter = Node<UQDialogueNodeConditionSwitch>("Counter");
    auto counterLeaves = Leaves(counter, {"OnFirst", "OnSecond"});
    auto* state = Node<UQDialogueNodeConditionState>("State");
    state->m_id = FName("met_keeper");
    state->m_scope = QQNACSS_Global;
    auto stateLeaves = Leaves(state, {"OnTrue", "OnFalse", "OnUnset"});
    auto* poor = Node<UQDialogueNodeConditionHaveAsp>("Poor");
    // amount keeps its default. OnTrue further down therefore means that this default equals the 0
    // that is read without a pawn.
    poor->Type = QDNCIT_Equal;
    auto poorLeaves = Leaves(poor, {"OnTrue", "OnFalse"});
    // The two pointers have different types, and a braced list in a range-for needs one common
    // element type, hence the casts to the base class.
    for (UQDialogueNode* node : {static_cast<UQDialogueNode*>(once), static_cast<UQDialogueNode*>(counter)})
    {
        m_listener->Listen(node);
        EXPECT_FALSE(node->Evaluate(noPlayer));
        EXPECT_EQ(m_listener->Finishes(node), 1) << *node->GetName();
    }
    EXPECT_EQ(Reached(onceLeaves), "");
    EXPECT_EQ(Reached(counterLeaves), "");
    state->Evaluate(noPlayer);
    EXPECT_EQ(Reached(stateLeaves), "OnUnset");
    poor->Evaluate(noPlayer);
    EXPECT_EQ(Reached(poorLeaves), "OnTrue") << "without a pawn the ASP read 0";
    // nothing was remembered for nobody: the player's first visit is still the first
    once->Evaluate(ServerContext(0));
    EXPECT_EQ(Reached(onceLeaves), "OnExecute");
    counter->Evaluate(ServerContext(0));
    EXPECT_EQ(Reached(counterLeaves), "OnFirst");
}

// Takes one node through its cases in turn: no operand reads as false and is negated to true, one
// true operand gives false, and a second operand is reported as an error and not read.
TEST_F(QDialogueNodeConditionsNetTest, ANotWithTwoOperandsLogsTheContentErrorAndReadsTheFirst)
{
    StartServer(1);
    TickFrames(3);
    auto* notNode = Node<UQDialogueNodeConditionableNot>("Not");
    EXPECT_TRUE(notNode->Evaluate(ServerContext(0))) << "without an operand";
    auto* first = NewObject<UQTestDialogueConstant>(m_dialogue);
    first->m_value = true;
    Link(notNode, first);
    EXPECT_FALSE(notNode->Evaluate(ServerContext(0)));
    auto* extra = NewObject<UQTestDialogueConstant>(m_dialogue);
    // The opposite of the first operand, so reading this one by mistake would turn the result into
    // true.
    extra->m_value = false;
    Link(notNode, extra);
    m_log.Clear();
    EXPECT_FALSE(notNode->Evaluate(ServerContext(0))) << "the first operand, true, negated";
    EXPECT_EQ(extra->m_reads, 0);
    EXPECT_TRUE(m_log.Contains(FString::Printf("UQDialogueNodeConditionableNot::Evaluate. Dialogue %s: node Not has 2 connections, one is allowed; "
                                               "the first is used.",
                                               *m_dialogue->GetName()),
                               "LogQDialogue", ELogVerbosity::Error));
    notNode->Connections[0].Target = nullptr;
    EXPECT_TRUE(notNode->Evaluate(ServerContext(0))) << "an empty first link counts as no operand";
}

// Content that links an operator back into its own operands must not take the server down: the
// expression is stopped, logged, and the condition continues on "OnFalse".
TEST_F(QDialogueNodeConditionsNetTest, AnExpressionThatLoopsIntoItselfIsStoppedAndReadsFalse)
{
    StartServer(1);
    TickFrames(3);
    auto constant = [&](bool value)
    {
        auto* node = NewObject<UQTestDialogueConstant>(m_dialogue);
        node->m_value = value;
        return node;
    };
    // And(true, Or(false, And...)): two operands per level, so an unbounded walk would also fan out
    auto* andNode = Node<UQDialogueNodeConditionableAnd>("LoopAnd");
    auto* orNode = Node<UQDialogueNodeConditionableOr>("LoopOr");
    // The operands are ordered so that neither operator can settle early: And reads true and has
    // to go on to Or, Or reads false and has to go on to And. The walk is bound to enter the loop.
    Link(andNode, constant(true));
    Link(andNode, orNode);
    Link(orNode, constant(false));
    Link(orNode, andNode);
    auto* condition = Node<UQDialogueNodeCondition>("Looping");
    Link(condition, andNode, "Condition");
    auto leaves = Leaves(condition, {"OnTrue", "OnFalse"});
    m_log.Clear();
    condition->Evaluate(ServerContext(0));
    EXPECT_EQ(Reached(leaves), "OnFalse");
    EXPECT_TRUE(m_log.Contains("has a loop and reads false.", "LogQDialogue", ELogVerbosity::Error));

    // a Not on itself, read straight; and the next expression walks afresh
    auto* notNode = Node<UQDialogueNodeConditionableNot>("SelfNot");
    // The result is deliberately not judged; what counts is that the evaluation returns. No
    // generic condition stands above this node, so the loop has to be stopped in a direct read as
    // well.
    Link(notNode, notNode);
    (void)notNode->Evaluate(ServerContext(0));
    // A new node with one true operand. It would read false if the stop from the SelfNot walk were
    // still in force.
    auto* sound = Node<UQDialogueNodeConditionableAnd>("Sound");
    Link(sound, constant(true));
    EXPECT_TRUE(sound->Evaluate(ServerContext(0))) << "a stopped walk does not stop the next one";
    // Asked after a walk that went through, so the mark left by the stopped one has to be gone by
    // now.
    EXPECT_FALSE(QDialogueNodeReading::WasOperandWalkStopped());
}
