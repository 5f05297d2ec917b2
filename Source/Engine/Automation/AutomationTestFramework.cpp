/*
 * Keeps the registry of tests and drives one run through start, latent commands and stop.
 * StartTestByName sets the current test and attaches a log capture, ExecuteLatentCommands is then
 * called until it returns true, and StopTest detaches the capture, settles the verdict and frees
 * the slot for the next test. RunTests performs that sequence for a filtered list. The registry
 * holds plain pointers, so a test has to unregister before it goes away, which its base destructor
 * does.
 */
#include "Automation/AutomationTestFramework.h"

#include "Automation/AutomationTestBase.h"
#include "Core/Logging/OutputDevice.h"
#include "Core/Misc/App.h"
#include "Core/Platform/PlatformProcess.h"
#include "Core/Platform/PlatformTime.h"
#include "Core/Platform/TaskGraph.h"

DEFINE_LOG_CATEGORY(LogAutomationTest);

bool GIsAutomationTesting = false;

// Turns what is logged during a test into the test's errors, warnings and log items.
class FAutomationTestFramework::FCaptureDevice : public FOutputDevice
{
public:
    explicit FCaptureDevice(FAutomationTestBase* test) : m_test(test) {}
    void Serialize(const char* text, ELogVerbosity::Type verbosity, const char* category) override
    {
        // Lines from other threads are dropped, so the test's unlocked arrays are written from the
        // game thread only.
        if (!m_test || !IsInGameThread()) return;
        const ELogVerbosity::Type level = verbosity;
        const FString line = (category && *category) ? FString::Printf("%s: %s", category, text) : FString(text);
        // Fatal counts as an error. Levels more detailed than Log match no branch and are not
        // recorded.
        if (level == ELogVerbosity::Fatal || level == ELogVerbosity::Error) m_test->AddError(line);
        else if (level == ELogVerbosity::Warning) m_test->AddWarning(line);
        else if (level == ELogVerbosity::Display || level == ELogVerbosity::Log) m_test->AddLogItem(line);
    }

private:
    FAutomationTestBase* m_test;
};

double IAutomationLatentCommand::GetCurrentRunTime() const
{
    // StartTime is set just before the command's first Update, so time spent waiting in the queue
    // is not included.
    return FAutomationTestFramework::Get().GetClockSeconds() - StartTime;
}

// The instance is created on first use, so test objects in any source file can register during
// static initialization, whatever order those files are initialized in.
FAutomationTestFramework& FAutomationTestFramework::Get()
{
    // never destroyed: static test objects unregister from it during exit in any order
    static FAutomationTestFramework* framework = new FAutomationTestFramework();
    return *framework;
}

double FAutomationTestFramework::GetClockSeconds() const
{
    return m_clock ? m_clock() : FPlatformTime::Seconds();
}

bool FAutomationTestFramework::RegisterAutomationTest(const FString& testName, FAutomationTestBase* test)
{
    if (!test || testName.IsEmpty()) return false;
    for (const FRegisteredTest& entry : m_tests)
    {
        if (entry.Name.Equals(testName, ESearchCase::CaseSensitive))
        {
            UE_LOG(LogAutomationTest, Error, "Automation test %s is registered twice; the first registration stays", *testName);
            return false;
        }
    }
    m_tests.Add({testName, test});
    return true;
}

bool FAutomationTestFramework::UnregisterAutomationTest(const FString& testName, FAutomationTestBase* test)
{
    // A null test matches by name alone; otherwise the pointer has to match too.
    const int32 index = m_tests.IndexOfByPredicate([&](const FRegisteredTest& entry)
                                                   { return entry.Name.Equals(testName, ESearchCase::CaseSensitive) && (!test || entry.Test == test); });
    if (index == INDEX_NONE) return false;
    // A running test is stopped before its entry goes, so neither m_currentTest nor the log
    // capture keeps pointing at an object that may be in its destructor. StopTest calls only
    // non-virtual methods of the test, which still work at that point.
    if (m_currentTest == m_tests[index].Test)
    {
        FAutomationTestExecutionInfo ignored;
        StopTest(ignored);
    }
    m_tests.RemoveAt(index);
    return true;
}

FAutomationTestBase* FAutomationTestFramework::GetTest(const FString& testName) const
{
    for (const FRegisteredTest& entry : m_tests)
    {
        if (entry.Name.Equals(testName, ESearchCase::CaseSensitive)) return entry.Test;
    }
    return nullptr;
}

