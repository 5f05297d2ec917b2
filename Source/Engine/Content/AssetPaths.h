// FAssetPaths: how a name in the game's content maps to a file, and the checks that keep a name that
// came from outside (a client, a save file, a data table) inside the content directory.
//
// The scheme: every asset is one JSON file, <content root>/<path below /Game/>.json, whose "type" field
// says what it holds ("Class", "Object", "DataTable", "CurveFloat", "Map", ...). Maps use the same
// extension; nothing but the "type" field tells them apart.
//
//   long package name   "/Game/Items/BP_Gun"                the file Content/Items/BP_Gun.json
//   asset name          "BP_Gun"                            the package's last part
//   object path         "/Game/Items/BP_Gun.BP_Gun"         the asset itself
//   class path          "/Game/Items/BP_Gun.BP_Gun_C"       the script class a "Class" asset makes
//   subobject path      "/Game/Maps/Sample.Sample:PersistentLevel.Door_2"
//
// A long package name is accepted only under "/Game/", with non-empty segments made of characters the
// engine allows in package names: no "..", no "." segments, no backslashes, no NUL or other control
// characters, no ':' or other punctuation the engine refuses. The file a name maps to is checked once
// more to lie under the content root. Refusals log one Warning in LogContent naming the path.
#pragma once

#include "Core/CoreMinimal.h"

DECLARE_LOG_CATEGORY_EXTERN(LogContent, Log, All);

class FAssetPaths
{
public:
    static constexpr const char* GameRoot = "/Game/";
    static constexpr const char* AssetExtension = ".json";
    static constexpr const char* ScriptClassSuffix = "_C";
    // Longer names are refused: no authored path comes near it, and it bounds what a client can send.
    static constexpr int32 MaxPathLength = 512;

    // @name splitting (text only; no validation)
    // "/Game/Foo/Bar.Bar_C:Sub" -> package "/Game/Foo/Bar", object "Bar_C:Sub" (empty when there is no '.').
    static void SplitObjectPath(const FString& objectPath, FString& outPackageName, FString& outObjectName);
    static FString GetLongPackageName(const FString& objectPath);
    // The last segment of the package: "/Game/Foo/Bar.Bar_C" -> "Bar".
    static FString GetAssetName(const FString& objectOrPackagePath);
    // "/Game/Foo/Bar" -> "/Game/Foo/Bar.Bar"
    static FString GetAssetObjectPath(const FString& longPackageName);
    // "/Game/Foo/Bar" -> "/Game/Foo/Bar.Bar_C"
    static FString GetScriptClassPath(const FString& longPackageName);
    // "Bar" -> "Bar_C"
    static FString GetScriptClassName(const FString& assetName) { return assetName + ScriptClassSuffix; }
    // Whether the object part of a path ("", "BP_Door", "BP_Door_C") names the package's own asset.
    static bool NamesPackageAsset(const FString& longPackageName, const FString& objectName);

    // @name validation
    // Whether the name is a content package name as described above. When it is not, outReason (opt)
    // says why and, with bLogRefusal, one Warning is logged.
    static bool IsValidLongPackageName(const FString& name, bool bLogRefusal = true, FString* outReason = nullptr);
    // A whole object path: a valid package, then optionally '.' and an object part without path
    // separators or control characters.
    static bool IsValidObjectPath(const FString& path, bool bLogRefusal = true, FString* outReason = nullptr);
    // Whether the path names content at all ("/Game/..."), valid or not: the loader leaves others alone.
    static bool IsContentPath(const FString& path);

    // @name files
    // The file of a package; false (with the refusal logged) for names that fail validation.
    static bool TryConvertLongPackageNameToFilename(const FString& longPackageName, FString& outFilename);
    // The package of a file under the content root ("<root>/Foo/Bar.json" -> "/Game/Foo/Bar");
    // false for files elsewhere or without the asset extension.
    static bool TryConvertFilenameToLongPackageName(const FString& filename, FString& outPackageName);
    // The long package names of every asset file in a directory and below it, in the file manager's
    // sorted order. The directory is a package directory ("/Game/Generic/Weapons") or a file-system
    // directory under the content root.
    static void FindPackagesInDirectory(TArray<FString>& outPackageNames, const FString& directory);

    // @name the content root
    // Absolute, ending in '/': the project's Content/ unless overridden. Safe from any thread.
    static FString GetContentRoot();
    // Tests point content at a fixture directory; empty goes back to the project's Content/.
    static void SetContentRootForTests(const FString& directory);

private:
    static bool Refuse(const FString& path, const char* reason, bool bLog, FString* outReason);
};
