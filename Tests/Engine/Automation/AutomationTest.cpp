/*
 * Runs a set of sample automation tests through the automation framework and checks what it
 * reports about them. The macros register the samples under their class names; the gtest cases
 * then start them by name or through the console, drive their latent commands and compare the
 * collected errors, warnings, log items and durations. Samples and assertions share one record,
 * and the fixture replaces the framework's clock with a number that the cases move by hand. The
 * framework is a single shared object, so a case has to stop its run before another can start, and
 * the fixture puts clock, filter and context back afterwards.
 */
#include "Automation/AutomationTest.h"
#include "Core/Console/IConsoleManager.h"
#include "Core/Logging/OutputDevice.h"

#include <gtest/gtest.h>

DEFINE_LOG_CATEGORY_STATIC(LogDavAutomationSample, Log, All);

namespace
{
// what the sample tests saw, for the assertions below
struct FSampleRecord
{
    int32 frames = 0;
    // Stays negative until the recording command has run; the fixture's clock starts at 100, so a
    // real reading cannot be mistaken for it.
    double recordedAt = -1.0;
    FString parameters;
};
// The framework creates and runs the samples itself, so they cannot reach the fixture; this one
// static object carries their findings to the assertions.
FSampleRecord& Record()
{
    static FSampleRecord record;
    return record;
}
}

// The application mask covers both the game and the editor context, which is why this sample
// appears in both lists below.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FDavSamplePasses, "DavSample.Automation.Passes", EAutomationTestFlags::ATF_ApplicationMask)
bool FDavSamplePasses::RunTest(const FString& Parameters)
{
    TestTrue("empty parameters", Parameters.IsEmpty());
    TestEqual("sum", 2 + 2, 4);
    TestEqual("ratio", 0.1f + 0.2f, 0.3f);
    TestEqual("name", FString("Loot"), FString("Loot"));
    TSharedPtr<int32> shared(new int32(3));
    TestValid("shared", shared);
    AddLogItem("hello from the test");
    // Logged output is collected as a log item too, with its category in front:
    // "LogDavAutomationSample: displayed while running".
    UE_LOG(LogDavAutomationSample, Display, "displayed while running");
    return true;
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FDavSampleFails, "DavSample.Automation.Fails", EAutomationTestFlags::ATF_Game)
bool FDavSampleFails::RunTest(const FString&)
{
    TestTrue("IsReady", false);
    TestFalse("IsBroken", true);
    // The actual value comes before the expected one, giving "Expected 'Count' to be 4, but it was
    // 3."
    TestEqual("Count", 3, 4);
    const int32* missing = nullptr;
    TestNotNull("Pool", missing);
    AddWarning("slow pool");
    // An error written to the log while the test runs counts like a failed check. It is the fifth
    // error, after the four checks above.
    UE_LOG(LogDavAutomationSample, Error, "load timed out");
    // The answer is true on purpose: the recorded errors alone must make the test fail.
    return true;
}

// A latent command is updated once a frame until it answers true. The count is kept in the shared
// record, so with a target of 3 the third update finishes it.
DEFINE_LATENT_AUTOMATION_COMMAND_ONE_PARAMETER(FDavCountFramesCommand, int32, FramesToWait);
bool FDavCountFramesCommand::Update()
{
    ++Record().frames;
    return Record().frames >= FramesToWait;
}

DEFINE_LATENT_AUTOMATION_COMMAND(FDavRecordTimeCommand);
bool FDavRecordTimeCommand::Update()
{
    // Read from the framework's clock, not the system's, so the value can be compared exactly with
    // the time set by the test.
    Record().recordedAt = FAutomationTestFramework::Get().GetClockSeconds();
    return true;
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FDavSampleLatent, "DavSample.Automation.Latent", EAutomationTestFlags::ATF_Game)
bool FDavSampleLatent::RunTest(const FString&)
{
    // RunTest only queues these and returns. Each command waits for the one before it, so the
    // recorded time is the moment the wait ended.
    ADD_LATENT_AUTOMATION_COMMAND(FDavCountFramesCommand(3));
    ADD_LATENT_AUTOMATION_COMMAND(FEngineWaitLatentCommand(2.0f));
    ADD_LATENT_AUTOMATION_COMMAND(FDavRecordTimeCommand());
    return true;
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FDavSampleEditorOnly, "DavSample.Automation.EditorOnly", EAutomationTestFlags::EditorContext)
bool FDavSampleEditorOnly::RunTest(const FString&) { return true; }

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FDavSampleSmoke, "DavSample.Automation.Smoke",
                                 EAutomationTestFlags::ATF_Game | EAutomationTestFlags::SmokeFilter)
