// The dialogue manager and its node graph on the server's manager, with graphs built in code: the
// start checks and the restart guard, the scene, the processing queue tick by tick, sentences and
// their choice, the composite nodes, and the bound that ends a dialogue which never finishes.
#include "Core/Logging/LogCapture.h"
#include "Core/Math/UnrealMathUtility.h"
#include "DialogueSystem/Nodes/QDialogueNodeActionTriggerSentence.h"
#include "DialogueSystem/Nodes/QDialogueNodeRandom.h"
#include "DialogueSystem/Nodes/QDialogueNodeSelect.h"
#include "DialogueSystem/Nodes/QDialogueNodeSequence.h"
#include "DialogueSystem/QDialogueChatter.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/DialogueSystem/DialogueTestSupport.h"

#include <gtest/gtest.h>

using QDialogueManagerTest = FDialogueGraphTest;

// Runs through the refusals first, then a start that succeeds, then a refusal while that dialogue
// runs, and last the guard on both sides of its two seconds. The order matters, because a
// successful start sets the time the guard counts from.
TEST_F(QDialogueManagerTest, AStartNeedsADialoguePlayerPartnerAndStartNodeAndWaitsTwoSecondsAfterTheLastStart)
{
    FLogCapture log;
    UQDialogue* dialogue = MakeDialogue();
    // A node of another class comes first in the graph, so taking the first node as the start node
    // would fail here.
    AddNode<UQTestDialogueCountNode>(dialogue, "Before");
    UQDialogueNodeSelect* start = AddNode<UQDialogueNodeSelect>(dialogue, "Start");
    UQTestDialogueCountNode* child = AddNode<UQTestDialogueCountNode>(dialogue, "Child");
    // The held child keeps the dialogue open until the test finishes it; otherwise it would end
    // inside StartDialogue and there would be no running dialogue to test against.
    child->m_holdFinish = true;
    Link(start, child);
    EXPECT_EQ(dialogue->GetStartNode(), start) << "the first select node, wherever it stands";

    // Each row leaves out one part of the context and keeps the others, so the expected message
    // can come from that part alone. The first message has no place for a dialogue name, as there
    // is no dialogue.
    struct FCase
    {
        const char* what;
        bool dialogue;
        bool player;
        int32 partner;  // 0: none
        const char* error;
    } cases[] = {
        {"no dialogue", false, true, 1, "Unable to start dialogue: Dialogue asset missing. Called from Actor: Test"},
        {"no player", true, false, 1, "Unable to start dialogue: Dialogue player missing. Dialogue=%s. Called from Actor: Test"},
        {"no partner", true, true, 0, "Unable to start dialogue: No other dialogue partner specified. Dialogue=%s. Called from Actor: Test"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        FQDialogueContext context;
        context.m_dialogue = c.dialogue ? dialogue : nullptr;
        if (c.player) context.m_player = m_server;
        if (c.partner) context.m_character1 = m_partner;
        // The attempts follow one another without the clock moving. A refusal at this stage must
        // not start the guard, or the second row would be turned away silently and its message
        // would be missing.
        EXPECT_FALSE(m_manager->StartDialogue(context, "Test", false));
        EXPECT_TRUE(log.Contains(FString::Printf(c.error, *dialogue->GetName()), "LogQDialogue", ELogVerbosity::Error));
    }
    UQDialogue* noStart = MakeDialogue();
    // This graph has a node but no select node, so the context is complete and the search for a
    // start node is what fails.
    AddNode<UQTestDialogueCountNode>(noStart, "Only");
    FQDialogueContext context = Context(noStart);
    EXPECT_FALSE(m_manager->StartDialogue(context, "Test", false));
    EXPECT_TRUE(log.Contains(FString::Printf("Unable to start dialogue: Start dialogue node missing. Dialogue=%s. Called from Actor: Test", *noStart->GetName()), "LogQDialogue",
                             ELogVerbosity::Error));
    EXPECT_EQ(m_manager->GetLastStartTime(), 0.0f) << "no start found a start node";

    // partner 3 alone is a partner
    context = Context(dialogue);
    context.m_character1 = nullptr;
    context.m_character3 = m_partner;
    ASSERT_TRUE(m_manager->StartDialogue(context, "Test", false));
    // The walk from the start node happens inside StartDialogue, so the child has been evaluated
    // before any tick.
    EXPECT_EQ(child->m_evaluations, 1);
    EXPECT_EQ(m_manager->GetDialogueState(), QDMS_Scene) << "without the scene asked for";
    // The last argument decides about the restrictions, not the state: with false the state is
    // still QDMS_Scene, but the player keeps moving.
    EXPECT_FALSE(m_server->IsControlRestricted(QCR_Movement));

    // a dialogue that runs refuses another, also after the guard
    AdvanceSeconds(2.5f);
    log.Clear();
    // 2.5 s have passed since the start, more than the guard's 2 s, so the refusal comes from the
    // running dialogue and is logged. Within the guard nothing would be logged and the next check
    // would fail.
    EXPECT_FALSE(m_manager->StartDialogue(Context(dialogue), "Other", false));
    EXPECT_TRUE(log.Contains(FString::Printf("Another dialogue is already running: Dialogue=%s. Called from Actor: Other", *dialogue->GetName()), "LogQDialogue", ELogVerbosity::Warning));
    // The end passes from the child to the start node, which has no other child pending, and so
    // closes the dialogue without a tick.
    child->Finish();
    EXPECT_FALSE(m_manager->IsDialogueRunning());

    // the guard: 1.9 s after a start that found its start node nothing is said; at 2.0 s the checks apply
    const float startedAt = m_manager->GetLastStartTime();
    // This succeeds at the same clock time as the refused start from Other, which shows that a
    // refusal by a running dialogue does not renew the guard.
    ASSERT_TRUE(m_manager->StartDialogue(Context(dialogue), "Test", false));
    child->Finish();
    ASSERT_FALSE(m_manager->IsDialogueRunning());
    ASSERT_GT(m_manager->GetLastStartTime(), startedAt);
    AdvanceSeconds(1.9f);
    log.Clear();
    // The missing partner serves as a probe: its error appears when the checks are reached and is
    // absent when the guard returns first. Both attempts leave no dialogue running.
    FQDialogueContext withoutPartner = Context(dialogue);
    withoutPartner.m_character1 = nullptr;
    EXPECT_FALSE(m_manager->StartDialogue(withoutPartner, "Guarded", false));
    EXPECT_FALSE(log.Contains("Guarded")) << "refused silently";
    // 1.9 s plus 0.1 s is just the limit, and the extra frame carries the clock past it whatever
    // the rounding of the summed frame times.
    AdvanceSeconds(0.1f + FrameSeconds);
    EXPECT_FALSE(m_manager->StartDialogue(withoutPartner, "Guarded", false));
    EXPECT_TRUE(log.Contains(FString::Printf("No other dialogue partner specified. Dialogue=%s. Called from Actor: Guarded", *dialogue->GetName())));
}

// The same list of restrictions is checked during the scene and after its end, so one that is set
// but not lifted again would show up.
TEST_F(QDialogueManagerTest, TheSceneRestrictsAllButAimingMakesAIIgnorePlayersAndIsUndoneAtTheEnd)
{
    UQDialogue* dialogue = MakeDialogue();
    UQDialogueNodeSelect* start = AddNode<UQDialogueNodeSelect>(dialogue, "Start");
    UQTestDialogueCountNode* child = AddNode<UQTestDialogueCountNode>(dialogue, "Child");
    child->m_holdFinish = true;
    Link(start, child);
    // The flag is static and shared by all pawns, so it gets a known value first; the end of the
    // scene is expected to bring this value back.
    AQPawn::s_aiIgnorePlayers = false;
    ASSERT_TRUE(m_manager->StartDialogue(Context(dialogue), "Test", true));
    EXPECT_EQ(m_manager->GetDialogueState(), QDMS_Scene);
    const EQPlayerControlRestriction restricted[] = {QCR_Jump,    QCR_Sprint, QCR_Crouch,          QCR_Fire,        QCR_Kick,        QCR_Execution,
                                                     QCR_Reload, QCR_ToggleInventory, QCR_ConsumeItem, QCR_Interactions, QCR_Movement};
    for (EQPlayerControlRestriction r : restricted) EXPECT_TRUE(m_server->IsControlRestricted(r)) << *UQDialogueManager::ControlRestrictionsId.ToString();
    // Aiming is checked by itself because it is the one restriction here that the scene must leave
    // off.
    EXPECT_FALSE(m_server->IsControlRestricted(QCR_Aim));
    EXPECT_TRUE(AQPawn::s_aiIgnorePlayers);
    // entering again while in the scene changes nothing
    EXPECT_FALSE(m_manager->SetupDialogueScene(Context(dialogue), true));

    // Finishing the only child ends the dialogue and undoes the scene in the same call, so the
    // checks below need no tick.
    child->Finish();
    EXPECT_EQ(m_manager->GetDialogueState(), QDMS_Idle);
    for (EQPlayerControlRestriction r : restricted) EXPECT_FALSE(m_server->IsControlRestricted(r));
    EXPECT_FALSE(AQPawn::s_aiIgnorePlayers) << "restored";

    // a chatter sets up no scene
    AdvanceSeconds(2.5f);
    // The 2.5 s before this let the guard run out; without them the chatter's start would be
    // refused.
    UQDialogue* chatter = MakeDialogue(UQDialogueChatter::StaticClass());
    UQDialogueNodeSelect* chatterStart = AddNode<UQDialogueNodeSelect>(chatter, "Start");
    UQTestDialogueCountNode* chatterChild = AddNode<UQTestDialogueCountNode>(chatter, "Child");
    chatterChild->m_holdFinish = true;
    Link(chatterStart, chatterChild);
    // The scene is asked for with true, as in the first half, so the different outcome comes from
    // the dialogue's class and not from the argument.
    ASSERT_TRUE(m_manager->StartDialogue(Context(chatter), "Test", true));
    EXPECT_EQ(m_manager->GetDialogueState(), QDMS_Chatter);
    EXPECT_FALSE(m_server->IsControlRestricted(QCR_Movement));
    EXPECT_FALSE(AQPawn::s_aiIgnorePlayers);
    chatterChild->Finish();
    EXPECT_FALSE(m_manager->IsDialogueRunning());
}

// Follows one queue from its filling to its last block: a sequence action runs alone, the
// sentences are then offered together, and the chosen one queues its answer for a later tick.
TEST_F(QDialogueManagerTest, TheQueueStartsWhatIsDueTickByTick)
{
    // Start -> Talk (sequence) -> [Greeting (a sequence action), three sentences]; sentence 2 -> Answer
    UQDialogue* dialogue = MakeDialogue();
    UQDialogueNodeSelect* start = AddNode<UQDialogueNodeSelect>(dialogue, "Start");
    UQDialogueNodeSequence* talk = AddNode<UQDialogueNodeSequence>(dialogue, "Talk");
    UQTestDialogueSequenceAction* greeting = AddNode<UQTestDialogueSequenceAction>(dialogue, "Greeting");
    // The arrays count from 0 and the node names and choice keys from 1: OnSelect2 chooses
    // sentences[1], which is Sentence2 and leads to answers[1].
    UQDialogueNodeActionTriggerSentence* sentences[3];
    UQTestDialogueSequenceAction* answers[3];
    Link(start, talk);
    for (int32 i = 0; i < 3; ++i)
    {
        sentences[i] = AddNode<UQDialogueNodeActionTriggerSentence>(dialogue, *FString::Printf("Sentence%d", i + 1));
        answers[i] = AddNode<UQTestDialogueSequenceAction>(dialogue, *FString::Printf("Answer%d", i + 1));
        // The answers hang on the OnFinished pin, so they stay out of the queue while the
        // sentences are merely offered and enter it when their sentence is chosen.
        Link(sentences[i], answers[i], "OnFinished");
    }
    // the sentences first in the graph: the queue still puts the sequence before them
    for (UQDialogueNodeActionTriggerSentence* sentence : sentences) Link(talk, sentence);
    Link(talk, greeting);

    // The start fills the queue but executes nothing. The four entries are the greeting and the
    // three sentences; the answers are not among them yet.
    ASSERT_TRUE(m_manager->StartDialogue(Context(dialogue), "Test", true));
    const TArray<UQDialogueNodeAction*>* queue = m_manager->GetCurrentProcessingQueue(false);
    ASSERT_NE(queue, nullptr);
    ASSERT_EQ(queue->Num(), 4);
    EXPECT_EQ((*queue)[0], greeting);

    // A step first acts, then ticks one frame, then compares. The counts are running totals, so
    // greetingExecutions staying at 1 in the second and third step shows that the awaited entry is
    // not executed again.
    struct FStep
    {
        const char* what;
        std::function<void()> act;
        int32 greetingExecutions;
        int32 offered;
    } steps[] = {
        {"the first tick starts only the sequence", [] {}, 1, 0},
        {"it is awaited", [] {}, 1, 0},
        {"once it finished, the next tick starts all three sentences together", [&] { greeting->Complete(); }, 1, 3},
    };
    for (const FStep& step : steps)
    {
        SCOPED_TRACE(step.what);
        // The action has to come before the tick: Complete ends the greeting, and the tick after
        // it is the one that goes on to the sentences.
        step.act();
        TickFrames(1);
        EXPECT_EQ(greeting->m_executions, step.greetingExecutions);
        EXPECT_EQ(m_manager->GetSentences().Num(), step.offered);
    }
    EXPECT_EQ(m_manager->GetNumProcessingBlocks(), 1) << "the greeting's empty block went and the sentences' block went on in the same tick";

    // a fourth choice key with three sentences does nothing; the second chooses sentence 2
    CallManager("OnSelect4");
    // Four is one more than the offered sentences, so the key must neither choose nor withdraw
    // anything.
    EXPECT_EQ(m_manager->GetSentences().Num(), 3);
    // Listening begins after the sentences were offered and before the choice, so the counts below
    // hold what the choice brings about.
    UQTestDialogueFinishListener* listener = MakeListener();
    for (UQDialogueNodeActionTriggerSentence* sentence : sentences) listener->Listen(sentence);
    // The choice withdraws all three sentences. The two not chosen finish at once with bubbleUp
    // true, while the chosen one stays open because its answer is now pending.
    CallManager("OnSelect2");
    EXPECT_EQ(m_manager->GetSentences().Num(), 0);
    EXPECT_EQ(listener->Finishes(sentences[0]), 1);
    EXPECT_EQ(listener->Finishes(sentences[1]), 0) << "the chosen one finishes with its children";
    EXPECT_EQ(listener->Finishes(sentences[2]), 1);
    // The choice only queued the answer; this tick executes it. The other answers stay at 0, as
    // their sentences finished without evaluating their pins.
    TickFrames(1);
    EXPECT_EQ(answers[0]->m_executions, 0);
    EXPECT_EQ(answers[1]->m_executions, 1);
    EXPECT_EQ(answers[2]->m_executions, 0);
    EXPECT_TRUE(m_manager->IsDialogueRunning());
    // Complete evaluates the answer's children. There are none, so the answer finishes, then
    // Sentence2, Talk and Start in turn. The broadcast with false that follows is the signal to
    // the queue.
    answers[1]->Complete();
    EXPECT_EQ(listener->Finishes(sentences[1]), 1);
    EXPECT_FALSE(m_manager->IsDialogueRunning()) << "every node finished up to the start node";
    // The dialogue is over before its blocks are gone, since emptied blocks are cleared by the
    // ticks.
    TickFrames(2);
    EXPECT_EQ(m_manager->GetNumProcessingBlocks(), 0);
}

// Tests the key just above the number offered, then a valid one, so that the refused key is shown
// to leave the choice usable.
TEST_F(QDialogueManagerTest, AChoiceKeyBeyondTheOfferedSentencesDoesNothing)
{
    UQDialogue* dialogue = MakeDialogue();
    UQDialogueNodeSelect* start = AddNode<UQDialogueNodeSelect>(dialogue, "Start");
    UQDialogueNodeSequence* talk = AddNode<UQDialogueNodeSequence>(dialogue, "Talk");
    Link(start, talk);
    // The sentences get no children, so choosing one finishes it at once and no answer keeps the
    // dialogue open.
    for (const char* name : {"First", "Second"}) Link(talk, AddNode<UQDialogueNodeActionTriggerSentence>(dialogue, name));
    ASSERT_TRUE(m_manager->StartDialogue(Context(dialogue), "Test", true));
    // No sequence action stands before the sentences, so a single tick is enough to offer both.
    TickFrames(1);
    ASSERT_EQ(m_manager->GetSentences().Num(), 2);
    CallManager("OnSelect3");
    EXPECT_EQ(m_manager->GetSentences().Num(), 2);
    CallManager("OnSelect1");
    EXPECT_EQ(m_manager->GetSentences().Num(), 0);
    EXPECT_FALSE(m_manager->IsDialogueRunning()) << "the chosen sentence had no children, the other finished";
}

TEST_F(QDialogueManagerTest, SentencesOutsideTheSceneAreSkippedAndAnEntryFinishingInsideExecuteLetsTheNextStart)
{
    // started without the scene: the state is QDMS_Scene, so the sentence is offered; after a
    // release (QDMS_SceneLeft) one is skipped at once
    UQDialogue* dialogue = MakeDialogue();
    UQDialogueNodeSelect* start = AddNode<UQDialogueNodeSelect>(dialogue, "Start");
    UQDialogueNodeSequence* talk = AddNode<UQDialogueNodeSequence>(dialogue, "Talk");
    UQDialogueNodeActionDialogSequence* empty = AddNode<UQDialogueNodeActionDialogSequence>(dialogue, "NoAsset");
    UQDialogueNodeActionTriggerSentence* sentence = AddNode<UQDialogueNodeActionTriggerSentence>(dialogue, "Sentence");
    Link(start, talk);
    Link(talk, empty);
    Link(talk, sentence);
    ASSERT_TRUE(m_manager->StartDialogue(Context(dialogue), "Test", true));
    // The release comes before the first tick, so both entries are still waiting in the queue when
    // the state leaves the scene.
    m_manager->ReleaseDialogueScene(Context(dialogue));
    EXPECT_EQ(m_manager->GetDialogueState(), QDMS_SceneLeft);
    FLogCapture log;
    TickFrames(1);
    EXPECT_TRUE(log.Contains(FString::Printf("Dialogue Sequence Action node of Dialogue %s does not have an asset assigned.", *dialogue->GetName()), "LogQDialogue", ELogVerbosity::Warning));
    // With the sequence entry ended, the queue is free to reach the sentence, at the latest in
    // this tick. Had the end inside Execute been lost, the queue would wait on and the dialogue
    // would still run.
    TickFrames(1);
    EXPECT_EQ(m_manager->GetSentences().Num(), 0) << "skipped outside the scene";
    // A skipped sentence still has to finish towards its parent; otherwise Talk would keep a
    // pending child and the dialogue would stay open.
    EXPECT_FALSE(m_manager->IsDialogueRunning());
}

// Evaluates composites directly, without starting a dialogue, so neither the guard nor the scene
// plays a part and the return value can be compared.
TEST_F(QDialogueManagerTest, CompositeNodesChooseTheirChildren)
{
    // In targets {0, -1, 1} stands for a connection to child 0, one that leads nowhere and one to
    // child 1. {0, 0, 0} is three connections to the same child, which random may evaluate just
    // once.
    struct FCase
    {
        const char* what;
        UClass* composite;
        TArray<int32> targets;  // per connection: index of the child, -1 for none
        TArray<int32> results;  // per child: what it returns (1 true)
        TArray<int32> evaluations;  // with a target-less connection, random's are upper bounds (its draw counts)
        bool result;
    } cases[] = {
        {"select stops at the first true", UQDialogueNodeSelect::StaticClass(), {0, 1, 2}, {0, 1, 1}, {1, 1, 0}, 1},
        {"select evaluates all when all are false", UQDialogueNodeSelect::StaticClass(), {0, -1, 1}, {0, 0}, {1, 1}, 0},
        {"sequence evaluates all and ORs", UQDialogueNodeSequence::StaticClass(), {0, 1, 2}, {0, 1, 0}, {1, 1, 1}, 1},
        {"random evaluates each real child once", UQDialogueNodeRandom::StaticClass(), {0, -1, 1}, {0, 0}, {1, 1}, 0},
        {"random with one child behind every connection stops", UQDialogueNodeRandom::StaticClass(), {0, 0, 0}, {0}, {1}, 0},
        {"random stops at the first true", UQDialogueNodeRandom::StaticClass(), {0, 0}, {1}, {1}, 1},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // the same draws whatever ran before in this process: three draws of the target-less
        // connection evaluate nothing, which the earlier tests' draws could otherwise bring about
        FMath::RandInit(1);
        // A new dialogue for each row gives the nodes a new outer, so names such as Composite and
        // Child0 can be used again without getting the objects of the row before.
        UQDialogue* dialogue = MakeDialogue();
        // The class comes from the table at run time, which is why AddNode with its template
        // argument is not used here.
        UQDialogueNode* composite = NewObject<UQDialogueNode>(dialogue, c.composite, FName("Composite"));
        dialogue->AddGraphNode(composite);
        TArray<UQTestDialogueCountNode*> children;
        for (int32 i = 0; i < c.results.Num(); ++i)
        {
            children.Add(AddNode<UQTestDialogueCountNode>(dialogue, *FString::Printf("Child%d", i)));
            children.Last()->m_result = c.results[i] != 0;
        }
        // A target of -1 makes a connection with a null target, which the composites have to pass
        // over.
        for (int32 target : c.targets) Link(composite, target >= 0 ? children[target] : nullptr);
        UQTestDialogueFinishListener* listener = MakeListener();
        listener->Listen(composite);
        EXPECT_EQ(composite->Evaluate(Context(dialogue)), c.result);
        // True for the one row that pairs random with a target-less connection. There a draw can
        // fall on the empty connection and use up a turn, so a child may be left out and its count
        // is an upper bound.
        const bool bounds = c.composite == UQDialogueNodeRandom::StaticClass() && c.targets.Contains(-1);
        int32 evaluated = 0;
        for (int32 i = 0; i < children.Num(); ++i)
        {
            evaluated += children[i]->m_evaluations;
            if (bounds)
                EXPECT_LE(children[i]->m_evaluations, c.evaluations[i]) << "child " << i;
            else
                EXPECT_EQ(children[i]->m_evaluations, c.evaluations[i]) << "child " << i;
        }
        // The bounds alone would also accept that no child was evaluated, so at least one is
        // required as well.
        if (bounds) EXPECT_GE(evaluated, 1);
        // Also holds for children that were not evaluated: where select stops at child 1, child 2
        // must not be waited for.
        EXPECT_EQ(listener->Finishes(composite), 1) << "the children finished at once, so does the composite";
    }
}

TEST_F(QDialogueManagerTest, ChildrenOfAPinAreFoundInAnyCaseAndANodeWithoutChildrenFinishesAtOnce)
{
    UQDialogue* dialogue = MakeDialogue();
    UQTestDialogueCountNode* parent = AddNode<UQTestDialogueCountNode>(dialogue, "Parent");
    UQTestDialogueCountNode* upper = AddNode<UQTestDialogueCountNode>(dialogue, "Upper");
    UQTestDialogueCountNode* lower = AddNode<UQTestDialogueCountNode>(dialogue, "Lower");
    UQTestDialogueCountNode* other = AddNode<UQTestDialogueCountNode>(dialogue, "Other");
    // Both are held so that the parent has children pending when its state is read; unheld they
    // would finish during EvaluateChildren.
    upper->m_holdFinish = lower->m_holdFinish = true;
    Link(parent, upper, "OnFinished");
    Link(parent, lower, "onfinished");
    Link(parent, other, "Node");
    UQTestDialogueFinishListener* listener = MakeListener();
    listener->Listen(parent);
    // The blocks are compared with this count further down, where two calls to EvaluateChildren
    // have added one block each.
    const int32 blocksBefore = m_manager->GetNumProcessingBlocks();
    const FString pin("OnFinished");
    // The pin name is passed by pointer and picks the connections: OnFinished and onfinished both
    // match it, Node does not. That makes two children evaluated and two pending.
    parent->EvaluateChildren(Context(dialogue), &pin);
    EXPECT_EQ(upper->m_evaluations, 1);
    EXPECT_EQ(lower->m_evaluations, 1);
    EXPECT_EQ(other->m_evaluations, 0);
    EXPECT_EQ(parent->GetPendingChildren(), 2);
    // OnFinished carries two kinds of signal. With bubbleUp false it tells the queue that an entry
    // ended, so the parent must not count it; counting it would make the parent finish one child
    // too early.
    lower->OnFinished.Broadcast(lower, false);
    EXPECT_EQ(parent->GetPendingChildren(), 2) << "a queue's signal is not the parent's";
    // Finish sends the signal the parent does count. The pending children go from 2 to 0 over
    // these two calls, and the parent finishes once, not once per child.
    lower->Finish();
    upper->Finish();
    EXPECT_EQ(listener->Finishes(parent), 1);

    // without children: finished at once, an empty block left for the next tick
    UQTestDialogueCountNode* leaf = AddNode<UQTestDialogueCountNode>(dialogue, "Leaf");
    listener->Listen(leaf);
    // No pin is given, and there would be no children on any. The leaf must finish by itself here,
    // as no child's end will ever do it.
    leaf->EvaluateChildren(Context(dialogue));
    EXPECT_EQ(listener->Finishes(leaf), 1);
    // One block comes from the parent's call and one from the leaf's. Both are empty because the
    // test nodes are not queued actions.
    EXPECT_EQ(m_manager->GetNumProcessingBlocks(), blocksBefore + 2);
    TickFrames(1);
    EXPECT_EQ(m_manager->GetNumProcessingBlocks(), 0) << "empty blocks go on the next tick";
}

// Uses a sequence action that is never completed, which would otherwise hold the queue and the
// player's restrictions for good.
TEST_F(QDialogueManagerTest, ADialogueThatNeverFinishesIsEndedAfterTheBoundAndItsSceneReleased)
{
    FLogCapture log;
    UQDialogue* dialogue = MakeDialogue();
    UQDialogueNodeSelect* start = AddNode<UQDialogueNodeSelect>(dialogue, "Start");
    UQTestDialogueSequenceAction* stuck = AddNode<UQTestDialogueSequenceAction>(dialogue, "Stuck");
    Link(start, stuck);
    // Lowers the bound so that the test has to simulate only a few seconds.
    m_manager->m_maxDialogueSeconds = 5.0f;
    AQPawn::s_aiIgnorePlayers = false;
    ASSERT_TRUE(m_manager->StartDialogue(Context(dialogue), "Test", true));
    // 4.5 s lies below the bound of 5 s, and the further 1.0 s brings it to 5.5 s. Half a second
    // to either side keeps frame rounding from deciding the result.
    AdvanceSeconds(4.5f);
    EXPECT_TRUE(m_manager->IsDialogueRunning());
    // The action ran once in all these frames: an entry being awaited is not executed again.
    EXPECT_EQ(stuck->m_executions, 1);
    AdvanceSeconds(1.0f);
    EXPECT_FALSE(m_manager->IsDialogueRunning());
    EXPECT_TRUE(log.Contains(FString::Printf("Dialogue %s did not finish within 5.0 seconds and was ended", *dialogue->GetName()), "LogQDialogue",
                             ELogVerbosity::Error));
    EXPECT_FALSE(m_server->IsControlRestricted(QCR_Movement));
    EXPECT_FALSE(AQPawn::s_aiIgnorePlayers);
    // The ended dialogue's entry must leave the queue too, or the next dialogue would wait behind
    // an action that never completes.
    EXPECT_EQ(m_manager->GetNumProcessingBlocks(), 0);

    // the next dialogue runs, and the ended one's late end reaches nothing of it
    UQDialogue* next = MakeDialogue();
    UQDialogueNodeSelect* nextStart = AddNode<UQDialogueNodeSelect>(next, "Start");
    UQTestDialogueSequenceAction* line = AddNode<UQTestDialogueSequenceAction>(next, "Line");
    Link(nextStart, line);
    // No extra wait is needed, as the last start lies about 5.5 s back and the guard covers 2 s.
    ASSERT_TRUE(m_manager->StartDialogue(Context(next), "Test", false));
    TickFrames(1);
    EXPECT_EQ(line->m_executions, 1);
    // This is the queue's signal, sent by the ended dialogue's node. The queue has to compare the
    // sender with the entry it awaits; otherwise Line would count as finished before it was
    // completed.
    stuck->OnFinished.Broadcast(stuck, false);
    EXPECT_TRUE(m_manager->IsProcessingQueueItem()) << "still waiting for its own entry";
    line->Complete();
    EXPECT_FALSE(m_manager->IsDialogueRunning());
}

// The walk goes Start, First, Second and back to First, which is still being evaluated. Without a
// cut it would recurse until the stack ran out, since no node on the way waits for a tick.
TEST_F(QDialogueManagerTest, AGraphThatLoopsBackWithoutWaitingIsCutWithAnErrorAndTheDialogueStillEnds)
{
    FLogCapture log;
    UQDialogue* dialogue = MakeDialogue();
    UQDialogueNodeSelect* start = AddNode<UQDialogueNodeSelect>(dialogue, "Start");
    UQDialogueNodeSequence* first = AddNode<UQDialogueNodeSequence>(dialogue, "First");
    UQDialogueNodeRandom* second = AddNode<UQDialogueNodeRandom>(dialogue, "Second");
    UQTestDialogueCountNode* leaf = AddNode<UQTestDialogueCountNode>(dialogue, "Leaf");
    Link(start, first);
    // Second is linked before Leaf, so the walk meets the loop first; Leaf being evaluated then
    // shows that First carried on after the cut.
    Link(first, second);
    Link(first, leaf);
    Link(second, first);
    ASSERT_TRUE(m_manager->StartDialogue(Context(dialogue), "Test", false));
    EXPECT_TRUE(log.Contains("node Second leads back to First without waiting for anything", "LogQDialogue", ELogVerbosity::Error));
    // Exactly one evaluation: more would mean that First had been walked a second time through the
    // loop.
    EXPECT_EQ(leaf->m_evaluations, 1);
    // The link that was cut must not stay pending. Second and Leaf both finish, then First and
    // Start, so the dialogue is over when StartDialogue returns.
    EXPECT_FALSE(m_manager->IsDialogueRunning());
}
