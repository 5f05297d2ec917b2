/*
 * Exercises the logging core from end to end: how a line is formatted, which categories let it
 * through, which devices receive it, how verbosities change at run time, and how failed assertions
 * are logged. Most tests send a line through UE_LOG and read it back from an FLogCapture, a file
 * or captured stdout, while a few call a device or formatter directly. Category verbosities, the
 * saved directory override and GFrameCounter are shared by the whole process, so the LoggingTest
 * fixture restores them around its tests. The death tests run their failing statement in a child
 * process and match what it prints.
 */
#include "Core/CoreMinimal.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Logging/LogSuppression.h"
#include "Core/Logging/OutputDeviceConsole.h"
#include "Core/Logging/OutputDeviceFile.h"
#include "Core/Logging/OutputDeviceHelper.h"
#include "Core/Misc/App.h"
#include "Core/Misc/FileHelper.h"
#include "Core/Misc/Paths.h"

#include "TestUtilities/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <strings.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The three declared levels differ on purpose for the tables below: Log, Display and Warning are
// the values that a reset must bring back. Changing one of them changes the expected results of
// the filtering, command and console tests.
DEFINE_LOG_CATEGORY_STATIC(LogTestAlpha, Log, All);
DEFINE_LOG_CATEGORY_STATIC(LogTestBeta, Display, All);
DEFINE_LOG_CATEGORY_STATIC(LogTestGamma, Warning, All);

namespace fs = std::filesystem;

namespace
{
// Lines written to it, for the console command's answers.
struct FLinesDevice : FOutputDevice
{
    TArray<FString> lines;
    // Keeps the text alone; verbosity and category are dropped because the console command's
    // answers are compared by their wording.
    void Serialize(const char* text, ELogVerbosity::Type, const char*) override { lines.Add(FString(text)); }
    bool Has(const char* text) const
    {
        for (const FString& line : lines)
        {
            if (line.GetStd().find(text) != std::string::npos) return true;
        }
        return false;
    }
};

// Turns a verbosity known only at run time into the bare name that UE_LOG is given, hence one call
// per level. The text travels as a "%s" argument, so a percent sign in it is not read as a format.
// Fatal and NoLogging fall to the default branch and write nothing.
void LogAt(const FLogCategoryBase& category, ELogVerbosity::Type verbosity, const char* text)
{
    switch (verbosity)
    {
    case ELogVerbosity::Error: UE_LOG(category, Error, "%s", text); break;
    case ELogVerbosity::Warning: UE_LOG(category, Warning, "%s", text); break;
    case ELogVerbosity::Display: UE_LOG(category, Display, "%s", text); break;
    case ELogVerbosity::Log: UE_LOG(category, Log, "%s", text); break;
    case ELogVerbosity::Verbose: UE_LOG(category, Verbose, "%s", text); break;
    case ELogVerbosity::VeryVerbose: UE_LOG(category, VeryVerbose, "%s", text); break;
    default: break;
    }
}

// Uses EXPECT rather than ASSERT because a gtest ASSERT can only return from a void function. A
// failed load is recorded against the running test, and the caller still gets a string to compare.
std::string ReadText(const FString& filename)
{
    FString text;
    EXPECT_TRUE(FFileHelper::LoadFileToString(text, filename)) << *filename;
    return text.GetStd();
}

// Matches the bracketed stamp with its milliseconds, such as [2026.12.19-12.34.56:789]. The frame
// number in the next pair of brackets is left to each test, which knows the value it has set.
const char* const TimestampPattern = R"(\[\d{4}\.\d{2}\.\d{2}-\d{2}\.\d{2}\.\d{2}:\d{3}\])";

// Resets verbosities before and after each test, so a test starts from the declared levels even if
// something outside the fixture changed them. gtest runs TearDown also when a fatal ASSERT has
// ended the test body early, so the saved directory and frame counter do not leak into the next
// test.
class LoggingTest : public ::testing::Test
{
protected:
    void SetUp() override { FLogSuppression::ResetAll(); }
    void TearDown() override
    {
        FLogSuppression::ResetAll();
        FPaths::SetSavedDirOverride(FString());
        GFrameCounter = 0;
    }
};
}

// ---------------------------------------------------------------------------------------------------
// line format

