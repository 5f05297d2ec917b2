/*
 * Exercises the ini reader and the layered config cache. The first half feeds text to a single
 * FConfigFile and checks parsing, layering, typed reads and change tracking. The second half
 * writes Base, Default and Saved files into a temporary directory, starts the global GConfig on
 * them, and checks what it reads and what Flush writes back. GConfig and the G...Ini names are
 * process-wide, so the fixture resets them after each test.
 */
#include "Core/Config/ConfigCacheIni.h"
#include "Core/Logging/LogCapture.h"

#include "TestUtilities/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

// Captured lines at exactly this verbosity (not the more severe ones too) that hold fragment.
int32 CountAtExactly(const FLogCapture& capture, ELogVerbosity::Type verbosity, const char* fragment)
{
    int32 count = 0;
    for (const FCapturedLogLine& line : capture.Lines(nullptr, verbosity))
    {
        // Counts matching lines, not occurrences: a line holding the fragment twice adds one.
        if (line.Verbosity == verbosity && line.Text.GetStd().find(fragment) != std::string::npos) ++count;
    }
    return count;
}

// Gives each test its own temporary tree and clears the global config afterwards, so neither files
// nor cached values reach the next test.
class ConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only Config is created. Saved stays absent until a test writes into it or a flush does,
        // which lets a test check that no file appeared.
        fs::create_directories(m_root / "Config");
        m_configDir = FString((m_root / "Config").string());
        m_savedDir = FString((m_root / "Saved" / "Config").string());
    }
    // Runs even for tests that never initialised the system, and after one that already called
    // Reset, so Reset has to accept having nothing to clear.
    void TearDown() override { FConfigCacheIni::Reset(); }

    // Creates missing parent folders and returns the full path. Binary mode keeps line endings and
    // byte order marks exactly as given.
    FString WriteFile(const fs::path& relative, const std::string& text) const
    {
        const fs::path path = m_root / relative;
        fs::create_directories(path.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return FString(path.string());
    }
    // Returns an empty string when the file can't be opened.
    std::string ReadFile(const FString& path) const
    {
        std::ifstream file(path.GetStd(), std::ios::binary);
        std::ostringstream buffer;
        buffer << file.rdbuf();
        return buffer.str();
    }

    FTempDirectory m_temp{"dav-config"};
    // Refers into m_temp, so it must stay declared after it: members are initialised in
    // declaration order.
    const fs::path& m_root = m_temp.Path();
    FString m_configDir;
    FString m_savedDir;
};

// Returns the key's whole list in stored order, and an empty one if the key has no values.
TArray<FString> Values(const FConfigFile& file, const char* section, const char* key)
{
    TArray<FString> values;
    file.GetArray(section, key, values);
    return values;
}

// ---------------------------------------------------------------------------------------------------
// parsing