bool FAutomationTestFramework::ContainsTest(const FString& testName) const
{
    return GetTest(testName) != nullptr;
}

uint32 FAutomationTestFramework::GetApplicationContext() const
{
    // Zero means that no context was set. The default is 2 for a game and 2 | 8 = 10 on a
    // dedicated server.
    if (m_applicationContext != 0) return m_applicationContext;
    uint32 context = EAutomationTestFlags::ATF_Game;
    if (IsRunningDedicatedServer()) context |= EAutomationTestFlags::ServerContext;
    return context;
}

void FAutomationTestFramework::GetValidTestNames(TArray<FAutomationTestInfo>& outTestInfo) const
{
    const uint32 context = GetApplicationContext();
    const bool bUnfiltered = m_requestedTestFilter == EAutomationTestFlags::FilterMask;
    TArray<FAutomationTestInfo> found;
    for (const FRegisteredTest& entry : m_tests)
    {
        const uint32 flags = entry.Test->GetTestFlags();
        // One shared context bit is enough: a test flagged 7 passes in context 2, while one
        // flagged 8 gives 8 & 2 = 0 and is skipped.
        if ((flags & EAutomationTestFlags::ApplicationContextMask & context) == 0) continue;
        // Under a narrower filter, tests that name no filter are skipped. A requested filter of 0
        // selects nothing.
        if (!bUnfiltered && (flags & EAutomationTestFlags::FilterMask & m_requestedTestFilter) == 0) continue;
        entry.Test->GenerateTestNames(found);
    }
    // Only the new entries are sorted, so what the caller's array already held stays in front.
    // Equal display names keep their registration order.
    found.StableSort([](const FAutomationTestInfo& a, const FAutomationTestInfo& b) { return a.DisplayName < b.DisplayName; });
    outTestInfo.Append(found);
}

bool FAutomationTestFramework::StartTestByName(const FString& testToRun, int32 roleIndex)
{
    (void)roleIndex;
    FString name = testToRun;
    FString parameters;
    int32 space = INDEX_NONE;
    // The split is at the first space, so "FTestMaps Arena 2" gives the name "FTestMaps" and the
    // parameter "Arena 2". A registered name containing a space could not be started.
    if (testToRun.FindChar(' ', space))
    {
        name = testToRun.Left(space);
        parameters = testToRun.Mid(space + 1);
    }
    FAutomationTestBase* test = GetTest(name);
    if (!test)
    {
        UE_LOG(LogAutomationTest, Error, "Test %s does not exist and could not be run.", *testToRun);
        return false;
    }
    if (m_currentTest)
    {
        UE_LOG(LogAutomationTest, Error, "Test %s could not be started: test %s is still running.", *testToRun, *m_currentTestName);
        return false;
    }

    m_currentTest = test;
    m_currentTestName = name;
    // Commands queued before the start do not carry over into this run.
    m_latentCommands.Reset();
    test->ClearExecutionInfo();
    GIsAutomationTesting = true;
    m_startTime = GetClockSeconds();
    m_captureDevice = new FCaptureDevice(test);
    GLog->AddOutputDevice(m_captureDevice);

    // RunTest finishes before this call returns, while the latent commands it queued wait for
    // ExecuteLatentCommands.
    const bool bRan = test->RunTest(parameters);
    // the test may have stopped itself (or been unregistered) from inside RunTest
    if (m_currentTest == test) test->SetSuccessState(bRan);
    // True means the test was started, not that it passed; the verdict comes from StopTest.
    return true;
}

void FAutomationTestFramework::EnqueueLatentCommand(TSharedPtr<IAutomationLatentCommand> command)
{
    // Null commands are left out here, which lets ExecuteLatentCommands use the front entry
    // without a check.
    if (command.IsValid()) m_latentCommands.Add(command);
}

bool FAutomationTestFramework::ExecuteLatentCommands()
{
    while (!m_latentCommands.IsEmpty())
    {
        // This copy keeps the command alive through Update, which may grow the queue or empty it
        // by stopping the test.
        TSharedPtr<IAutomationLatentCommand> command = m_latentCommands[0];
        if (!command->m_started)
        {
            command->m_started = true;
            command->StartTime = GetClockSeconds();
        }
        // An unfinished command stays in front and is updated again on the next call, holding back
        // those behind it.
        if (!command->Update()) return false;
        // Update may have queued more commands behind this one or stopped the test
        if (!m_latentCommands.IsEmpty() && m_latentCommands[0].Get() == command.Get()) m_latentCommands.RemoveAt(0);
    }
    return true;
}

