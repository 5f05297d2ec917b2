// What a file of automation tests includes: the test base, the framework, latent commands and the
// declaration macros.
//
//   IMPLEMENT_SIMPLE_AUTOMATION_TEST(FTestLootPool, "QGame.Loot.UnitTests.LootPool", EAutomationTestFlags::ATF_ApplicationMask)
//   bool FTestLootPool::RunTest(const FString& Parameters) { return RunLootPoolSelfTest(this); }
//
//   IMPLEMENT_COMPLEX_AUTOMATION_TEST(FTestMaps, "QMaps", EAutomationTestFlags::ATF_Game)
//   void FTestMaps::GetTests(TArray<FString>& OutBeautifiedNames, TArray<FString>& OutTestCommands) const { ... }
//   bool FTestMaps::RunTest(const FString& Parameters) { ... }
#pragma once

#include "Automation/AutomationLatentCommand.h"
#include "Automation/AutomationTestBase.h"
#include "Automation/AutomationTestFlags.h"
#include "Automation/AutomationTestFramework.h"
#include "Automation/EngineWaitLatentCommand.h"

// Writes the class that both public macros share. RunTest is only declared here, so each use needs
// a TClass::RunTest definition after it. SimpleGetTests is pasted straight after override and must
// therefore be a braced body or a lone semicolon. __FILE__ and __LINE__ expand where the macro is
// used, so they point at the test's own source file.
#define DAV_IMPLEMENT_AUTOMATION_TEST_CLASS(TClass, PrettyName, TFlags, bComplex, SimpleGetTests)                          \
    class TClass : public FAutomationTestBase                                                                            \
    {                                                                                                                    \
    public:                                                                                                              \
        explicit TClass(const FString& InName) : FAutomationTestBase(InName, bComplex) {}                                \
        uint32 GetTestFlags() const override { return static_cast<uint32>(TFlags); }                                     \
        uint32 GetRequiredDeviceNum() const override { return 1; }                                                       \
        bool IsStressTest() const override { return bComplex; }                                                          \
        FString GetBeautifiedTestName() const override { return FString(PrettyName); }                                  \
        FString GetTestSourceFileName() const override { return FString(__FILE__); }                                     \
        int32 GetTestSourceFileLine() const override { return __LINE__; }                                                \
        bool RunTest(const FString& Parameters) override;                                                                \
                                                                                                                         \
    protected:                                                                                                           \
        void GetTests(TArray<FString>& OutBeautifiedNames, TArray<FString>& OutTestCommands) const override SimpleGetTests \
    };

// The GetTests body of a simple test: one display name paired with one empty parameter, which
// keeps both arrays the same length as GenerateTestNames requires. With no parameter the run is
// started by the bare class name, "FTestLootPool" in the example above. The body uses the argument
// names from the class macro, so rename them in both places.
#define DAV_SIMPLE_GET_TESTS(PrettyName)              \
    {                                                 \
        OutBeautifiedNames.Add(FString(PrettyName));  \
        OutTestCommands.Add(FString());               \
    }

// The instance is a namespace-scope object, so its constructor registers the test during static
// initialization, with the class name as text. The unnamed namespace hides only the instance; the
// class stays outside it and needs a name that is unique in the program.
#define IMPLEMENT_SIMPLE_AUTOMATION_TEST(TClass, PrettyName, TFlags)                                   \
    DAV_IMPLEMENT_AUTOMATION_TEST_CLASS(TClass, PrettyName, TFlags, false, DAV_SIMPLE_GET_TESTS(PrettyName)) \
    namespace                                                                                          \
    {                                                                                                  \
    TClass TClass##AutomationTestInstance(FString(#TClass));                                           \
    }

// Passing a semicolon leaves GetTests as a declaration, so the test file defines both GetTests and
// RunTest. If FTestMaps lists the command "Arena", that run is started as "FTestMaps Arena" and
// RunTest receives "Arena".
#define IMPLEMENT_COMPLEX_AUTOMATION_TEST(TClass, PrettyName, TFlags)           \
    DAV_IMPLEMENT_AUTOMATION_TEST_CLASS(TClass, PrettyName, TFlags, true, ;)    \
    namespace                                                                   \
    {                                                                           \
    TClass TClass##AutomationTestInstance(FString(#TClass));                    \
    }
