/*
 * Exercises the path functions of FPaths against tables of inputs and expected strings, then
 * against real directories and environment variables. The table tests loop over local FCase rows
 * and stream the input into the failure text, so a failing row names itself. The later tests touch
 * state that belongs to the whole process: the current directory, DAV_SAVED_DIR and the override
 * of the saved directory. They put it back or clear it, because tests that follow in the same
 * process would see it. The project root is kept for the life of the process, so a different root
 * is tried in a child process.
 */
#include "Core/CoreMinimal.h"
#include "Core/Misc/Paths.h"

#include "TestUtilities/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// The result has no trailing slash (unless it is the root itself), which is why callers append
// "/..." to it.
std::string Cwd() { return fs::current_path().string(); }

// Runs the rest of a scope in another current directory.
struct FScopedCwd
{
    // The initializer runs before the constructor body, so this holds the old directory by the
    // time current_path changes it.
    fs::path previous = fs::current_path();
    explicit FScopedCwd(const fs::path& to) { fs::current_path(to); }
    // Restoring in the destructor also covers an ASSERT that returns early from the test. The
    // current directory belongs to the process, not to the scope or thread, so leaving it changed
    // would alter how later tests resolve relative paths.
    ~FScopedCwd() { fs::current_path(previous); }
};
}

// ---------------------------------------------------------------------------------------------------
// pieces of paths

TEST(PathsTest, SplitsPathsIntoTheirPieces)
{
    struct FCase
    {
        // One row holds an input and the expected result of six calls; baseWithPath is
        // GetBaseFilename with false as its second argument, which keeps the directory.
        const char* path;
        const char* clean;
        const char* base;
        const char* baseWithPath;
        const char* extension;
        const char* extensionWithDot;
        const char* directory;
    };
    // The last slash ends the directory and the last dot after it starts the extension:
    // "name.tar.gz" gives "name.tar" and "gz". A leading dot counts too, so ".hidden" has an empty
    // base name, while the dot in "dir.d/file" lies before the slash and is ignored. A backslash
    // separates like a slash and is kept as written. For "/file.bin" the directory is empty, not
    // "/".
    const FCase cases[] = {
        {"dir/sub/name.tar.gz", "name.tar.gz", "name.tar", "dir/sub/name.tar", "gz", ".gz", "dir/sub"},
        {"name.txt", "name.txt", "name", "name", "txt", ".txt", ""},
        {"dir.d/file", "file", "file", "dir.d/file", "", "", "dir.d"},
        {"dir\\win\\file.ini", "file.ini", "file", "dir\\win\\file", "ini", ".ini", "dir\\win"},
        {"/abs/.hidden", ".hidden", "", "/abs/", "hidden", ".hidden", "/abs"},
        {"/file.bin", "file.bin", "file", "/file", "bin", ".bin", ""},
        {"dir/", "", "", "dir/", "", "", "dir"},
        {"trailing.", "trailing.", "trailing", "trailing", "", ".", ""},
        {"", "", "", "", "", "", ""},
    };
    for (const FCase& c : cases)
    {
        EXPECT_EQ(FPaths::GetCleanFilename(c.path).GetStd(), c.clean) << c.path;
        EXPECT_EQ(FPaths::GetBaseFilename(c.path).GetStd(), c.base) << c.path;
        EXPECT_EQ(FPaths::GetBaseFilename(c.path, false).GetStd(), c.baseWithPath) << c.path;
        EXPECT_EQ(FPaths::GetExtension(c.path).GetStd(), c.extension) << c.path;
        // With true the dot comes along, which tells "trailing." (a lone dot) from a name without
        // an extension (an empty string).
        EXPECT_EQ(FPaths::GetExtension(c.path, true).GetStd(), c.extensionWithDot) << c.path;
        EXPECT_EQ(FPaths::GetPath(c.path).GetStd(), c.directory) << c.path;
    }
    FString directory, name, extension;
    // Split cuts at the same places as the single calls: the last slash, then the last dot, so
    // ".umap" stays in the name.
    FPaths::Split("Content/Maps/Camp.umap.json", directory, name, extension);
    EXPECT_EQ(directory.GetStd(), "Content/Maps");
    EXPECT_EQ(name.GetStd(), "Camp.umap");
    EXPECT_EQ(extension.GetStd(), "json");
}