bool FDavSampleSmoke::RunTest(const FString&) { return true; }

IMPLEMENT_COMPLEX_AUTOMATION_TEST(FDavSampleMaps, "DavSample.Maps", EAutomationTestFlags::ATF_Game)
void FDavSampleMaps::GetTests(TArray<FString>& OutBeautifiedNames, TArray<FString>& OutTestCommands) const
{
    // The two arrays run in parallel: a display name and the command at the same index make one
    // entry, and the command becomes the parameter of RunTest.
    OutBeautifiedNames.Add("DavSample.Maps.Alpha");
    OutTestCommands.Add("/Game/Maps/Alpha");
    OutBeautifiedNames.Add("DavSample.Maps.Beta");
    OutTestCommands.Add("/Game/Maps/Beta");
}
bool FDavSampleMaps::RunTest(const FString& Parameters)
{
    Record().parameters = Parameters;
    // Starting the test by its bare class name gives an empty parameter and so a false answer,
    // without any error being recorded.
    return !Parameters.IsEmpty();
}

namespace
{
// Keeps the text of each line written to it and drops verbosity and category, so console output
// can be searched afterwards.
class FLinesDevice : public FOutputDevice
{
public:
    void Serialize(const char* text, ELogVerbosity::Type, const char*) override { m_lines.Add(text); }
    bool Has(const FString& text) const
    {
        for (const FString& line : m_lines)
            if (line.Contains(text, ESearchCase::CaseSensitive)) return true;
        return false;
    }
    TArray<FString> m_lines;
};

// Gives each case a cleared record and a clock under its own control, then returns the shared
// framework to a neutral state.
class AutomationFrameworkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Record() = FSampleRecord();
        // The lambda holds this fixture's address, so the clock must be taken back before the
        // fixture is destroyed.
        FAutomationTestFramework::Get().SetClock([this] { return m_now; });
    }
    void TearDown() override
    {
        FAutomationTestFramework& framework = FAutomationTestFramework::Get();
        // A case may end with its test still running, either on purpose or through a failed
        // ASSERT. Left running, it would make the next start fail.
        if (framework.IsTestInProgress())
        {
            FAutomationTestExecutionInfo ignored;
            framework.StopTest(ignored);
        }
        framework.SetClock(nullptr);
        framework.SetRequestedTestFilter(EAutomationTestFlags::FilterMask);
        framework.SetApplicationContext(0);
    }
    // Keeps only the samples, since other tests in the same program may be registered too. Order
    // is left as the framework gives it, and each entry reads "display name|test name", where a
    // complex test's name also carries its parameter.
    static TArray<FString> SampleNames()
    {
        TArray<FAutomationTestInfo> tests;
        FAutomationTestFramework::Get().GetValidTestNames(tests);
        TArray<FString> names;
        for (const FAutomationTestInfo& info : tests)
            if (info.DisplayName.StartsWith("DavSample.")) names.Add(info.DisplayName + "|" + info.GetTestName());
        return names;
    }
    double m_now = 100.0;
};
}

TEST_F(AutomationFrameworkTest, MacroTestsAreRegisteredByClassNameAndListedForTheirContext)
{
    FAutomationTestFramework& framework = FAutomationTestFramework::Get();
    ASSERT_TRUE(framework.ContainsTest("FDavSamplePasses"));
    FAutomationTestBase* test = framework.GetTest("FDavSamplePasses");
    EXPECT_EQ(test->GetBeautifiedTestName(), "DavSample.Automation.Passes");
    EXPECT_EQ(test->GetTestFlags(), 7u);
    EXPECT_EQ(test->GetRequiredDeviceNum(), 1u);
    EXPECT_FALSE(test->IsStressTest());
    // A complex test counts as a stress test, a simple one does not.
    EXPECT_TRUE(framework.GetTest("FDavSampleMaps")->IsStressTest());
    EXPECT_FALSE(framework.ContainsTest("DavSample.Automation.Passes")) << "tests are found by registered name";

    framework.SetApplicationContext(EAutomationTestFlags::ATF_Game);
    const TArray<FString> game = {"DavSample.Automation.Fails|FDavSampleFails", "DavSample.Automation.Latent|FDavSampleLatent",
                                  "DavSample.Automation.Passes|FDavSamplePasses", "DavSample.Automation.Smoke|FDavSampleSmoke",
                                  "DavSample.Maps.Alpha|FDavSampleMaps /Game/Maps/Alpha", "DavSample.Maps.Beta|FDavSampleMaps /Game/Maps/Beta"};
    EXPECT_EQ(SampleNames(), game);
    framework.SetApplicationContext(EAutomationTestFlags::EditorContext);
    EXPECT_EQ(SampleNames(), (TArray<FString>{"DavSample.Automation.EditorOnly|FDavSampleEditorOnly", "DavSample.Automation.Passes|FDavSamplePasses"}));

    framework.SetApplicationContext(EAutomationTestFlags::ATF_Game);
    // Filter and context apply together: the other game samples lack the smoke flag and drop out.
    framework.SetRequestedTestFilter(EAutomationTestFlags::SmokeFilter);
    EXPECT_EQ(SampleNames(), (TArray<FString>{"DavSample.Automation.Smoke|FDavSampleSmoke"}));
}

