// The behaviour debugger: the steps a tree records with their texts, its bound, and the component
// sending the latest steps to the AI log of a pawn whose log is being taken.
#include "AI/PawnComponent/QAIDebugComponent.h"
#include "RKGame/AI/Behavior/QAIBehaviorTestFixture.h"

// The tests compare recorded steps as plain strings: Run builds a tree from its short notation,
// Update steps it, and Texts turns the entries of the root's debugger into texts that are held
// against expectations built with the nodes' own debug names. In the notation the number in square
// brackets is an event value, and the letters after a colon are the results an action gives on
// successive executions, s for succeeded and p for pending.
class QAIBehaviorDebuggerTest : public FQAIBehaviorTest
{
protected:
    // The texts of the root's entries from first on.
    TArray<FString> Texts(int32 first = 0) const
    {
        TArray<FString> texts;
        const QAIBehaviorDebugger& debugger = Root()->GetDebugger();
        // A first at or past Num() gives an empty array rather than an error, so a caller that
        // reads element 0 has to check for emptiness beforehand.
        for (int32 i = first; i < debugger.Num(); ++i) texts.Add(debugger.GetEntry(i).GetDebugText());
        return texts;
    }
    // Going through the node's own debug name keeps the expected texts independent of how such
    // names are formed.
    FString Name(const char* action) const { return Action(action)->GetDebugName(); }
};

TEST_F(QAIBehaviorDebuggerTest, TheRootRecordsEachFinishedStepOfItsWalkItsActionAndTheEventThatWokeIt)
{
    Run("seq(@R[7](A:sp,B:p))");
    Update();
    const FString root = Root()->GetDebugName();
    const FString decorator = m_builder.Decorator("R")->GetDebugName();
    // The order matters: the evaluation path is unwound from the inside out (A, decorator, root)
    // before the action is executed, so the three AbortEvaluationCurrentNode entries stand between
    // FoundNewAction and ExecuteAction. B does not appear, because A's success uses up the single
    // update.
    TArray<FString> expected = {
        "EvaluateForExecution: " + Name("A") + " FirstUpdate Succeeded",
        "FoundNewAction: " + Name("A"),
        "AbortEvaluationCurrentNode: " + Name("A"),
        "AbortEvaluationCurrentNode: " + decorator,
        "AbortEvaluationCurrentNode: " + root,
        "ExecuteAction: " + Name("A") + " FirstUpdate Succeeded",
    };
    EXPECT_EQ(Texts(), expected) << "pending steps are not recorded";

    // A stays pending here, so there is a running action for the event to interrupt.
    Run("seq(@R[7](A:p))");
    Update(2);
    m_component->TriggerBehaviorEvent(QAIBHE_Reset);
    // Triggering the event records an entry at once, without waiting for an update. So atEvent - 1
    // is the index of the HandleEvent entry, and atEvent is where the entries of the next update
    // begin. Such indices hold only as long as the debugger has not dropped old entries.
    const int32 atEvent = Root()->GetDebugger().Num();
    // The recorded text of the event raised as QAIBHE_Reset is Human_TargetCameClose. The
    // expectation follows the debugger's text table, not the enumerator's name.
    EXPECT_EQ(Texts(atEvent - 1), TArray<FString>{FString("HandleEvent: Human_TargetCameClose")});
    Update();
    const TArray<FString> woken = Texts(atEvent);
    ASSERT_FALSE(woken.IsEmpty());
    EXPECT_EQ(woken[0], FString("Reevaluate"));
    EXPECT_TRUE(woken.Contains("AbortExecution: " + Name("A"))) << "the woken walk found A anew and aborted its old run";
    EXPECT_TRUE(woken.Contains("FoundNewAction: " + Name("A")));
}

TEST_F(QAIBehaviorDebuggerTest, EachEntryTypeHasItsTextAndValuesWithoutTextPrintAsNumbers)
{
    Run("seq(A:p)");
    const QAINode* a = Action("A");
    const FString name = a->GetDebugName();
    struct FCase
    {
        QAIBehaviorDebugEntry m_entry;
        FString m_text;
    };
    // 255 means that a value was not given, and such a value adds nothing to the text:
    // FoundNewAction with the defaults prints just the type and the node's name. Values that are
    // given follow the name in the order update type, node result, reported result, child result.
    auto entry = [a](QAIBehaviorDebugEntryType type, uint8 updateType = 255, uint8 result = 255, uint8 reported = 255, uint8 child = 255) {
        QAIBehaviorDebugEntry e;
        e.m_type = type;
        e.m_node = a;
        e.m_updateType = updateType;
        e.m_nodeResult = result;
        e.m_reportedResult = reported;
        e.m_childResult = child;
        return e;
    };
    // Event entries are filled by hand because they carry an event instead of a node. The second
    // one is a copy, so the two differ in the event alone.
    QAIBehaviorDebugEntry stuck;
    stuck.m_type = QAIBDE_HandleEvent;
    stuck.m_event = QAIBHE_Stuck;
    QAIBehaviorDebugEntry newThreat = stuck;
    newThreat.m_event = QAIBHE_NewThreat;
    QAIBehaviorDebugEntry noNode;
    noNode.m_type = QAIBDE_AbortExecution;
    // The rows pair named values with values that have no text. Update type 3 prints as 3, and so
    // does the result QAINRS_Aborted, whereas the update type QAIUT_Aborted prints as Aborted: the
    // two enumerations have separate texts. An entry without a node prints None.
    const FCase cases[] = {
        {entry(QAIBDE_AbortEvaluationCurrentNode), "AbortEvaluationCurrentNode: " + name},
        {entry(QAIBDE_AbortEvaluationNextActiveAction), "AbortEvaluationNextActiveAction: " + name},
        {entry(QAIBDE_FoundNewAction), "FoundNewAction: " + name},
        {noNode, FString("AbortExecution: None")},
        {entry(QAIBDE_UpdateCurrentNode, QAIUT_ContinuousUpdate, QAINRS_Failed, QAINRS_Succeeded, QAINRS_Pending),
         "UpdateCurrentNode: " + name + " ContinuousUpdate Failed Succeeded Pending"},
        {entry(QAIBDE_EvaluateForExecution, QAIUT_Aborted, QAINRS_Succeeded), "EvaluateForExecution: " + name + " Aborted Succeeded"},
        {entry(QAIBDE_ExecuteAction, 3, QAINRS_Pending), "ExecuteAction: " + name + " 3 Pending"},  // the mark after a stumble
        {entry(QAIBDE_ExecuteAction, QAIUT_FirstUpdate, QAINRS_Aborted), "ExecuteAction: " + name + " FirstUpdate 3"},
        {stuck, FString("HandleEvent: QAIBHE_Stuck")},
        {newThreat, FString("HandleEvent: 10")},
        {entry(QAIBDE_Reevaluate), FString("Reevaluate")},
    };
    for (const FCase& row : cases) EXPECT_EQ(row.m_entry.GetDebugText(), row.m_text);
}