TEST(PathsTest, ChangeAndSetExtension)
{
    struct FCase
    {
        const char* path;
        const char* extension;
        const char* changed;
        const char* set;
    };
    // The new extension may come with or without its dot. An empty one removes the old extension
    // together with its dot, and just the last extension is replaced. The two functions differ
    // where the path has none: SetExtension adds it, even to an empty path, which becomes ".ini".
    const FCase cases[] = {
        {"a/b.txt", "ini", "a/b.ini", "a/b.ini"},
        {"a/b.txt", ".ini", "a/b.ini", "a/b.ini"},
        {"a/b.txt", "", "a/b", "a/b"},
        {"a/b", "ini", "a/b", "a/b.ini"},           // ChangeExtension leaves a path without one alone
        {"a.d/b", "ini", "a.d/b", "a.d/b.ini"},     // a dot in a directory is no extension
        {"a/b.tar.gz", "zip", "a/b.tar.zip", "a/b.tar.zip"},
        {"", "ini", "", ".ini"},
    };
    for (const FCase& c : cases)
    {
        EXPECT_EQ(FPaths::ChangeExtension(c.path, c.extension).GetStd(), c.changed) << c.path << " " << c.extension;
        EXPECT_EQ(FPaths::SetExtension(c.path, c.extension).GetStd(), c.set) << c.path << " " << c.extension;
    }
}

TEST(PathsTest, CombineJoinsWithOneSlash)
{
    struct FCase
    {
        const char* a;
        const char* b;
        const char* expected;
    };
    // The join gets one slash whether neither, one or both sides bring their own. An empty side
    // adds no slash, so "" + "b" stays relative and "a" + "" gains no tail. A backslash at the end
    // of the left side already counts as a separator and is not rewritten.
    const FCase cases[] = {
        {"a", "b", "a/b"},        {"a/", "b", "a/b"},   {"a", "/b", "a/b"},  {"a/", "/b", "a/b"},
        {"", "b", "b"},           {"a", "", "a"},       {"", "", ""},        {"/root", "x.txt", "/root/x.txt"},
        {"a\\", "b", "a\\b"},     {"", "/abs", "/abs"},
    };
    for (const FCase& c : cases) EXPECT_EQ(FPaths::Combine(c.a, c.b).GetStd(), c.expected) << c.a << " + " << c.b;
    EXPECT_EQ(FPaths::Combine("a", "b/", "/c.txt").GetStd(), "a/b/c.txt");
    // Pieces of different string types can be mixed in one call. The empty one leaves no gap, and
    // the slash ending "Maps/" is not doubled.
    EXPECT_EQ(FPaths::Combine(FString("/srv"), "Content", FString(""), std::string("Maps/"), "Camp.json").GetStd(), "/srv/Content/Maps/Camp.json");
}

// ---------------------------------------------------------------------------------------------------
// shapes of paths

TEST(PathsTest, IsRelative)
{
    struct FCase
    {
        const char* path;
        bool relative;
    };
    // A leading slash of either kind makes a path absolute, and so does a letter followed by a
    // colon, even without a slash as in "c:x". A digit is no drive letter, so "1:/x" is relative,
    // as is the empty path.
    const FCase cases[] = {
        {"a/b", true}, {"./a", true}, {"../a", true}, {"", true},        {"name.txt", true},
        {"/a", false}, {"\\a", false}, {"C:/x", false}, {"c:x", false},   {"1:/x", true},
    };
    for (const FCase& c : cases) EXPECT_EQ(FPaths::IsRelative(c.path), c.relative) << c.path;
}

