// The GELF message text: its keys in order with no blanks, escaping of every quoted value, the
// timestamp's milliseconds, the syslog levels, the app name and the build id.
#include "Core/Misc/App.h"
#include "Engine/QGelfMessage.h"
#include "Engine/QOutputDeviceUdpGelf.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace
{
// The millis argument counts milliseconds, not seconds. The result is copied into a std::string so
// that gtest compares and prints the characters themselves.
std::string RenderGelf(std::string_view text, int32 verbosity, std::string_view category, const FQGelfMessage::FContext& context, int64 millis)
{
    FString out;
    FQGelfMessage(text, verbosity, category, context, millis).ToJson(out);
    return *out;
}
}  // namespace

TEST(QGelfMessageTest, RendersTheTwelveKeysInOrderWithoutBlanks)
{
    // The values are given by position: host, instance id, game, map, app name. The build id is
    // not among them; the message adds it itself.
    const FQGelfMessage::FContext context{"srv1", "0123456789ABCDEF0123456789ABCDEF", "RKGame", "Sample", "DAVadiDevezo"};
    // The whole text is compared, so an extra key, a blank or a changed order fails here.
    // Verbosity 3 gives level 4, and 1767225600007 ms gives 1767225600.007. Timestamp and level
    // stay bare numbers while the version is a quoted string.
    EXPECT_EQ(RenderGelf("Connection lost", 3, "LogNet", context, 1767225600007),
              "{\"version\":\"1.0\",\"host\":\"srv1\",\"short_message\":\"Connection lost\",\"timestamp\":1767225600.007,\"level\":4,"
              "\"facility\":\"UE4\",\"_Category\":\"LogNet\",\"_InstanceId\":\"0123456789ABCDEF0123456789ABCDEF\",\"_Game\":\"RKGame\","
              "\"_Map\":\"Sample\",\"_AppName\":\"DAVadiDevezo\",\"_BuildId\":\"official-4.8.0-0+++DAVadiDevezo\"}");
}

TEST(QGelfMessageTest, EscapesEveryQuotedValueTheSameWay)
{
    struct FCase
    {
        std::string_view raw;
        std::string_view escaped;
    };
    const FCase cases[] = {
        {"say \"hi\"", "say \\\"hi\\\""},
        {"C:\\Saved", "C:\\\\Saved"},
        {"a\tb", "a\\u0009b"},
        {"a\nb", "a\\u000Ab"},
        {"\x1f", "\\u001F"},
        {"caf\xc3\xa9 ~\x7f", "caf\xc3\xa9 ~\x7f"},  // UTF-8 and DEL pass through
    };
    for (const FCase& c : cases)
    {
        FString out;
        FQGelfMessage::EscapeJson(c.raw, out);
        EXPECT_EQ(std::string(*out), c.escaped) << c.raw;
    }
    // host, category, map and app name go through the same escaping as the short message
    const FQGelfMessage::FContext context{"h\"x", "ID", "RKGame", "Map\\1", "App\n"};
    // Verbosity 2 gives level 3, and a time of 0 still prints three decimals, 0.000.
    const std::string json = RenderGelf("m", 2, "Log\tCat", context, 0);
    // Each search includes the key, so an escaped value found under some other key cannot satisfy
    // it.
    EXPECT_NE(json.find("\"host\":\"h\\\"x\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"_Category\":\"Log\\u0009Cat\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"_Map\":\"Map\\\\1\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"_AppName\":\"App\\u000A\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"timestamp\":0.000,\"level\":3,"), std::string::npos) << json;
}

