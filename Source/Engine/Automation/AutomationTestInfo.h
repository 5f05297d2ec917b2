// What the automation framework tells about a test it can run (FAutomationTestInfo) and what it hands
// back when a run stops (FAutomationTestExecutionInfo): the success, the errors, warnings and log items
// the test recorded, and the time the run took.
#pragma once

#include "Core/CoreMinimal.h"

struct FAutomationTestInfo
{
    FAutomationTestInfo() = default;
    FAutomationTestInfo(const FString& displayName, const FString& testName, uint32 testFlags, int32 numParticipantsRequired,
                        const FString& testParameter = FString())
        : DisplayName(displayName), TestName(testName), TestParameter(testParameter), TestFlags(testFlags),
          NumParticipantsRequired(numParticipantsRequired)
    {
    }

    const FString& GetDisplayName() const { return DisplayName; }
    // "Registered Parameter" when the test has a parameter: what StartTestByName takes.
    FString GetTestName() const { return TestParameter.IsEmpty() ? TestName : TestName + " " + TestParameter; }
    const FString& GetTestParameter() const { return TestParameter; }
    uint32 GetTestFlags() const { return TestFlags; }
    int32 GetNumParticipantsRequired() const { return NumParticipantsRequired; }

    FString DisplayName;
    FString TestName;  // the registered name
    FString TestParameter;
    uint32 TestFlags = 0;
    int32 NumParticipantsRequired = 1;
};

struct FAutomationTestExecutionInfo
{
    void Clear()
    {
        bSuccessful = false;
        Errors.Reset();
        Warnings.Reset();
        LogItems.Reset();
        Duration = 0.0;
    }

    bool bSuccessful = false;
    TArray<FString> Errors;
    TArray<FString> Warnings;
    TArray<FString> LogItems;
    double Duration = 0.0;  // seconds
};
