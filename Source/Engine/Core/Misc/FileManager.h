// The engine's file manager: questions about files and directories, and moving them around.
// Reached as FFileManager::Get() (or IFileManager::Get(), the engine's name). Paths may be relative
// to the current directory. Listings come sorted (by name ignoring case, then by bytes) so that
// anything built from them is the same on every run and machine; name patterns and extensions match
// ignoring case, as the content was authored on a case-insensitive file system.
#pragma once

#include "Core/Containers/Array.h"
#include "Core/Strings/UnrealString.h"

enum ECopyResult : uint32
{
    COPY_OK = 0,
    COPY_Fail = 1,
    COPY_Canceled = 2,
};

class FFileManager
{
public:
    static FFileManager& Get();

    // questions
    bool FileExists(const FString& filename) const;
    bool DirectoryExists(const FString& directory) const;
    // Bytes; -1 when there is no such file (or it is a directory).
    int64 FileSize(const FString& filename) const;
    // Last modification, in seconds since 1970-01-01 UTC; -1 when there is no such file or directory.
    double GetTimeStampSeconds(const FString& filename) const;

    // files
    // A missing file counts as deleted unless bRequireExists. Directories are not deleted here.
    bool Delete(const FString& filename, bool bRequireExists = false, bool bEvenReadOnly = false, bool bQuiet = false);
    // Makes the destination's directories; with bReplace false an existing destination makes it fail.
    bool Move(const FString& destination, const FString& source, bool bReplace = true, bool bEvenIfReadOnly = false);
    uint32 Copy(const FString& destination, const FString& source, bool bReplace = true, bool bEvenIfReadOnly = false);

    // directories
    // True when the directory exists afterwards. Without bTree the parent must exist.
    bool MakeDirectory(const FString& path, bool bTree = false);
    // A missing directory counts as deleted unless bRequireExists. Without bTree it must be empty.
    bool DeleteDirectory(const FString& path, bool bRequireExists = false, bool bTree = false);

    // listings; each clears result first
    // The clean names of the files directly in directory with that extension ("tablesrc", ".tablesrc",
    // or empty for every file).
    void FindFiles(TArray<FString>& result, const FString& directory, const FString& extension) const;
    // The clean names of the files and/or directories matching "dir/*.ext" (wildcards * and ?).
    void FindFiles(TArray<FString>& result, const FString& wildcardPath, bool bFiles, bool bDirectories) const;
    // Full paths ("<startDirectory>/<sub>/<name>") of everything below startDirectory whose name
    // matches pattern ("*.tablesrc"), files and/or directories. bClearFileNames false appends instead.
    void FindFilesRecursive(TArray<FString>& result, const FString& startDirectory, const FString& pattern, bool bFiles,
                            bool bDirectories, bool bClearFileNames = true) const;
};

using IFileManager = FFileManager;