TEST(OutputDeviceHelperTest, FormatsLinesAsTheEngine)
{
    const int64 at = 1797683696789;  // 2026-12-19 12:34:56.789 UTC
    struct FCase
    {
        ELogVerbosity::Type verbosity;
        const char* category;
        const char* text;
        int64 unixMillis;
        uint64 frame;
        const char* expected;
    };
    // The rows pin three rules. The frame is shown modulo 1000 and padded with spaces to three
    // places, so 1000 gives "[  0]" and 123456 gives "[456]". Log and Display lines carry no
    // verbosity word, the other levels do. Without a category its "name: " prefix disappears too.
    // Times before 1970 must round down: -1 ms is 23:59:59:999 of the previous day, not a negative
    // fraction.
    const FCase cases[] = {
        {ELogVerbosity::Warning, "LogQAI", "text", at, 3, "[2026.12.19-12.34.56:789][  3]LogQAI: Warning: text"},
        {ELogVerbosity::Error, "LogNet", "lost", at, 17, "[2026.12.19-12.34.56:789][ 17]LogNet: Error: lost"},
        {ELogVerbosity::Log, "LogQAI", "plain", at, 0, "[2026.12.19-12.34.56:789][  0]LogQAI: plain"},
        {ELogVerbosity::Display, "LogInit", "shown", at, 999, "[2026.12.19-12.34.56:789][999]LogInit: shown"},
        {ELogVerbosity::Verbose, "LogAI", "detail", at, 1000, "[2026.12.19-12.34.56:789][  0]LogAI: Verbose: detail"},
        {ELogVerbosity::VeryVerbose, "LogAI", "more", at, 123456, "[2026.12.19-12.34.56:789][456]LogAI: VeryVerbose: more"},
        {ELogVerbosity::Fatal, "LogCore", "gone", at, 5, "[2026.12.19-12.34.56:789][  5]LogCore: Fatal: gone"},
        {ELogVerbosity::Warning, "", "no category", at, 1, "[2026.12.19-12.34.56:789][  1]Warning: no category"},
        {ELogVerbosity::Log, "", "bare", 0, 0, "[1970.01.01-00.00.00:000][  0]bare"},
        {ELogVerbosity::Log, "LogT", "before 1970", -1, 0, "[1969.12.31-23.59.59:999][  0]LogT: before 1970"},
        {ELogVerbosity::Log, "LogT", "leap day", 951825600007, 0, "[2000.02.29-12.00.00:007][  0]LogT: leap day"},
    };
    for (const FCase& c : cases)
    {
        EXPECT_EQ(FOutputDeviceHelper::FormatLogLine(c.verbosity, c.category, c.text, c.unixMillis, c.frame).GetStd(), c.expected);
    }
    EXPECT_EQ(FOutputDeviceHelper::FormatFileTimestamp(at).GetStd(), "2026.12.19-12.34.56");
}

TEST(OutputDeviceHelperTest, CurrentLineUsesFrameCounterAndUtcNow)
{
    // 1042 checks the modulo on the live counter as well, since the line must show "[ 42]". This
    // test does not use the fixture, so it sets the counter back to 0 itself.
    GFrameCounter = 1042;
    const int64 before = FOutputDeviceHelper::NowUnixMillis();
    const std::string line = FOutputDeviceHelper::FormatLogLine(ELogVerbosity::Warning, "LogQAI", "now").GetStd();
    const int64 after = FOutputDeviceHelper::NowUnixMillis();
    GFrameCounter = 0;
    EXPECT_TRUE(std::regex_match(line, std::regex(std::string(TimestampPattern) + R"(\[ 42\]LogQAI: Warning: now)"))) << line;
    // the stamp is one of the instants between the two readings, at second precision
    const std::string stamp = line.substr(1, 19);
    // substr(1, 19) skips the opening bracket and takes "2026.12.19-12.34.56", which is the layout
    // FormatFileTimestamp returns. Two readings are accepted because the second may change between
    // taking them and formatting the line.
    EXPECT_TRUE(stamp == FOutputDeviceHelper::FormatFileTimestamp(before).GetStd() ||
                stamp == FOutputDeviceHelper::FormatFileTimestamp(after).GetStd())
        << line;
}