TEST_F(AutomationFrameworkTest, PassingTestRecordsItsLogItemsAndWhatWasLogged)
{
    FAutomationTestFramework& framework = FAutomationTestFramework::Get();
    ASSERT_TRUE(framework.StartTestByName("FDavSamplePasses", 0));
    EXPECT_TRUE(GIsAutomationTesting);
    // A test that queued nothing is done at once, so the first call already answers true.
    EXPECT_TRUE(framework.ExecuteLatentCommands());
    m_now += 0.25;
    FAutomationTestExecutionInfo info;
    EXPECT_TRUE(framework.StopTest(info));
    EXPECT_FALSE(GIsAutomationTesting);
    EXPECT_TRUE(info.bSuccessful);
    EXPECT_TRUE(info.Errors.IsEmpty()) << (info.Errors.IsEmpty() ? "" : *info.Errors[0]);
    EXPECT_TRUE(info.LogItems.Contains(FString("hello from the test")));
    EXPECT_TRUE(info.LogItems.Contains(FString("LogDavAutomationSample: displayed while running")));
    EXPECT_DOUBLE_EQ(info.Duration, 0.25);
}

TEST_F(AutomationFrameworkTest, FailedChecksAndLoggedErrorsFailTheTest)
{
    FAutomationTestFramework& framework = FAutomationTestFramework::Get();
    ASSERT_TRUE(framework.StartTestByName("FDavSampleFails"));
    FAutomationTestExecutionInfo info;
    EXPECT_FALSE(framework.StopTest(info));
    EXPECT_FALSE(info.bSuccessful);
    const TArray<FString> errors = {"IsReady: The value is not true.", "IsBroken: The value is not false.",
                                    "Expected 'Count' to be 4, but it was 3.", "Expected 'Pool' to be not null.",
                                    "LogDavAutomationSample: load timed out"};
    // The errors are compared as a whole list, so their order must follow the order of the checks
    // in RunTest.
    EXPECT_EQ(info.Errors, errors);
    EXPECT_EQ(info.Warnings, (TArray<FString>{"slow pool"}));

    // a new run starts clean
    ASSERT_TRUE(framework.StartTestByName("FDavSamplePasses"));
    // The same info still holds five errors from the failed run, so empty errors show that
    // stopping a test replaces the old contents.
    EXPECT_TRUE(framework.StopTest(info));
    EXPECT_TRUE(info.Errors.IsEmpty());
}

TEST_F(AutomationFrameworkTest, LatentCommandsRunFrameByFrameInQueueOrder)
{
    FAutomationTestFramework& framework = FAutomationTestFramework::Get();
    const double start = m_now;
    ASSERT_TRUE(framework.StartTestByName("FDavSampleLatent"));
    EXPECT_EQ(framework.NumLatentCommands(), 3);
    int32 frames = 0;
    bool bDone = false;
    // The limit of 100 frames turns a command that never finishes into a failed assertion instead
    // of an endless loop.
    while (!bDone && frames < 100)
    {
        ++frames;
        // The clock moves before the commands run, so frame 1 is at 100.5 and frame 3 at 101.5. A
        // wait of 2 s from there ends at 103.5, which is frame 7. Steps of 0.5 are exact in
        // binary, so the times carry no rounding error.
        m_now += 0.5;
        bDone = framework.ExecuteLatentCommands();
    }
    // three frames of counting; the wait starts in the third and is over in the seventh, where the last
    // command runs in the same frame
    EXPECT_EQ(frames, 7);
    EXPECT_EQ(Record().frames, 3);
    EXPECT_DOUBLE_EQ(Record().recordedAt, start + 3.5);
    FAutomationTestExecutionInfo info;
    EXPECT_TRUE(framework.StopTest(info));
    EXPECT_DOUBLE_EQ(info.Duration, 3.5);
}

