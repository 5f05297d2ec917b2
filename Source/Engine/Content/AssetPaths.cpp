/*
 * Translates between content names and JSON files by plain string work, and refuses names that
 * could lead out of the content directory. The splitters cut text without checking it, the
 * validators build on them, and the conversion to a filename validates the name before it builds a
 * path. The validators report through one helper that stores the reason, logs it if asked and
 * returns false. The only shared state is the content root override, kept behind a mutex because
 * workers turn names into filenames too.
 */
#include "Content/AssetPaths.h"

#include "Core/Misc/FileManager.h"
#include "Core/Misc/Paths.h"

#include <cstring>
#include <mutex>

DEFINE_LOG_CATEGORY(LogContent);

namespace
{
// What the engine refuses inside a long package name.
constexpr const char* InvalidPackageCharacters = "\\:*?\"<>|' ,.&!~@#";

// Function-local statics are built on first use, so the root can also be asked for while other
// source files are still initialising their statics.
std::mutex& RootMutex()
{
    static std::mutex mutex;
    return mutex;
}

FString& RootOverride()
{
    // Allocated once and not deleted, so the string stays valid for code still running while
    // statics are destroyed at exit. Touch it only with RootMutex held.
    static FString* root = new FString;
    return *root;
}

FString WithTrailingSlash(FString path)
{
    // Roots are joined to names by concatenation and cut off again by length, so the slash must be
    // part of the root: "/data/Content" becomes "/data/Content/".
    if (!path.EndsWith("/")) path += "/";
    return path;
}

// A path from outside goes into the log only as printable text of bounded length.
FString Printable(const FString& text)
{
    constexpr int32 MaxShown = 200;
    FString out;
    const int32 shown = text.Len() < MaxShown ? text.Len() : MaxShown;
    for (int32 i = 0; i < shown; ++i)
    {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass as below
        // 0x20. The cast keeps such bytes out of the control range, so they are shown unchanged.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        out += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
    }
    // Marks a cut: 250 bytes give the first 200 plus the dots, while exactly 200 come out whole.
    if (shown < text.Len()) out += "...";
    return out;
}

bool HasControlCharacter(const FString& text)
{
    for (int32 i = 0; i < text.Len(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) return true;
    }
    return false;
}
}

// ---------------------------------------------------------------------------------------------
// splitting

void FAssetPaths::SplitObjectPath(const FString& objectPath, FString& outPackageName, FString& outObjectName)
{
    int32 dot = INDEX_NONE;
    // The first dot separates the parts, because a subobject path has more of them:
    // "/Game/Maps/Sample.Sample:PersistentLevel.Door_2" gives "/Game/Maps/Sample" and
    // "Sample:PersistentLevel.Door_2".
    if (objectPath.FindChar('.', dot))
    {
        outPackageName = objectPath.Left(dot);
        outObjectName = objectPath.Mid(dot + 1);
    }
    else
    {
        outPackageName = objectPath;
        outObjectName.Empty();
    }
}

FString FAssetPaths::GetLongPackageName(const FString& objectPath)
{
    FString package;
    FString object;
    SplitObjectPath(objectPath, package, object);
    return package;
}

FString FAssetPaths::GetAssetName(const FString& objectOrPackagePath)
{
    // The object part is dropped before the last slash is sought. Text without a slash comes back
    // whole.
    const FString package = GetLongPackageName(objectOrPackagePath);
    int32 slash = INDEX_NONE;
    return package.FindLastChar('/', slash) ? package.Mid(slash + 1) : package;
}

FString FAssetPaths::GetAssetObjectPath(const FString& longPackageName)
{
    return longPackageName + "." + GetAssetName(longPackageName);
}

FString FAssetPaths::GetScriptClassPath(const FString& longPackageName)
{
    return longPackageName + "." + GetScriptClassName(GetAssetName(longPackageName));
}

bool FAssetPaths::NamesPackageAsset(const FString& longPackageName, const FString& objectName)
{
    // An empty object part means the path named just the package, which stands for its asset. The
    // whole part is compared below, so for "/Game/Foo/Bar" both "bar" and "BAR_C" match but
    // "Bar:Sub" does not.
    if (objectName.IsEmpty()) return true;
    const FString assetName = GetAssetName(longPackageName);
    return objectName.Equals(assetName, ESearchCase::IgnoreCase) || objectName.Equals(GetScriptClassName(assetName), ESearchCase::IgnoreCase);
}

