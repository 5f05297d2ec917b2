/*
 * Checks the static path functions of FAssetPaths: splitting object paths, turning /Game package
 * names into .json filenames and back, judging names, and listing the packages below a folder.
 * Splitting, mapping and validation are tested on strings alone; only the folder search first
 * writes files through WriteAsset. A refused package name shows in three places: the false return,
 * the output string left empty, and one LogContent warning counted by FLogCapture.
 */
#include "Content/AssetPaths.h"
#include "Core/Logging/LogCapture.h"
#include "TestUtilities/ContentTestFixture.h"

#include <gtest/gtest.h>

#include <string>

class FAssetPathsTest : public FContentTestFixture
{
};

TEST_F(FAssetPathsTest, SplitsObjectPathsIntoPackageAssetAndObject)
{
    struct FCase
    {
        const char* path;
        const char* package;
        const char* object;
        const char* asset;
    };
    // The package ends at the first dot and everything behind it is the object, so
    // "Sample:PersistentLevel.Door_2" stays whole despite its second dot. The asset name comes
    // from the package side, which is why BP_Gun.BP_Gun_C yields BP_Gun. Without a dot the object
    // is empty.
    const FCase cases[] = {
        {"/Game/Foo/Bar", "/Game/Foo/Bar", "", "Bar"},
        {"/Game/Foo/Bar.Bar", "/Game/Foo/Bar", "Bar", "Bar"},
        {"/Game/Items/BP_Gun.BP_Gun_C", "/Game/Items/BP_Gun", "BP_Gun_C", "BP_Gun"},
        {"/Game/Maps/Sample.Sample:PersistentLevel.Door_2", "/Game/Maps/Sample", "Sample:PersistentLevel.Door_2", "Sample"},
    };
    for (const FCase& c : cases)
    {
        FString package;
        FString object;
        FAssetPaths::SplitObjectPath(c.path, package, object);
        EXPECT_EQ(package.GetStd(), c.package) << c.path;
        EXPECT_EQ(object.GetStd(), c.object) << c.path;
        EXPECT_EQ(FAssetPaths::GetAssetName(c.path).GetStd(), c.asset) << c.path;
    }
    // A plain asset repeats its own name after the dot, while a script class also gets the suffix
    // _C.
    EXPECT_EQ(FAssetPaths::GetAssetObjectPath("/Game/Foo/Bar").GetStd(), "/Game/Foo/Bar.Bar");
    EXPECT_EQ(FAssetPaths::GetScriptClassPath("/Game/Foo/BP_Door").GetStd(), "/Game/Foo/BP_Door.BP_Door_C");
}

TEST_F(FAssetPathsTest, MapsPackagesToJsonFilesUnderTheContentRoot)
{
    FString filename;
    ASSERT_TRUE(FAssetPaths::TryConvertLongPackageNameToFilename("/Game/Foo/Bar", filename));
    // These joins add no separator, so they rely on ContentDir() ending in a slash.
    EXPECT_EQ(filename.GetStd(), ContentDir().GetStd() + "Foo/Bar.json");
    ASSERT_TRUE(FAssetPaths::TryConvertLongPackageNameToFilename("/Game/Maps/Level_1", filename));
    EXPECT_EQ(filename.GetStd(), ContentDir().GetStd() + "Maps/Level_1.json");

    FString package;
    ASSERT_TRUE(FAssetPaths::TryConvertFilenameToLongPackageName(ContentDir() + "Foo/Bar.json", package));
    EXPECT_EQ(package.GetStd(), "/Game/Foo/Bar");
    // The way back needs both the .json extension and a location under the content directory;
    // lacking either one gives false.
    EXPECT_FALSE(FAssetPaths::TryConvertFilenameToLongPackageName(ContentDir() + "Foo/Bar.txt", package));
    EXPECT_FALSE(FAssetPaths::TryConvertFilenameToLongPackageName("/tmp/elsewhere/Bar.json", package));
}

