/*
 * Exercises the console manager through one process-wide instance: variables with setter
 * priorities, console lines, commands, auto-completion, ini values and self-registering exec
 * handlers. The variables and commands at the top are statics, so they register before main runs
 * and stay registered from test to test. The console fixture therefore has to undo what a test
 * did: it unregisters tracked objects, clears change callbacks and resets values to their
 * constructor defaults. Commands report back through globals that SetUp clears, and printed text
 * is caught by a capturing output device. The ini tests add a temporary config directory on top of
 * that fixture.
 */
#include "Core/Config/ConfigCacheIni.h"
#include "Core/Console/IConsoleManager.h"
#include "Core/Console/SelfRegisteringExec.h"
#include "Core/Misc/Parse.h"

#include "TestUtilities/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// Output device that keeps each text it is given, so tests can compare printed text exactly.
// Verbosity and the last argument are dropped, so they cannot be checked through it.
class FCaptureDevice : public FOutputDevice
{
public:
    void Serialize(const char* text, ELogVerbosity::Type, const char*) override { lines.push_back(text); }
    std::string All() const
    {
        // Ends each entry with a newline, the last one too: entries "a" and "b" give "a\nb\n". A
        // text that holds newlines and the same text sent line by line therefore compare equal.
        std::string all;
        for (const std::string& line : lines) all += line + "\n";
        return all;
    }
    std::vector<std::string> lines;
};

// Both Test.Args and Test.World write here, so a check is about whichever command ran last.
TArray<FString> GLastArgs;
UWorld* GLastWorld = nullptr;
int32 GPlainCalls = 0;

// The defaults below are what ResetToConstructorDefaults brings back, and the tests compare
// against them literally. Changing 3, 0.5 or "hello" means changing those expectations too.
TAutoConsoleVariable<int32> CVarTestInt("Test.Int", 3, "An int for tests");
TAutoConsoleVariable<float> CVarTestFloat("Test.Float", 0.5f, "A float for tests");
TAutoConsoleVariable<bool> CVarTestBool("Test.Bool", false, "A bool for tests");
TAutoConsoleVariable<FString> CVarTestString("Test.String", "hello", "A string for tests\nSecond help line");
TAutoConsoleVariable<int32> CVarTestReadOnly("Test.ReadOnly", 1, "Read only", ECVF_ReadOnly);
TAutoConsoleVariable<int32> CVarTestCheat("Test.Cheat", 0, "A cheat", ECVF_Cheat);
int32 GTestRefInt = 7;
// Holds a reference to GTestRefInt instead of a value of its own. The 7 it has at registration
// becomes the default for a reset.
FAutoConsoleVariableRef CVarTestRef("Test.RefInt", GTestRefInt, "Bound to GTestRefInt");

FAutoConsoleCommand CmdTestPlain("Test.Plain", "Counts calls", FConsoleCommandDelegate::CreateLambda([] { ++GPlainCalls; }));
FAutoConsoleCommand CmdTestArgs("Test.Args", "Keeps its arguments",
                                FConsoleCommandWithArgsDelegate::CreateLambda([](const TArray<FString>& args) { GLastArgs = args; }));
FAutoConsoleCommandWithWorldAndArgs CmdTestWorld("Test.World", "Keeps arguments and world",
                                                 FConsoleCommandWithWorldAndArgsDelegate::CreateLambda([](const TArray<FString>& args, UWorld* world) {
                                                     GLastArgs = args;
                                                     GLastWorld = world;
                                                 }));

// Shared fixture. Values outlive a test because the variables are static, so cleanup happens in
// TearDown and the next test starts at constructor priority.
class ConsoleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GLastArgs.Reset();
        GLastWorld = nullptr;
        GPlainCalls = 0;
    }
    void TearDown() override
    {
        // Must come before the reset below: a tracked variable can be bound to a local of the test
        // body, such as the float behind Test.RuntimeScale, and that local is gone by now.
        for (IConsoleObject* object : m_registered) Console().UnregisterConsoleObject(object);
        // Callbacks capture test locals by reference, so they must not survive the test. Just
        // these three variables are covered; a test that puts a callback on another one has to
        // clear it itself.
        for (IConsoleVariable* variable : {CVarTestInt.AsVariable(), CVarTestFloat.AsVariable(), CVarTestString.AsVariable()})
        {
            variable->ClearOnChangedCallback();
        }
        // Restores values and also drops the setter priority, without which a value set from the
        // console would block lower setters in later tests.
        Console().ResetToConstructorDefaults();
    }

    static IConsoleManager& Console() { return IConsoleManager::Get(); }
    // Notes an object for removal in TearDown and hands the same pointer back, so a registration
    // can be wrapped in place. A test that unregisters a tracked object itself must also take it
    // off the list.
    template <typename T>
    T* Track(T* object)
    {
        m_registered.Add(object);
        return object;
    }

    TArray<IConsoleObject*> m_registered;
};