TEST_F(ConfigTest, ParsesSectionsQuotesAndComments)
{
    // Begins with a UTF-8 byte order mark and mixes \r\n with \n, so neither may end up in a
    // section name or a value.
    const FString path = WriteFile("Config/Parse.ini",
                                   "\xEF\xBB\xBF; leading comment\r\n"
                                   "[/Script/RKGame.QBeaconManager]\r\n"
                                   "bBeaconNetworkingEnabled=True\r\n"
                                   "Name = Some Value   \n"
                                   "Quoted=\"  spaced \\\"quoted\\\" \"  ; trailing text\n"
                                   "Path=\"C:\\Dir\\File\"\n"
                                   "Backslash=\"a\\\\b\"\n"
                                   "Bare=say \"hi\"\n"
                                   "Empty=\n"
                                   "   ; indented comment\n"
                                   "\n"
                                   "[Section With Spaces]\n"
                                   "Key=1\n"
                                   "[Core.Log]\n"
                                   "LogTemp=Verbose\n");
    FConfigFile file;
    FLogCapture capture;
    ASSERT_TRUE(file.Read(path));
    // Comments, blank lines, an empty value and quotes inside a bare value are all legal, so
    // nothing here may warn.
    EXPECT_EQ(capture.Count(FString(), nullptr, ELogVerbosity::Warning), 0);

    struct FCase
    {
        const char* section;
        const char* key;
        const char* value;
    };
    const FCase cases[] = {
        {"/Script/RKGame.QBeaconManager", "bBeaconNetworkingEnabled", "True"},
        {"/script/rkgame.qbeaconmanager", "BBEACONNETWORKINGENABLED", "True"},
        {"/Script/RKGame.QBeaconManager", "Name", "Some Value"},
        {"/Script/RKGame.QBeaconManager", "Quoted", "  spaced \"quoted\" "},
        {"/Script/RKGame.QBeaconManager", "Path", "C:\\Dir\\File"},
        {"/Script/RKGame.QBeaconManager", "Backslash", "a\\b"},
        {"/Script/RKGame.QBeaconManager", "Bare", "say \"hi\""},
        {"/Script/RKGame.QBeaconManager", "Empty", ""},
        {"Section With Spaces", "Key", "1"},
        {"Core.Log", "LogTemp", "Verbose"},
    };
    for (const FCase& c : cases)
    {
        // Preset so that the key with an empty value proves the output was really overwritten.
        FString value("untouched");
        EXPECT_TRUE(file.GetString(c.section, c.key, value)) << c.section << " " << c.key;
        EXPECT_STREQ(*value, c.value) << c.section << " " << c.key;
    }

    TArray<FString> names;
    file.GetSectionNames(names);
    // Sections are listed in file order.
    ASSERT_EQ(names.Num(), 3);
    EXPECT_STREQ(*names[0], "/Script/RKGame.QBeaconManager");
    EXPECT_STREQ(*names[1], "Section With Spaces");
    EXPECT_STREQ(*names[2], "Core.Log");
    EXPECT_FALSE(file.IsDirty());

    FString value("untouched");
    // A failed lookup must leave the output alone, so callers can put a default in the variable
    // first.
    EXPECT_FALSE(file.GetString("Core.Log", "Missing", value));
    EXPECT_FALSE(file.GetString("Missing", "LogTemp", value));
    EXPECT_STREQ(*value, "untouched");
}

TEST_F(ConfigTest, RepeatedKeysFormAListAndTheLastWins)
{
    FConfigFile file;
    // The unrelated key between the two K lines doesn't split the list.
    file.CombineFromBuffer("[S]\nK=a\nOther=1\nK=b\n", "list.ini");
    EXPECT_EQ(Values(file, "S", "K"), (TArray<FString>{"a", "b"}));
    FString single;
    ASSERT_TRUE(file.GetString("S", "K", single));
    EXPECT_STREQ(*single, "b");
}

TEST_F(ConfigTest, ArrayEditsOfAHigherLayer)
{
    struct FCase
    {
        const char* edits;
        TArray<FString> expected;
    };
    // '+' adds a value unless it is present, '.' adds it regardless, '-' removes it and '!' clears
    // the list whatever its value says. The first plain K= of a layer drops what lower layers
    // gave, and later ones append. So over a, b the edits K=y, +K=a, K=z give y, then y a (the old
    // a is gone), then y a z.
    const FCase cases[] = {
        {"", {"a", "b"}},
        {"+K=b\n+K=c\n", {"a", "b", "c"}},
        {"+K=B\n", {"a", "b", "B"}},  // values compare exactly
        {".K=b\n", {"a", "b", "b"}},
        {"-K=a\n", {"b"}},
        {"-K=missing\n", {"a", "b"}},
        {"!K=ClearArray\n", {}},
        {"!K=\n+K=q\n", {"q"}},
        {"K=z\n", {"z"}},
        {"K=y\nK=z\n", {"y", "z"}},
        {"K=y\n+K=a\nK=z\n", {"y", "a", "z"}},
        {"k=lower\n", {"lower"}},  // keys ignore case
    };
    for (const FCase& c : cases)
    {
        FConfigFile file;
        // Each CombineFromBuffer call is one layer over the previous ones, so the base has to go
        // in first.
        file.CombineFromBuffer("[S]\nK=a\nK=b\nKeep=1\n", "Base.ini");
        file.CombineFromBuffer(FString("[S]\n") + c.edits, "Default.ini");
        EXPECT_EQ(Values(file, "S", "K"), c.expected) << c.edits;
        // An edit to K must not disturb other keys in the same section.
        FString keep;
        EXPECT_TRUE(file.GetString("S", "Keep", keep)) << c.edits;
    }
}