TEST_F(QAIBehaviorDebuggerTest, ATreeThatRunsForeverKeepsABoundedRecordOfItsLatestSteps)
{
    QAIBehaviorDebugger debugger;
    // Five times the limit plus three is far beyond the upper bound of twice the limit, so the
    // record must have been trimmed, and the odd three keeps the end off a multiple of the limit.
    const int32 added = 5 * QAIBehaviorDebugger::MaxEntries + 3;
    // Giving entry i the event i % QAIBHE_COUNT makes an entry tell its own place in the sequence,
    // so the checks below can see that the newest two survived in order.
    for (int32 i = 0; i < added; ++i) debugger.AddEventEntry(QAIBDE_HandleEvent, static_cast<QAIBehaviorEvent>(i % QAIBHE_COUNT));
    // The record may hold anything between one and two times MaxEntries, so a caller may count on
    // at least the latest MaxEntries steps once that many were added, but not on an exact number.
    EXPECT_LE(debugger.Num(), 2 * QAIBehaviorDebugger::MaxEntries);
    EXPECT_GE(debugger.Num(), QAIBehaviorDebugger::MaxEntries);
    EXPECT_EQ(debugger.GetEntry(debugger.Num() - 1).m_event, (added - 1) % QAIBHE_COUNT) << "the latest stays";
    EXPECT_EQ(debugger.GetEntry(debugger.Num() - 2).m_event, (added - 2) % QAIBHE_COUNT);
}

TEST_F(QAIBehaviorDebuggerTest, WhileThePawnsLogIsTakenEveryTickSendsTheLatestStepsOldestFirst)
{
    Run("seq(@R[7](A:p))");
    UQAIDebugComponent* log = m_controller->GetPawnAI()->m_aiDebugComponent;
    ASSERT_NE(log, nullptr);

    m_component->TickComponent(0.1f, LEVELTICK_All, nullptr);
    EXPECT_TRUE(log->GetLog().IsEmpty()) << "nothing while no log is taken";

    // The request alone is not what the test relies on: TickLogging runs before logging is checked
    // as enabled, and the component is ticked after that.
    log->RequestDebugData(m_controller);
    log->TickLogging();
    ASSERT_TRUE(log->IsLoggingEnabled());
    m_component->TickComponent(0.1f, LEVELTICK_All, nullptr);
    // The texts are read after the tick, so they include the steps which that very tick recorded
    // before it sent the log.
    const TArray<FString> few = Texts();
    ASSERT_LT(few.Num(), UQAIBehaviorComponent::LoggedDebugEntries);
    ASSERT_EQ(log->GetLog().Num(), few.Num()) << "fewer than 45: all of them";
    for (int32 i = 0; i < few.Num(); ++i)
    {
        EXPECT_EQ(log->GetLog()[i].m_message, few[i]);
        EXPECT_EQ(log->GetLog()[i].m_type, QEADLET_Behavior);
        EXPECT_EQ(log->GetLog()[i].m_ownerName, m_controller->GetPawn()->GetName());
    }

    // 100 entries: the 55th to the 100th
    QAIBehaviorDebugger& debugger = Root()->GetDebugger();
    while (debugger.Num() < 100) debugger.AddEventEntry(QAIBDE_HandleEvent, static_cast<QAIBehaviorEvent>(debugger.Num() % 9));
    // The log is not emptied between ticks. The second batch therefore starts at index before, and
    // its size is checked as a difference.
    const int32 before = log->GetLog().Num();
    m_component->TickComponent(0.1f, LEVELTICK_PauseTick, nullptr);  // paused: nothing runs, the log still goes
    ASSERT_EQ(debugger.Num(), 100);
    ASSERT_EQ(log->GetLog().Num(), before + UQAIBehaviorComponent::LoggedDebugEntries);
    for (int32 i = 0; i < UQAIBehaviorComponent::LoggedDebugEntries; ++i)
    {
        // Index 55 is 100 - 45, the start of the last 45 entries. With i from 0 to 44 the entries
        // 55 to 99 are matched in rising order, so the oldest of them comes first in the log.
        EXPECT_EQ(log->GetLog()[before + i].m_message, debugger.GetEntry(55 + i).GetDebugText());
    }
}
