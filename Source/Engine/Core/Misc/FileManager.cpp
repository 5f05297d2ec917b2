#include "Core/Misc/FileManager.h"

#include "Core/Logging/LogMacros.h"

#include <filesystem>
#include <fnmatch.h>
#include <string>
#include <sys/stat.h>
#include <system_error>

DEFINE_LOG_CATEGORY_STATIC(LogFileManager, Log, All);

namespace fs = std::filesystem;

namespace
{
fs::path ToPath(const FString& text) { return fs::path(text.GetStd()); }

bool NameMatches(const std::string& name, const std::string& pattern)
{
    return pattern.empty() || fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD | FNM_PERIOD) == 0;
}

// Listings come out in the same order on every file system: by name ignoring ASCII case, then byte by byte.
void SortNames(TArray<FString>& names)
{
    names.Sort([](const FString& a, const FString& b) {
        const int32 folded = a.Compare(b, ESearchCase::IgnoreCase);
        return folded != 0 ? folded < 0 : a.Compare(b, ESearchCase::CaseSensitive) < 0;
    });
}

bool MakeParentDirectories(const fs::path& path)
{
    if (!path.has_parent_path()) return true;
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    return !error;
}

// The kinds of entries a listing wants.
bool IsWanted(const fs::directory_entry& entry, bool bFiles, bool bDirectories)
{
    std::error_code error;
    if (bDirectories && entry.is_directory(error)) return true;
    return bFiles && entry.is_regular_file(error);
}
}

FFileManager& FFileManager::Get()
{
    static FFileManager manager;
    return manager;
}

bool FFileManager::FileExists(const FString& filename) const
{
    std::error_code error;
    return !filename.IsEmpty() && fs::is_regular_file(ToPath(filename), error);
}

bool FFileManager::DirectoryExists(const FString& directory) const
{
    std::error_code error;
    return !directory.IsEmpty() && fs::is_directory(ToPath(directory), error);
}