TEST_F(AutomationFrameworkTest, StoppingEarlyDropsCommandsWithAWarning)
{
    FAutomationTestFramework& framework = FAutomationTestFramework::Get();
    ASSERT_TRUE(framework.StartTestByName("FDavSampleLatent"));
    m_now += 1.0;
    // One frame brings the count to 1 of 3, so all three commands are still queued when the test
    // is stopped.
    EXPECT_FALSE(framework.ExecuteLatentCommands());
    FAutomationTestExecutionInfo info;
    EXPECT_TRUE(framework.StopTest(info));
    // One warning covers all the dropped commands, and a warning does not make the test fail.
    EXPECT_EQ(info.Warnings.Num(), 1);
    EXPECT_EQ(framework.NumLatentCommands(), 0);
}

TEST_F(AutomationFrameworkTest, UnknownNamesAndOverlappingRunsAreRefused)
{
    FAutomationTestFramework& framework = FAutomationTestFramework::Get();
    FAutomationTestExecutionInfo info;
    EXPECT_FALSE(framework.StopTest(info)) << "nothing runs";
    EXPECT_FALSE(framework.StartTestByName("FDavNoSuchTest"));
    EXPECT_FALSE(GIsAutomationTesting);
    ASSERT_TRUE(framework.StartTestByName("FDavSampleLatent"));
    EXPECT_FALSE(framework.StartTestByName("FDavSamplePasses"));
    // The refused start leaves the running test in place. It is still running when this case ends,
    // and the fixture stops it.
    EXPECT_EQ(framework.GetCurrentTest(), framework.GetTest("FDavSampleLatent"));
}

TEST_F(AutomationFrameworkTest, ComplexTestRunsEachEntryWithItsParameter)
{
    FAutomationTestFramework& framework = FAutomationTestFramework::Get();
    TArray<FAutomationTestInfo> entries;
    framework.GetTest("FDavSampleMaps")->GenerateTestNames(entries);
    ASSERT_EQ(entries.Num(), 2);
    EXPECT_EQ(entries[1].GetTestParameter(), "/Game/Maps/Beta");
    // The test name holds class name and parameter, "FDavSampleMaps /Game/Maps/Beta", and starting
    // by it passes the second part to RunTest.
    ASSERT_TRUE(framework.StartTestByName(entries[1].GetTestName()));
    // The parameter is already recorded here because RunTest runs inside the start call.
    EXPECT_EQ(Record().parameters, "/Game/Maps/Beta");
    FAutomationTestExecutionInfo info;
    EXPECT_TRUE(framework.StopTest(info));
    ASSERT_TRUE(framework.StartTestByName("FDavSampleMaps"));
    EXPECT_FALSE(framework.StopTest(info)) << "RunTest answered false for the empty parameter";
}

TEST_F(AutomationFrameworkTest, ConsoleRunsTestsByFilterAndPrintsResults)
{
    FAutomationTestFramework::Get().SetApplicationContext(EAutomationTestFlags::ATF_Game);
    // every look at the clock moves it on, so the latent wait ends after a few frames
    FAutomationTestFramework::Get().SetClock([this] { return m_now += 0.05; });
    FLinesDevice out;
    // The final dot leaves out the DavSample.Maps entries, and the game context leaves out the
    // editor-only sample. Of the four that remain only Fails does not succeed, hence 3 of 4.
    ASSERT_TRUE(IConsoleManager::Get().ProcessUserConsoleInput("Automation RunTests DavSample.Automation.", out, nullptr));
    EXPECT_TRUE(out.Has("Automation: DavSample.Automation.Passes passed"));
    EXPECT_TRUE(out.Has("Automation: DavSample.Automation.Fails failed (5 errors, 1 warnings"));
    EXPECT_TRUE(out.Has("Automation:   error: Expected 'Count' to be 4, but it was 3."));
    EXPECT_TRUE(out.Has("Automation: DavSample.Automation.Latent passed"));
    EXPECT_TRUE(out.Has("Automation: 3 of 4 tests succeeded"));
    EXPECT_FALSE(GIsAutomationTesting);

    FLinesDevice list;
    ASSERT_TRUE(IConsoleManager::Get().ProcessUserConsoleInput("Automation List", list, nullptr));
    EXPECT_TRUE(list.Has("DavSample.Maps.Alpha (FDavSampleMaps /Game/Maps/Alpha)"));
    FLinesDevice none;
    IConsoleManager::Get().ProcessUserConsoleInput("Automation RunTests NoTestIsCalledThis", none, nullptr);
    EXPECT_TRUE(none.Has("no test matches"));
}
