/*
 * Locates the project's directories and does text work on paths. Functions that need a full path
 * go through ToFull, which turns backslashes round, puts a base in front when the path has no
 * root, and has Collapse take out "." and ".." parts. RootLength decides what counts as rooted and
 * knows only '/', so ToFull runs Normalized first. RootDir is fixed at its first call, while
 * ProjectSavedDir is worked out anew on each call. The two settable directories are function-local
 * statics, each with its own mutex, and no function holds both locks at once.
 */
#include "Core/Misc/Paths.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
bool IsSlash(char c) { return c == '/' || c == '\\'; }

// Index of the last '/' or '\', npos when none.
SIZE_T LastSlash(const std::string& path)
{
    for (SIZE_T i = path.size(); i > 0; --i)
    {
        if (IsSlash(path[i - 1])) return i - 1;
    }
    return std::string::npos;
}

// Index of the extension's dot within the last path component, npos when none.
SIZE_T ExtensionDot(const std::string& path)
{
    const SIZE_T dot = path.rfind('.');
    if (dot == std::string::npos) return std::string::npos;
    const SIZE_T slash = LastSlash(path);
    // A dot before the last slash belongs to a directory: in "a.b/c" the dot is at 1 and the slash
    // at 3, so there is no extension. A leading dot does count, so ".cfg" is all extension.
    return (slash != std::string::npos && slash > dot) ? std::string::npos : dot;
}

std::string CurrentDirectory()
{
    // With an error_code, a failed lookup is reported here instead of thrown; the fallback "/"
    // keeps the result absolute for ToFull.
    std::error_code error;
    const fs::path current = fs::current_path(error);
    return error ? std::string("/") : current.string();
}

std::string WithTrailingSlash(std::string path)
{
    if (path.empty() || path.back() != '/') path.push_back('/');
    return path;
}

// The rooted start of a normalised path: "/" or "C:/" (or "C:"), "" for a relative one.
SIZE_T RootLength(const std::string& path)
{
    if (!path.empty() && path[0] == '/') return 1;
    // isalpha has undefined behaviour for negative values, which a plain char can hold for
    // non-ASCII bytes, hence the cast.
    if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':')
    {
        return (path.size() >= 3 && path[2] == '/') ? 3 : 2;
    }
    return 0;
}

// The work of CollapseRelativeDirectories on a normalised path. bKeepAboveRoot leaves ".." that
// climbs above the root in place instead of failing (for ConvertRelativePathToFull).
bool Collapse(std::string& path, bool bKeepAboveRoot)
{
    const SIZE_T rootLength = RootLength(path);
    const std::string root = path.substr(0, rootLength);
    // Noted now because splitting drops the empty part after the last slash. A bare root such as
    // "/" does not count, as its slash is already in root.
    const bool bTrailingSlash = path.size() > rootLength && path.back() == '/';

    std::vector<std::string> parts;
    SIZE_T climbedAboveRoot = 0;
    SIZE_T start = rootLength;
    while (start <= path.size())
    {
        SIZE_T end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..")
        {
            if (!parts.empty())
            {
                parts.pop_back();
                continue;
            }
            // path has not been written yet, so a caller can retry with the same string, as ToFull
            // does.
            if (!bKeepAboveRoot) return false;
            // A count is enough: parts is empty at each climb, so the kept ".." parts come before
            // all the named ones. "/a/../../x" keeps one and becomes "/../x".
            ++climbedAboveRoot;
            continue;
        }
        parts.push_back(part);
    }

    std::string result = root;
    for (SIZE_T i = 0; i < climbedAboveRoot; ++i) result += i == 0 ? ".." : "/..";
    for (const std::string& part : parts)
    {
        if (!result.empty() && result.back() != '/') result.push_back('/');
        result += part;
    }
    // The size test stops "a/../" from turning into "/": its result is empty, and a slash would
    // make a relative path absolute.
    if (bTrailingSlash && result.size() > rootLength && result.back() != '/') result.push_back('/');
    path = std::move(result);
    return true;
}

std::string Normalized(std::string path)
{
    for (char& c : path)
    {
        if (c == '\\') c = '/';
    }
    return path;
}

// A rooted path ignores basePath, and an empty path yields the base itself. The result is absolute
// only when basePath is absolute or empty. bOutCollapsed receives false when a ".." climbed above
// the root; a string is still returned then.
std::string ToFull(const std::string& basePath, const std::string& path, bool* bOutCollapsed = nullptr)
{
    std::string full = Normalized(path);
    if (RootLength(full) == 0)
    {
        const std::string base = Normalized(basePath.empty() ? CurrentDirectory() : basePath);
        full = full.empty() ? base : WithTrailingSlash(base) + full;
    }
    const bool bCollapsed = Collapse(full, false);
    if (!bCollapsed) Collapse(full, true);
    if (bOutCollapsed) *bOutCollapsed = bCollapsed;
    return full;
}