// ---------------------------------------------------------------------------------------------------
// variables

TEST_F(ConsoleTest, StaticVariablesAreFoundIgnoringCase)
{
    // Compares pointers, not values: both spellings have to lead to the very object the static
    // wrapper holds.
    EXPECT_EQ(Console().FindConsoleVariable("test.int"), CVarTestInt.AsVariable());
    EXPECT_EQ(Console().FindConsoleVariable("TEST.INT"), CVarTestInt.AsVariable());
    // The name comes back as it was registered, not as it was looked up.
    EXPECT_STREQ(Console().FindConsoleObjectName(CVarTestInt.AsVariable()), "Test.Int");
    EXPECT_EQ(CVarTestInt.GetValueOnGameThread(), 3);
    EXPECT_FLOAT_EQ(CVarTestFloat.GetValueOnGameThread(), 0.5f);
    EXPECT_FALSE(CVarTestBool.GetValueOnGameThread());
    EXPECT_STREQ(*CVarTestString.GetValueOnGameThread(), "hello");
    EXPECT_EQ(CVarTestInt->GetSetBy(), ECVF_SetByConstructor);
    EXPECT_STREQ(CVarTestInt->GetHelp(), "An int for tests");
    EXPECT_TRUE(CVarTestCheat->TestFlags(ECVF_Cheat));
    EXPECT_EQ(Console().FindConsoleVariable("Test.Plain"), nullptr);  // a command
    EXPECT_EQ(Console().FindConsoleVariable("Test.Nothing"), nullptr);
}

TEST_F(ConsoleTest, LowerPriorityAfterHigherIsIgnored)
{
    // One attempt to set the variable and the state it must leave behind. A refused step expects
    // the value of the step before it.
    struct FStep
    {
        const char* value;
        EConsoleVariableFlags setBy;
        bool accepted;
        int32 expected;
    };
    // The steps build on each other without a reset, so their order matters. After "40" from code,
    // "50" from scalability is refused and 40 stays; "60" from the console is taken, and then code
    // can no longer write "70".
    const FStep steps[] = {
        {"10", ECVF_SetByCommandline, true, 10},
        {"20", ECVF_SetByConsoleVariablesIni, false, 10},
        {"30", ECVF_SetByCommandline, true, 30},  // the same priority may set again
        {"40", ECVF_SetByCode, true, 40},
        {"50", ECVF_SetByScalability, false, 40},
        {"60", ECVF_SetByConsole, true, 60},
        {"70", ECVF_SetByCode, false, 60},
    };
    IConsoleVariable* variable = CVarTestInt.AsVariable();
    for (const FStep& step : steps)
    {
        EXPECT_EQ(variable->Set(step.value, step.setBy), step.accepted) << step.value;
        EXPECT_EQ(variable->GetInt(), step.expected) << step.value;
    }
    // A refused set must leave the recorded setter alone as well: the last step came from code,
    // yet the console is still named.
    EXPECT_EQ(variable->GetSetBy(), ECVF_SetByConsole);
}

TEST_F(ConsoleTest, PriorityOrderOfEverySetter)
{
    // Lowest to highest. A new setter belongs at its rank here, since the loop compares neighbours
    // only.
    const EConsoleVariableFlags order[] = {ECVF_SetByConstructor,     ECVF_SetByScalability,   ECVF_SetByGameSetting,
                                           ECVF_SetByProjectSetting,  ECVF_SetByDeviceProfile, ECVF_SetBySystemSettingsIni,
                                           ECVF_SetByConsoleVariablesIni, ECVF_SetByCommandline, ECVF_SetByCode,
                                           ECVF_SetByConsole};
    IConsoleVariable* variable = CVarTestInt.AsVariable();
    // Starts at 1 because each round pairs an entry with the one before it: ten entries make nine
    // pairs.
    for (SIZE_T i = 1; i < ARRAY_COUNT(order); ++i)
    {
        // Puts the variable back at constructor priority, so a pair doesn't depend on what the
        // previous round left.
        Console().ResetToConstructorDefaults();
        EXPECT_TRUE(variable->Set("1", order[i - 1]));
        EXPECT_TRUE(variable->Set("2", order[i])) << GetConsoleVariableSetByName(order[i]);
        // "3" is a valid int, so the refusal can come only from the priority.
        EXPECT_FALSE(variable->Set("3", order[i - 1])) << GetConsoleVariableSetByName(order[i - 1]);
        EXPECT_EQ(variable->GetInt(), 2);
        EXPECT_EQ(variable->GetSetBy(), order[i]);
    }
}