// ---------------------------------------------------------------------------------------------
// validation

bool FAssetPaths::Refuse(const FString& path, const char* reason, bool bLog, FString* outReason)
{
    // The reason is stored even when logging is off, so a caller can ask quietly and report in its
    // own words. The constant false lets validators write "return Refuse(...)".
    if (outReason) *outReason = reason;
    if (bLog) UE_LOG(LogContent, Warning, "Refusing asset path '%s': %s", *Printable(path), reason);
    return false;
}

bool FAssetPaths::IsContentPath(const FString& path)
{
    // The prefix includes its closing slash, so "/game/Foo" counts as content while "/Game" and
    // "/GameX/Foo" do not.
    return path.StartsWith(GameRoot, ESearchCase::IgnoreCase);
}

bool FAssetPaths::IsValidLongPackageName(const FString& name, bool bLogRefusal, FString* outReason)
{
    if (name.IsEmpty()) return Refuse(name, "empty", bLogRefusal, outReason);
    // Comes before the scans, so their cost is bounded. A name of exactly 512 bytes still passes.
    if (name.Len() > MaxPathLength) return Refuse(name, "too long", bLogRefusal, outReason);
    // The string view knows its own length, so it finds a NUL that C string functions would take
    // for the end of the text. The strchr test further down also relies on NUL being gone, since
    // strchr matches the terminator of its set.
    if (name.View().find('\0') != std::string_view::npos) return Refuse(name, "contains NUL", bLogRefusal, outReason);
    if (HasControlCharacter(name)) return Refuse(name, "contains control characters", bLogRefusal, outReason);
    if (name.Contains("\\")) return Refuse(name, "contains a backslash", bLogRefusal, outReason);
    if (!IsContentPath(name)) return Refuse(name, "not under /Game/", bLogRefusal, outReason);

    const FString rest = name.RightChop(static_cast<int32>(std::strlen(GameRoot)));
    if (rest.IsEmpty()) return Refuse(name, "names no package", bLogRefusal, outReason);
    int32 start = 0;
    // The bound is <= so that a trailing slash is noticed: "Foo/" has length 4, the second pass
    // starts at 4 and finds an empty segment. For "Foo" the next start is 4, past length 3, and
    // the loop ends.
    while (start <= rest.Len())
    {
        int32 end = start;
        while (end < rest.Len() && rest[end] != '/') ++end;
        const FString segment = rest.Mid(start, end - start);
        if (segment.IsEmpty()) return Refuse(name, "has an empty segment", bLogRefusal, outReason);
        // A dot is in the refused character set anyway; testing these two segments first gives the
        // more telling reason.
        if (segment == "." || segment == "..") return Refuse(name, "has a relative segment", bLogRefusal, outReason);
        for (int32 i = 0; i < segment.Len(); ++i)
        {
            if (std::strchr(InvalidPackageCharacters, segment[i]))
            {
                return Refuse(name, "has a character not allowed in package names", bLogRefusal, outReason);
            }
        }
        start = end + 1;
    }
    return true;
}

