// Where things are (the project's Content/, Config/ and Saved/ directories) and the path-string
// helpers the engine's code uses everywhere. Paths use '/' and directories end in '/'.
//
// The project root is found once: the DAV_PROJECT_DIR environment variable when set, else the
// checkout CMake built from (the DAV_PROJECT_DIR definition), else the current directory.
// Saved/ can be moved elsewhere: by SetSavedDirOverride (tests) or the DAV_SAVED_DIR environment
// variable (a hosted server writing to a volume), in that order.
//
// The string helpers only look at the text; FileExists and DirectoryExists ask the file system.
#pragma once

#include "Core/Strings/UnrealString.h"

#include <initializer_list>
#include <string_view>

class FPaths
{
public:
    // where things are; every one absolute and ending in '/'
    static FString RootDir();
    static FString ProjectDir() { return RootDir(); }
    static FString GameDir() { return RootDir(); }
    static FString EngineDir() { return RootDir(); }
    static FString ProjectContentDir();
    static FString GameContentDir() { return ProjectContentDir(); }
    static FString EngineContentDir() { return ProjectContentDir(); }
    static FString ProjectConfigDir();
    static FString GameConfigDir() { return ProjectConfigDir(); }
    static FString EngineConfigDir() { return ProjectConfigDir(); }
    static FString ProjectSavedDir();
    static FString GameSavedDir() { return ProjectSavedDir(); }
    static FString EngineSavedDir() { return ProjectSavedDir(); }
    static FString ProjectLogDir();              // Saved/Logs/
    static FString GameLogDir() { return ProjectLogDir(); }
    static FString ProfilingDir();               // Saved/Profiling/
    static FString GeneratedConfigDir();         // Saved/Config/
    static FString GameSavedGamesDir();          // Saved/SaveGames/
    // Relative path from the current directory to the root, ending in '/' ("./" when they are the same).
    static FString GetRelativePathToRoot();

    // An absolute or relative directory for Saved/; empty goes back to the default.
    static void SetSavedDirOverride(const FString& directory);
    // Where save games go while Saved/ is neither overridden nor moved by the environment (a test
    // process keeps its players' saves apart from the checkout's); empty goes back to Saved/SaveGames/.
    static void SetSavedGamesDirFallback(const FString& directory);

    // joining: Combine("a", "b/", "/c.txt") == "a/b/c.txt"; empty parts are skipped
    template <typename... Parts>
    static FString Combine(const Parts&... parts) { return CombineList({ToView(parts)...}); }

    // pieces of "dir/sub/name.tar.gz"
    static FString GetCleanFilename(const FString& path);                           // "name.tar.gz"
    static FString GetBaseFilename(const FString& path, bool bRemovePath = true);   // "name.tar" or "dir/sub/name.tar"
    static FString GetExtension(const FString& path, bool bIncludeDot = false);     // "gz" or ".gz"
    static FString GetPath(const FString& path);                                    // "dir/sub"
    static void Split(const FString& path, FString& outPath, FString& outName, FString& outExtension);
    // Replaces the extension when there is one; otherwise the path comes back unchanged.
    // An empty extension removes it along with its dot. The new one may come with or without its dot.
    static FString ChangeExtension(const FString& path, const FString& newExtension);
    // As ChangeExtension, but adds the extension when there was none.
    static FString SetExtension(const FString& path, const FString& newExtension);

    // the file system
    static bool FileExists(const FString& path);       // a file, not a directory
    static bool DirectoryExists(const FString& path);

    // shapes of paths
    // Rooted: "/x", "\x" or a drive "C:..." are not relative; "" is.
    static bool IsRelative(const FString& path);
    // Backslashes to '/'.
    static void NormalizeFilename(FString& path);
    // NormalizeFilename, and no trailing '/' (except for a root: "/" or "C:/").
    static void NormalizeDirectoryName(FString& path);
    // "a//b" -> "a/b"
    static void RemoveDuplicateSlashes(FString& path);
    // Takes out "." and "dir/.." parts (and doubled slashes): "a/./b/../c" -> "a/c". False, and the path
    // left as it was, when a ".." would climb above the start of the path ("../x", "/a/../../x").
    static bool CollapseRelativeDirectories(FString& path);
    // A relative path is taken from the current directory (or basePath); the result is normalised and
    // collapsed (a ".." above the file system's root is left in, which no directory is under).
    static FString ConvertRelativePathToFull(const FString& path);
    static FString ConvertRelativePathToFull(const FString& basePath, const FString& path);
    // Rewrites path relative to relativeTo: a directory when it ends in '/', else a file whose
    // directory is meant ("/a/b/c.txt" relative to "/a/d/" is "../b/c.txt"). Both may be relative to
    // the current directory. False when no relative path exists (different drives).
    static bool MakePathRelativeTo(FString& path, const FString& relativeTo);
    // Whether path is directory or below it, after both are made full and collapsed; for checking a
    // path that came from outside (a client, a file) before using it. Case-sensitive, as Linux is.
    static bool IsUnderDirectory(const FString& path, const FString& directory);
    // Whether both name the same place, after being made full and collapsed.
    static bool IsSamePath(const FString& a, const FString& b);

private:
    static std::string_view ToView(const FString& text) { return text.View(); }
    static std::string_view ToView(const char* text) { return text ? std::string_view(text) : std::string_view(); }
    static std::string_view ToView(const std::string& text) { return text; }
    static FString CombineList(std::initializer_list<std::string_view> parts);
};