TEST(QGelfMessageTest, BytesThatAreNotWellFormedUtf8BecomeReplacementCharacters)
{
    struct FCase
    {
        std::string_view raw;
        std::string_view escaped;
    };
    // Bad input is replaced byte by byte: the cut sequence E2 82 before x gives two marks and
    // keeps the x. The first row holds the edges that must survive, among them U+D7FF, the last
    // before the surrogates, and U+10FFFF, the last of all. The literal "a\xff" "b" is split
    // because the hex escape would otherwise take the b as a digit.
    const FCase cases[] = {
        {"\xe2\x82\xac \xf0\x9f\x98\x80 \xed\x9f\xbf \xf4\x8f\xbf\xbf", "\xe2\x82\xac \xf0\x9f\x98\x80 \xed\x9f\xbf \xf4\x8f\xbf\xbf"},  // well formed
        {"a\xff" "b", "a\\uFFFDb"},
        {"\x80", "\\uFFFD"},                                     // a continuation byte alone
        {"end\xc3", "end\\uFFFD"},                               // cut at the end of the text
        {"\xe2\x82x", "\\uFFFD\\uFFFDx"},                         // cut before an ASCII byte
        {"\xc0\xaf", "\\uFFFD\\uFFFD"},                           // overlong
        {"\xed\xa0\x80", "\\uFFFD\\uFFFD\\uFFFD"},                 // a surrogate
        {"\xf4\x90\x80\x80", "\\uFFFD\\uFFFD\\uFFFD\\uFFFD"},       // past U+10FFFF
    };
    for (const FCase& c : cases)
    {
        FString out;
        FQGelfMessage::EscapeJson(c.raw, out);
        EXPECT_EQ(std::string(*out), c.escaped) << c.raw;
    }
    // a strict JSON reader takes the message whole
    const FQGelfMessage::FContext context{"h", "ID", "RKGame", "Map", "App"};
    const std::string json = RenderGelf("name \xff\xfe joined", 3, "LogNet", context, 0);
    nlohmann::json parsed;
    // The parser throws on ill-formed UTF-8, so a raw 0xFF or 0xFE left in the text would stop the
    // test here. Both bytes come back as U+FFFD, which is EF BF BD in UTF-8.
    ASSERT_NO_THROW(parsed = nlohmann::json::parse(json)) << json;
    EXPECT_EQ(parsed["short_message"], "name \xef\xbf\xbd\xef\xbf\xbd joined");
}

TEST(QGelfMessageTest, TimestampCarriesTheMillisecondsOfTheSecond)
{
    struct FCase
    {
        int64 millis;
        const char* text;
    };
    // The remainder of a division by 1000 fills three digits: 7 is padded to 007, 120 keeps its
    // last zero, 999 is not rounded up, and one millisecond after it the next second starts at
    // 000.
    const FCase cases[] = {{1767225600007, "1767225600.007"}, {1767225600120, "1767225600.120"}, {1767225600999, "1767225600.999"}, {1767225601000, "1767225601.000"}};
    for (const FCase& c : cases) EXPECT_EQ(std::string(*FQGelfMessage::MakeTimestamp(c.millis)), c.text);
}

TEST(QGelfMessageTest, LevelsFollowTheVerbosity)
{
    // The index is the verbosity, so the array needs one entry for each turn of the loop. From 0
    // to 6 the level is one above the verbosity, 7 stays at 7, and 8 falls back to 1.
    const int32 expected[] = {1, 2, 3, 4, 5, 6, 7, 7, 1};  // NoLogging, Fatal .. VeryVerbose, beyond
    for (int32 verbosity = 0; verbosity <= 8; ++verbosity) EXPECT_EQ(FQGelfMessage::LevelFromVerbosity(verbosity), expected[verbosity]) << verbosity;
    EXPECT_EQ(FQGelfMessage::LevelFromVerbosity(-3), 1);
}

TEST(QGelfMessageTest, AppNameIsTheExecutableCutAtItsFirstDashOrDot)
{
    struct FCase
    {
        const char* executable;
        const char* appName;
    };
    // Whichever separator comes first ends the name: Tool-1.2.exe stops at the dash,
    // Game.Server.exe at its first dot. A name without either stays whole, and an empty one stays
    // empty.
    const FCase cases[] = {{"DAVadiDevezo-Win64-Shipping.exe", "DAVadiDevezo"},
                           {"DAVadiDevezo", "DAVadiDevezo"},
                           {"DAVadiDevezo.exe", "DAVadiDevezo"},
                           {"Game.Server.exe", "Game"},
                           {"Tool-1.2.exe", "Tool"},
                           {"", ""}};
    for (const FCase& c : cases) EXPECT_EQ(std::string(*FQOutputDeviceUdpGelf::MakeAppName(c.executable)), c.appName) << c.executable;
}

TEST(QGelfMessageTest, BuildIdIsOfficialAndTheFullEngineVersion)
{
    // This follows the engine version by itself, while the first test spells the id out and has to
    // be edited when the version changes.
    EXPECT_EQ(std::string(*FQGelfMessage::GetBuildId()), std::string("official-") + FApp::GetEngineVersionString());
    EXPECT_EQ(FApp::GetInstanceId().ToString().Len(), 32);
    EXPECT_FALSE(FApp::GetInstanceId() == FApp::GetSessionId());
}
