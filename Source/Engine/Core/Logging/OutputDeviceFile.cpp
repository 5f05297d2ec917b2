/*
 * Writes log lines to a file that is opened in the constructor and closed by TearDown or
 * destruction. Construction runs in a fixed order: create the directory, move an existing file
 * aside, then open a fresh one. From then on m_file tells whether the device is usable, and
 * m_mutex guards it, since writing, flushing and closing may come from different threads.
 */
#include "Core/Logging/OutputDeviceFile.h"

#include "Core/Logging/LogMacros.h"
#include "Core/Logging/OutputDeviceHelper.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

FOutputDeviceFile::FOutputDeviceFile(const FString& filename) : m_filename(filename)
{
    std::error_code error;
    const fs::path path(filename.GetStd());
    // A bare file name has no parent path, so there is no directory to create.
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), error);
    if (error)
    {
        UE_LOG(LogOutputDevice, Error, "Cannot create the directory of log file %s: %s", *filename, error.message().c_str());
        return;
    }

    if (fs::exists(path, error))
    {
        const int64 now = FOutputDeviceHelper::NowUnixMillis();
        FString backup = MakeBackupFilename(filename, now);
        // Two starts within one second must not overwrite each other's backups.
        for (int32 attempt = 1; fs::exists(fs::path(backup.GetStd()), error) && attempt < 1000; ++attempt)
        {
            // Rebuilt from the same timestamp on each pass so that suffixes do not pile up: the
            // names tried end in "12.34.56.log", "12.34.56_1.log", then "12.34.56_2.log".
            const fs::path base(MakeBackupFilename(filename, now).GetStd());
            backup = FString((base.parent_path() / (base.stem().string() + "_" + std::to_string(attempt) + base.extension().string())).string());
        }
        fs::rename(path, fs::path(backup.GetStd()), error);
        if (error)
        {
            UE_LOG(LogOutputDevice, Warning, "Cannot keep the previous log %s as %s: %s", *filename, *backup, error.message().c_str());
        }
        else
        {
            m_backupFilename = backup;
        }
    }

    m_file = std::fopen(*filename, "wb");
    if (!m_file) UE_LOG(LogOutputDevice, Error, "Cannot open log file %s", *filename);
}

FOutputDeviceFile::~FOutputDeviceFile()
{
    // Detach before closing: removal takes GLog's lock, so it waits for a line that another thread
    // is still delivering to this device.
    GLog->RemoveOutputDevice(this);
    Close();
}

bool FOutputDeviceFile::IsOpened() const
{
    std::lock_guard lock(m_mutex);
    return m_file != nullptr;
}

void FOutputDeviceFile::Serialize(const char* text, ELogVerbosity::Type verbosity, const char* category)
{
    const FString line = FOutputDeviceHelper::FormatLogLine(verbosity, category, text);
    std::lock_guard lock(m_mutex);
    // Lines arriving after TearDown or a failed open are dropped here.
    if (!m_file) return;
    std::fwrite(*line, 1, static_cast<SIZE_T>(line.Len()), m_file);
    std::fputc('\n', m_file);
    // A fatal line is the last one the process writes: do not leave it in the buffer.
    if (verbosity == ELogVerbosity::Fatal) std::fflush(m_file);
}

void FOutputDeviceFile::Flush()
{
    std::lock_guard lock(m_mutex);
    if (m_file) std::fflush(m_file);
}

void FOutputDeviceFile::TearDown() { Close(); }

void FOutputDeviceFile::Close()
{
    std::lock_guard lock(m_mutex);
    if (m_file)
    {
        std::fclose(m_file);
        // Cleared so that a second Close, as when the destructor follows TearDown, does not close
        // the handle twice.
        m_file = nullptr;
    }
}

FString FOutputDeviceFile::MakeBackupFilename(const FString& filename, int64 unixMillis)
{
    const fs::path path(filename.GetStd());
    const std::string name = path.stem().string() + "-backup-" + FOutputDeviceHelper::FormatFileTimestamp(unixMillis).GetStd() +
                             path.extension().string();
    return FString((path.parent_path() / name).string());
}