TEST_F(ConsoleTest, TextConversions)
{
    // A text to set and how the variable must then read as string, int and bool. When the text is
    // refused, the three readings are those of the default.
    struct FCase
    {
        IConsoleVariable* variable;
        const char* text;
        bool accepted;
        const char* asString;
        int32 asInt;
        bool asBool;
    };
    IConsoleVariable* intVar = CVarTestInt.AsVariable();
    IConsoleVariable* floatVar = CVarTestFloat.AsVariable();
    IConsoleVariable* boolVar = CVarTestBool.AsVariable();
    IConsoleVariable* stringVar = CVarTestString.AsVariable();
    // An int takes surrounding spaces and drops a fraction, so "1.7" gives 1. A float of 0.1 reads
    // as int 0 but as bool true, so the bool is not derived from the int. A bool variable stores
    // just true or false: "2" reads back as "true" and 1. Text without a number, such as "two
    // words", reads as 0 and false.
    const FCase cases[] = {
        {intVar, "12", true, "12", 12, true},
        {intVar, " -4 ", true, "-4", -4, true},
        {intVar, "1.7", true, "1", 1, true},
        {intVar, "abc", false, "3", 3, true},
        {intVar, "", false, "3", 3, true},
        {floatVar, "2.5", true, "2.5", 2, true},
        {floatVar, "0.1", true, "0.1", 0, true},
        {floatVar, "x", false, "0.5", 0, true},
        {boolVar, "true", true, "true", 1, true},
        {boolVar, "On", true, "true", 1, true},
        {boolVar, "yes", true, "true", 1, true},
        {boolVar, "2", true, "true", 1, true},
        {boolVar, "off", true, "false", 0, false},
        {boolVar, "0", true, "false", 0, false},
        {boolVar, "perhaps", false, "false", 0, false},
        {stringVar, "42", true, "42", 42, true},
        {stringVar, "two words", true, "two words", 0, false},
    };
    for (const FCase& c : cases)
    {
        // Without this, a refused text would show the value of the case before: "abc" would read 1
        // from "1.7" instead of the default 3.
        Console().ResetToConstructorDefaults();
        EXPECT_EQ(c.variable->Set(c.text), c.accepted) << c.text;
        EXPECT_STREQ(*c.variable->GetString(), c.asString) << c.text;
        EXPECT_EQ(c.variable->GetInt(), c.asInt) << c.text;
        EXPECT_EQ(c.variable->GetBool(), c.asBool) << c.text;
    }

    Console().ResetToConstructorDefaults();
    // The typed overloads of Set have to reach the same storage the wrapper reads.
    EXPECT_TRUE(intVar->Set(9));
    EXPECT_EQ(CVarTestInt.GetValueOnGameThread(), 9);
    EXPECT_TRUE(floatVar->Set(0.75f));
    EXPECT_FLOAT_EQ(floatVar->GetFloat(), 0.75f);
    EXPECT_TRUE(boolVar->Set(true));
    EXPECT_TRUE(CVarTestBool.GetValueOnGameThread());
}

TEST_F(ConsoleTest, ChangeCallbackRunsOnEveryAcceptedSet)
{
    int32 calls = 0;
    int32 seen = 0;
    // The lambda refers to the two locals above, so the callback may not outlive this test body.
    CVarTestInt->SetOnChangedCallback(FConsoleVariableDelegate::CreateLambda([&](IConsoleVariable* variable) {
        ++calls;
        // Reading 5 here shows that the new value is already stored when the callback runs.
        seen = variable->GetInt();
    }));
    CVarTestInt->Set("5");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, 5);
    // Setting the value it already has still counts as a set, so the callback runs again.
    CVarTestInt->Set("5");
    EXPECT_EQ(calls, 2);
    CVarTestInt->Set("6", ECVF_SetByScalability);  // refused: lower than SetByCode
    // This one is refused for its text, not its priority. Neither kind of refusal may reach the
    // callback.
    CVarTestInt->Set("junk");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(seen, 5);
    CVarTestInt->ClearOnChangedCallback();
    CVarTestInt->Set("7");
    EXPECT_EQ(calls, 2);
}