// Without a trailing slash, except for a root.
std::string WithoutTrailingSlash(std::string path)
{
    while (path.size() > RootLength(path) && path.back() == '/') path.pop_back();
    return path;
}

std::vector<std::string> SplitParts(const std::string& path, SIZE_T from)
{
    std::vector<std::string> parts;
    SIZE_T start = from;
    while (start < path.size())
    {
        SIZE_T end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

FString FindRootDir()
{
    std::string root;
    // A variable that is set but empty counts as unset and falls through to the next source.
    if (const char* fromEnvironment = std::getenv("DAV_PROJECT_DIR"); fromEnvironment && *fromEnvironment)
    {
        root = fromEnvironment;
    }
#ifdef DAV_PROJECT_DIR
    if (root.empty()) root = DAV_PROJECT_DIR;
#endif
    if (root.empty()) root = CurrentDirectory();
    return FString(WithTrailingSlash(ToFull(std::string(), root)));
}

struct FSavedDirOverride
{
    std::mutex mutex;
    std::string directory;  // full, with its trailing slash; empty for none
};

// Built on first use, which C++ makes thread-safe, so it can be used even while other globals are
// being initialised.
FSavedDirOverride& SavedDirOverride()
{
    static FSavedDirOverride value;
    return value;
}
}

FString FPaths::RootDir()
{
    // Worked out once, so later changes to the environment or the current directory do not move
    // the root.
    static const FString root = FindRootDir();
    return root;
}

FString FPaths::ProjectContentDir() { return RootDir() + "Content/"; }
FString FPaths::ProjectConfigDir() { return RootDir() + "Config/"; }

FString FPaths::ProjectSavedDir()
{
    {
        FSavedDirOverride& savedOverride = SavedDirOverride();
        std::lock_guard lock(savedOverride.mutex);
        if (!savedOverride.directory.empty()) return FString(savedOverride.directory);
    }
    // Read on each call, unlike the root's variable. A relative value is resolved against the
    // current directory at that moment.
    if (const char* fromEnvironment = std::getenv("DAV_SAVED_DIR"); fromEnvironment && *fromEnvironment)
    {
        return FString(WithTrailingSlash(ToFull(std::string(), fromEnvironment)));
    }
    return RootDir() + "Saved/";
}

FString FPaths::ProjectLogDir() { return ProjectSavedDir() + "Logs/"; }
FString FPaths::ProfilingDir() { return ProjectSavedDir() + "Profiling/"; }
FString FPaths::GeneratedConfigDir() { return ProjectSavedDir() + "Config/"; }
namespace
{
FSavedDirOverride& SavedGamesDirFallback()
{
    static FSavedDirOverride value;
    return value;
}
}  // namespace

void FPaths::SetSavedGamesDirFallback(const FString& directory)
{
    FSavedDirOverride& fallback = SavedGamesDirFallback();
    std::lock_guard lock(fallback.mutex);
    // Resolved here rather than on use, so a relative directory keeps meaning the same place if
    // the current directory changes later.
    fallback.directory = directory.IsEmpty() ? std::string() : WithTrailingSlash(ToFull(std::string(), directory.GetStd()));
}

FString FPaths::GameSavedGamesDir()
{
    bool bSavedMoved = false;
    {
        // The lock must end with this block: ProjectSavedDir, called at the end, takes the same
        // mutex, and one thread cannot lock a std::mutex twice.
        FSavedDirOverride& savedOverride = SavedDirOverride();
        std::lock_guard lock(savedOverride.mutex);
        bSavedMoved = !savedOverride.directory.empty();
    }
    if (const char* fromEnvironment = std::getenv("DAV_SAVED_DIR"); fromEnvironment && *fromEnvironment) bSavedMoved = true;
    if (!bSavedMoved)
    {
        FSavedDirOverride& fallback = SavedGamesDirFallback();
        std::lock_guard lock(fallback.mutex);
        if (!fallback.directory.empty()) return FString(fallback.directory);
    }
    return ProjectSavedDir() + "SaveGames/";
}

FString FPaths::GetRelativePathToRoot()
{
    FString relative = RootDir();
    // The added slash marks the current directory as a directory; without it MakePathRelativeTo
    // would drop its last part. From "/srv/game/bin" to the root "/srv/game/" the result is "../".
    if (!MakePathRelativeTo(relative, FString(WithTrailingSlash(CurrentDirectory())))) return RootDir();
    if (relative.IsEmpty()) return FString("./");
    return FString(WithTrailingSlash(relative.GetStd()));
}

void FPaths::SetSavedDirOverride(const FString& directory)
{
    FSavedDirOverride& savedOverride = SavedDirOverride();
    std::lock_guard lock(savedOverride.mutex);
    savedOverride.directory = directory.IsEmpty() ? std::string() : WithTrailingSlash(ToFull(std::string(), directory.GetStd()));
}

FString FPaths::CombineList(std::initializer_list<std::string_view> parts)
{
    std::string result;
    for (std::string_view part : parts)
    {
        if (part.empty()) continue;
        if (!result.empty())
        {
            const bool bLeftSlash = IsSlash(result.back());
            const bool bRightSlash = IsSlash(part.front());
            // Only one slash is dropped at each joint, so "a/" and "//b" give "a//b". A later part
            // with a leading slash is joined on, not taken as a new root.
            if (bLeftSlash && bRightSlash) part.remove_prefix(1);
            else if (!bLeftSlash && !bRightSlash) result.push_back('/');
        }
        result.append(part);
    }
    return FString(std::move(result));
}

FString FPaths::GetCleanFilename(const FString& path)
{
    const std::string& text = path.GetStd();
    const SIZE_T slash = LastSlash(text);
    return slash == std::string::npos ? path : FString(text.substr(slash + 1));
}

FString FPaths::GetBaseFilename(const FString& path, bool bRemovePath)
{
    const std::string text = bRemovePath ? GetCleanFilename(path).GetStd() : path.GetStd();
    const SIZE_T dot = ExtensionDot(text);
    return dot == std::string::npos ? FString(text) : FString(text.substr(0, dot));
}

FString FPaths::GetExtension(const FString& path, bool bIncludeDot)
{
    const std::string clean = GetCleanFilename(path).GetStd();
    const SIZE_T dot = clean.rfind('.');
    if (dot == std::string::npos) return FString();
    return FString(clean.substr(bIncludeDot ? dot : dot + 1));
}

FString FPaths::GetPath(const FString& path)
{
    const std::string& text = path.GetStd();
    const SIZE_T slash = LastSlash(text);
    return slash == std::string::npos ? FString() : FString(text.substr(0, slash));
}

// The separators are dropped, so a caller that rejoins the pieces must put the slash and dot back.
// path must not be the same object as outPath or outName, as it is read again after they are
// written.
void FPaths::Split(const FString& path, FString& outPath, FString& outName, FString& outExtension)
{
    outPath = GetPath(path);
    outName = GetBaseFilename(path);
    outExtension = GetExtension(path);
}

FString FPaths::ChangeExtension(const FString& path, const FString& newExtension)
{
    const std::string& text = path.GetStd();
    const SIZE_T dot = ExtensionDot(text);
    if (dot == std::string::npos) return path;
    std::string result = text.substr(0, dot);
    // For "a/b.txt", both "dat" and ".dat" give "a/b.dat". An empty extension must skip this line,
    // or a lone dot would be left at the end.
    if (!newExtension.IsEmpty() && newExtension[0] != '.') result.push_back('.');
    result += newExtension.GetStd();
    return FString(std::move(result));
}

FString FPaths::SetExtension(const FString& path, const FString& newExtension)
{
    const std::string& text = path.GetStd();
    const SIZE_T dot = ExtensionDot(text);
    std::string result = dot == std::string::npos ? text : text.substr(0, dot);
    if (!newExtension.IsEmpty() && newExtension[0] != '.') result.push_back('.');
    result += newExtension.GetStd();
    return FString(std::move(result));
}

bool FPaths::FileExists(const FString& path)
{
    std::error_code error;
    // With an error_code, a failure such as a denied directory reads as false instead of throwing.
    // Symbolic links are followed, so a link to a regular file counts.
    return !path.IsEmpty() && fs::is_regular_file(fs::path(path.GetStd()), error);
}

bool FPaths::DirectoryExists(const FString& path)
{
    std::error_code error;
    return !path.IsEmpty() && fs::is_directory(fs::path(path.GetStd()), error);
}

bool FPaths::IsRelative(const FString& path)
{
    const std::string& text = path.GetStd();
    if (!text.empty() && IsSlash(text[0])) return false;
    if (text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':') return false;
    return true;
}

void FPaths::NormalizeFilename(FString& path) { path = FString(Normalized(path.GetStd())); }

void FPaths::NormalizeDirectoryName(FString& path) { path = FString(WithoutTrailingSlash(Normalized(path.GetStd()))); }

void FPaths::RemoveDuplicateSlashes(FString& path)
{
    std::string result;
    result.reserve(path.GetStd().size());
    for (const char c : path.GetStd())
    {
        // Compares with the last character written, so a run of any length shrinks to one.
        // Backslashes are copied as they are.
        if (c == '/' && !result.empty() && result.back() == '/') continue;
        result.push_back(c);
    }
    path = FString(std::move(result));
}

bool FPaths::CollapseRelativeDirectories(FString& path)
{
    std::string text = path.GetStd();
    // Only '/' separates parts here: "a\..\b" is a single name and stays, so NormalizeFilename has
    // to run first on such text.
    if (!Collapse(text, false)) return false;
    path = FString(std::move(text));
    return true;
}

FString FPaths::ConvertRelativePathToFull(const FString& path) { return FString(ToFull(std::string(), path.GetStd())); }

FString FPaths::ConvertRelativePathToFull(const FString& basePath, const FString& path)
{
    return FString(ToFull(basePath.GetStd(), path.GetStd()));
}

bool FPaths::MakePathRelativeTo(FString& path, const FString& relativeTo)
{
    const std::string target = ToFull(std::string(), path.GetStd());
    std::string from = ToFull(std::string(), relativeTo.GetStd());
    const std::string relativeToText = Normalized(relativeTo.GetStd());
    // Asked of the caller's text, since the slash is the only sign that relativeTo is a directory;
    // the disk is not consulted.
    const bool bFromIsDirectory = !relativeToText.empty() && relativeToText.back() == '/';
    if (!bFromIsDirectory)
    {
        // a file: its directory is meant
        const SIZE_T slash = from.rfind('/');
        from = slash == std::string::npos ? std::string() : from.substr(0, slash + 1);
    }

    const SIZE_T targetRoot = RootLength(target);
    const SIZE_T fromRoot = RootLength(from);
    if (target.substr(0, targetRoot) != from.substr(0, fromRoot)) return false;

    const std::vector<std::string> targetParts = SplitParts(target, targetRoot);
    const std::vector<std::string> fromParts = SplitParts(from, fromRoot);
    SIZE_T common = 0;
    while (common < targetParts.size() && common < fromParts.size() && targetParts[common] == fromParts[common]) ++common;

    std::string result;
    // One "../" for each directory of from beyond the shared start. For "/a/b/c.txt" against
    // "/a/d/", common is 1, so "../" is followed by "b/c.txt".
    for (SIZE_T i = common; i < fromParts.size(); ++i) result += "../";
    for (SIZE_T i = common; i < targetParts.size(); ++i)
    {
        result += targetParts[i];
        if (i + 1 < targetParts.size()) result.push_back('/');
    }
    const std::string normalizedPath = Normalized(path.GetStd());
    // Splitting lost path's trailing slash. An empty result means both are the same directory and
    // has to stay empty, since "/" would be absolute.
    if (!normalizedPath.empty() && normalizedPath.back() == '/' && !result.empty() && result.back() != '/') result.push_back('/');
    path = FString(std::move(result));
    return true;
}

bool FPaths::IsUnderDirectory(const FString& path, const FString& directory)
{
    // ToFull returns a string either way, and "/../x" would pass as text under "/", so these flags
    // are needed to turn it down.
    bool bPathCollapsed = false;
    bool bDirectoryCollapsed = false;
    const std::string fullPath = WithoutTrailingSlash(ToFull(std::string(), path.GetStd(), &bPathCollapsed));
    const std::string fullDirectory = WithoutTrailingSlash(ToFull(std::string(), directory.GetStd(), &bDirectoryCollapsed));
    // A path that climbs above the file system's root names nothing real: under no directory.
    if (!bPathCollapsed || !bDirectoryCollapsed) return false;
    if (fullPath.compare(0, fullDirectory.size(), fullDirectory) != 0) return false;
    if (fullPath.size() == fullDirectory.size()) return true;
    // A matching prefix is not enough: "/a/bc" starts with "/a/b", but the character at index 4 is
    // 'c', not '/'. A root already ends in its slash, so there the next character belongs to a
    // name.
    return fullDirectory.back() == '/' || fullPath[fullDirectory.size()] == '/';
}

bool FPaths::IsSamePath(const FString& a, const FString& b)
{
    return WithoutTrailingSlash(ToFull(std::string(), a.GetStd())) == WithoutTrailingSlash(ToFull(std::string(), b.GetStd()));
}
