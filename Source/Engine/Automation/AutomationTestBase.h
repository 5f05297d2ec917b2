// FAutomationTestBase: the base of every automation test. Each test class has one static instance that
// registers itself with the framework under its class name; the framework runs it by that name, and the
// test records errors, warnings and log items into its execution info while it runs. The Test* helpers
// add an error describing a failed check and return whether the check held.
#pragma once

#include "Automation/AutomationTestInfo.h"

#include <cmath>

class FAutomationTestBase
{
public:
    // Registers the test under its name; the destructor unregisters it.
    FAutomationTestBase(const FString& name, bool bComplexTask);
    virtual ~FAutomationTestBase();
    FAutomationTestBase(const FAutomationTestBase&) = delete;
    FAutomationTestBase& operator=(const FAutomationTestBase&) = delete;

    virtual uint32 GetTestFlags() const = 0;
    virtual uint32 GetRequiredDeviceNum() const = 0;
    // The dotted display name, "QGame.RPG.GameplayAttribue".
    virtual FString GetBeautifiedTestName() const = 0;
    virtual bool IsStressTest() const { return false; }
    virtual FString GetTestSourceFileName() const { return FString(); }
    virtual int32 GetTestSourceFileLine() const { return 0; }

    const FString& GetTestName() const { return m_testName; }
    bool IsComplexTask() const { return m_bComplexTask; }

    // One entry per run the test offers: simple tests one with an empty parameter.
    void GenerateTestNames(TArray<FAutomationTestInfo>& outTestInfo) const;
    void GetTestList(TArray<FString>& outBeautifiedNames, TArray<FString>& outTestCommands) const
    {
        GetTests(outBeautifiedNames, outTestCommands);
    }

    // recording
    void AddError(const FString& error, int32 stackOffset = 0);
    void AddWarning(const FString& warning, int32 stackOffset = 0);
    void AddLogItem(const FString& logItem);
    void AddAnalyticsItem(const FString& analyticsItem) { AddLogItem(analyticsItem); }
    bool HasAnyErrors() const { return !m_executionInfo.Errors.IsEmpty(); }
    void ClearExecutionInfo();
    void SetSuccessState(bool bSuccessful) { m_executionInfo.bSuccessful = bSuccessful; }
    bool GetLastExecutionSuccessState() const { return m_executionInfo.bSuccessful; }
    void GetExecutionInfo(FAutomationTestExecutionInfo& outInfo) const { outInfo = m_executionInfo; }

    // checks: a failed one adds "<what>: ..." as an error
    bool TestTrue(const FString& what, bool value);
    bool TestFalse(const FString& what, bool value);
    bool TestEqual(const FString& what, int32 actual, int32 expected);
    bool TestEqual(const FString& what, int64 actual, int64 expected);
    bool TestEqual(const FString& what, float actual, float expected, float tolerance = 1.e-4f);
    bool TestEqual(const FString& what, double actual, double expected, double tolerance = 1.e-4);
    bool TestEqual(const FString& what, const FString& actual, const FString& expected);
    bool TestEqual(const FString& what, const char* actual, const char* expected) { return TestEqual(what, FString(actual), FString(expected)); }
    bool TestEqual(const FString& what, FName actual, FName expected);
    bool TestEqual(const FString& what, bool actual, bool expected);
    template <typename T>
    bool TestEqual(const FString& what, const T& actual, const T& expected)
    {
        if (actual == expected) return true;
        AddError(FString::Printf("%s: The two values are not equal.", *what));
        return false;
    }
    template <typename T>
    bool TestNotEqual(const FString& what, const T& actual, const T& expected)
    {
        if (!(actual == expected)) return true;
        AddError(FString::Printf("%s: The two values are equal.", *what));
        return false;
    }
    template <typename T>
    bool TestNull(const FString& what, const T* pointer)
    {
        if (pointer == nullptr) return true;
        AddError(FString::Printf("Expected '%s' to be null.", *what));
        return false;
    }
    template <typename T>
    bool TestNotNull(const FString& what, const T* pointer)
    {
        if (pointer != nullptr) return true;
        AddError(FString::Printf("Expected '%s' to be not null.", *what));
        return false;
    }
    // For anything with IsValid(): shared pointers, weak object pointers.
    template <typename T>
    bool TestValid(const FString& what, const T& value)
    {
        if (value.IsValid()) return true;
        AddError(FString::Printf("Expected '%s' to be valid.", *what));
        return false;
    }
    template <typename T>
    bool TestInvalid(const FString& what, const T& value)
    {
        if (!value.IsValid()) return true;
        AddError(FString::Printf("Expected '%s' to be invalid.", *what));
        return false;
    }

protected:
    virtual void GetTests(TArray<FString>& outBeautifiedNames, TArray<FString>& outTestCommands) const = 0;

public:
    // Runs the test once; latent commands it queues run after it returns.
    virtual bool RunTest(const FString& parameters) = 0;

private:
    FString m_testName;
    bool m_bComplexTask = false;
    FAutomationTestExecutionInfo m_executionInfo;
};