TEST_F(ConsoleTest, ReadOnlyRefusesOnlyTheConsole)
{
    IConsoleVariable* variable = CVarTestReadOnly.AsVariable();
    // The console is the highest setter, so priority would let this through; the read-only flag is
    // what stops it.
    EXPECT_FALSE(variable->Set("5", ECVF_SetByConsole));
    EXPECT_EQ(variable->GetInt(), 1);
    EXPECT_TRUE(variable->Set("6", ECVF_SetByCommandline));
    EXPECT_EQ(variable->GetInt(), 6);

    FCaptureDevice out;
    // True means the line named a known console object, not that the value changed.
    EXPECT_TRUE(Console().ProcessUserConsoleInput("Test.ReadOnly 9", out, nullptr));
    EXPECT_EQ(variable->GetInt(), 6);
    // ASSERT rather than EXPECT, because the next line indexes into the vector and must not run
    // when it is empty.
    ASSERT_EQ(out.lines.size(), 1u);
    EXPECT_EQ(out.lines[0], "Error: Test.ReadOnly is read only!");
}

TEST_F(ConsoleTest, RefVariableWritesTheBoundVariable)
{
    EXPECT_EQ(CVarTestRef->GetInt(), 7);
    FCaptureDevice out;
    // The variable has no copy to update: a console line writes straight into the bound int.
    EXPECT_TRUE(Console().ProcessUserConsoleInput("test.refint 11", out, nullptr));
    EXPECT_EQ(GTestRefInt, 11);
    GTestRefInt = 12;  // code writing the variable directly is seen by the console
    EXPECT_EQ(CVarTestRef->GetInt(), 12);
    // A reset writes the default through the reference too, replacing the 12 that code stored
    // directly.
    Console().ResetToConstructorDefaults();
    EXPECT_EQ(GTestRefInt, 7);

    float scale = 1.5f;
    // Binds to a local, so the variable is tracked and gets unregistered before TearDown resets
    // the rest.
    IConsoleVariable* scaleVar = Track(Console().RegisterConsoleVariableRef("Test.RuntimeScale", scale, "scale"));
    ASSERT_NE(scaleVar, nullptr);
    EXPECT_TRUE(scaleVar->Set("2.25"));
    EXPECT_FLOAT_EQ(scale, 2.25f);
}

// ---------------------------------------------------------------------------------------------------
// console lines

TEST_F(ConsoleTest, ProcessUserConsoleInputForVariables)
{
    // One console line, whether it must count as handled, and the exact text it must print.
    struct FCase
    {
        const char* line;
        bool handled;
        std::string output;
    };
    // Lines run in sequence on the same variables. The first query shows 3 set by the constructor,
    // and after "test.int 12" the same query shows 12 set by the console. A bad value reports the
    // one that stays, 13, and still counts as handled. Quoted or not, two words become one string
    // value. Unknown names and blank lines print nothing and are left unhandled.
    const FCase cases[] = {
        {"Test.Int", true, "Test.Int = \"3\"      LastSetBy: Constructor\n"},
        {"test.int 12", true, "Test.Int = \"12\"\n"},
        {"Test.Int", true, "Test.Int = \"12\"      LastSetBy: Console\n"},
        {"  Test.Int   13  ", true, "Test.Int = \"13\"\n"},
        {"Test.Int nope", true, "Error: 'nope' is not a valid value for Test.Int, which stays \"13\"\n"},
        {"Test.Int ?", true, "HELP for 'Test.Int':\nAn int for tests\n"},
        {"Test.ReadOnly ?", true, "HELP for 'Test.ReadOnly' (ReadOnly):\nRead only\n"},
        {"Test.String ?", true, "HELP for 'Test.String':\nA string for tests\nSecond help line\n"},
        {"Test.String \"two words\"", true, "Test.String = \"two words\"\n"},
        {"Test.String two words", true, "Test.String = \"two words\"\n"},
        {"NoSuchThing 1", false, ""},
        {"", false, ""},
        {"   ", false, ""},
    };
    for (const FCase& c : cases)
    {
        // A fresh device per line, so the comparison sees that line's output and nothing from
        // earlier ones.
        FCaptureDevice out;
        EXPECT_EQ(Console().ProcessUserConsoleInput(c.line, out, nullptr), c.handled) << c.line;
        EXPECT_EQ(out.All(), c.output) << c.line;
    }
    EXPECT_EQ(CVarTestInt->GetSetBy(), ECVF_SetByConsole);
}