TEST_F(FAssetPathsTest, RefusesNamesThatWouldLeaveTheContentDirectory)
{
    // The NUL has to be appended as a char, because building a std::string from a literal stops at
    // the first NUL and would leave just /Game/Foo.
    const std::string nul = std::string("/Game/Foo") + '\0' + "/Bar";
    // All 606 characters are otherwise permitted, so length is the only ground for refusal.
    const std::string tooLong = "/Game/" + std::string(600, 'a');
    const std::string cases[] = {
        "",
        "/Game/../Secret",
        "/Game/Foo/../../Secret",
        "/Game/Foo/./Bar",
        "/Game/Foo\\..\\Bar",
        "/Game//Foo",
        "/Game/Foo/",
        "/Game/",
        "/etc/passwd",
        "C:/Windows/Foo",
        "Game/Foo",
        "/Game/Fo:o",
        "/Game/Foo Bar",
        "/Game/Foo\nBar",
        nul,
        tooLong,
        "/Script/Engine",
    };
    for (const std::string& name : cases)
    {
        // A fresh capture and filename per name tie the count of 1 and the emptiness check to that
        // name alone.
        FLogCapture capture;
        FString filename;
        EXPECT_FALSE(FAssetPaths::TryConvertLongPackageNameToFilename(FString(name), filename)) << name;
        EXPECT_EQ(capture.Count("Refusing asset path", "LogContent", ELogVerbosity::Warning), 1) << name;
        EXPECT_TRUE(filename.IsEmpty()) << name;
    }
}

TEST_F(FAssetPathsTest, ObjectPathsMayNameSubobjectsButNotPaths)
{
    EXPECT_TRUE(FAssetPaths::IsValidObjectPath("/Game/A/B.B_C", false));
    EXPECT_TRUE(FAssetPaths::IsValidObjectPath("/Game/Maps/Sample.Sample:PersistentLevel.Door_2", false));
    // The object part may hold a colon and more dots, but it must not be empty and must not
    // contain a slash or backslash.
    EXPECT_FALSE(FAssetPaths::IsValidObjectPath("/Game/A/B.", false));
    EXPECT_FALSE(FAssetPaths::IsValidObjectPath("/Game/A/B.B/../../x", false));
    EXPECT_FALSE(FAssetPaths::IsValidObjectPath("/Game/A/../B.B", false));
    FString reason;
    EXPECT_FALSE(FAssetPaths::IsValidObjectPath("/Game/A/B.B\\x", false, &reason));
    EXPECT_FALSE(reason.IsEmpty());
}

TEST_F(FAssetPathsTest, FindsEveryPackageBelowAFolderInSortedOrder)
{
    WriteAsset("/Game/Generic/Weapons/WP_Zed", "{}");
    WriteAsset("/Game/Generic/Weapons/Melee/WP_Club", "{}");
    WriteAsset("/Game/Generic/Weapons/WP_Axe", "{}");
    // Lies in a sibling folder, so finding it would mean the search went beyond Weapons and its
    // subfolders.
    WriteAsset("/Game/Generic/Other/WP_NotHere", "{}");

    TArray<FString> packages;
    FAssetPaths::FindPackagesInDirectory(packages, "/Game/Generic/Weapons");
    // Sorting compares whole package names, so Melee/WP_Club precedes WP_Axe because M comes
    // before W.
    TArray<FString> expected = {"/Game/Generic/Weapons/Melee/WP_Club", "/Game/Generic/Weapons/WP_Axe", "/Game/Generic/Weapons/WP_Zed"};
    ASSERT_EQ(packages.Num(), expected.Num());
    for (int32 i = 0; i < expected.Num(); ++i) EXPECT_EQ(packages[i].GetStd(), expected[i].GetStd());

    TArray<FString> byFolder;
    // A directory on disk is accepted as well as a package path and leads to the same three
    // packages.
    FAssetPaths::FindPackagesInDirectory(byFolder, ContentDir() + "Generic/Weapons");
    EXPECT_EQ(byFolder.Num(), 3);

    FLogCapture capture;
    TArray<FString> escaped;
    // Climbing above the content directory gives an empty list and one warning.
    FAssetPaths::FindPackagesInDirectory(escaped, ContentDir() + "../");
    EXPECT_TRUE(escaped.IsEmpty());
    EXPECT_EQ(capture.Count("Refusing asset path", "LogContent", ELogVerbosity::Warning), 1);
}
