/*
 * Ties a test object's lifetime to its entry in the framework's registry, expands the object into
 * runnable entries and keeps the record of its current run. The framework clears that record
 * before RunTest and copies it out when the run stops. Failed checks go through AddError and do
 * not end the test, but one recorded error is enough for StopTest to report failure even when
 * RunTest returned true.
 */
#include "Automation/AutomationTestBase.h"

#include "Automation/AutomationTestFramework.h"

FAutomationTestBase::FAutomationTestBase(const FString& name, bool bComplexTask) : m_testName(name), m_bComplexTask(bComplexTask)
{
    // The derived class is not constructed yet, so registration may store the pointer but must not
    // call the test's virtual methods. The result is not looked at: a test refused for a duplicate
    // name still exists but cannot be started by name.
    FAutomationTestFramework::Get().RegisterAutomationTest(name, this);
}

FAutomationTestBase::~FAutomationTestBase()
{
    // Passing this object keeps a refused duplicate from removing the test that really holds the
    // name.
    FAutomationTestFramework::Get().UnregisterAutomationTest(m_testName, this);
}

void FAutomationTestBase::GenerateTestNames(TArray<FAutomationTestInfo>& outTestInfo) const
{
    TArray<FString> beautifiedNames;
    TArray<FString> commands;
    GetTests(beautifiedNames, commands);
    // Names and parameters are paired by index, so a length mismatch drops the whole test from the
    // list instead of pairing them wrongly.
    if (beautifiedNames.Num() != commands.Num())
    {
        UE_LOG(LogAutomationTest, Error, "Automation test %s lists %d names but %d parameters", *m_testName, beautifiedNames.Num(), commands.Num());
        return;
    }
    for (int32 i = 0; i < beautifiedNames.Num(); ++i)
    {
        outTestInfo.Add(FAutomationTestInfo(beautifiedNames[i], m_testName, GetTestFlags(), static_cast<int32>(GetRequiredDeviceNum()), commands[i]));
    }
}

void FAutomationTestBase::AddError(const FString& error, int32)
{
    m_executionInfo.Errors.Add(error);
}

void FAutomationTestBase::AddWarning(const FString& warning, int32)
{
    m_executionInfo.Warnings.Add(warning);
}

void FAutomationTestBase::AddLogItem(const FString& logItem)
{
    m_executionInfo.LogItems.Add(logItem);
}

void FAutomationTestBase::ClearExecutionInfo()
{
    // This also resets the success flag to false, so a run counts as failed until SetSuccessState
    // says otherwise.
    m_executionInfo.Clear();
}

bool FAutomationTestBase::TestTrue(const FString& what, bool value)
{
    if (value) return true;
    AddError(FString::Printf("%s: The value is not true.", *what));
    return false;
}

bool FAutomationTestBase::TestFalse(const FString& what, bool value)
{
    if (!value) return true;
    AddError(FString::Printf("%s: The value is not false.", *what));
    return false;
}

bool FAutomationTestBase::TestEqual(const FString& what, int32 actual, int32 expected)
{
    if (actual == expected) return true;
    // The message names the expected value first, the reverse of the argument order.
    AddError(FString::Printf("Expected '%s' to be %d, but it was %d.", *what, expected, actual));
    return false;
}

bool FAutomationTestBase::TestEqual(const FString& what, int64 actual, int64 expected)
{
    if (actual == expected) return true;
    // The casts make the arguments match %lld whatever type int64 stands for.
    AddError(FString::Printf("Expected '%s' to be %lld, but it was %lld.", *what, static_cast<long long>(expected), static_cast<long long>(actual)));
    return false;
}

bool FAutomationTestBase::TestEqual(const FString& what, float actual, float expected, float tolerance)
{
    // The limit is inclusive. With the default tolerance 1.00005 matches 1.0 and 1.001 does not. A
    // NaN on either side fails, because comparisons with NaN are false.
    if (std::fabs(actual - expected) <= tolerance) return true;
    AddError(FString::Printf("Expected '%s' to be %f, but it was %f within tolerance %f.", *what, expected, actual, tolerance));
    return false;
}

bool FAutomationTestBase::TestEqual(const FString& what, double actual, double expected, double tolerance)
{
    if (std::fabs(actual - expected) <= tolerance) return true;
    AddError(FString::Printf("Expected '%s' to be %f, but it was %f within tolerance %f.", *what, expected, actual, tolerance));
    return false;
}

bool FAutomationTestBase::TestEqual(const FString& what, const FString& actual, const FString& expected)
{
    // Case counts here: "Loot" and "loot" are different values.
    if (actual.Equals(expected, ESearchCase::CaseSensitive)) return true;
    AddError(FString::Printf("Expected '%s' to be \"%s\", but it was \"%s\".", *what, *expected, *actual));
    return false;
}

bool FAutomationTestBase::TestEqual(const FString& what, FName actual, FName expected)
{
    if (actual == expected) return true;
    AddError(FString::Printf("Expected '%s' to be \"%s\", but it was \"%s\".", *what, *expected.ToString(), *actual.ToString()));
    return false;
}

bool FAutomationTestBase::TestEqual(const FString& what, bool actual, bool expected)
{
    if (actual == expected) return true;
    AddError(FString::Printf("Expected '%s' to be %s, but it was %s.", *what, expected ? "true" : "false", actual ? "true" : "false"));
    return false;
}
