// Self tests of the gameplay attributes and context, run by the game's automation tests
// ("QGame.RPG...."). Each takes the running automation test, records a failed check as an error
// "<label>: The value is not true." (or "... not false.") on it, and returns true: failures are
// reported through the test, not through the result.
#pragma once

class FAutomationTestBase;

bool RunAttributeModifierConstructionSelfTest(FAutomationTestBase* test);
bool RunContextConditionConstructionSelfTest(FAutomationTestBase* test);
bool RunContextConditionSelfTest(FAutomationTestBase* test);
bool RunContextValueSelfTest(FAutomationTestBase* test);
bool RunGameplayAttributeSelfTest(FAutomationTestBase* test);
