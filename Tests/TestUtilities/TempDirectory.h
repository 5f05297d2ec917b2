// FTempDirectory: a fresh directory under the system's temp directory for a test that writes files.
// Its name holds the process id and a per-process count, and it is only taken when it did not exist
// yet, so tests running side by side (in one process or many) never share one, nor pick up what a
// crashed earlier run left behind. The directory and everything in it go when the object does.
#pragma once

#include "Core/Strings/UnrealString.h"

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

class FTempDirectory
{
public:
    // prefix: the start of the directory's name, so that a leftover can be traced to its test.
    explicit FTempDirectory(const char* prefix = "dav-test")
    {
        static std::atomic<int> counter{0};
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        std::error_code error;
        do
        {
            m_path = base / (std::string(prefix) + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        } while (!std::filesystem::create_directories(m_path, error) && !error);
    }
    ~FTempDirectory()
    {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    FTempDirectory(const FTempDirectory&) = delete;
    FTempDirectory& operator=(const FTempDirectory&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // A path below the directory, in the form the engine's file functions take.
    FString operator/(const char* relative) const { return FString((m_path / relative).string()); }

private:
    std::filesystem::path m_path;
};
