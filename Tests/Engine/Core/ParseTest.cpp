/*
 * Runs FParse over command line style texts, mostly from tables of input and expected result.
 * Param, Value and Bool search the whole stream, while Command, Token and Line read from its front
 * and move the caller's pointer past what they took, so calls can be chained. When nothing usable
 * is found, the tested strings, numbers and flags keep their old value, whereas Token and Line
 * empty their result.
 */
#include "Core/Misc/Parse.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace
{
struct FParamCase
{
    const char* stream;
    const char* param;
    bool expected;
};

// The name must stand as a whole word: a letter before it ("-catalog") or a letter, digit,
// underscore or '=' after it rules the hit out, while '.' ends the word. A rejected hit does not
// end the search, so "-NotLog -Log" still matches.
const FParamCase GParamCases[] = {
    {"-log", "log", true},
    {"-LOG", "log", true},
    {"log", "log", true},
    {"game -log -port=7", "log", true},
    {"-a\t-log\t-b", "log", true},
    {"/QAnalytics", "QAnalytics", true},
    {"-foo -log", "-log", true},  // a leading dash in the name is the switch marker
    {"-NotLog -Log", "Log", true},
    {"-log.", "log", true},
    {"-logfile", "log", false},
    {"-log=1", "log", false},
    {"-log_x", "log", false},
    {"-log2", "log", false},
    {"-catalog", "log", false},
    {"-NotLog", "Log", false},
    {"", "log", false},
    {"-log", "", false},
};

TEST(ParseParamTest, WholeWordCaseInsensitive)
{
    for (const FParamCase& c : GParamCases)
    {
        EXPECT_EQ(FParse::Param(c.stream, c.param), c.expected) << "stream '" << c.stream << "' param '" << c.param << "'";
    }
    EXPECT_FALSE(FParse::Param(nullptr, "log"));
}

struct FValueCase
{
    const char* stream;
    const char* key;
    // When set, an unquoted value also ends at a comma or closing bracket, so "a,b,c" yields "a";
    // when clear, it runs on to the next blank.
    bool stopOnSeparator;
    bool found;
    // Used only when the key is found; otherwise the test expects its starting text to be left
    // alone.
    const char* value;
};

// The key includes its '=' and must begin a word, so "-NotPort=1" is passed over and the search
// goes on. The first of two equal keys wins, and an empty value still counts as found. Quotes
// protect blanks and commas, yet a key inside a quoted value is found too, with the closing quote
// ending its value. A '?' may stand before a key but does not end a value.
const FValueCase GValueCases[] = {
    {"-Port=7777", "Port=", true, true, "7777"},
    {"-port=7777", "PORT=", true, true, "7777"},
    {"-NotPort=1 -Port=7778", "Port=", true, true, "7778"},
    {"-NotPort=1", "Port=", true, false, ""},
    {"Port=1 -x", "Port=", true, true, "1"},
    {"-Port=1 -Port=2", "Port=", true, true, "1"},
    {"-Port=", "Port=", true, true, ""},
    {"-Port= -x", "Port=", true, true, ""},
    {"-Name=\"John Smith\" -x", "Name=", true, true, "John Smith"},
    {"-Name=\"a,b\"", "Name=", true, true, "a,b"},
    {"-Name=\"unterminated", "Name=", true, true, "unterminated"},
    {"-List=a,b,c -x", "List=", true, true, "a"},
    {"-List=a,b,c -x", "List=", false, true, "a,b,c"},
    {"-Opt=x) -y", "Opt=", true, true, "x"},
    {"-Opt=x) -y", "Opt=", false, true, "x)"},
    {"Map?Game=Coop?Listen", "Game=", true, true, "Coop?Listen"},
    {"?Game=Coop", "Game=", true, true, "Coop"},
    {"-QAllocLocalServer=127.0.0.1:7777,extra", "-QAllocLocalServer=", true, true, "127.0.0.1:7777"},
    {"-ExecCmds=\"Port=9\"", "Port=", true, true, "9"},
    {"-ExecCmds=\"stat fps, Port=9\"", "Port=", true, true, "9"},
    {"-Tab=\tx", "Tab=", true, true, ""},
    {"", "Port=", true, false, ""},
};

TEST(ParseValueTest, StringValues)
{
    for (const FValueCase& c : GValueCases)
    {
        FString value("untouched");
        const bool found = FParse::Value(c.stream, c.key, value, c.stopOnSeparator);
        EXPECT_EQ(found, c.found) << "stream '" << c.stream << "' key '" << c.key << "'";
        EXPECT_STREQ(*value, c.found ? c.value : "untouched") << "stream '" << c.stream << "' key '" << c.key << "'";
    }
}

TEST(ParseValueTest, CharBufferCutsLongValues)
{
    // Five bytes hold four characters and the terminator, so "LongValue" is cut to "Long" and the
    // call still succeeds. With size 0 there is no room even for the terminator, so the call
    // fails.
    char buffer[5] = "zzzz";
    EXPECT_TRUE(FParse::Value("-Name=LongValue", "Name=", buffer, 5));
    EXPECT_STREQ(buffer, "Long");
    EXPECT_TRUE(FParse::Value("-Name=\"a b\"", "Name=", buffer, 5));
    EXPECT_STREQ(buffer, "a b");
    EXPECT_FALSE(FParse::Value("-Name=x", "Name=", buffer, 0));
    EXPECT_FALSE(FParse::Value("-Other=x", "Name=", buffer, 5));
    EXPECT_STREQ(buffer, "a b");
}

TEST(ParseValueTest, IntegersMustParseAndFit)
{
    struct FCase
    {
        const char* stream;
        bool found;
        int32 value;
    };
    // The whole value must be a number: "12abc" and "1.5" are refused, not read as 12 and 1. "7,8"
    // passes because the comma ends the value before it is converted. 2147483648 is one past
    // MAX_int32 and is refused.
    const FCase cases[] = {
        {"-N=42", true, 42},   {"-N=-7", true, -7},      {"-N=+5", true, 5},          {"-N=2147483647", true, MAX_int32},
        {"-N=abc", false, 0},  {"-N=", false, 0},        {"-N=12abc", false, 0},      {"-N=2147483648", false, 0},
        {"-N=1.5", false, 0},  {"-M=3", false, 0},       {"-N=7,8", true, 7},
    };
    for (const FCase& c : cases)
    {
        // No row expects -99, so finding it afterwards proves that a failed parse wrote nothing.
        int32 value = -99;
        EXPECT_EQ(FParse::Value(c.stream, "N=", value), c.found) << c.stream;
        EXPECT_EQ(value, c.found ? c.value : -99) << c.stream;
    }

    uint32 u = 1;
    EXPECT_TRUE(FParse::Value("-U=4294967295", "U=", u));
    EXPECT_EQ(u, MAX_uint32);
    EXPECT_FALSE(FParse::Value("-U=-1", "U=", u));
    EXPECT_FALSE(FParse::Value("-U=4294967296", "U=", u));
    EXPECT_EQ(u, MAX_uint32);

    // Nine billion does not fit 32 bits, so this would fail if the conversion went through an
    // int32.
    int64 big = 0;
    EXPECT_TRUE(FParse::Value("-B=9000000000", "B=", big));
    EXPECT_EQ(big, 9000000000LL);

    uint8 byte = 3;
    // 256 would wrap to 0 in a byte; the range is checked against the target type, and 255 is the
    // last value that fits.
    EXPECT_FALSE(FParse::Value("-B=256", "B=", byte));
    EXPECT_TRUE(FParse::Value("-B=255", "B=", byte));
    EXPECT_EQ(byte, 255);
    int16 small = 0;
    EXPECT_TRUE(FParse::Value("-S=-32768", "S=", small));
    EXPECT_EQ(small, -32768);
}

TEST(ParseValueTest, RealNumbers)
{
    float f = -1.0f;
    EXPECT_TRUE(FParse::Value("-F=1.5", "F=", f));
    EXPECT_FLOAT_EQ(f, 1.5f);
    EXPECT_TRUE(FParse::Value("-F=2.5f", "F=", f));
    EXPECT_FLOAT_EQ(f, 2.5f);
    EXPECT_TRUE(FParse::Value("-F=-3e2", "F=", f));
    EXPECT_FLOAT_EQ(f, -300.0f);
    EXPECT_FALSE(FParse::Value("-F=x", "F=", f));
    // 1e300 is a valid double but lies beyond the float range of about 3.4e38, so it is refused,
    // not turned into infinity.
    EXPECT_FALSE(FParse::Value("-F=1e300", "F=", f));
    EXPECT_FALSE(FParse::Value("-F=nan", "F=", f));
    EXPECT_FLOAT_EQ(f, -300.0f);

    double d = 0.0;
    EXPECT_TRUE(FParse::Value("-D=0.125 -x", "D=", d));
    EXPECT_DOUBLE_EQ(d, 0.125);
}

TEST(ParseValueTest, BoolWords)
{
    struct FCase
    {
        const char* text;
        bool found;
        bool value;
    };
    // Of the digits only 1 and 0 are accepted; "2" is not taken as true.
    const FCase cases[] = {
        {"true", true, true}, {"FALSE", true, false}, {"Yes", true, true},   {"no", true, false},
        {"On", true, true},   {"off", true, false},   {"1", true, true},     {"0", true, false},
        {"maybe", false, false}, {"", false, false},  {"2", false, false},
    };
    for (const FCase& c : cases)
    {
        const FString stream = FString("-Flag=") + c.text;
        // Each word is tried from both starting values, since a failed parse that wrote false
        // would go unseen if the flag were already false.
        for (int32 untouched = 0; untouched < 2; ++untouched)
        {
            bool value = untouched == 1;
            EXPECT_EQ(FParse::Bool(*stream, "Flag=", value), c.found) << c.text;
            EXPECT_EQ(value, c.found ? c.value : untouched == 1) << c.text;
            bool viaValue = untouched == 1;
            EXPECT_EQ(FParse::Value(*stream, "Flag=", viaValue), c.found) << c.text;
            EXPECT_EQ(viaValue, value) << c.text;
        }
    }
}

TEST(ParseValueTest, NameValue)
{
    // The value goes through the usual suffix split, so "Lobby_2" arrives as "Lobby" with internal
    // number 3.
    FName name;
    EXPECT_TRUE(FParse::Value("-Map=Lobby_2 -log", "Map=", name));
    EXPECT_TRUE(name == FName("lobby_2"));
    EXPECT_EQ(name.GetNumber(), NAME_EXTERNAL_TO_INTERNAL(2));
    EXPECT_FALSE(FParse::Value("-log", "Map=", name));
}

struct FCommandCase
{
    const char* stream;
    const char* match;
    bool expected;
    const char* rest;  // where the stream points afterwards
};

// A match also skips the blanks around the word, so "  stat   fps" leaves "fps". A miss leaves the
// pointer where it was, leading blanks included. The word ends at '.', which stays in the rest,
// but not at a letter, digit or underscore.
const FCommandCase GCommandCases[] = {
    {"STAT fps", "stat", true, "fps"},
    {"  stat   fps", "STAT", true, "fps"},
    {"stat\tfps", "stat", true, "fps"},
    {"STAT", "STAT", true, ""},
    {"stat.fps", "stat", true, ".fps"},
    {"STATX fps", "STAT", false, "STATX fps"},
    {"STAT_X", "STAT", false, "STAT_X"},
    {"STAT2", "STAT", false, "STAT2"},
    {"ST", "STAT", false, "ST"},
    {"  fps stat", "stat", false, "  fps stat"},
    {"", "stat", false, ""},
};

TEST(ParseCommandTest, WholeWordAtStart)
{
    for (const FCommandCase& c : GCommandCases)
    {
        // Command moves this copy; the table row keeps its start for the messages.
        const char* stream = c.stream;
        EXPECT_EQ(FParse::Command(&stream, c.match), c.expected) << "'" << c.stream << "'";
        EXPECT_STREQ(stream, c.rest) << "'" << c.stream << "'";
    }
}

TEST(ParseCommandTest, ChainsThroughALine)
{
    const char* line = "DebugAI Spawn  Zombie 3";
    ASSERT_TRUE(FParse::Command(&line, "DebugAI"));
    // The miss leaves the line at "Spawn  Zombie 3", so a caller can try one command after another
    // on the same text.
    EXPECT_FALSE(FParse::Command(&line, "Kill"));
    ASSERT_TRUE(FParse::Command(&line, "spawn"));
    EXPECT_STREQ(line, "Zombie 3");
}

TEST(ParseTokenTest, SplitsAndKeepsQuotedBlanks)
{
    // Quotes around a whole token are removed, but quotes that open inside one are kept, so
    // "-Arg=\"x y\"" stays a single piece. After "d" only a tab is left, which makes no token.
    const char* stream = "  a  \"b c\" -Arg=\"x y\" d\t";
    const char* expected[] = {"a", "b c", "-Arg=\"x y\"", "d"};
    for (const char* token : expected)
    {
        FString arg;
        ASSERT_TRUE(FParse::Token(stream, arg, false));
        EXPECT_STREQ(*arg, token);
    }
    FString arg("x");
    EXPECT_FALSE(FParse::Token(stream, arg, false));
    EXPECT_TRUE(arg.IsEmpty());
}

TEST(ParseTokenTest, EscapesAndEdgeCases)
{
    struct FCase
    {
        const char* stream;
        bool useEscape;
        bool found;
        const char* token;
        const char* rest;
    };
    // With escapes on, a backslash before a quote or another backslash is dropped, while other
    // backslashes stay, as in "C:\\Dir\\File". With escapes off, the first inner quote ends the
    // token. Quotes that open inside a token keep their escapes as written. An empty pair of
    // quotes is a token, but blanks alone are not. The rest starts right after the token, with the
    // next blank still in it.
    const FCase cases[] = {
        {"\"say \\\"hi\\\"\" next", true, true, "say \"hi\"", " next"},
        {"\"C:\\Dir\\File\"", true, true, "C:\\Dir\\File", ""},
        {"\"a\\\\b\"", true, true, "a\\b", ""},
        {"\"say \\\"hi\\\"\"", false, true, "say \\", "hi\\\"\""},
        {"-V=\"a \\\" b\" x", true, true, "-V=\"a \\\" b\"", " x"},
        {"\"\" x", false, true, "", " x"},
        {"\"open quote", false, true, "open quote", ""},
        {"   ", false, false, "", ""},
        {"", false, false, "", ""},
    };
    for (const FCase& c : cases)
    {
        const char* stream = c.stream;
        FString token;
        EXPECT_EQ(FParse::Token(stream, token, c.useEscape), c.found) << c.stream;
        EXPECT_STREQ(*token, c.token) << c.stream;
        EXPECT_STREQ(stream, c.rest) << c.stream;
    }

    const char* stream = "first second";
    EXPECT_STREQ(*FParse::Token(stream, false), "first");
    // Room for three characters and the terminator, so "second" is cut to "sec".
    char buffer[4];
    EXPECT_TRUE(FParse::Token(stream, buffer, 4, false));
    EXPECT_STREQ(buffer, "sec");
}

TEST(ParseLineTest, EveryLineBreakKind)
{
    // "\r\n" counts as one break, whereas "\n\n" encloses an empty line that is still returned as
    // found. Only the end of the text makes Line return false, so an empty result alone does not
    // mean the end.
    const char* stream = "one\ntwo\r\nthree\rfour\n\nsix";
    const char* expected[] = {"one", "two", "three", "four", "", "six"};
    for (const char* line : expected)
    {
        FString result;
        ASSERT_TRUE(FParse::Line(&stream, result));
        EXPECT_STREQ(*result, line);
    }
    FString result("x");
    EXPECT_FALSE(FParse::Line(&stream, result));
    EXPECT_TRUE(result.IsEmpty());
}
}
