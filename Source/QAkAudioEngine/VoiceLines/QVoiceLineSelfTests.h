// The voice-line selection self test, run by the game's automation tests. It takes the running
// automation test, records each failed check as "<label>: The value is not true." on it, and returns
// true: failures are reported through the test, not through the result.
#pragma once

class FAutomationTestBase;

bool RunVoiceLineSelectionSelfTest(FAutomationTestBase* test);