TEST_F(ConfigTest, MalformedLinesAreSkippedWithFileAndLine)
{
    FConfigFile file;
    FLogCapture capture;
    // A broken header ends the current section without opening a new one. After=2 is therefore
    // rejected instead of slipping into [S], and reading recovers at [T].
    file.CombineFromBuffer("Orphan=0\n"         // 1: before any section
                           "[S]\n"              // 2
                           "Good=1\n"           // 3
                           "NoEquals\n"         // 4
                           "=novalue\n"         // 5
                           "Bad=\"unterminated\n"  // 6
                           "[Broken\n"          // 7
                           "After=2\n"          // 8: no section in force
                           "[T]\n"              // 9
                           "Fine=3\n",          // 10
                           "test.ini");
    for (const char* where : {"test.ini(1)", "test.ini(4)", "test.ini(5)", "test.ini(6)", "test.ini(7)", "test.ini(8)"})
    {
        EXPECT_EQ(CountAtExactly(capture, ELogVerbosity::Warning, where), 1) << where;
    }
    // Matches the six places listed above, so no bad line is reported twice and no good one is
    // reported at all.
    EXPECT_EQ(capture.Count(FString(), nullptr, ELogVerbosity::Warning), 6);
    for (const FCapturedLogLine& line : capture.Lines()) EXPECT_STREQ(*line.Category, "LogConfig");

    FString value;
    EXPECT_TRUE(file.GetString("S", "Good", value));
    EXPECT_STREQ(*value, "1");
    // A value with an unterminated quote is dropped entirely, not stored in part.
    EXPECT_FALSE(file.GetString("S", "Bad", value));
    EXPECT_FALSE(file.GetString("S", "After", value));
    EXPECT_TRUE(file.GetString("T", "Fine", value));
    EXPECT_STREQ(*value, "3");
}

TEST_F(ConfigTest, MissingFileIsAnEmptyLayerLoggedQuietly)
{
    FConfigFile file;
    file.CombineFromBuffer("[S]\nK=1\n", "mem");
    FLogCapture capture;
    // A missing layer is normal, so it returns false and is logged at Log verbosity, not as a
    // warning.
    EXPECT_FALSE(file.Combine(FString((m_root / "Config" / "Nope.ini").string())));
    EXPECT_FALSE(file.Combine(m_configDir));  // a directory is not readable as a file
    EXPECT_EQ(capture.Count(FString(), nullptr, ELogVerbosity::Warning), 0);
    EXPECT_EQ(CountAtExactly(capture, ELogVerbosity::Log, "Nope.ini"), 1);
    FString value;
    // A failed Combine keeps what was loaded before.
    EXPECT_TRUE(file.GetString("S", "K", value));

    // Read, unlike Combine, replaces the contents: when it fails the file object ends up empty.
    EXPECT_FALSE(file.Read(FString((m_root / "Config" / "Nope.ini").string())));
    EXPECT_EQ(file.Num(), 0);
}

