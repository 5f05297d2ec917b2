// FAutomationTestFramework: the process-wide registry of automation tests and the runner of one test
// at a time. A test is started by its registered name (RunTest runs at once), its queued latent commands
// are then run by ExecuteLatentCommands once per frame (the front command until it reports done, then
// the next in the same frame), and StopTest ends the run and returns what the test recorded. While a
// test runs, errors and warnings logged anywhere on the game thread count as the test's errors and
// warnings, and Display and Log lines as its log items.
//
// Tests need no world: a test that has none to run in works on its own, which is how the unit tests of
// the game's subsystems run on the dedicated server and in this program's own tests.
#pragma once

#include "Automation/AutomationLatentCommand.h"
#include "Automation/AutomationTestFlags.h"
#include "Automation/AutomationTestInfo.h"

#include <functional>

class FAutomationTestBase;
class FOutputDevice;

DECLARE_LOG_CATEGORY_EXTERN(LogAutomationTest, Log, All);

// Whether an automation test is in progress.
extern bool GIsAutomationTesting;

class FAutomationTestFramework
{
public:
    static FAutomationTestFramework& Get();

    // registry (tests register themselves from their constructors)
    bool RegisterAutomationTest(const FString& testName, FAutomationTestBase* test);
    // Only the registration of that very test is removed when one is given.
    bool UnregisterAutomationTest(const FString& testName, FAutomationTestBase* test = nullptr);
    bool ContainsTest(const FString& testName) const;
    FAutomationTestBase* GetTest(const FString& testName) const;

    // The runs of every registered test allowed in this application context and by the requested
    // filter, ordered by display name.
    void GetValidTestNames(TArray<FAutomationTestInfo>& outTestInfo) const;
    // Filters a run asks for (EAutomationTestFlags::FilterMask bits); the full mask, the default,
    // also takes tests that name no filter.
    void SetRequestedTestFilter(uint32 filter) { m_requestedTestFilter = filter & EAutomationTestFlags::FilterMask; }
    uint32 GetRequestedTestFilter() const { return m_requestedTestFilter; }
    // Application contexts this program runs tests of; by default the game context, plus the server
    // context on a dedicated server.
    void SetApplicationContext(uint32 contextFlags) { m_applicationContext = contextFlags; }
    uint32 GetApplicationContext() const;

    // running
    // "TestName" or "TestName Parameter". Runs RunTest now; false (with an error log) for an unknown
    // name or while another test runs.
    bool StartTestByName(const FString& testToRun, int32 roleIndex = 0);
    // Runs the latent commands of this frame; true when none is left.
    bool ExecuteLatentCommands();
    void EnqueueLatentCommand(TSharedPtr<IAutomationLatentCommand> command);
    int32 NumLatentCommands() const { return m_latentCommands.Num(); }
    // Ends the running test (dropping commands it left) and returns whether it succeeded.
    bool StopTest(FAutomationTestExecutionInfo& outExecutionInfo);
    FAutomationTestBase* GetCurrentTest() const { return m_currentTest; }
    bool IsTestInProgress() const { return m_currentTest != nullptr; }

    // The clock latent commands and durations are measured with (the platform's seconds by default).
    void SetClock(std::function<double()> clock) { m_clock = std::move(clock); }
    double GetClockSeconds() const;

    // Runs every valid test whose display or registered name contains the filter, frame by frame, to
    // the end (or until timeoutSeconds of framework clock per test), and writes the results to out.
    // Returns the number of failed tests.
    int32 RunTests(const FString& filter, FOutputDevice& out, double timeoutSeconds = 600.0);

private:
    FAutomationTestFramework() = default;
    class FCaptureDevice;
    struct FRegisteredTest
    {
        FString Name;
        FAutomationTestBase* Test = nullptr;
    };

    TArray<FRegisteredTest> m_tests;
    TArray<TSharedPtr<IAutomationLatentCommand>> m_latentCommands;
    FAutomationTestBase* m_currentTest = nullptr;
    FString m_currentTestName;
    double m_startTime = 0.0;
    uint32 m_requestedTestFilter = EAutomationTestFlags::FilterMask;
    uint32 m_applicationContext = 0;
    std::function<double()> m_clock;
    FCaptureDevice* m_captureDevice = nullptr;
};