TEST_F(ConsoleTest, ProcessUserConsoleInputForCommands)
{
    int world = 0;
    // A world in address only. The commands here just pass the pointer on or ignore it; one that
    // looked inside would be reading an int.
    UWorld* worldPtr = reinterpret_cast<UWorld*>(&world);
    FCaptureDevice out;

    // A command without parameters still runs when words follow its name; they are simply not
    // delivered.
    EXPECT_TRUE(Console().ProcessUserConsoleInput("test.plain ignored words", out, worldPtr));
    EXPECT_EQ(GPlainCalls, 1);

    EXPECT_TRUE(Console().ProcessUserConsoleInput("Test.Args a \"b c\" -Key=\"x y\"  d", out, worldPtr));
    // An argument wholly in quotes loses them, while quotes inside an argument are kept along with
    // their space. The double space before d makes no empty argument.
    EXPECT_EQ(GLastArgs, (TArray<FString>{"a", "b c", "-Key=\"x y\"", "d"}));
    EXPECT_TRUE(Console().ProcessUserConsoleInput("Test.Args", out, worldPtr));
    // Calling without arguments delivers an empty array, replacing the four kept from the call
    // before.
    EXPECT_TRUE(GLastArgs.IsEmpty());

    EXPECT_TRUE(Console().ProcessUserConsoleInput("Test.World ?", out, worldPtr));
    EXPECT_EQ(GLastArgs, (TArray<FString>{"?"}));  // commands take "?" as an argument
    EXPECT_EQ(GLastWorld, worldPtr);
    // Unlike setting a variable, running a command prints nothing of its own.
    EXPECT_TRUE(out.lines.empty());
}

TEST_F(ConsoleTest, RuntimeCommandsWithLambdasAndOutput)
{
    struct FCounter
    {
        int32 calls = 0;
        void Bump() { ++calls; }
    };
    // Test.Raw and Test.Lambda both hold the address of this local, so they must be unregistered
    // before the function ends. That is done below by hand, not through Track.
    FCounter counter;
    IConsoleCommand* raw = Console().RegisterConsoleCommand("Test.Raw", "raw", FConsoleCommandDelegate::CreateRaw(&counter, &FCounter::Bump));
    // The three-parameter form also receives the output device of the console line, which is how a
    // command answers its caller.
    IConsoleCommand* echo = Console().RegisterConsoleCommand("Test.Echo", "prints its arguments",
                                                             [](const TArray<FString>& args, UWorld*, FOutputDevice& out) {
                                                                 FString joined;
                                                                 // A bar after each argument shows where one ends: a
                                                                 // and "b c" give "a|b c|".
                                                                 for (const FString& arg : args) joined += arg + "|";
                                                                 out.Log(*joined);
                                                             });
    IConsoleCommand* lambda = Console().RegisterConsoleCommand("Test.Lambda", "plain lambda", [&counter] { counter.calls += 10; });
    ASSERT_NE(raw, nullptr);
    ASSERT_NE(echo, nullptr);
    ASSERT_NE(lambda, nullptr);

    FCaptureDevice out;
    EXPECT_TRUE(Console().ProcessUserConsoleInput("Test.Raw", out, nullptr));
    EXPECT_TRUE(Console().ProcessUserConsoleInput("test.lambda", out, nullptr));
    // 1 from Bump plus 10 from the lambda, so each ran exactly once.
    EXPECT_EQ(counter.calls, 11);
    EXPECT_TRUE(Console().ProcessUserConsoleInput("Test.Echo a \"b c\"", out, nullptr));
    EXPECT_EQ(out.lines, (std::vector<std::string>{"a|b c|"}));

    EXPECT_EQ(Console().FindConsoleObject("test.echo"), echo);
    EXPECT_EQ(echo->AsVariable(), nullptr);
    EXPECT_STREQ(echo->GetHelp(), "prints its arguments");

    // Objects can be removed by name or by pointer. The pointers must not be used after this.
    Console().UnregisterConsoleObject("Test.Raw");
    Console().UnregisterConsoleObject(echo);
    Console().UnregisterConsoleObject(lambda);
    // Once removed, a name is treated like an unknown one: the line is not handled.
    EXPECT_FALSE(Console().ProcessUserConsoleInput("Test.Raw", out, nullptr));
    EXPECT_FALSE(Console().ProcessUserConsoleInput("Test.Echo a", out, nullptr));
    EXPECT_EQ(Console().FindConsoleObject("Test.Lambda"), nullptr);
    EXPECT_EQ(counter.calls, 11);
}

TEST_F(ConsoleTest, DuplicateNames)
{
    // a second variable registration keeps the first variable and its value
    CVarTestInt->Set("8");
    // The name matches despite its case, so the existing variable comes back. Its value stays 8,
    // and neither the 100 nor the new help text creates a second object.
    EXPECT_EQ(Console().RegisterConsoleVariable("TEST.INT", 100, "again"), CVarTestInt.AsVariable());
    EXPECT_EQ(CVarTestInt.GetValueOnGameThread(), 8);
    // a name that holds the other kind is refused
    EXPECT_EQ(Console().RegisterConsoleCommand("Test.Int", "clash", [] {}), nullptr);
    EXPECT_EQ(Console().RegisterConsoleVariable("Test.Plain", 1, "clash"), nullptr);
    // An empty name is refused with null too, for it could never be typed.
    EXPECT_EQ(Console().RegisterConsoleVariable("", 1, "no name"), nullptr);
}