TEST_F(ConfigTest, TypedReads)
{
    FConfigFile file;
    file.CombineFromBuffer("[S]\n"
                           "T1=True\nT2=yes\nT3=ON\nT4=1\nF1=false\nF2=No\nF3=off\nF4=0\nB0=maybe\n"
                           "I1=42\nI2=-3\nI3=2.7\nI4=abc\nI5=99999999999\nI6= 7 \n"
                           "R1=1.5\nR2=2.5f\nR3=x\nR4=1e300\n"
                           "X1=NSLOCTEXT(\"Ns\", \"Key\", \"Hello, \\\"World\\\"\")\nX2=INVTEXT(\"Plain\")\nX3=Just text\n",
                           "typed.ini");
    struct FBoolCase
    {
        const char* key;
        bool found;
        bool value;
    };
    const FBoolCase bools[] = {{"T1", true, true},  {"T2", true, true},  {"T3", true, true},  {"T4", true, true}, {"F1", true, false},
                               {"F2", true, false}, {"F3", true, false}, {"F4", true, false}, {"B0", false, false}, {"Missing", false, false}};
    for (const FBoolCase& c : bools)
    {
        // Starts at the opposite of the expected value, so a read that reports success without
        // writing is caught. Keys that shouldn't parse start at true and must stay true.
        bool value = !c.value;
        if (!c.found) value = true;
        EXPECT_EQ(file.GetBool("S", c.key, value), c.found) << c.key;
        EXPECT_EQ(value, c.found ? c.value : true) << c.key;
    }

    struct FIntCase
    {
        const char* key;
        bool found;
        int32 value;
    };
    // A fraction is cut off, so 2.7 reads as 2, and surrounding spaces are ignored. 99999999999
    // doesn't fit in int32 and is refused rather than clamped.
    const FIntCase ints[] = {{"I1", true, 42}, {"I2", true, -3}, {"I3", true, 2}, {"I4", false, 0}, {"I5", false, 0}, {"I6", true, 7}};
    for (const FIntCase& c : ints)
    {
        // A value no case expects, so an untouched output can be told from a parsed one.
        int32 value = -99;
        EXPECT_EQ(file.GetInt("S", c.key, value), c.found) << c.key;
        EXPECT_EQ(value, c.found ? c.value : -99) << c.key;
    }

    float f = -1.0f;
    EXPECT_TRUE(file.GetFloat("S", "R1", f));
    EXPECT_FLOAT_EQ(f, 1.5f);
    EXPECT_TRUE(file.GetFloat("S", "R2", f));
    EXPECT_FLOAT_EQ(f, 2.5f);
    EXPECT_FALSE(file.GetFloat("S", "R3", f));
    // 1e300 is a valid number but too large for a float, so this fails while GetDouble below
    // accepts the same key.
    EXPECT_FALSE(file.GetFloat("S", "R4", f));
    // Still the result of R2: neither failed read changed it.
    EXPECT_FLOAT_EQ(f, 2.5f);
    double d = 0.0;
    EXPECT_TRUE(file.GetDouble("S", "R4", d));
    EXPECT_DOUBLE_EQ(d, 1e300);

    FString text;
    // The text is the third quoted argument. The comma inside its quotes doesn't separate
    // arguments, and its \" escapes are undone. INVTEXT has a single argument, and a value in
    // neither form is returned as it stands.
    EXPECT_TRUE(file.GetText("S", "X1", text));
    EXPECT_STREQ(*text, "Hello, \"World\"");
    EXPECT_TRUE(file.GetText("S", "X2", text));
    EXPECT_STREQ(*text, "Plain");
    EXPECT_TRUE(file.GetText("S", "X3", text));
    EXPECT_STREQ(*text, "Just text");
}

TEST_F(ConfigTest, SetsMarkDirtyOnlyOnChange)
{
    FConfigFile file;
    file.CombineFromBuffer("[S]\nA=1\nL=x\nL=y\n", "mem");
    EXPECT_FALSE(file.IsDirty());
    // Writing equal values, single or list, must not mark the file dirty, since Flush uses that to
    // leave unchanged files alone.
    file.SetString("S", "A", "1");
    file.SetArray("S", "L", {"x", "y"});
    EXPECT_FALSE(file.IsDirty());
    file.SetInt("S", "A", 2);
    EXPECT_TRUE(file.IsDirty());

    // Numbers are stored in short form: 0.1f becomes "0.1", without the digits of its binary
    // approximation. Booleans are written as True and False.
    file.SetFloat("S", "F", 0.1f);
    file.SetBool("S", "B", false);
    FString value;
    file.GetString("S", "F", value);
    EXPECT_STREQ(*value, "0.1");
    file.GetString("S", "B", value);
    EXPECT_STREQ(*value, "False");
    file.GetString("S", "A", value);
    EXPECT_STREQ(*value, "2");
}

// ---------------------------------------------------------------------------------------------------
// the cache and its hierarchy