TEST(PathsTest, NormalizesSlashes)
{
    struct FCase
    {
        const char* path;
        const char* filename;   // NormalizeFilename
        const char* directory;  // NormalizeDirectoryName
        const char* deduplicated;  // RemoveDuplicateSlashes of the normalised file name
    };
    // Both functions turn backslashes into slashes, but neither merges doubled slashes inside the
    // path. NormalizeDirectoryName also drops the slashes at the end, "a//b//" giving "a//b",
    // except where the slash is the root itself, as in "/" and "C:/".
    const FCase cases[] = {
        {"a\\b\\c.txt", "a/b/c.txt", "a/b/c.txt", "a/b/c.txt"},
        {"a/b/", "a/b/", "a/b", "a/b/"},
        {"a\\b\\", "a/b/", "a/b", "a/b/"},
        {"a//b//", "a//b//", "a//b", "a/b/"},
        {"/", "/", "/", "/"},
        {"C:\\", "C:/", "C:/", "C:/"},
        {"", "", "", ""},
    };
    for (const FCase& c : cases)
    {
        FString filename = c.path;
        FPaths::NormalizeFilename(filename);
        EXPECT_EQ(filename.GetStd(), c.filename) << c.path;
        FString directory = c.path;
        FPaths::NormalizeDirectoryName(directory);
        EXPECT_EQ(directory.GetStd(), c.directory) << c.path;
        // This works on the name normalised above, so slashes that began as backslashes are merged
        // too. It has to come after the check of filename, which it changes in place.
        FPaths::RemoveDuplicateSlashes(filename);
        EXPECT_EQ(filename.GetStd(), c.deduplicated) << c.path;
    }
}

TEST(PathsTest, CollapsesRelativeDirectories)
{
    struct FCase
    {
        const char* path;
        bool ok;
        const char* expected;  // the path is unchanged when not ok
    };
    // Each ".." removes the name before it: in "/a/b/../../c" the first takes b, the second takes
    // a, and "/c" is left. When there is no name left to take, the call fails, for relative paths
    // and below "/" or "C:/" alike. A slash at the end survives, and doubled slashes are merged on
    // the way.
    const FCase cases[] = {
        {"a/./b/../c", true, "a/c"},
        {"/a/b/../../c", true, "/c"},
        {"a/b/..", true, "a"},
        {"a/b/../", true, "a/"},
        {"a//b", true, "a/b"},
        {"./a/./", true, "a/"},
        {"a/..b/c", true, "a/..b/c"},   // "..b" is a name
        {"a/.../c", true, "a/.../c"},
        {"a/..", true, ""},
        {"/", true, "/"},
        {"C:/a/../b", true, "C:/b"},
        {"../a", false, "../a"},
        {"/a/../../b", false, "/a/../../b"},
        {"a/../..", false, "a/../.."},
        {"/..", false, "/.."},
        {"C:/..", false, "C:/.."},
    };
    for (const FCase& c : cases)
    {
        // The call edits its argument, so each row works on its own copy and c.path stays intact
        // for the messages.
        FString path = c.path;
        EXPECT_EQ(FPaths::CollapseRelativeDirectories(path), c.ok) << c.path;
        EXPECT_EQ(path.GetStd(), c.expected) << c.path;
    }
}

TEST(PathsTest, ConvertsRelativePathsToFull)
{
    struct FCase
    {
        const char* base;
        const char* path;
        const char* expected;
    };
    // The path is joined to the base and then collapsed: "/base/dir" with "../z" becomes
    // "/base/dir/../z" and then "/base/z". The base counts as a directory with or without a slash
    // at its end. An absolute path ignores the base, but is still collapsed.
    const FCase cases[] = {
        {"/base/dir/", "x/../y.txt", "/base/dir/y.txt"},
        {"/base/dir", "../z", "/base/z"},
        {"/base", "/abs/./p", "/abs/p"},
        {"/base", "sub\\file", "/base/sub/file"},
        {"/base", "", "/base"},
        {"/base", "keep/", "/base/keep/"},
        {"/", "../../etc/passwd", "/../../etc/passwd"},  // cannot climb above the root: left visible
    };
    for (const FCase& c : cases) EXPECT_EQ(FPaths::ConvertRelativePathToFull(c.base, c.path).GetStd(), c.expected) << c.base << " " << c.path;
    // Without a base argument, the current directory serves as the base.
    EXPECT_EQ(FPaths::ConvertRelativePathToFull("rel/a.txt").GetStd(), Cwd() + "/rel/a.txt");
    EXPECT_EQ(FPaths::ConvertRelativePathToFull("/already/full").GetStd(), "/already/full");
}