TEST_F(ConsoleTest, ForEachObjectWithPrefix)
{
    TArray<FString> names;
    // The prefix ignores case and has to leave out names such as Test.Int that share just "test.".
    Console().ForEachConsoleObjectThatStartsWith(
        FConsoleObjectVisitor::CreateLambda([&](const char* name, IConsoleObject*) { names.Add(name); }), "test.str");
    EXPECT_EQ(names, (TArray<FString>{"Test.String"}));

    names.Reset();
    Console().ForEachConsoleObject("TEST.", [&](const char* name, IConsoleObject* object) {
        // Looks the object up from inside the visit, so lookups must work while the manager is
        // iterating.
        EXPECT_EQ(Console().FindConsoleObject(name), object);
        names.Add(name);
    });
    // Checks for presence instead of comparing the whole list, because other objects share the
    // prefix, among them Test.ReadOnly and Test.Cheat, and the visiting order is not fixed here.
    for (const char* expected : {"Test.Int", "Test.Float", "Test.Bool", "Test.String", "Test.RefInt", "Test.Plain", "Test.Args", "Test.World"})
    {
        EXPECT_TRUE(names.Contains(FString(expected))) << expected;
    }
    // Searching backwards from position 0 can match only at the start, which makes this a
    // starts-with test. It respects case, so names must be visited in their registered spelling.
    for (const FString& name : names) EXPECT_TRUE(name.GetStd().rfind("Test.", 0) == 0) << *name;
}

TEST_F(ConsoleTest, AutoCompleteListIsSortedAndTakesContributors)
{
    // The second entry differs from a registered variable only in case, to provoke a duplicate in
    // the list.
    const int32 handle = Console().RegisterAutoCompleteContributor([](TArray<FAutoCompleteCommand>& entries) {
        entries.Add({"GiveWeapon", "GiveWeapon - Axe, Pipe, etc."});
        entries.Add({"test.int", "Test.Int from a contributor"});
    });

    TArray<FAutoCompleteCommand> entries;
    Console().GetAutoCompleteList(entries);
    for (int32 i = 1; i < entries.Num(); ++i)
    {
        // Comparing neighbours with a negated "less than" accepts equal entries and fails on a
        // descending pair.
        EXPECT_FALSE(entries[i].Command < entries[i - 1].Command) << *entries[i - 1].Command << " / " << *entries[i].Command;
    }
    const FAutoCompleteCommand* give = entries.FindByPredicate([](const FAutoCompleteCommand& e) { return e.Command == "GiveWeapon"; });
    ASSERT_NE(give, nullptr);
    EXPECT_STREQ(*give->Desc, "GiveWeapon - Axe, Pipe, etc.");
    // FString comparison ignores case, so both spellings would be counted. One hit means the
    // contributor's entry was not listed beside the registered one.
    EXPECT_EQ(entries.FilterByPredicate([](const FAutoCompleteCommand& e) { return e.Command == "Test.Int"; }).Num(), 1);
    const FAutoCompleteCommand* plain = entries.FindByPredicate([](const FAutoCompleteCommand& e) { return e.Command == "Test.Plain"; });
    ASSERT_NE(plain, nullptr);
    EXPECT_STREQ(*plain->Desc, "Counts calls");

    TArray<FString> names;
    Console().GetAutoCompleteList(names);
    // The overload that returns plain names has to include contributed entries as well.
    EXPECT_EQ(names.Num(), entries.Num());
    const int32 gi = names.Find(FString("GiveWeapon"));
    const int32 ti = names.Find(FString("Test.Args"));
    // INDEX_NONE is -1 and would pass the less-than check below, so a missing name has to stop the
    // test first.
    ASSERT_NE(gi, INDEX_NONE);
    ASSERT_NE(ti, INDEX_NONE);
    EXPECT_LT(gi, ti);

    // The registration belongs to the global manager, so left in place it would feed its entries
    // to later tests.
    Console().UnregisterAutoCompleteContributor(handle);
    // The array still holds GiveWeapon from the call above, so the next check also needs the call
    // to replace the contents instead of appending.
    Console().GetAutoCompleteList(names);
    EXPECT_FALSE(names.Contains(FString("GiveWeapon")));
    EXPECT_TRUE(names.Contains(FString("Test.Int")));
}