TEST_F(ConfigTest, HierarchyBaseDefaultSaved)
{
    // Layers apply in the order Base, Default, Saved. Shared is overridden by Default, BaseOnly
    // shows through from below, and port 9000 from Saved beats 8125.
    WriteFile("Config/BaseEngine.ini", "[Core.System]\nBaseOnly=base\nShared=base\nPaths=../Content\n");
    WriteFile("Config/DefaultEngine.ini", "[Core.System]\nShared=default\nDefaultOnly=default\n+Paths=../Plugins\n"
                                         "[/Script/RKGame.QGameEngine]\nm_memoryDatabaseUDPPort=8125\n");
    WriteFile("Saved/Config/Engine.ini", "[/Script/RKGame.QGameEngine]\nm_memoryDatabaseUDPPort=9000\n");
    WriteFile("Config/DefaultGame.ini", "[/Script/RKGame.QAIWorld]\nm_maxAI=40\n");

    FConfigCacheIni::InitializeConfigSystem(m_configDir, m_savedDir);
    ASSERT_NE(GConfig, nullptr);
    // Each global name is the path of the saved file, whether or not that file exists yet. Callers
    // use it as the key into GConfig.
    EXPECT_STREQ(*GEngineIni, *(m_savedDir + "/Engine.ini"));
    EXPECT_STREQ(*GGameIni, *(m_savedDir + "/Game.ini"));
    EXPECT_STREQ(*GInputIni, *(m_savedDir + "/Input.ini"));

    struct FCase
    {
        const char* section;
        const char* key;
        const char* value;
    };
    const FCase cases[] = {
        {"Core.System", "BaseOnly", "base"},
        {"Core.System", "Shared", "default"},
        {"Core.System", "DefaultOnly", "default"},
        {"/Script/RKGame.QGameEngine", "m_memoryDatabaseUDPPort", "9000"},
    };
    for (const FCase& c : cases)
    {
        FString value;
        EXPECT_TRUE(GConfig->GetString(c.section, c.key, value, GEngineIni)) << c.key;
        EXPECT_STREQ(*value, c.value) << c.key;
    }
    TArray<FString> paths;
    // Default uses +Paths, which extends the Base list. A plain Paths= would have replaced it.
    EXPECT_EQ(GConfig->GetArray("Core.System", "Paths", paths, GEngineIni), 2);
    EXPECT_EQ(paths, (TArray<FString>{"../Content", "../Plugins"}));

    int32 maxAI = 0;
    EXPECT_TRUE(GConfig->GetInt("/Script/RKGame.QAIWorld", "m_maxAI", maxAI, GGameIni));
    EXPECT_EQ(maxAI, 40);
    EXPECT_TRUE(GConfig->GetInt("/Script/RKGame.QAIWorld", "m_maxAI", maxAI, "Game"));  // by base name

    // Input has no files on disk, so its hierarchy is simply empty.
    EXPECT_FALSE(GConfig->DoesSectionExist("Core.System", GInputIni));
    EXPECT_TRUE(GConfig->DoesSectionExist("core.system", GEngineIni));
    FString untouched("untouched");
    EXPECT_FALSE(GConfig->GetString("Core.System", "Shared", untouched, "NotLoaded.ini"));
    EXPECT_STREQ(*untouched, "untouched");

    FConfigFile local;
    // Fills a file object owned by the caller from the same layers, without going through GConfig.
    EXPECT_TRUE(FConfigCacheIni::LoadLocalIniFile(local, "Engine", true));
    FString shared;
    EXPECT_TRUE(local.GetString("Core.System", "Shared", shared));
    EXPECT_STREQ(*shared, "default");
}

