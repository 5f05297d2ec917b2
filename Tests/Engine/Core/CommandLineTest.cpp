/*
 * Tests a process-wide command line: setting, appending and resetting it, building it from an
 * argument array, and reading options back through the parser. The link between the last two is
 * the quoting, which must let a value with blanks survive both ways.
 */
#include "Core/Misc/CommandLine.h"
#include "Core/Misc/Parse.h"

#include <gtest/gtest.h>

namespace
{
class CommandLineTest : public ::testing::Test
{
protected:
    // The command line is global, so what one test sets would otherwise be seen by the next.
    void TearDown() override { FCommandLine::Reset(); }
};

TEST_F(CommandLineTest, SetAppendAndReset)
{
    FCommandLine::Reset();
    EXPECT_FALSE(FCommandLine::IsInitialized());
    EXPECT_STREQ(FCommandLine::Get(), "");

    EXPECT_TRUE(FCommandLine::Set("-a -b"));
    EXPECT_TRUE(FCommandLine::IsInitialized());
    EXPECT_STREQ(FCommandLine::Get(), "-a -b");
    FCommandLine::Append(" -c");
    EXPECT_STREQ(FCommandLine::Get(), "-a -b -c");

    // Null gives an empty line that still counts as initialized, unlike Reset.
    FCommandLine::Set(nullptr);
    EXPECT_STREQ(FCommandLine::Get(), "");
    EXPECT_TRUE(FCommandLine::IsInitialized());

    FCommandLine::Reset();
    EXPECT_FALSE(FCommandLine::IsInitialized());
    EXPECT_STREQ(FCommandLine::Get(), "");
}

TEST_F(CommandLineTest, SetFromArgsQuotesWhatHoldsBlanks)
{
    struct FCase
    {
        std::vector<const char*> argv;
        const char* expected;
    };
    // The first argument, the program, is dropped. Quotes go after the = when the blank is in the
    // value, but around the whole argument when the key itself has one.
    const FCase cases[] = {
        {{"DAVadiDevezo"}, ""},
        {{"DAVadiDevezo", "-log"}, "-log"},
        {{"DAVadiDevezo", "/Game/Maps/Campaign", "-Port=7777", "-log"}, "/Game/Maps/Campaign -Port=7777 -log"},
        {{"DAVadiDevezo", "-Name=John Smith", "-log"}, "-Name=\"John Smith\" -log"},
        {{"DAVadiDevezo", "map name"}, "\"map name\""},
        {{"DAVadiDevezo", "-Name=\"already quoted\""}, "-Name=\"already quoted\""},
        {{"DAVadiDevezo", "odd key=value"}, "\"odd key=value\""},
    };
    for (const FCase& c : cases)
    {
        FCommandLine::SetFromArgs(static_cast<int32>(c.argv.size()), c.argv.data());
        EXPECT_STREQ(FCommandLine::Get(), c.expected);
        EXPECT_TRUE(FCommandLine::IsInitialized());
    }
}

TEST_F(CommandLineTest, ArgumentsReadBackThroughParse)
{
    const char* argv[] = {"DAVadiDevezo", "-Name=John Smith", "-QPoolMode=NoActors", "-QAnalytics"};
    FCommandLine::SetFromArgs(4, argv);
    FString name;
    // Without the added quotes the value would end at the blank, as John.
    ASSERT_TRUE(FParse::Value(FCommandLine::Get(), "-Name=", name));
    EXPECT_STREQ(*name, "John Smith");
    FString mode;
    ASSERT_TRUE(FParse::Value(FCommandLine::Get(), "-QPoolMode=", mode));
    EXPECT_STREQ(*mode, "NoActors");
    EXPECT_TRUE(FParse::Param(FCommandLine::Get(), "QAnalytics"));
    // A switch has to match whole, so one followed by =NoActors is not found as a bare parameter.
    EXPECT_FALSE(FParse::Param(FCommandLine::Get(), "QPoolMode"));
}
}