TEST(PathsTest, MakesPathsRelativeToOthers)
{
    struct FCase
    {
        const char* path;
        const char* relativeTo;
        const char* expected;
    };
    // The shared leading directories are dropped, and one ".." is written for each directory left
    // on the other side. From "/a/d/" to "/a/b/c.txt" the shared part is "/a", d costs one "..",
    // and "b/c.txt" follows. The slash at the end of relativeTo marks it as a directory; both
    // paths are collapsed before they are compared.
    const FCase cases[] = {
        {"/a/b/c.txt", "/a/d/", "../b/c.txt"},
        {"/a/b/c.txt", "/a/d/file.ini", "../b/c.txt"},  // a file: its directory counts
        {"/a/b/c.txt", "/a/b/", "c.txt"},
        {"/x/y", "/a/b/", "../../x/y"},
        {"/a/b/c/", "/a/", "b/c/"},
        {"/a/b", "/a/b/", ""},
        {"/a/./b/../c.txt", "/a/x/../", "c.txt"},
        {"/a/b", "/a/bc/", "../b"},  // whole names are compared, not prefixes
    };
    for (const FCase& c : cases)
    {
        FString path = c.path;
        EXPECT_TRUE(FPaths::MakePathRelativeTo(path, c.relativeTo)) << c.path;
        EXPECT_EQ(path.GetStd(), c.expected) << c.path << " to " << c.relativeTo;
    }
    // "Config/" is relative and is resolved from the current directory, so it shares that whole
    // prefix with the full path, and one ".." is enough.
    FString relative = FString(Cwd() + "/Content/Maps/Camp.json");
    EXPECT_TRUE(FPaths::MakePathRelativeTo(relative, "Config/"));
    EXPECT_EQ(relative.GetStd(), "../Content/Maps/Camp.json");
}

TEST(PathsTest, IsUnderDirectoryAfterCollapsing)
{
    struct FCase
    {
        const char* path;
        const char* directory;
        bool under;
    };
    // Both the test for ".." and the comparison work on the collapsed path:
    // "/srv/content/a/../../secret" is really "/srv/secret" and lies outside. Backslashes count as
    // separators here, the directory itself counts as under it, and a path that cannot be
    // collapsed is under nothing, not even "/".
    const FCase cases[] = {
        {"/srv/content/maps/a.json", "/srv/content", true},
        {"/srv/content/maps/a.json", "/srv/content/", true},
        {"/srv/content", "/srv/content/", true},
        {"/srv/content/./a/../b", "/srv/content", true},
        {"/srv/content/../secret", "/srv/content", false},
        {"/srv/content/a/../../secret", "/srv/content", false},
        {"/srv/contentx/a", "/srv/content", false},
        {"/srv/Content/a", "/srv/content", false},  // case-sensitive, as the file system
        {"/srv/content\\..\\..\\etc", "/srv/content", false},
        {"/etc/passwd", "/", true},
        {"/../etc/passwd", "/", false},  // names nothing real
        {"/srv", "/srv/content", false},
    };
    for (const FCase& c : cases) EXPECT_EQ(FPaths::IsUnderDirectory(c.path, c.directory), c.under) << c.path << " in " << c.directory;
    EXPECT_TRUE(FPaths::IsUnderDirectory("Content/a.json", FString(Cwd())));
    EXPECT_FALSE(FPaths::IsUnderDirectory("../outside", FString(Cwd())));
    // Paths are the same when their collapsed forms match, with a slash at the end ignored but
    // letter case respected.
    EXPECT_TRUE(FPaths::IsSamePath("/a/b/../c/", "/a/c"));
    EXPECT_FALSE(FPaths::IsSamePath("/a/c", "/a/C"));
}