TEST_F(ConsoleTest, ResetRestoresConstructorDefaultsQuietly)
{
    int32 calls = 0;
    CVarTestFloat->SetOnChangedCallback([&](IConsoleVariable*) { ++calls; });
    // Different setters on purpose: the reset has to undo them whatever priority they used.
    CVarTestInt->Set("99", ECVF_SetByConsole);
    CVarTestFloat->Set("9.5", ECVF_SetByCommandline);
    CVarTestString->Set("changed");
    EXPECT_EQ(calls, 1);
    Console().ResetToConstructorDefaults();
    // The count still stands at 1, from the "9.5" set: a reset changes values without running
    // callbacks.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(CVarTestInt.GetValueOnGameThread(), 3);
    EXPECT_FLOAT_EQ(CVarTestFloat.GetValueOnGameThread(), 0.5f);
    EXPECT_STREQ(*CVarTestString.GetValueOnGameThread(), "hello");
    EXPECT_EQ(CVarTestInt->GetSetBy(), ECVF_SetByConstructor);
    // Scalability ranks just above the constructor, so this set succeeds only if the reset also
    // cleared the console's priority.
    EXPECT_TRUE(CVarTestInt->Set("1", ECVF_SetByScalability));
}

// ---------------------------------------------------------------------------------------------------
// ini values

class ConsoleIniTest : public ConsoleTest
{
protected:
    // Creates the Config directory up front, since opening a file for writing doesn't create
    // missing directories.
    void SetUp() override
    {
        ConsoleTest::SetUp();
        std::filesystem::create_directories(m_root / "Config");
    }
    void TearDown() override
    {
        // Drops the loaded config before the base class resets the variables. That reset also
        // forgets ini values still waiting for a variable to register.
        FConfigCacheIni::Reset();
        ConsoleTest::TearDown();
    }
    FTempDirectory m_temp{"dav-console"};
    // Initialised from m_temp, so it has to be declared after it.
    const std::filesystem::path& m_root = m_temp.Path();
};

TEST_F(ConsoleIniTest, ApplyCVarSettingsFromIni)
{
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the config system is initialised.
    std::ofstream(m_root / "Config" / "DefaultEngine.ini") << "[SystemSettings]\n"
                                                              "Test.Int=9\n"
                                                              "test.float=4.5\n"
                                                              "Test.Later=from ini\n"
                                                              "Test.Plain=1\n"
                                                              "Test.Cheat=1\n"
                                                              "[ConsoleVariables]\n"
                                                              "Test.Int=10\n";
    FConfigCacheIni::InitializeConfigSystem(FString((m_root / "Config").string()), FString((m_root / "Saved").string()));

    // Set before the ini is applied, so that the 4.5 in the file meets a higher priority and is
    // turned away.
    CVarTestFloat->Set("1.25", ECVF_SetByCommandline);
    ApplyCVarSettingsFromIni("SystemSettings", GEngineIni, ECVF_SetBySystemSettingsIni, false);
    EXPECT_EQ(CVarTestInt.GetValueOnGameThread(), 9);
    EXPECT_EQ(CVarTestInt->GetSetBy(), ECVF_SetBySystemSettingsIni);
    EXPECT_FLOAT_EQ(CVarTestFloat.GetValueOnGameThread(), 1.25f);  // the command line outranks the ini
    EXPECT_EQ(CVarTestCheat.GetValueOnGameThread(), 0);             // cheats not allowed from this ini
    EXPECT_EQ(GPlainCalls, 0);                                       // commands are not run from ini sections

    // This section's setter outranks the previous one, so 10 replaces the 9. In the opposite order
    // the 9 would be refused.
    ApplyCVarSettingsFromIni("ConsoleVariables", GEngineIni, ECVF_SetByConsoleVariablesIni);
    EXPECT_EQ(CVarTestInt.GetValueOnGameThread(), 10);
    EXPECT_FALSE(CVarTestInt->Set("1", ECVF_SetByScalability));

    // a variable that registers after the ini was applied takes the value with the ini's priority
    IConsoleVariable* later = Track(Console().RegisterConsoleVariable("Test.Later", "default", "registered late"));
    ASSERT_NE(later, nullptr);
    EXPECT_STREQ(*later->GetString(), "from ini");
    EXPECT_EQ(later->GetSetBy(), ECVF_SetBySystemSettingsIni);

    // A section that doesn't exist changes nothing.
    ApplyCVarSettingsFromIni("MissingSection", GEngineIni, ECVF_SetByConsoleVariablesIni);
    EXPECT_EQ(CVarTestInt.GetValueOnGameThread(), 10);
}