TEST_F(ConfigTest, FlushWritesOnlyTheDifferenceAndReadsBack)
{
    WriteFile("Config/DefaultEngine.ini", "[S]\nA=1\nB=2\nL=x\nL=y\nGone=bye\n[Untouched]\nU=1\n");
    FConfigCacheIni::InitializeConfigSystem(m_configDir, m_savedDir);

    // Setting A to its existing value creates no difference, so A must be missing from the saved
    // text below.
    GConfig->SetString("S", "A", "1", GEngineIni);  // same as the lower layers
    GConfig->SetString("S", "B", "3", GEngineIni);
    GConfig->SetArray("S", "L", {"x", "y", "z"}, GEngineIni);
    EXPECT_TRUE(GConfig->RemoveKey("S", "Gone", GEngineIni));
    GConfig->SetBool("New Section", "Flag", true, GEngineIni);
    GConfig->SetString("New Section", "Padded", "  padded ", GEngineIni);
    GConfig->SetString("New Section", "Quote", "\"starts with a quote", GEngineIni);
    GConfig->SetFloat("New Section", "Scale", 0.25f, GEngineIni);
    // Passing false keeps the files in the cache after writing, and without a name all changed
    // files are written.
    GConfig->Flush(false);

    const std::string saved = ReadFile(m_savedDir + "/Engine.ini");
    // Only differences from the lower layers are saved. L is written in full because plain entries
    // replace the lower list. Gone still exists in Default, so its removal has to be recorded as a
    // clear, or it would return on the next load. Padding and a leading quote force quoting, since
    // a bare value would lose its spaces or be read as a quoted one.
    EXPECT_EQ(saved, "[S]\nB=3\nL=x\nL=y\nL=z\n!Gone=ClearArray\n\n"
                     "[New Section]\nFlag=True\nPadded=\"  padded \"\nQuote=\"\\\"starts with a quote\"\nScale=0.25\n");

    // Rebuilds the cache from disk, so the checks below read what was saved and not what was left
    // in memory.
    FConfigCacheIni::InitializeConfigSystem(m_configDir, m_savedDir);
    FString value;
    EXPECT_TRUE(GConfig->GetString("S", "A", value, GEngineIni));
    EXPECT_STREQ(*value, "1");
    EXPECT_TRUE(GConfig->GetString("S", "B", value, GEngineIni));
    EXPECT_STREQ(*value, "3");
    TArray<FString> list;
    EXPECT_EQ(GConfig->GetArray("S", "L", list, GEngineIni), 3);
    EXPECT_EQ(list, (TArray<FString>{"x", "y", "z"}));
    EXPECT_FALSE(GConfig->GetString("S", "Gone", value, GEngineIni));
    bool flag = false;
    EXPECT_TRUE(GConfig->GetBool("New Section", "Flag", flag, GEngineIni));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(GConfig->GetString("New Section", "Padded", value, GEngineIni));
    EXPECT_STREQ(*value, "  padded ");
    EXPECT_TRUE(GConfig->GetString("New Section", "Quote", value, GEngineIni));
    EXPECT_STREQ(*value, "\"starts with a quote");
    float scale = 0.0f;
    EXPECT_TRUE(GConfig->GetFloat("New Section", "Scale", scale, GEngineIni));
    EXPECT_FLOAT_EQ(scale, 0.25f);

    // setting a value back to the default's removes it from the saved layer
    GConfig->SetString("S", "B", "2", GEngineIni);
    // Passing true also drops the file from the cache once it is written, which is why Find
    // returns null next.
    GConfig->Flush(true, GEngineIni);
    EXPECT_EQ(GConfig->Find(GEngineIni), nullptr);
    EXPECT_EQ(ReadFile(m_savedDir + "/Engine.ini").find("B="), std::string::npos);
}

TEST_F(ConfigTest, FlushWithoutChangesCreatesNoFile)
{
    WriteFile("Config/DefaultEngine.ini", "[S]\nA=1\n");
    FConfigCacheIni::InitializeConfigSystem(m_configDir, m_savedDir);
    // The value equals the default, so the file never becomes dirty and Flush has nothing to
    // write.
    GConfig->SetString("S", "A", "1", GEngineIni);
    GConfig->Flush(false);
    EXPECT_FALSE(fs::exists((m_savedDir + "/Engine.ini").GetStd()));
    EXPECT_FALSE(fs::exists((m_savedDir + "/Game.ini").GetStd()));
}

