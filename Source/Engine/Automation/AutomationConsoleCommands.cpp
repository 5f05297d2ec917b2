// The "Automation" console command: "Automation List" prints the tests this program can run,
// "Automation RunTests <filter>" runs those whose names contain the filter and prints their results.
#include "Automation/AutomationTestFramework.h"
#include "Core/Console/AutoConsoleCommand.h"
#include "Core/Logging/OutputDevice.h"

namespace
{
// Picks the action from the first argument, ignoring case, and writes its answers to the given
// output device. A missing or unknown verb falls through to the usage line.
void RunAutomationCommand(const TArray<FString>& args, UWorld*, FOutputDevice& out)
{
    FAutomationTestFramework& framework = FAutomationTestFramework::Get();
    const FString verb = args.IsEmpty() ? FString() : args[0];
    if (verb.Equals("List", ESearchCase::IgnoreCase))
    {
        TArray<FAutomationTestInfo> tests;
        framework.GetValidTestNames(tests);
        for (const FAutomationTestInfo& info : tests) out.Logf("%s (%s)", *info.DisplayName, *info.GetTestName());
        out.Logf("Automation: %d tests", tests.Num());
        return;
    }
    if (verb.Equals("RunTests", ESearchCase::IgnoreCase) || verb.Equals("RunTest", ESearchCase::IgnoreCase))
    {
        // The verb counts as one argument, so fewer than two means no filter; nothing is run then,
        // rather than every test.
        if (args.Num() < 2)
        {
            out.Log("Automation RunTests needs a filter: a part of the tests' names");
            return;
        }
        FString filter = args[1];
        // Joins the remaining arguments with single spaces so that a filter can contain them:
        // RunTests Map Load searches for "Map Load".
        for (int32 i = 2; i < args.Num(); ++i) filter += " " + args[i];
        // Only running is refused while a test is in progress; List has already returned by here
        // and works at any time.
        if (framework.IsTestInProgress())
        {
            out.Log("Automation: a test is already running");
            return;
        }
        framework.RunTests(filter, out);
        return;
    }
    out.Log("Usage: Automation List | Automation RunTests <filter>");
}

// As a static object it registers the command during program start-up, so nothing has to call into
// this code to make the command available.
FAutoConsoleCommand GAutomationCommand("Automation", "Automation List | Automation RunTests <filter>: list or run automation tests",
                                       FConsoleCommandWithWorldArgsAndOutputDeviceDelegate::CreateStatic(&RunAutomationCommand));
}
