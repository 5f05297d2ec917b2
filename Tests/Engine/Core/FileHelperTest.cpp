/*
 * Tests whole-file loading and saving, and the file manager's operations on files and directories,
 * against a real temporary directory made for each test. Small helpers based on the standard
 * library prepare and inspect the disk, so the code under test is not checked by means of itself.
 * Return values, disk contents and, for some failures, captured log messages are compared. Failed
 * operations are also checked for what they must leave untouched.
 */
#include "Core/CoreMinimal.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Misc/FileHelper.h"
#include "Core/Misc/FileManager.h"
#include "Core/Misc/Paths.h"

#include "TestUtilities/TempDirectory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Binary mode keeps line ends and zero bytes as given. The stream closes on return, so the file is
// complete before the tested code opens it.
void WriteRaw(const FString& filename, const std::string& bytes)
{
    fs::create_directories(fs::path(filename.GetStd()).parent_path());
    std::ofstream out(filename.GetStd(), std::ios::binary);
    out << bytes;
}

// A file that can't be opened reads as no bytes at all, so comparing with real content also proves
// that the file exists.
std::string ReadRaw(const FString& filename)
{
    std::ifstream in(filename.GetStd(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every entry of a directory, hidden ones included.
std::vector<std::string> Entries(const fs::path& directory)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted to make the comparison
    // repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// The expected lists are standard vectors, which GoogleTest can compare and print element by
// element.
std::vector<std::string> ToStd(const TArray<FString>& names)
{
    std::vector<std::string> result;
    for (const FString& name : names) result.push_back(name.GetStd());
    return result;
}
}

// ---------------------------------------------------------------------------------------------------
// FFileHelper

TEST(FileHelperTest, ArrayRoundTripsEveryByteIntoNewDirectories)
{
    FTempDirectory temp("dav-files");
    TArray<uint8> data;
    // All 256 byte values and a final zero make 257 bytes. Translated line ends, or stopping at a
    // zero byte, would change the size or the content.
    for (int32 i = 0; i < 256; ++i) data.Add(static_cast<uint8>(i));
    data.Add(0);
    const FString filename = temp / "deep/er/blob.bin";
    ASSERT_TRUE(FFileHelper::SaveArrayToFile(data, filename));
    TArray<uint8> loaded{1, 2, 3};  // replaced, not appended to
    ASSERT_TRUE(FFileHelper::LoadFileToArray(loaded, filename));
    EXPECT_EQ(loaded, data);
    EXPECT_EQ(FFileManager::Get().FileSize(filename), 257);

    // An empty array still makes a file, replacing the larger one, and loading it succeeds with an
    // empty result. That keeps an empty file distinct from a missing one.
    ASSERT_TRUE(FFileHelper::SaveArrayToFile(TArray<uint8>(), filename));
    ASSERT_TRUE(FFileHelper::LoadFileToArray(loaded, filename));
    EXPECT_TRUE(loaded.IsEmpty());
}

TEST(FileHelperTest, LoadFileToStringDecodesByteOrderMarks)
{
    struct FCase
    {
        const char* what;
        std::string bytes;
        std::string expected;
    };
    // UTF-16 rows state their length because a zero byte would otherwise end the string. The pair
    // D83D DE00 joins into U+1F600, four bytes in UTF-8. Half a pair becomes the replacement
    // character U+FFFD and the text goes on after it, and a single byte left over at the end is
    // dropped.
    const FCase cases[] = {
        {"plain UTF-8", "[Core]\nName=caf\xC3\xA9\n", "[Core]\nName=caf\xC3\xA9\n"},
        {"UTF-8 mark dropped", "\xEF\xBB\xBFKey=1", "Key=1"},
        {"only the mark", "\xEF\xBB\xBF", ""},
        {"empty", "", ""},
        {"UTF-16 LE", std::string("\xFF\xFEH\0i\0 \0\xE9\0", 10), "Hi \xC3\xA9"},
        {"UTF-16 BE", std::string("\xFE\xFF\0H\0i\x20\xAC", 8), "Hi\xE2\x82\xAC"},
        {"UTF-16 LE surrogate pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80"},
        {"UTF-16 LE lone surrogate", std::string("\xFF\xFE\x3D\xD8" "A\0", 6), "\xEF\xBF\xBD" "A"},
        {"UTF-16 LE odd last byte", std::string("\xFF\xFEO\0K\0!", 7), "OK"},
        {"a mark-like start that is not one", "\xEF\xBBX", "\xEF\xBBX"},
    };
    FTempDirectory temp("dav-files");
    for (const FCase& c : cases)
    {
        const FString filename = temp / "text.ini";
        WriteRaw(filename, c.bytes);
        // Filled beforehand so that appending to the old text, or leaving it in place, would be
        // noticed.
        FString loaded = "previous";
        ASSERT_TRUE(FFileHelper::LoadFileToString(loaded, filename)) << c.what;
        EXPECT_EQ(loaded.GetStd(), c.expected) << c.what;
    }
}

TEST(FileHelperTest, LoadFileToStringArraySplitsLines)
{
    FTempDirectory temp("dav-files");
    const FString filename = temp / "lines.txt";
    // Mixes both line endings with an empty line. The empty line is kept, the mark doesn't end up
    // in the first line, and the final break doesn't open a fifth one.
    WriteRaw(filename, "\xEF\xBB\xBF" "first\r\nsecond\n\nfourth\n");
    TArray<FString> lines;
    ASSERT_TRUE(FFileHelper::LoadFileToStringArray(lines, filename));
    EXPECT_EQ(ToStd(lines), (std::vector<std::string>{"first", "second", "", "fourth"}));
    WriteRaw(filename, "no final break");
    ASSERT_TRUE(FFileHelper::LoadFileToStringArray(lines, filename));
    EXPECT_EQ(ToStd(lines), (std::vector<std::string>{"no final break"}));
}

TEST(FileHelperTest, MissingOrUnreadableFilesGiveFalseAndLeaveTheResult)
{
    FTempDirectory temp("dav-files");
    FLogCapture capture;
    FString text = "kept";
    EXPECT_FALSE(FFileHelper::LoadFileToString(text, temp / "missing.txt"));
    EXPECT_EQ(text.GetStd(), "kept");
    TArray<uint8> bytes{9};
    EXPECT_FALSE(FFileHelper::LoadFileToArray(bytes, temp / "missing.bin"));
    EXPECT_EQ(bytes, (TArray<uint8>{9}));
    // Checked before the directory is read below, because that failure does log a warning into the
    // same capture.
    EXPECT_FALSE(capture.Contains("", nullptr, ELogVerbosity::Warning));  // a missing file is no warning

    // The path exists but can't be read as a file. This is reported, unlike a missing file, which
    // callers may expect.
    EXPECT_FALSE(FFileHelper::LoadFileToString(text, FString(temp.Path().string())));  // a directory
    EXPECT_TRUE(capture.Contains("Cannot read", "LogFileHelper", ELogVerbosity::Warning));
}

TEST(FileHelperTest, SaveReplacesWholeFilesAndLeavesNoTemporaries)
{
    FTempDirectory temp("dav-files");
    const FString filename = temp / "Saved/SaveGames/profile.sav";
    ASSERT_TRUE(FFileHelper::SaveStringToFile("first version, rather long", filename));
    // Shorter than the first text, so any rest of the old content left behind it would show in the
    // comparison.
    ASSERT_TRUE(FFileHelper::SaveStringToFile("second", filename));
    EXPECT_EQ(ReadRaw(filename), "second");
    // The listing includes hidden names, so a temporary file left by either save would appear
    // here.
    EXPECT_EQ(Entries(temp.Path() / "Saved/SaveGames"), (std::vector<std::string>{"profile.sav"}));

    FString loaded;
    ASSERT_TRUE(FFileHelper::SaveStringToFile("caf\xC3\xA9\n", filename));
    EXPECT_EQ(ReadRaw(filename), "caf\xC3\xA9\n");  // UTF-8, no mark
    ASSERT_TRUE(FFileHelper::LoadFileToString(loaded, filename));
    EXPECT_EQ(loaded.GetStd(), "caf\xC3\xA9\n");
}

TEST(FileHelperTest, SaveOverADirectoryFailsAndKeepsIt)
{
    FTempDirectory temp("dav-files");
    FLogCapture capture;
    fs::create_directories(temp.Path() / "target/inside");
    EXPECT_FALSE(FFileHelper::SaveStringToFile("x", temp / "target"));
    EXPECT_TRUE(fs::is_directory(temp.Path() / "target/inside"));
    // The failed save must also clean up beside its target, so the directory is still the only
    // entry.
    EXPECT_EQ(Entries(temp.Path()), (std::vector<std::string>{"target"}));
    EXPECT_TRUE(capture.Contains("it is a directory", "LogFileHelper", ELogVerbosity::Warning));

    WriteRaw(temp / "file", "plain");
    EXPECT_FALSE(FFileHelper::SaveStringToFile("x", temp / "file/below.txt"));  // a file where a directory should be
    EXPECT_EQ(ReadRaw(temp / "file"), "plain");
}

// ---------------------------------------------------------------------------------------------------
// FFileManager

TEST(FileManagerTest, SizesAndTimeStamps)
{
    FTempDirectory temp("dav-files");
    WriteRaw(temp / "empty", "");
    WriteRaw(temp / "five", "12345");
    struct FCase
    {
        FString path;
        int64 size;
    };
    // An existing empty file gives 0, so callers can tell it from the -1 of a missing path or a
    // directory.
    const FCase cases[] = {
        {temp / "empty", 0}, {temp / "five", 5}, {temp / "missing", -1}, {FString(temp.Path().string()), -1}, {FString(), -1},
    };
    FFileManager& files = IFileManager::Get();
    for (const FCase& c : cases) EXPECT_EQ(files.FileSize(c.path), c.size) << *c.path;

    // The two entries are the access time and the modification time. Half a second has an exact
    // value in a double, so the comparison also shows that the fraction isn't lost.
    const timespec times[2] = {{1700000000, 500000000}, {1700000000, 500000000}};
    ASSERT_EQ(utimensat(AT_FDCWD, *(temp / "five"), times, 0), 0);
    EXPECT_DOUBLE_EQ(files.GetTimeStampSeconds(temp / "five"), 1700000000.5);
    EXPECT_DOUBLE_EQ(files.GetTimeStampSeconds(temp / "missing"), -1.0);
}

TEST(FileManagerTest, DeleteMoveAndCopyFiles)
{
    FTempDirectory temp("dav-files");
    FFileManager& files = FFileManager::Get();
    FLogCapture capture;

    // Deleting something that isn't there counts as success unless the second argument demands
    // that it exists.
    EXPECT_TRUE(files.Delete(temp / "missing"));
    EXPECT_FALSE(files.Delete(temp / "missing", true));
    WriteRaw(temp / "doomed", "x");
    EXPECT_TRUE(files.Delete(temp / "doomed", true));
    EXPECT_FALSE(files.FileExists(temp / "doomed"));
    fs::create_directories(temp.Path() / "adir");
    // Delete is for files only and refuses a directory, even an empty one.
    EXPECT_FALSE(files.Delete(temp / "adir"));
    EXPECT_TRUE(files.DirectoryExists(temp / "adir"));

    WriteRaw(temp / "source.txt", "source");
    WriteRaw(temp / "taken.txt", "taken");
    // The destination comes first and the source second, in Move and in Copy alike. With replacing
    // turned off, a taken destination fails the move and both files keep their content.
    EXPECT_FALSE(files.Move(temp / "taken.txt", temp / "source.txt", false));
    EXPECT_EQ(ReadRaw(temp / "taken.txt"), "taken");
    EXPECT_EQ(ReadRaw(temp / "source.txt"), "source");
    // Missing parent directories of the destination are created on the way.
    EXPECT_TRUE(files.Move(temp / "new/dirs/moved.txt", temp / "source.txt"));
    EXPECT_EQ(ReadRaw(temp / "new/dirs/moved.txt"), "source");
    EXPECT_FALSE(files.FileExists(temp / "source.txt"));
    EXPECT_TRUE(files.Move(temp / "taken.txt", temp / "new/dirs/moved.txt", true));
    EXPECT_EQ(ReadRaw(temp / "taken.txt"), "source");
    EXPECT_FALSE(files.Move(temp / "anywhere", temp / "gone"));

    // Copy returns a status number and not a bool, hence the casts of the enum values. The source
    // must still be there afterwards, which is the difference from Move.
    EXPECT_EQ(files.Copy(temp / "copies/one.txt", temp / "taken.txt"), static_cast<uint32>(COPY_OK));
    EXPECT_EQ(ReadRaw(temp / "copies/one.txt"), "source");
    EXPECT_EQ(ReadRaw(temp / "taken.txt"), "source");
    WriteRaw(temp / "copies/two.txt", "two");
    // Refusing to replace leaves the old destination whole. The same call with true then
    // overwrites it.
    EXPECT_EQ(files.Copy(temp / "copies/two.txt", temp / "taken.txt", false), static_cast<uint32>(COPY_Fail));
    EXPECT_EQ(ReadRaw(temp / "copies/two.txt"), "two");
    EXPECT_EQ(files.Copy(temp / "copies/two.txt", temp / "taken.txt", true), static_cast<uint32>(COPY_OK));
    EXPECT_EQ(ReadRaw(temp / "copies/two.txt"), "source");
    EXPECT_EQ(files.Copy(temp / "copies/three.txt", temp / "absent.txt"), static_cast<uint32>(COPY_Fail));
    EXPECT_TRUE(capture.Contains("Copy: no file", "LogFileManager", ELogVerbosity::Warning));
}

TEST(FileManagerTest, MakeAndDeleteDirectories)
{
    FTempDirectory temp("dav-files");
    FFileManager& files = FFileManager::Get();
    EXPECT_FALSE(files.MakeDirectory(temp / "a/b/c"));  // parent missing
    // The second argument creates the whole chain of parents. Without it only the last directory
    // is made, and its parent must exist.
    EXPECT_TRUE(files.MakeDirectory(temp / "a/b/c", true));
    EXPECT_TRUE(files.MakeDirectory(temp / "a/b/c"));  // already there
    EXPECT_TRUE(files.MakeDirectory(temp / "a/d"));
    WriteRaw(temp / "a/b/c/file.txt", "x");
    WriteRaw(temp / "plain", "x");
    // An existing directory counts as success, but a file of that name doesn't, as the caller
    // could put nothing into it.
    EXPECT_FALSE(files.MakeDirectory(temp / "plain"));

    EXPECT_FALSE(files.DeleteDirectory(temp / "a/b"));  // not empty
    EXPECT_TRUE(files.DirectoryExists(temp / "a/b/c"));
    // The second argument demands that the directory exists and the third also removes its
    // contents. Without the third, a directory with entries is refused and left as it was.
    EXPECT_TRUE(files.DeleteDirectory(temp / "a/d", true));
    EXPECT_FALSE(files.DirectoryExists(temp / "a/d"));
    EXPECT_TRUE(files.DeleteDirectory(temp / "a", true, true));
    EXPECT_FALSE(files.DirectoryExists(temp / "a"));
    EXPECT_TRUE(files.DeleteDirectory(temp / "a"));
    EXPECT_FALSE(files.DeleteDirectory(temp / "a", true));
    EXPECT_FALSE(files.DeleteDirectory(temp / "plain", false, true));  // a file is no directory
    EXPECT_TRUE(files.FileExists(temp / "plain"));
}

TEST(FileManagerTest, FindFilesListsSortedMatches)
{
    FTempDirectory temp("dav-files");
    // The names cover extensions in another case, a hidden file, and one where the extension is
    // followed by another. Only the first kind should match a search for tablesrc.
    for (const char* name : {"b.tablesrc", "A.tablesrc", "c.TABLESRC", "d.txt", ".hidden.tablesrc", "e.tablesrc.bak"})
    {
        WriteRaw(temp / name, "x");
    }
    // A directory whose name carries the extension must not turn up in a search for files.
    fs::create_directories(temp.Path() / "sub.tablesrc");
    fs::create_directories(temp.Path() / "Other");
    FFileManager& files = FFileManager::Get();
    const FString directory(temp.Path().string());

    struct FCase
    {
        const char* extension;
        std::vector<std::string> expected;
    };
    // The extension can be given bare, with a dot or as a pattern, with the same result.
    const FCase cases[] = {
        {"tablesrc", {"A.tablesrc", "b.tablesrc", "c.TABLESRC"}},
        {".tablesrc", {"A.tablesrc", "b.tablesrc", "c.TABLESRC"}},
        {"*.tablesrc", {"A.tablesrc", "b.tablesrc", "c.TABLESRC"}},
        {"txt", {"d.txt"}},
        {"", {"A.tablesrc", "b.tablesrc", "c.TABLESRC", "d.txt", "e.tablesrc.bak"}},
        {"json", {}},
    };
    // Begins with an entry that is in no expected list, so a search that appended to the array
    // would fail on the first row.
    TArray<FString> found{"stale"};
    for (const FCase& c : cases)
    {
        files.FindFiles(found, directory, c.extension);
        EXPECT_EQ(ToStd(found), c.expected) << c.extension;
    }
    // This form takes a directory and pattern in one path, followed by one flag for files and one
    // for directories.
    files.FindFiles(found, directory + "/*", false, true);
    EXPECT_EQ(ToStd(found), (std::vector<std::string>{"Other", "sub.tablesrc"}));
    // The question mark stands for exactly one character, so sub.tablesrc is left out although
    // directories are allowed here.
    files.FindFiles(found, directory + "/?.tablesrc", true, true);
    EXPECT_EQ(ToStd(found), (std::vector<std::string>{"A.tablesrc", "b.tablesrc", "c.TABLESRC"}));  // patterns ignore case
    files.FindFiles(found, temp / "missing", "tablesrc");
    EXPECT_TRUE(found.IsEmpty());
}

TEST(FileManagerTest, FindFilesRecursiveGivesFullSortedPaths)
{
    FTempDirectory temp("dav-files");
    const std::string root = temp.Path().string();
    for (const char* name : {"x.tablesrc", "sub/y.tablesrc", "sub/deeper/z.tablesrc", "sub/w.txt", "Sub2/Q.TableSrc"})
    {
        WriteRaw(temp / name, "x");
    }
    FFileManager& files = FFileManager::Get();
    TArray<FString> found;
    // The root ends in a slash here and not in the later calls, yet the resulting paths have a
    // single slash after it.
    files.FindFilesRecursive(found, FString(root + "/"), "*.tablesrc", true, false);
    // Sorting ignores case: by byte value Sub2 would come before sub. The slash sorts before the
    // digit 2, which puts the contents of sub first.
    EXPECT_EQ(ToStd(found), (std::vector<std::string>{root + "/sub/deeper/z.tablesrc", root + "/sub/y.tablesrc",
                                                      root + "/Sub2/Q.TableSrc", root + "/x.tablesrc"}));

    files.FindFilesRecursive(found, FString(root), "*", false, true);
    EXPECT_EQ(ToStd(found), (std::vector<std::string>{root + "/sub", root + "/sub/deeper", root + "/Sub2"}));

    // The last argument turns off clearing, so the one text file joins the three directories
    // already found and makes four.
    files.FindFilesRecursive(found, FString(root), "*.txt", true, false, false);  // appended
    EXPECT_EQ(found.Num(), 4);
    EXPECT_EQ(found.Last().GetStd(), root + "/sub/w.txt");

    // A missing root finds nothing, but the array is still cleared, so old results can't be taken
    // for new ones.
    files.FindFilesRecursive(found, FString(root + "/nothing"), "*", true, true);
    EXPECT_TRUE(found.IsEmpty());
}