TEST_F(ConfigTest, EmptySectionSurvivesAReload)
{
    WriteFile("Config/DefaultGame.ini", "[Loot]\nPool=a\nPool=b\nRate=2\n[Other]\nK=v\n");
    FConfigCacheIni::InitializeConfigSystem(m_configDir, m_savedDir);
    // Removes the keys but keeps the section itself, and returns false for a section that doesn't
    // exist.
    EXPECT_TRUE(GConfig->EmptySection("Loot", GGameIni));
    EXPECT_FALSE(GConfig->EmptySection("Missing", GGameIni));
    EXPECT_TRUE(GConfig->DoesSectionExist("Loot", GGameIni));
    // DefaultGame.ini still holds Pool and Rate, so the saved layer must carry their removal for
    // the section to stay empty after the reload.
    GConfig->Flush(false);

    FConfigCacheIni::InitializeConfigSystem(m_configDir, m_savedDir);
    // Preset to show that GetSection clears the array even when the section has no lines to give.
    TArray<FString> lines{"untouched"};
    EXPECT_TRUE(GConfig->GetSection("Loot", lines, GGameIni));
    EXPECT_TRUE(lines.IsEmpty());
    EXPECT_TRUE(GConfig->GetSection("Other", lines, GGameIni));
    EXPECT_EQ(lines, (TArray<FString>{"K=v"}));

    TArray<FString> names;
    EXPECT_TRUE(GConfig->GetSectionNames(GGameIni, names));
    EXPECT_EQ(names, (TArray<FString>{"Loot", "Other"}));
    EXPECT_FALSE(GConfig->GetSectionNames("NotLoaded.ini", names));
}

TEST_F(ConfigTest, SingleFileLoadedByPath)
{
    const FString path = WriteFile("Custom/Vehicle.ini", "[Vehicle]\nErrorCorrection=0.5\n");
    FConfigCacheIni::InitializeConfigSystem(m_configDir, m_savedDir);
    // Loaded by path, the file stands alone with no layers beneath it. A flush therefore writes
    // its full contents, ErrorCorrection included, and not just the added Seats.
    ASSERT_NE(GConfig->LoadFile(path), nullptr);
    float correction = 0.0f;
    EXPECT_TRUE(GConfig->GetFloat("Vehicle", "ErrorCorrection", correction, path));
    EXPECT_FLOAT_EQ(correction, 0.5f);

    GConfig->SetInt("Vehicle", "Seats", 4, path);
    GConfig->Flush(false, path);
    EXPECT_EQ(ReadFile(path), "[Vehicle]\nErrorCorrection=0.5\nSeats=4\n");

    // a file that was never loaded is created by the first set
    const FString fresh = FString((m_root / "Custom" / "Fresh.ini").string());
    // The set only creates a cache entry under this path; the text is checked after the flush.
    GConfig->SetString("A", "B", "C", fresh);
    GConfig->Flush(false, fresh);
    EXPECT_EQ(ReadFile(fresh), "[A]\nB=C\n");
}

TEST_F(ConfigTest, OtherNamedHierarchies)
{
    WriteFile("Config/DefaultVehicle.ini", "[Vehicle]\nMass=1200\n");
    FConfigCacheIni::InitializeConfigSystem(m_configDir, m_savedDir);
    FString vehicleIni;
    // Returns the saved path in vehicleIni, which then serves as the key just as GEngineIni does.
    ASSERT_TRUE(GConfig->LoadGlobalIniFile(vehicleIni, "Vehicle"));
    EXPECT_STREQ(*vehicleIni, *(m_savedDir + "/Vehicle.ini"));
    int32 mass = 0;
    EXPECT_TRUE(GConfig->GetInt("Vehicle", "Mass", mass, vehicleIni));
    EXPECT_EQ(mass, 1200);

    TArray<FString> files;
    GConfig->GetFilenames(files);
    // Engine, Game and Input from initialisation, plus Vehicle.
    EXPECT_EQ(files.Num(), 4);
    // A base name works here as well, and the lookup by full path then finds nothing.
    GConfig->UnloadFile("Vehicle");
    EXPECT_EQ(GConfig->Find(vehicleIni), nullptr);
}

TEST_F(ConfigTest, ResetClearsTheGlobals)
{
    FConfigCacheIni::InitializeConfigSystem(m_configDir, m_savedDir);
    FConfigCacheIni::Reset();
    EXPECT_EQ(GConfig, nullptr);
    EXPECT_TRUE(GEngineIni.IsEmpty());
    EXPECT_TRUE(GGameIni.IsEmpty());
    EXPECT_TRUE(GInputIni.IsEmpty());
    FConfigFile local;
    FLogCapture capture;
    // Loading a hierarchy depends on the directories given to InitializeConfigSystem, so after
    // Reset it has nowhere to look and returns false.
    EXPECT_FALSE(FConfigCacheIni::LoadLocalIniFile(local, "Engine", true));
}
}