bool FAutomationTestFramework::StopTest(FAutomationTestExecutionInfo& outExecutionInfo)
{
    outExecutionInfo.Clear();
    FAutomationTestBase* test = m_currentTest;
    if (!test)
    {
        UE_LOG(LogAutomationTest, Warning, "StopTest: no automation test is running");
        return false;
    }
    // The device leaves GLog before it is deleted, so later log lines cannot reach a freed object.
    if (m_captureDevice)
    {
        GLog->RemoveOutputDevice(m_captureDevice);
        delete m_captureDevice;
        m_captureDevice = nullptr;
    }
    if (!m_latentCommands.IsEmpty())
    {
        test->AddWarning(FString::Printf("%d latent commands were still queued when the test stopped", m_latentCommands.Num()));
        m_latentCommands.Reset();
    }
    // Errors added by latent commands after RunTest returned true still fail the run; warnings do
    // not. A test stopped from inside RunTest fails unless it set its success state itself, since
    // the flag was cleared at the start.
    const bool bSuccessful = test->GetLastExecutionSuccessState() && !test->HasAnyErrors();
    test->SetSuccessState(bSuccessful);
    test->GetExecutionInfo(outExecutionInfo);
    // GetExecutionInfo overwrites the whole structure, so the duration has to be filled in after
    // it.
    outExecutionInfo.Duration = GetClockSeconds() - m_startTime;
    m_currentTest = nullptr;
    m_currentTestName.Empty();
    GIsAutomationTesting = false;
    return bSuccessful;
}

int32 FAutomationTestFramework::RunTests(const FString& filter, FOutputDevice& out, double timeoutSeconds)
{
    TArray<FAutomationTestInfo> valid;
    GetValidTestNames(valid);
    TArray<FAutomationTestInfo> selected;
    for (const FAutomationTestInfo& info : valid)
    {
        if (filter.IsEmpty() || info.DisplayName.Contains(filter) || info.TestName.Contains(filter)) selected.Add(info);
    }
    if (selected.IsEmpty())
    {
        out.Logf("Automation: no test matches \"%s\"", *filter);
        return 0;
    }
    int32 failed = 0;
    for (const FAutomationTestInfo& info : selected)
    {
        out.Logf("Automation: running %s (%s)", *info.DisplayName, *info.GetTestName());
        // A refused start skips StopTest, which would otherwise end whichever other test is still
        // running.
        if (!StartTestByName(info.GetTestName(), 0))
        {
            ++failed;
            out.Logf("Automation: %s could not be started", *info.GetTestName());
            continue;
        }
        // the time-out is wall time: a stuck command must not hang the console whatever the test clock does
        const double start = FPlatformTime::Seconds();
        while (!ExecuteLatentCommands())
        {
            // The limit is checked after an unfinished pass, so commands get at least one pass
            // even with a time-out of 0.
            if (FPlatformTime::Seconds() - start > timeoutSeconds)
            {
                // The error is what makes a timed-out run fail, because leftover commands only add
                // a warning in StopTest. The current test is null if a command stopped it.
                if (m_currentTest) m_currentTest->AddError(FString::Printf("Latent commands did not finish within %.1f seconds", timeoutSeconds));
                break;
            }
            FPlatformProcess::Sleep(0.001f);
        }
        FAutomationTestExecutionInfo result;
        // If the test already stopped itself, this returns false with an empty result and the run
        // counts as failed.
        const bool bPassed = StopTest(result);
        failed += bPassed ? 0 : 1;
        out.Logf("Automation: %s %s (%d errors, %d warnings, %.3f s)", *info.DisplayName, bPassed ? "passed" : "failed",
                 result.Errors.Num(), result.Warnings.Num(), result.Duration);
        for (const FString& error : result.Errors) out.Logf("Automation:   error: %s", *error);
        for (const FString& warning : result.Warnings) out.Logf("Automation:   warning: %s", *warning);
    }
    // With 5 selected and 2 failed this prints "3 of 5 tests succeeded"; starts that were refused
    // count as failed.
    out.Logf("Automation: %d of %d tests succeeded", selected.Num() - failed, selected.Num());
    return failed;
}