int64 FFileManager::FileSize(const FString& filename) const
{
    struct stat info{};
    if (filename.IsEmpty() || stat(*filename, &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return static_cast<int64>(info.st_size);
}

double FFileManager::GetTimeStampSeconds(const FString& filename) const
{
    struct stat info{};
    if (filename.IsEmpty() || stat(*filename, &info) != 0) return -1.0;
    return static_cast<double>(info.st_mtim.tv_sec) + static_cast<double>(info.st_mtim.tv_nsec) * 1e-9;
}

bool FFileManager::Delete(const FString& filename, bool bRequireExists, bool bEvenReadOnly, bool bQuiet)
{
    std::error_code error;
    const fs::path path = ToPath(filename);
    const fs::file_status status = fs::symlink_status(path, error);
    if (!fs::exists(status)) return !bRequireExists;
    if (fs::is_directory(status))
    {
        if (!bQuiet) UE_LOG(LogFileManager, Warning, "Delete: %s is a directory; use DeleteDirectory", *filename);
        return false;
    }
    fs::remove(path, error);
    if (error && !bQuiet) UE_LOG(LogFileManager, Warning, "Cannot delete %s: %s", *filename, error.message().c_str());
    return !error;
}

bool FFileManager::Move(const FString& destination, const FString& source, bool bReplace, bool bEvenIfReadOnly)
{
    std::error_code error;
    const fs::path from = ToPath(source);
    const fs::path to = ToPath(destination);
    if (!fs::exists(from, error))
    {
        UE_LOG(LogFileManager, Warning, "Move: no %s", *source);
        return false;
    }
    if (!bReplace && fs::exists(to, error)) return false;
    if (!MakeParentDirectories(to))
    {
        UE_LOG(LogFileManager, Warning, "Move: cannot make the directory of %s", *destination);
        return false;
    }
    fs::rename(from, to, error);
    if (error == std::errc::cross_device_link)
    {
        // rename cannot cross file systems: copy, then remove the original
        error.clear();
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
        if (!error) fs::remove_all(from, error);
    }
    if (error) UE_LOG(LogFileManager, Warning, "Cannot move %s to %s: %s", *source, *destination, error.message().c_str());
    return !error;
}

uint32 FFileManager::Copy(const FString& destination, const FString& source, bool bReplace, bool bEvenIfReadOnly)
{
    std::error_code error;
    const fs::path from = ToPath(source);
    const fs::path to = ToPath(destination);
    if (!fs::is_regular_file(from, error))
    {
        UE_LOG(LogFileManager, Warning, "Copy: no file %s", *source);
        return COPY_Fail;
    }
    if (!bReplace && fs::exists(to, error)) return COPY_Fail;
    if (!MakeParentDirectories(to))
    {
        UE_LOG(LogFileManager, Warning, "Copy: cannot make the directory of %s", *destination);
        return COPY_Fail;
    }
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
    if (error)
    {
        UE_LOG(LogFileManager, Warning, "Cannot copy %s to %s: %s", *source, *destination, error.message().c_str());
        return COPY_Fail;
    }
    return COPY_OK;
}

bool FFileManager::MakeDirectory(const FString& path, bool bTree)
{
    if (path.IsEmpty()) return false;
    std::error_code error;
    const fs::path directory = ToPath(path);
    if (fs::is_directory(directory, error)) return true;
    if (bTree) fs::create_directories(directory, error);
    else fs::create_directory(directory, error);
    return !error && fs::is_directory(directory, error);
}

bool FFileManager::DeleteDirectory(const FString& path, bool bRequireExists, bool bTree)
{
    if (path.IsEmpty()) return false;
    std::error_code error;
    const fs::path directory = ToPath(path);
    if (!fs::is_directory(directory, error)) return !bRequireExists && !fs::exists(directory, error);
    if (bTree) fs::remove_all(directory, error);
    else fs::remove(directory, error);
    return !error;
}

void FFileManager::FindFiles(TArray<FString>& result, const FString& directory, const FString& extension) const
{
    FString pattern("*");
    if (!extension.IsEmpty())
    {
        if (extension.StartsWith("*.", ESearchCase::CaseSensitive)) pattern = extension;
        else if (extension[0] == '.') pattern = "*" + extension;
        else pattern = "*." + extension;
    }
    const FString base = directory.IsEmpty() ? FString(".") : directory;
    FindFiles(result, base + "/" + pattern, true, false);
}

void FFileManager::FindFiles(TArray<FString>& result, const FString& wildcardPath, bool bFiles, bool bDirectories) const
{
    result.Empty();
    const fs::path wildcard = ToPath(wildcardPath);
    const fs::path directory = wildcard.has_parent_path() ? wildcard.parent_path() : fs::path(".");
    const std::string pattern = wildcard.filename().string();
    std::error_code error;
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error))
    {
        const std::string name = it->path().filename().string();
        if (IsWanted(*it, bFiles, bDirectories) && NameMatches(name, pattern)) result.Add(FString(name));
    }
    SortNames(result);
}

void FFileManager::FindFilesRecursive(TArray<FString>& result, const FString& startDirectory, const FString& pattern,
                                      bool bFiles, bool bDirectories, bool bClearFileNames) const
{
    if (bClearFileNames) result.Empty();
    std::string start = startDirectory.GetStd();
    while (start.size() > 1 && start.back() == '/') start.pop_back();
    TArray<FString> found;
    std::error_code error;
    for (fs::recursive_directory_iterator it(fs::path(start), fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error))
    {
        if (!IsWanted(*it, bFiles, bDirectories) || !NameMatches(it->path().filename().string(), pattern.GetStd())) continue;
        const fs::path relative = it->path().lexically_relative(fs::path(start));
        found.Add(FString(start + "/" + relative.generic_string()));
    }
    SortNames(found);
    result.Append(std::move(found));
}