// ---------------------------------------------------------------------------------------------------
// the project's directories

TEST(PathsTest, ProjectDirectoriesHangOffTheRoot)
{
    // The expected values below append "Content/" and the like directly to root, which relies on
    // its slash at the end.
    const std::string root = FPaths::RootDir().GetStd();
    ASSERT_FALSE(root.empty());
    EXPECT_EQ(root.front(), '/');
    EXPECT_EQ(root.back(), '/');
    const char* fromEnvironment = std::getenv("DAV_PROJECT_DIR");
    // A variable that is set but empty counts as unset; the macro of the same name, fixed when the
    // tests are built, then gives the root.
    const std::string expectedRoot = (fromEnvironment && *fromEnvironment) ? fromEnvironment : DAV_PROJECT_DIR;
    EXPECT_TRUE(FPaths::IsSamePath(FString(root), FString(expectedRoot))) << root << " vs " << expectedRoot;

    // An empty string removes the override, so that the saved directory comes from the environment
    // or the default.
    FPaths::SetSavedDirOverride(FString());
    const char* savedFromEnvironment = std::getenv("DAV_SAVED_DIR");
    const bool bSavedMoved = savedFromEnvironment && *savedFromEnvironment;
    struct FCase
    {
        const char* what;
        FString (*get)();
        std::string expected;
    };
    // When the environment moves the saved directory, the function's own answer is the starting
    // point, and the rows below check the folders that hang off it.
    const std::string saved = bSavedMoved ? FPaths::ProjectSavedDir().GetStd() : root + "Saved/";
    const FCase cases[] = {
        {"ProjectDir", &FPaths::ProjectDir, root},
        {"GameDir", &FPaths::GameDir, root},
        {"EngineDir", &FPaths::EngineDir, root},
        {"ProjectContentDir", &FPaths::ProjectContentDir, root + "Content/"},
        {"GameContentDir", &FPaths::GameContentDir, root + "Content/"},
        {"ProjectConfigDir", &FPaths::ProjectConfigDir, root + "Config/"},
        {"GameConfigDir", &FPaths::GameConfigDir, root + "Config/"},
        {"ProjectSavedDir", &FPaths::ProjectSavedDir, saved},
        {"GameSavedDir", &FPaths::GameSavedDir, saved},
        {"ProjectLogDir", &FPaths::ProjectLogDir, saved + "Logs/"},
        {"ProfilingDir", &FPaths::ProfilingDir, saved + "Profiling/"},
        {"GeneratedConfigDir", &FPaths::GeneratedConfigDir, saved + "Config/"},
        {"GameSavedGamesDir", &FPaths::GameSavedGamesDir, saved + "SaveGames/"},
    };
    for (const FCase& c : cases) EXPECT_EQ(c.get().GetStd(), c.expected) << c.what;
}

TEST(PathsTest, SavedDirCanBeMovedByOverrideAndEnvironment)
{
    FTempDirectory temp("dav-paths");
    const char* previous = std::getenv("DAV_SAVED_DIR");
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    const std::string previousValue = previous ? previous : "";

    // The variable is read again at each call, not remembered: setting it here and removing it
    // further down both show at once. The slash at the end is added by ProjectSavedDir.
    setenv("DAV_SAVED_DIR", (temp.Path() / "fromEnvironment").c_str(), 1);
    EXPECT_EQ(FPaths::ProjectSavedDir().GetStd(), (temp.Path() / "fromEnvironment").string() + "/");
    EXPECT_EQ(FPaths::ProjectLogDir().GetStd(), (temp.Path() / "fromEnvironment/Logs/").string());

    FPaths::SetSavedDirOverride(FString((temp.Path() / "fromTest/").string()));  // beats the environment
    EXPECT_EQ(FPaths::ProjectSavedDir().GetStd(), (temp.Path() / "fromTest").string() + "/");
    EXPECT_EQ(FPaths::GameSavedGamesDir().GetStd(), (temp.Path() / "fromTest/SaveGames/").string());

    FPaths::SetSavedDirOverride("relative/../Saved2");  // made full from the current directory
    EXPECT_EQ(FPaths::ProjectSavedDir().GetStd(), Cwd() + "/Saved2/");

    // Both sources have to go before the default shows: with the override still in place, removing
    // the variable would change nothing.
    FPaths::SetSavedDirOverride(FString());
    unsetenv("DAV_SAVED_DIR");
    EXPECT_EQ(FPaths::ProjectSavedDir().GetStd(), FPaths::RootDir().GetStd() + "Saved/");
    if (!previousValue.empty()) setenv("DAV_SAVED_DIR", previousValue.c_str(), 1);
}

