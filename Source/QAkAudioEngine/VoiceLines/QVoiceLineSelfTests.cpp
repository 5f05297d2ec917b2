/*
 * Checks how FQVoiceLineEvent chooses between a plain line and one with a condition. Each block
 * builds a fresh event and compares its selection without a context and with the matching one; the
 * last two blocks also try a context whose value differs.
 */
#include "VoiceLines/QVoiceLineSelfTests.h"

#include "Automation/AutomationTestBase.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "VoiceLines/QVoiceLineEvent.h"
#include "VoiceLines/QVoiceLineUnique.h"

namespace
{
constexpr const char* TestCondition = "CC(testCondition==condition1)";

// The arrays must agree in length and order, so an extra line fails just as a missing one does.
bool Selects(const FQVoiceLineEvent& event, const QGameplayContextInformation* context, const TArray<UQVoiceLine*>& expected)
{
    TArray<UQVoiceLine*> lines;
    event.SelectVoiceLines(context, lines);
    return lines == expected;
}
}

bool RunVoiceLineSelectionSelfTest(FAutomationTestBase* test)
{
    UQVoiceLineUnique* plainLine = NewObject<UQVoiceLineUnique>(GetTransientPackage());
    UQVoiceLineUnique* contextLine = NewObject<UQVoiceLineUnique>(GetTransientPackage());
    QGameplayContextInformation matching;
    // The value comes first and the name it is stored under second, matching the
    // testCondition==condition1 comparison.
    matching.AddNameValue(FName("condition1"), FName("testCondition"));
    QGameplayContextInformation other;
    other.AddNameValue(FName("condition2"), FName("testCondition"));

    {
        FQVoiceLineEvent event;
        event.m_eventName = FName("testEvent");
        event.AddVoiceLine(plainLine);
        test->TestTrue("testing simple voice line selection",
                       Selects(event, nullptr, {plainLine}) && Selects(event, &matching, {plainLine}));
    }
    {
        FQVoiceLineEvent event;
        event.m_eventName = FName("testEvent");
        event.AddVoiceLine(contextLine, TestCondition);
        // With no plain line to fall back on, an unmet condition or a missing context must leave
        // the selection empty.
        test->TestTrue("testing simple voice line selection with context condition",
                       Selects(event, nullptr, {}) && Selects(event, &other, {}) && Selects(event, &matching, {contextLine}));
    }
    {
        FQVoiceLineEvent event;
        event.m_eventName = FName("testEvent");
        event.AddVoiceLine(plainLine);
        event.AddVoiceLine(contextLine, TestCondition);
        // The matching context must give contextLine alone: a met condition displaces the plain
        // line instead of joining it.
        test->TestTrue("testing simple voice line selection with lines with and without context conditions",
                       Selects(event, nullptr, {plainLine}) && Selects(event, &other, {plainLine}) && Selects(event, &matching, {contextLine}));
    }
    return true;
}