bool FAssetPaths::IsValidObjectPath(const FString& path, bool bLogRefusal, FString* outReason)
{
    FString package;
    FString object;
    SplitObjectPath(path, package, object);
    FString packageReason;
    if (!IsValidLongPackageName(package, false, &packageReason))
    {
        // The package is checked quietly so that the single log line can name the whole object
        // path. The reason is already stored here, hence the null passed on.
        if (outReason) *outReason = packageReason;
        return Refuse(path, *packageReason, bLogRefusal, nullptr);
    }
    // The package passed its own limit, but the object part can still push the whole path over it.
    if (path.Len() > MaxPathLength) return Refuse(path, "too long", bLogRefusal, outReason);
    // Tells "/Game/Foo/Bar." (refused) from "/Game/Foo/Bar" (accepted), which both split into an
    // empty object part.
    if (path.Contains(".") && object.IsEmpty()) return Refuse(path, "has an empty object name", bLogRefusal, outReason);
    if (object.Contains("/") || object.Contains("\\")) return Refuse(path, "has a path separator in its object name", bLogRefusal, outReason);
    if (object.View().find('\0') != std::string_view::npos || HasControlCharacter(object))
    {
        return Refuse(path, "has control characters in its object name", bLogRefusal, outReason);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// files

bool FAssetPaths::TryConvertLongPackageNameToFilename(const FString& longPackageName, FString& outFilename)
{
    if (!IsValidLongPackageName(longPackageName)) return false;
    // Read once, so the filename and the check below use the same root even if the override
    // changes in between.
    const FString root = GetContentRoot();
    // The six characters of "/Game/" give way to the root: "/Game/Items/BP_Gun" becomes root +
    // "Items/BP_Gun" + ".json". Chopping by length also suits "/game/", which validation accepts.
    const FString filename = root + longPackageName.RightChop(static_cast<int32>(std::strlen(GameRoot))) + AssetExtension;
    // The checks above already rule out escaping; this one guards against a mistake in them.
    if (!FPaths::IsUnderDirectory(filename, root))
    {
        return Refuse(longPackageName, "maps outside the content directory", true, nullptr);
    }
    outFilename = filename;
    return true;
}

bool FAssetPaths::TryConvertFilenameToLongPackageName(const FString& filename, FString& outPackageName)
{
    FString full = FPaths::ConvertRelativePathToFull(filename);
    const FString root = GetContentRoot();
    if (!full.EndsWith(AssetExtension, ESearchCase::IgnoreCase) || !FPaths::IsUnderDirectory(full, root)) return false;
    // The next step removes the root by length, so the path must literally begin with it.
    if (!full.StartsWith(root, ESearchCase::CaseSensitive)) return false;
    FString relative = full.RightChop(root.Len());
    relative = relative.LeftChop(static_cast<int32>(std::strlen(AssetExtension)));
    const FString package = FString(GameRoot) + relative;
    // Files whose names cannot be package names, such as "My Map.json" with its space, are turned
    // down without a log line, so a directory scan does not warn about each one.
    if (!IsValidLongPackageName(package, false)) return false;
    outPackageName = package;
    return true;
}

void FAssetPaths::FindPackagesInDirectory(TArray<FString>& outPackageNames, const FString& directory)
{
    outPackageNames.Empty();
    FString fileDirectory;
    if (IsContentPath(directory))
    {
        FString packageDirectory = directory;
        // Validation would refuse a trailing slash as an empty segment, so "/Game/Weapons/" is
        // trimmed first. The length test stops at "/Game/" itself, which is handled as the root.
        while (packageDirectory.EndsWith("/") && packageDirectory.Len() > static_cast<int32>(std::strlen(GameRoot)))
        {
            packageDirectory = packageDirectory.LeftChop(1);
        }
        const bool bIsRoot = packageDirectory.Equals("/Game/", ESearchCase::IgnoreCase) || packageDirectory.Equals("/Game", ESearchCase::IgnoreCase);
        if (!bIsRoot && !IsValidLongPackageName(packageDirectory)) return;
        fileDirectory = bIsRoot ? GetContentRoot() : GetContentRoot() + packageDirectory.RightChop(static_cast<int32>(std::strlen(GameRoot)));
    }
    else
    {
        fileDirectory = FPaths::ConvertRelativePathToFull(directory);
        if (!FPaths::IsUnderDirectory(fileDirectory, GetContentRoot()))
        {
            Refuse(directory, "is not under the content directory", true, nullptr);
            return;
        }
    }
    TArray<FString> files;
    FFileManager::Get().FindFilesRecursive(files, fileDirectory, FString("*") + AssetExtension, true, false);
    for (const FString& file : files)
    {
        FString package;
        // Each hit goes back through the conversion, so the list holds only names that validate.
        if (TryConvertFilenameToLongPackageName(file, package)) outPackageNames.Add(package);
    }
}

// ---------------------------------------------------------------------------------------------
// the content root

FString FAssetPaths::GetContentRoot()
{
    {
        // The override is copied out while the lock is held. The block ends before the project
        // directory is looked up, so the lock does not cover that call.
        std::lock_guard lock(RootMutex());
        if (!RootOverride().IsEmpty()) return RootOverride();
    }
    return WithTrailingSlash(FPaths::ProjectContentDir());
}

void FAssetPaths::SetContentRootForTests(const FString& directory)
{
    std::lock_guard lock(RootMutex());
    // Stored absolute and with its slash, the form GetContentRoot promises, since it returns the
    // override as it is.
    RootOverride() = directory.IsEmpty() ? FString() : WithTrailingSlash(FPaths::ConvertRelativePathToFull(directory));
}