TEST(PathsTest, RelativePathToRootFromTheCurrentDirectory)
{
    const fs::path root(FPaths::RootDir().GetStd());
    {
        // The inner block puts the old directory back before the second half starts. At the root
        // itself the answer is "./" rather than an empty string, so a name can be appended to it
        // directly.
        FScopedCwd inRoot(root);
        EXPECT_EQ(FPaths::GetRelativePathToRoot().GetStd(), "./");
    }
    FTempDirectory temp("dav-paths");
    const fs::path deeper = temp.Path() / "one/two";
    fs::create_directories(deeper);
    // Declared after temp and therefore destroyed before it, so the process has left the folder by
    // the time temp's destructor runs.
    FScopedCwd inDeeper(deeper);
    FString expected = FPaths::RootDir();
    // The slash added to deeper makes "two" count as a directory; without it the last name would
    // be taken for a file and the result would be one ".." short.
    ASSERT_TRUE(FPaths::MakePathRelativeTo(expected, FString(deeper.string() + "/")));
    EXPECT_EQ(FPaths::GetRelativePathToRoot().GetStd(), expected.GetStd());
    EXPECT_EQ(FPaths::GetRelativePathToRoot().GetStd().back(), '/');
    EXPECT_TRUE(FPaths::IsSamePath(FPaths::ConvertRelativePathToFull(FPaths::GetRelativePathToRoot()), FPaths::RootDir()));
}

TEST(PathsDeathTest, RootComesFromTheEnvironmentWhenSet)
{
    // The root is found once per process, so a fresh one (the death test's child) is asked.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style runs the test program again for the child instead of merely forking, so
    // a root already found by the parent is not inherited. The value shows the clean-up as well:
    // "dav/.." collapses and the doubled slash at the end becomes one. The result travels back as
    // the exit code, and _Exit leaves without running static destructors.
    EXPECT_EXIT(
        {
            setenv("DAV_PROJECT_DIR", "/srv/dav/../project//", 1);
            std::_Exit(FPaths::ProjectDir().GetStd() == "/srv/project/" && FPaths::GameContentDir().GetStd() == "/srv/project/Content/" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(PathsTest, FileAndDirectoryExistence)
{
    FTempDirectory temp("dav-paths");
    const fs::path file = temp.Path() / "file.txt";
    // Opening for writing creates the empty file; existence is what counts, so nothing is written
    // to it.
    std::FILE* handle = std::fopen(file.c_str(), "wb");
    ASSERT_NE(handle, nullptr);
    std::fclose(handle);
    struct FCase
    {
        std::string path;
        bool file;
        bool directory;
    };
    // The two questions exclude each other: a directory is no file and a file is no directory. A
    // directory may carry a slash at its end, and an empty path is neither.
    const FCase cases[] = {
        {file.string(), true, false},
        {temp.Path().string(), false, true},
        {temp.Path().string() + "/", false, true},
        {(temp.Path() / "missing").string(), false, false},
        {"", false, false},
    };
    for (const FCase& c : cases)
    {
        EXPECT_EQ(FPaths::FileExists(FString(c.path)), c.file) << c.path;
        EXPECT_EQ(FPaths::DirectoryExists(FString(c.path)), c.directory) << c.path;
    }
}