TEST_F(ConsoleTest, DeferredValuesAreForgottenByReset)
{
    // False means no variable took the value now, though it may be kept for one that registers
    // later.
    EXPECT_FALSE(Console().SetConsoleVariableOrDefer("Test.Deferred", "5", ECVF_SetByCommandline));
    EXPECT_FALSE(Console().SetConsoleVariableOrDefer("Test.Deferred", "6", ECVF_SetByScalability));  // lower: dropped
    // Forgets the waiting "5", so the registration that follows starts from its own default of 1.
    Console().ResetToConstructorDefaults();
    IConsoleVariable* deferred = Track(Console().RegisterConsoleVariable("Test.Deferred", 1, "deferred"));
    EXPECT_EQ(deferred->GetInt(), 1);
    Console().UnregisterConsoleObject(deferred);
    // The object was just unregistered by hand. Leaving its pointer in the list would make
    // TearDown unregister it a second time.
    m_registered.Reset();

    // The same two calls without a reset in between: "5" now waits for the variable, and the
    // lower-ranked "6" does not replace it.
    EXPECT_FALSE(Console().SetConsoleVariableOrDefer("Test.Deferred", "5", ECVF_SetByCommandline));
    EXPECT_FALSE(Console().SetConsoleVariableOrDefer("Test.Deferred", "6", ECVF_SetByScalability));
    deferred = Track(Console().RegisterConsoleVariable("Test.Deferred", 1, "deferred"));
    EXPECT_EQ(deferred->GetInt(), 5);
    EXPECT_EQ(deferred->GetSetBy(), ECVF_SetByCommandline);
    // With the variable registered, the call sets it at once and returns true. Code outranks the
    // command line, so 8 replaces 5.
    EXPECT_TRUE(Console().SetConsoleVariableOrDefer("Test.Deferred", "8", ECVF_SetByCode));
    EXPECT_EQ(deferred->GetInt(), 8);
}

// ---------------------------------------------------------------------------------------------------
// self-registering exec handlers

class FTestExec : public FSelfRegisteringExec
{
public:
    // Constructing one is enough to register it, through the base class. Both the command text and
    // the log are held by pointer or reference and must outlive the handler.
    FTestExec(const char* command, std::vector<std::string>& log) : m_command(command), m_log(log) {}
    bool Exec(UWorld*, const char* cmd, FOutputDevice& ar) override
    {
        // Logged before the match, so the log lists each handler that was asked, including those
        // that declined.
        m_log.push_back(m_command);
        // On a match this moves cmd past the command word, so "beta now" leaves "now" for the
        // output below. cmd is this function's own copy of the pointer, so a caller's line is not
        // shifted.
        if (!FParse::Command(&cmd, m_command)) return false;
        ar.Logf("%s handled '%s'", m_command, cmd);
        return true;
    }

private:
    const char* m_command;
    std::vector<std::string>& m_log;
};

TEST(SelfRegisteringExecTest, OffersLinesInRegistrationOrder)
{
    std::vector<std::string> asked;
    FCaptureDevice out;
    FTestExec first("Alpha", asked);
    {
        // The inner scope ends the life of these two before the last check, while the first
        // handler stays.
        FTestExec second("Beta", asked);
        FTestExec alsoAlpha("Alpha", asked);

        EXPECT_TRUE(FSelfRegisteringExec::StaticExec(nullptr, "beta now", out));
        // Alpha declines, Beta accepts, and the second Alpha is not asked at all: the first true
        // ends the search.
        EXPECT_EQ(asked, (std::vector<std::string>{"Alpha", "Beta"}));
        asked.clear();
        EXPECT_TRUE(FSelfRegisteringExec::StaticExec(nullptr, "alpha x", out));
        EXPECT_EQ(asked, (std::vector<std::string>{"Alpha"}));  // the first registered takes it
        asked.clear();
        EXPECT_FALSE(FSelfRegisteringExec::StaticExec(nullptr, "gamma", out));
        // With no taker, each of the three is asked once, in the order of construction.
        EXPECT_EQ(asked, (std::vector<std::string>{"Alpha", "Beta", "Alpha"}));
    }
    asked.clear();
    EXPECT_FALSE(FSelfRegisteringExec::StaticExec(nullptr, "beta", out));  // gone with its scope
    EXPECT_EQ(asked, (std::vector<std::string>{"Alpha"}));
    EXPECT_EQ(out.lines, (std::vector<std::string>{"Beta handled 'now'", "Alpha handled 'x'"}));
}
}
