// The module's self tests, run as the game runs them: as automation tests through the framework.
#include "TestUtilities/NetTestFixture.h"

#include "Automation/AutomationTest.h"
#include "GameplayAttributes/QGameplaySelfTests.h"

// The test object passes itself to the self-test function, so that the checks made there are
// recorded on it, and the function's result becomes the result of RunTest. The tests below start
// it by its class name and not by the dotted path, so renaming the class means changing that
// string as well.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FQEngineTestAttributeModifierConstruction, "QEngineTests.RPG.AttributeModifierConstruction",
                                 EAutomationTestFlags::ATF_ApplicationMask)
bool FQEngineTestAttributeModifierConstruction::RunTest(const FString&) { return RunAttributeModifierConstructionSelfTest(this); }

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FQEngineTestContextConditionConstruction, "QEngineTests.RPG.ContextConditionConstruction",
                                 EAutomationTestFlags::ATF_ApplicationMask)
bool FQEngineTestContextConditionConstruction::RunTest(const FString&) { return RunContextConditionConstructionSelfTest(this); }

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FQEngineTestContextCondition, "QEngineTests.RPG.ContextCondition", EAutomationTestFlags::ATF_ApplicationMask)
bool FQEngineTestContextCondition::RunTest(const FString&) { return RunContextConditionSelfTest(this); }

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FQEngineTestContextValue, "QEngineTests.RPG.GameplayContextValue", EAutomationTestFlags::ATF_ApplicationMask)
bool FQEngineTestContextValue::RunTest(const FString&) { return RunContextValueSelfTest(this); }

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FQEngineTestGameplayAttribute, "QEngineTests.RPG.GameplayAttribute", EAutomationTestFlags::ATF_ApplicationMask)
bool FQEngineTestGameplayAttribute::RunTest(const FString&) { return RunGameplayAttributeSelfTest(this); }

// A stand-in test that only records, to see how a failed self-test check is reported.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FQEngineTestReportForm, "QEngineTests.RPG.ReportForm", EAutomationTestFlags::ATF_ApplicationMask)
bool FQEngineTestReportForm::RunTest(const FString&)
{
    // The check fails on purpose, and the label is the text the report test expects back.
    TestTrue("testing adding a simple add modifier", false);
    // Returning true leaves the recorded error as the only sign of failure.
    return true;
}

namespace
{
// The parameter is the class name of a registered automation test.
class QGameplaySelfTestsTest : public ::testing::TestWithParam<const char*>
{
};

TEST_P(QGameplaySelfTestsTest, RunsGreenThroughTheAutomationFramework)
{
    FAutomationTestFramework& framework = FAutomationTestFramework::Get();
    ASSERT_TRUE(framework.StartTestByName(GetParam()));
    // Called once and expected to be finished: no loop here would carry latent commands on over
    // later frames.
    EXPECT_TRUE(framework.ExecuteLatentCommands());
    FAutomationTestExecutionInfo info;
    EXPECT_TRUE(framework.StopTest(info));
    EXPECT_TRUE(info.bSuccessful);
    // Comparing the whole array, and not just its size, makes a failure print the error texts
    // themselves.
    EXPECT_EQ(info.Errors, TArray<FString>());
}

// A further self test runs here only once its class name is added. FQEngineTestReportForm stays
// out because it is built to fail.
INSTANTIATE_TEST_SUITE_P(All, QGameplaySelfTestsTest,
                         ::testing::Values("FQEngineTestAttributeModifierConstruction", "FQEngineTestContextConditionConstruction",
                                           "FQEngineTestContextCondition", "FQEngineTestContextValue", "FQEngineTestGameplayAttribute"));

TEST(QGameplaySelfTestsReportTest, AFailedCheckIsReportedWithItsLabel)
{
    FAutomationTestFramework& framework = FAutomationTestFramework::Get();
    ASSERT_TRUE(framework.StartTestByName("FQEngineTestReportForm"));
    FAutomationTestExecutionInfo info;
    // RunTest returned true, yet the outcome is false: one recorded error is enough to fail a
    // test.
    EXPECT_FALSE(framework.StopTest(info));
    // The label comes first, then a colon and the fixed text for a failed TestTrue, so a label
    // should read well in front of it.
    EXPECT_EQ(info.Errors, TArray<FString>({"testing adding a simple add modifier: The value is not true."}));
}
}