TEST(LogVerbosityTest, ParsesNamesIgnoringCase)
{
    struct FCase
    {
        const char* text;
        bool ok;
        ELogVerbosity::Type expected;
    };
    // "All" is another name for VeryVerbose. An unknown word yields NoLogging, which is also a
    // valid result, so only the ok flag tells "loud" from "NoLogging".
    const FCase cases[] = {
        {"Warning", true, ELogVerbosity::Warning}, {"verbose", true, ELogVerbosity::Verbose},
        {"VERYVERBOSE", true, ELogVerbosity::VeryVerbose}, {"All", true, ELogVerbosity::VeryVerbose},
        {"NoLogging", true, ELogVerbosity::NoLogging}, {"Fatal", true, ELogVerbosity::Fatal},
        {"loud", false, ELogVerbosity::NoLogging}, {"", false, ELogVerbosity::NoLogging},
    };
    for (const FCase& c : cases)
    {
        // Starts with the opposite of the expected flag, so a parser that forgets to write it
        // fails the check in both directions.
        bool ok = !c.ok;
        EXPECT_EQ(ParseLogVerbosityFromString(c.text, &ok), c.expected) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    EXPECT_STREQ(ToString(ELogVerbosity::Display), "Display");
    EXPECT_STREQ(ToString(static_cast<ELogVerbosity::Type>(42)), "Unknown");
}

// ---------------------------------------------------------------------------------------------------
// categories and GLog

TEST_F(LoggingTest, CategoryLetsThroughItsDeclaredVerbosityAndBelow)
{
    struct FCase
    {
        ELogVerbosity::Type verbosity;
        bool passesGamma;  // declared Warning
        bool passesAlpha;  // declared Log
    };
    // A line passes when it is at least as severe as the level of its category. Display therefore
    // passes Alpha, declared Log, but not Gamma, declared Warning.
    const FCase cases[] = {
        {ELogVerbosity::Error, true, true},      {ELogVerbosity::Warning, true, true},
        {ELogVerbosity::Display, false, true},   {ELogVerbosity::Log, false, true},
        {ELogVerbosity::Verbose, false, false},  {ELogVerbosity::VeryVerbose, false, false},
    };
    for (const FCase& c : cases)
    {
        // A new capture for each row keeps lines of earlier rows from satisfying Contains.
        FLogCapture capture;
        LogAt(LogTestGamma, c.verbosity, "gamma line");
        LogAt(LogTestAlpha, c.verbosity, "alpha line");
        EXPECT_EQ(capture.Contains("gamma line"), c.passesGamma) << ToString(c.verbosity);
        EXPECT_EQ(capture.Contains("alpha line"), c.passesAlpha) << ToString(c.verbosity);
    }
    EXPECT_EQ(LogTestGamma.GetDefaultVerbosity(), ELogVerbosity::Warning);
    // Lookup ignores case and must return the registered object itself, not an equal copy, hence
    // the comparison of addresses.
    EXPECT_EQ(FLogCategoryBase::Find("logtestgamma"), &LogTestGamma);
    EXPECT_EQ(FLogCategoryBase::Find("LogNoSuchCategory"), nullptr);
}

TEST_F(LoggingTest, FatalIsNeverSuppressed)
{
    // NoLogging is the strictest setting and mutes even Error. Fatal has to stay active because a
    // Fatal line also ends the process, which must not depend on a log setting.
    LogTestAlpha.SetVerbosity(ELogVerbosity::NoLogging);
    EXPECT_FALSE(LogTestAlpha.IsSuppressed(ELogVerbosity::Fatal));
    EXPECT_TRUE(LogTestAlpha.IsSuppressed(ELogVerbosity::Error));
    EXPECT_FALSE(UE_LOG_ACTIVE(LogTestAlpha, Error));
    EXPECT_TRUE(UE_LOG_ACTIVE(LogTestAlpha, Fatal));
}

TEST_F(LoggingTest, CaptureRecordsCategoryVerbosityAndFormattedText)
{
    FLogCapture capture;
    UE_LOG(LogTestAlpha, Warning, "no pawn for %s (%d)", "Bot_3", 7);
    UE_LOG(LogTestBeta, Error, "broken %s", "table");
    UE_LOG(LogTestAlpha, Log, "no pawn for Bot_4");
    UE_CLOG(false, LogTestAlpha, Error, "never written");
    UE_CLOG(true, LogTestAlpha, Display, "conditional");

    // Five statements give four lines, as the UE_CLOG with a false condition writes nothing. That
    // places "conditional" at index 3.
    const TArray<FCapturedLogLine> lines = capture.Lines();
    ASSERT_EQ(lines.Num(), 4);
    EXPECT_EQ(lines[0].Category.GetStd(), "LogTestAlpha");
    EXPECT_EQ(lines[0].Verbosity, ELogVerbosity::Warning);
    EXPECT_EQ(lines[0].Text.GetStd(), "no pawn for Bot_3 (7)");
    EXPECT_EQ(lines[1].Category.GetStd(), "LogTestBeta");
    EXPECT_EQ(lines[3].Text.GetStd(), "conditional");

    struct FQuery
    {
        const char* text;
        const char* category;
        ELogVerbosity::Type severity;
        int32 expected;
    };
    // The severity is a threshold, not an exact match. The captured lines are Alpha Warning, Beta
    // Error, Alpha Log and Alpha Display, so a threshold of Error leaves one line, while the Alpha
    // filter with All leaves three. A null category means any category.
    const FQuery queries[] = {
        {"no pawn for", nullptr, ELogVerbosity::All, 2},
        {"no pawn for", "LogTestAlpha", ELogVerbosity::Warning, 1},  // the Log line is not severe enough
        {"no pawn for", "LogTestBeta", ELogVerbosity::All, 0},
        {"", nullptr, ELogVerbosity::Error, 1},
        {"", "logtestalpha", ELogVerbosity::All, 3},                 // category names ignore case
        {"NO PAWN", nullptr, ELogVerbosity::All, 0},                 // texts do not
        {"never written", nullptr, ELogVerbosity::All, 0},
    };
    for (const FQuery& q : queries)
    {
        EXPECT_EQ(capture.Count(q.text, q.category, q.severity), q.expected) << q.text << " / " << (q.category ? q.category : "any");
        EXPECT_EQ(capture.Contains(q.text, q.category, q.severity), q.expected > 0) << q.text;
    }
    EXPECT_EQ(capture.Texts("LogTestBeta").Num(), 1);

    // Clear drops the recorded lines but leaves the capture attached, so the next line is recorded
    // again.
    capture.Clear();
    EXPECT_TRUE(capture.Lines().IsEmpty());
    UE_LOG(LogTestAlpha, Log, "after clear");
    EXPECT_EQ(capture.Count("after clear"), 1);
}

TEST_F(LoggingTest, CaptureAttachesForItsLifetimeOnly)
{
    FLogCapture outer;
    // Remembers the address beyond the inner scope so that GLog can be asked about it after the
    // capture is gone. It is used for comparison only.
    FLogCapture* innerAddress = nullptr;
    {
        FLogCapture inner;
        innerAddress = &inner;
        EXPECT_TRUE(GLog->IsRedirectingTo(&inner));
        UE_LOG(LogTestAlpha, Log, "both see this");
        EXPECT_EQ(inner.Count("both see this"), 1);
    }
    EXPECT_FALSE(GLog->IsRedirectingTo(innerAddress));
    // Proves that the inner capture detached itself alone: the outer one still receives lines,
    // including those written while both were attached.
    UE_LOG(LogTestAlpha, Log, "only outer");
    EXPECT_EQ(outer.Count("both see this"), 1);
    EXPECT_EQ(outer.Count("only outer"), 1);
}

// Eight threads write 200 distinct lines each, 1600 in all. The number of lines reveals lost or
// repeated ones, and the number of distinct texts reveals lines that were mixed together. The
// order between threads is not checked.
TEST_F(LoggingTest, LinesFromManyThreadsReachEveryDeviceWhole)
{
    constexpr int32 NumThreads = 8;
    constexpr int32 LinesPerThread = 200;
    FLogCapture first;
    FLogCapture second;
    std::vector<std::thread> threads;
    for (int32 t = 0; t < NumThreads; ++t)
    {
        // The thread number is captured by value because the loop goes on changing t while the
        // threads run.
        threads.emplace_back([t] {
            for (int32 i = 0; i < LinesPerThread; ++i) UE_LOG(LogTestAlpha, Log, "thread %d line %d", t, i);
        });
    }
    // All writers must be finished before the captures are read, or the counts could be taken too
    // early.
    for (std::thread& thread : threads) thread.join();

    for (const FLogCapture* capture : {&first, &second})
    {
        std::set<std::string> seen;
        for (const FCapturedLogLine& line : capture->Lines("LogTestAlpha")) seen.insert(line.Text.GetStd());
        EXPECT_EQ(capture->Lines("LogTestAlpha").Num(), NumThreads * LinesPerThread);
        EXPECT_EQ(static_cast<int32>(seen.size()), NumThreads * LinesPerThread);
        EXPECT_EQ(seen.count("thread 7 line 199"), 1u);
    }
}

// ---------------------------------------------------------------------------------------------------
// console and file devices

TEST_F(LoggingTest, ConsoleWritesFormattedLinesToStdout)
{
    FOutputDeviceConsole console;
    GFrameCounter = 3;
    ::testing::internal::CaptureStdout();
    // Calls the device directly, so neither GLog nor a category's verbosity takes part; "LogQAI"
    // is merely text here.
    console.Serialize("text", ELogVerbosity::Warning, "LogQAI");
    console.Serialize("shown", ELogVerbosity::Display, "LogQAI");
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::regex expected(std::string(TimestampPattern) + R"(\[  3\]LogQAI: Warning: text\n)" + TimestampPattern + R"(\[  3\]LogQAI: shown\n)");
    EXPECT_TRUE(std::regex_match(out, expected)) << out;
}

TEST_F(LoggingTest, FileDeviceWritesLinesUnderSavedLogs)
{
    FTempDirectory temp("dav-logging");
    // The override has to come before ProjectLogDir is called, since the log path is built from
    // it. The temporary directory is declared outside the inner scope, so it outlives the open
    // file.
    FPaths::SetSavedDirOverride(FString(temp.Path().string()));
    const FString filename = FPaths::ProjectLogDir() + "DAVadiDevezo.log";
    EXPECT_EQ(filename.GetStd(), (temp.Path() / "Logs/DAVadiDevezo.log").string());
    {
        FOutputDeviceFile file(filename);
        ASSERT_TRUE(file.IsOpened());
        // The directory is new, so there is no earlier log to move aside and no backup name to
        // report.
        EXPECT_TRUE(file.GetBackupFilename().IsEmpty());
        GLog->AddOutputDevice(&file);
        GFrameCounter = 42;
        UE_LOG(LogTestAlpha, Warning, "disk almost full: %d%%", 97);
        UE_LOG(LogTestAlpha, Log, "second line");
        UE_LOG(LogTestAlpha, Verbose, "filtered out");
        // The file is read while the device still has it open, so buffered lines must be flushed
        // first.
        GLog->Flush();
        const std::string flushed = ReadText(filename);
        // The whole content has to match, which also proves that the Verbose line was filtered out
        // and that the device adds no header of its own. "%d%%" with 97 becomes "97%".
        const std::regex expected(std::string(TimestampPattern) + R"(\[ 42\]LogTestAlpha: Warning: disk almost full: 97%\n)" +
                                  TimestampPattern + R"(\[ 42\]LogTestAlpha: second line\n)");
        EXPECT_TRUE(std::regex_match(flushed, expected)) << flushed;
        UE_LOG(LogTestAlpha, Log, "written at close");
        // destroyed while attached: it detaches itself and closes the file
    }
    // The device no longer exists at this point. Had it stayed attached, GLog would now call into
    // a destroyed object.
    UE_LOG(LogTestAlpha, Log, "after close");
    const std::string closed = ReadText(filename);
    EXPECT_NE(closed.find("LogTestAlpha: written at close\n"), std::string::npos) << closed;
    EXPECT_EQ(closed.find("after close"), std::string::npos);
}

TEST_F(LoggingTest, FileDeviceKeepsThePreviousLogsAsBackups)
{
    FTempDirectory temp("dav-logging");
    const FString filename = temp / "Logs/DAVadiDevezo.log";
    std::vector<std::string> backups;
    // Each pass opens the same name and closes it at the end of the scope, like three program
    // starts. Opening finds the log of the pass before and moves it to a backup, so only passes 1
    // and 2 have a backup name.
    for (int32 run = 0; run < 3; ++run)
    {
        FOutputDeviceFile file(filename);
        ASSERT_TRUE(file.IsOpened());
        if (run > 0) backups.push_back(file.GetBackupFilename().GetStd());
        file.Serialize(*FString::Printf("run %d", run), ELogVerbosity::Log, "LogInit");
    }
    // three starts, likely within one second: two backups, none overwritten
    ASSERT_EQ(backups.size(), 2u);
    EXPECT_NE(backups[0], backups[1]);
    // The stamp has a precision of one second, so starts within the same second need the optional
    // counter, "_" and digits, to keep their backups apart.
    const std::regex backupName(R"(DAVadiDevezo-backup-\d{4}\.\d{2}\.\d{2}-\d{2}\.\d{2}\.\d{2}(_\d+)?\.log)");
    for (const std::string& backup : backups)
    {
        EXPECT_EQ(fs::path(backup).parent_path(), temp.Path() / "Logs");
        EXPECT_TRUE(std::regex_match(fs::path(backup).filename().string(), backupName)) << backup;
    }
    // A backup holds the run before the one that created it: pass 1 set aside the log of run 0,
    // pass 2 that of run 1. The current file must hold run 2 and nothing carried over from run 1.
    EXPECT_NE(ReadText(FString(backups[0])).find("run 0"), std::string::npos);
    EXPECT_NE(ReadText(FString(backups[1])).find("run 1"), std::string::npos);
    const std::string current = ReadText(filename);
    EXPECT_NE(current.find("run 2"), std::string::npos);
    EXPECT_EQ(current.find("run 1"), std::string::npos);
}

TEST(OutputDeviceFileTest, BackupNameSitsBesideTheLog)
{
    const int64 at = 1797683696789;
    struct FCase
    {
        const char* filename;
        const char* expected;
    };
    // The stamp goes between the base name and the extension, so "Server.txt" remains a .txt file.
    // A name without an extension simply gets the stamp at its end.
    const FCase cases[] = {
        {"Saved/Logs/DAVadiDevezo.log", "Saved/Logs/DAVadiDevezo-backup-2026.12.19-12.34.56.log"},
        {"/var/log/dav/Server.txt", "/var/log/dav/Server-backup-2026.12.19-12.34.56.txt"},
        {"plain", "plain-backup-2026.12.19-12.34.56"},
    };
    for (const FCase& c : cases) EXPECT_EQ(FOutputDeviceFile::MakeBackupFilename(c.filename, at).GetStd(), c.expected);
}

TEST_F(LoggingTest, FileDeviceThatCannotOpenSaysSoAndDropsLines)
{
    FTempDirectory temp("dav-logging");
    // An ordinary file stands where a directory would be needed, so creating "blocker/Logs" fails
    // whatever the permissions of the user are.
    ASSERT_TRUE(FFileHelper::SaveStringToFile("not a directory", temp / "blocker"));
    // Must be attached before the device is constructed, because the error is logged by the
    // constructor.
    FLogCapture capture;
    FOutputDeviceFile file(temp / "blocker/Logs/x.log");
    EXPECT_FALSE(file.IsOpened());
    EXPECT_TRUE(capture.Contains("Cannot create the directory of log file", "LogOutputDevice", ELogVerbosity::Error));
    file.Serialize("dropped", ELogVerbosity::Log, "LogTemp");  // no crash
    file.Flush();
}

// ---------------------------------------------------------------------------------------------------
// runtime verbosity

TEST_F(LoggingTest, ApplyCommandsSetsNamedAndGlobalVerbosities)
{
    struct FCase
    {
        const char* commands;
        bool ok;
        ELogVerbosity::Type alpha;  // declared Log
        ELogVerbosity::Type beta;   // declared Display
        ELogVerbosity::Type gamma;  // declared Warning
    };
    using namespace ELogVerbosity;
    // Within one string the position of "global" does not matter: in the first row it stands last,
    // yet Alpha keeps Verbose and Beta stays off. "on" means Log, "off" NoLogging, "all"
    // VeryVerbose, and "default" the declared level. A bad entry makes the result false but does
    // not stop the others: "LogTestAlpha loud, LogTestBeta Error" leaves Alpha at Log and still
    // sets Beta to Error. A name without a level, or with an extra word, is rejected whole.
    const FCase cases[] = {
        {"LogTestAlpha Verbose, LogTestBeta off, global warning", true, Verbose, NoLogging, Warning},
        {"global error, LogTestGamma Verbose", true, Error, Error, Verbose},
        {"global off", true, NoLogging, NoLogging, NoLogging},
        {"LogTestGamma all", true, Log, Display, VeryVerbose},
        {"logtestalpha VERYVERBOSE", true, VeryVerbose, Display, Warning},
        {"LogTestAlpha on, LogTestBeta on, LogTestGamma on", true, Log, Log, Log},
        {"LogTestAlpha Error, LogTestAlpha default", true, Log, Display, Warning},
        {"  \"LogTestBeta Verbose , LogTestGamma Error\"  ", true, Log, Verbose, Error},
        {"LogTestAlpha loud, LogTestBeta Error", false, Log, Error, Warning},
        {"LogTestAlpha", false, Log, Display, Warning},
        {"LogTestAlpha Verbose extra", false, Log, Display, Warning},
        {"", true, Log, Display, Warning},
    };
    for (const FCase& c : cases)
    {
        // Commands add up from call to call, so without this reset a row would start from the
        // levels of the one before.
        FLogSuppression::ResetAll();
        FLogCapture capture;
        EXPECT_EQ(FLogSuppression::ApplyCommands(c.commands), c.ok) << c.commands;
        EXPECT_EQ(LogTestAlpha.GetVerbosity(), c.alpha) << c.commands;
        EXPECT_EQ(LogTestBeta.GetVerbosity(), c.beta) << c.commands;
        EXPECT_EQ(LogTestGamma.GetVerbosity(), c.gamma) << c.commands;
        // The warning must appear exactly when the call returns false, so a well-formed row also
        // has to stay free of it.
        EXPECT_EQ(capture.Contains("Ignoring log command", "LogInit", ELogVerbosity::Warning), !c.ok) << c.commands;
    }
}

TEST_F(LoggingTest, GlobalCommandReachesEveryCategoryAndResetRestoresDefaults)
{
    ASSERT_TRUE(FLogSuppression::ApplyCommands("global verbose"));
    // Walks the whole registry, not just the three categories of this test, so one that a global
    // command fails to reach is reported by name.
    for (const FLogCategoryBase* category : FLogCategoryBase::GetAll())
    {
        EXPECT_EQ(category->GetVerbosity(), ELogVerbosity::Verbose) << category->GetCategoryName();
    }
    FLogSuppression::ResetAll();
    for (const FLogCategoryBase* category : FLogCategoryBase::GetAll())
    {
        EXPECT_EQ(category->GetVerbosity(), category->GetDefaultVerbosity()) << category->GetCategoryName();
    }
}

TEST_F(LoggingTest, LaterCommandsOverrideEarlierOnes)
{
    ASSERT_TRUE(FLogSuppression::ApplyCommands("LogTestAlpha Verbose"));
    // Between separate calls the later one wins, so this global command replaces the Verbose set
    // for Alpha just before. This differs from a single string, where a named setting holds
    // against "global".
    ASSERT_TRUE(FLogSuppression::ApplyCommands("global error"));
    EXPECT_EQ(LogTestAlpha.GetVerbosity(), ELogVerbosity::Error);
    ASSERT_TRUE(FLogSuppression::ApplyCommands("LogTestAlpha Display"));
    EXPECT_EQ(LogTestAlpha.GetVerbosity(), ELogVerbosity::Display);
    EXPECT_EQ(LogTestBeta.GetVerbosity(), ELogVerbosity::Error);
}

TEST_F(LoggingTest, CategoryRegisteredAfterCommandsGetsTheirVerbosity)
{
    ASSERT_TRUE(FLogSuppression::ApplyCommands("LogTestLate Verbose, LogTestAlpha Error"));
    // False only says that no such category exists yet. The level is kept all the same and reaches
    // "LogTestLater" when it is constructed below.
    ASSERT_TRUE(FLogSuppression::SetCategoryVerbosity("LogTestLater", ELogVerbosity::Error) == false);
    {
        // Constructing a category registers it and applies the remembered command, so Verbose wins
        // over the declared Warning. A name that no command mentioned keeps its declared level.
        FLogCategoryBase late("LogTestLate", ELogVerbosity::Warning);
        FLogCategoryBase later("LogTestLater", ELogVerbosity::Log);
        FLogCategoryBase untouched("LogTestUntouched", ELogVerbosity::Display);
        EXPECT_EQ(late.GetVerbosity(), ELogVerbosity::Verbose);
        EXPECT_EQ(later.GetVerbosity(), ELogVerbosity::Error);
        EXPECT_EQ(untouched.GetVerbosity(), ELogVerbosity::Display);
    }
    // A global level is remembered too: "LogTestOther", first constructed afterwards, starts at
    // NoLogging. The named setting goes before it, and "on" gives Log although the category
    // declares Warning.
    ASSERT_TRUE(FLogSuppression::ApplyCommands("global off, LogTestLate on"));
    {
        FLogCategoryBase late("LogTestLate", ELogVerbosity::Warning);
        FLogCategoryBase other("LogTestOther", ELogVerbosity::Log);
        EXPECT_EQ(late.GetVerbosity(), ELogVerbosity::Log);
        EXPECT_EQ(other.GetVerbosity(), ELogVerbosity::NoLogging);
    }
    // ResetAll forgets remembered commands as well as changing existing categories, so the same
    // name now starts at its declared Warning.
    FLogSuppression::ResetAll();
    FLogCategoryBase afterReset("LogTestLate", ELogVerbosity::Warning);
    EXPECT_EQ(afterReset.GetVerbosity(), ELogVerbosity::Warning);
}

TEST_F(LoggingTest, SetCategoryVerbositySaysWhetherTheCategoryExists)
{
    EXPECT_TRUE(FLogSuppression::SetCategoryVerbosity("logtestbeta", ELogVerbosity::VeryVerbose));
    EXPECT_EQ(LogTestBeta.GetVerbosity(), ELogVerbosity::VeryVerbose);
    // The return value reports whether the category was found, not whether the request was kept:
    // the level is applied once the category registers.
    EXPECT_FALSE(FLogSuppression::SetCategoryVerbosity("LogTestNotYet", ELogVerbosity::Verbose));
    FLogCategoryBase notYet("LogTestNotYet", ELogVerbosity::Log);
    EXPECT_EQ(notYet.GetVerbosity(), ELogVerbosity::Verbose);
}

// The blocks build on each other. Alpha stays Verbose from the first block until "global error",
// and the list block relies on that. The "reset" near the end brings Alpha back to Log, which the
// rejected commands are then checked against.
TEST_F(LoggingTest, LogConsoleCommand)
{
    {
        FLinesDevice out;
        EXPECT_TRUE(FLogSuppression::ExecLogCommand("LogTestAlpha Verbose", out));
        EXPECT_EQ(LogTestAlpha.GetVerbosity(), ELogVerbosity::Verbose);
        ASSERT_EQ(out.lines.Num(), 1);
        EXPECT_EQ(out.lines[0].GetStd(), "LogTestAlpha Verbose");
    }
    {
        FLinesDevice out;
        // A bare name is a question here and prints the current level without changing it, whereas
        // ApplyCommands refuses the same input. Surrounding spaces are ignored.
        EXPECT_TRUE(FLogSuppression::ExecLogCommand("  LogTestGamma  ", out));
        ASSERT_EQ(out.lines.Num(), 1);
        EXPECT_EQ(out.lines[0].GetStd(), "LogTestGamma Warning");
    }
    {
        FLinesDevice out;
        EXPECT_TRUE(FLogSuppression::ExecLogCommand("list", out));
        EXPECT_EQ(out.lines.Num(), FLogCategoryBase::GetAll().Num());
        // by name, ignoring case, each with its verbosity now
        int32 alphaIndex = INDEX_NONE;
        int32 betaIndex = INDEX_NONE;
        for (int32 i = 0; i < out.lines.Num(); ++i)
        {
            const std::string& line = out.lines[i].GetStd();
            // rfind with position 0 tests for a prefix only. The space after the name keeps a
            // longer name with the same beginning from matching.
            if (line.rfind("LogTestAlpha ", 0) == 0) alphaIndex = i;
            if (line.rfind("LogTestBeta ", 0) == 0) betaIndex = i;
            if (i > 0)
            {
                EXPECT_LE(strcasecmp(*out.lines[i - 1], *out.lines[i]), 0);
            }
        }
        ASSERT_NE(alphaIndex, INDEX_NONE);
        ASSERT_NE(betaIndex, INDEX_NONE);
        EXPECT_LT(alphaIndex, betaIndex);
        // The pattern allows several spaces because the listing may pad the names into a column.
        // Verbose is the level set in the first block.
        EXPECT_TRUE(std::regex_match(out.lines[alphaIndex].GetStd(), std::regex(R"(LogTestAlpha +Verbose)"))) << *out.lines[alphaIndex];
    }
    {
        FLinesDevice out;
        EXPECT_TRUE(FLogSuppression::ExecLogCommand("LogTestNotRegistered off", out));
        // The answer repeats the parsed level, NoLogging for "off", and says that it is waiting
        // for the category. The category constructed next proves that the promise is kept.
        EXPECT_TRUE(out.Has("LogTestNotRegistered NoLogging (applies when the category is registered)"));
        FLogCategoryBase registered("LogTestNotRegistered", ELogVerbosity::Log);
        EXPECT_EQ(registered.GetVerbosity(), ELogVerbosity::NoLogging);
    }
    {
        FLinesDevice out;
        EXPECT_TRUE(FLogSuppression::ExecLogCommand("global error", out));
        EXPECT_EQ(LogTestBeta.GetVerbosity(), ELogVerbosity::Error);
        EXPECT_TRUE(FLogSuppression::ExecLogCommand("reset", out));
        EXPECT_EQ(LogTestAlpha.GetVerbosity(), ELogVerbosity::Log);
        EXPECT_EQ(LogTestBeta.GetVerbosity(), ELogVerbosity::Display);
    }
    // Every refusal must print some answer and leave Alpha untouched. An unknown name alone fails
    // because there is no level to show, while an unknown name with a level is accepted above.
    const char* const rejected[] = {"", "LogTestAlpha loud", "LogNoSuchCategory", "LogTestAlpha Verbose extra"};
    for (const char* args : rejected)
    {
        FLinesDevice out;
        EXPECT_FALSE(FLogSuppression::ExecLogCommand(args, out)) << args;
        EXPECT_FALSE(out.lines.IsEmpty()) << args;
        EXPECT_EQ(LogTestAlpha.GetVerbosity(), ELogVerbosity::Log) << args;
    }
}

// ---------------------------------------------------------------------------------------------------
// assertions

namespace
{
// Each wrapper holds a single macro call, so repeated calls to the function hit the same call
// site. That is what makes the once-per-site rule testable. The macro returns the condition, which
// the wrapper passes on.
bool EnsurePositive(int32 value) { return ensure(value > 0); }
bool EnsureNamed(const char* name) { return ensureMsgf(name != nullptr && *name, "actor %d has no name", 12); }
bool EnsureEveryTime(bool value) { return ensureAlways(value); }
}

TEST_F(LoggingTest, EnsureLogsOncePerCallSiteAndGoesOn)
{
    FLogCapture capture;
    // The counter covers the whole process and may already include failures from other tests, so
    // only the difference is compared. It rises for all three failures, although only the first is
    // logged.
    const int32 failuresBefore = FDebug::GetEnsureFailureCount();
    EXPECT_TRUE(EnsurePositive(5));
    EXPECT_FALSE(EnsurePositive(-1));
    EXPECT_FALSE(EnsurePositive(-2));
    EXPECT_FALSE(EnsurePositive(0));
    EXPECT_EQ(FDebug::GetEnsureFailureCount() - failuresBefore, 3);

    const TArray<FCapturedLogLine> lines = capture.Lines("LogAssert");
    ASSERT_EQ(lines.Num(), 1);
    EXPECT_EQ(lines[0].Verbosity, ELogVerbosity::Error);
    EXPECT_TRUE(std::regex_match(lines[0].Text.GetStd(),
                                 std::regex(R"(Ensure condition failed: value > 0 \[File:.*LoggingTest\.cpp\] \[Line: \d+\])")))
        << *lines[0].Text;

    // another site reports on its own, with its message
    EXPECT_FALSE(EnsureNamed(""));
    // This is the second failure at that site, so it adds no line and the counts below stay at 1.
    // The null test comes first in the condition, which keeps *name from being read.
    EXPECT_FALSE(EnsureNamed(nullptr));
    EXPECT_TRUE(EnsureNamed("Bot"));
    EXPECT_EQ(capture.Count("Ensure condition failed: name != nullptr && *name"), 1);
    EXPECT_EQ(capture.Count("actor 12 has no name"), 1);

    EXPECT_FALSE(EnsureEveryTime(false));
    EXPECT_FALSE(EnsureEveryTime(false));
    // Count searches for a part of the text, so "value" also finds the earlier "value > 0" line.
    // ensureAlways adds a line for both of its failures, giving 3.
    EXPECT_EQ(capture.Count("Ensure condition failed: value", "LogAssert"), 3);  // 1 from ensure + 2 from ensureAlways
}

TEST_F(LoggingTest, EnsureFromManyThreadsAtOneSiteLogsOnce)
{
    FLogCapture capture;
    std::vector<std::thread> threads;
    for (int32 t = 0; t < 8; ++t)
    {
        threads.emplace_back([] {
            // i < 0 is false for every i, so the 800 evaluations all fail at one site. Only one
            // thread may win the right to log, however closely they race.
            for (int32 i = 0; i < 100; ++i) (void)ensureMsgf(i < 0, "racing site");
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(capture.Count("racing site"), 1);
}

TEST_F(LoggingTest, VerifyAndCheckEvaluateOnce)
{
    int32 calls = 0;
    // The side effect in each condition reveals how often the macro evaluates it. A macro that
    // evaluated it twice would fail its own comparison, and one that skipped it would leave the
    // final count below 3.
    verify(++calls == 1);
    check(++calls == 2);
    checkf(++calls == 3, "never shown");
    EXPECT_EQ(calls, 3);
}

TEST(AssertionDeathTest, CheckFailureNamesExpressionFileAndLine)
{
    // In this style gtest starts the test binary anew for the child instead of carrying on in a
    // forked copy, which matters when other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int32 x = 1;
    // The expected number is that of the very next line, so the EXPECT_DEATH must follow directly.
    // A blank line or comment between the two breaks the match.
    const int line = __LINE__ + 1;
    EXPECT_DEATH(check(x == 2), "Assertion failed: x == 2 \\[File:.*LoggingTest\\.cpp\\] \\[Line: " + std::to_string(line) + "\\]");
    EXPECT_DEATH(checkf(x == 2, "x was %d", x), "Assertion failed: x == 2 .* x was 1");
    EXPECT_DEATH(verify(x > 5), "Assertion failed: x > 5");
    EXPECT_DEATH(checkNoEntry(), "Enclosing block should never be called");
}

TEST(AssertionDeathTest, FatalLogAbortsEvenWhenTheCategoryIsOff)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The verbosity is changed in the child only, so the parent's category keeps its level and
    // needs no reset afterwards.
    EXPECT_DEATH(
        {
            LogTestAlpha.SetVerbosity(ELogVerbosity::NoLogging);
            UE_LOG(LogTestAlpha, Fatal, "cannot go on: %d", 7);
        },
        "cannot go on: 7 \\[File:.*LoggingTest\\.cpp\\]");
}

TEST(AssertionDeathTest, FatalLineReachesTheLogFileBeforeTheAbort)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The dying child is started by this process, so both name the file after this process's id.
    const auto logFor = [](pid_t testProcess) {
        return fs::temp_directory_path() / ("dav-fatal-" + std::to_string(testProcess)) / "Fatal.log";
    };
    // The child aborts inside check, so the device's destructor never gets to close the file. The
    // lines must therefore be on disk before the abort. A string literal is a non-null pointer, so
    // negating it is always false, and its words appear in the message as part of the expression.
    EXPECT_DEATH(
        {
            FOutputDeviceFile file(FString(logFor(getppid()).string()));
            GLog->AddOutputDevice(&file);
            UE_LOG(LogTestAlpha, Log, "last words follow");
            check(!"checked at the end");
        },
        "checked at the end");
    // Only the parent gets here. Its own id equals the getppid() seen by the child, so both arrive
    // at the same path.
    const fs::path log = logFor(getpid());
    const std::string text = ReadText(FString(log.string()));
    // The overload with an error code does not throw, so a failed cleanup cannot hide the result.
    // The text is already in memory, which allows the directory to be removed before the checks.
    std::error_code error;
    fs::remove_all(log.parent_path(), error);
    EXPECT_NE(text.find("LogTestAlpha: last words follow\n"), std::string::npos) << text;
    EXPECT_NE(text.find("LogAssert: Fatal: Assertion failed: !\"checked at the end\""), std::string::npos) << text;
}
