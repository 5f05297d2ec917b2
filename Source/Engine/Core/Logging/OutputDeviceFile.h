// The log file (Saved/Logs/DAVadiDevezo.log for the server). The lines are those of the console.
// Opening creates the missing directories and keeps the previous run's log: an existing file is
// renamed to "<name>-backup-<yyyy.mm.dd-hh.mm.ss>.<ext>" beside it before the new one starts.
// Lines are buffered; Flush and TearDown (or destruction) write them out.
#pragma once

#include "Core/Logging/OutputDevice.h"

#include <cstdio>
#include <mutex>

class FOutputDeviceFile : public FOutputDevice
{
public:
    // Opens at once; a failure is logged and leaves the device closed (IsOpened false, lines dropped).
    explicit FOutputDeviceFile(const FString& filename);
    // Detaches itself from GLog if still attached, then closes the file.
    ~FOutputDeviceFile() override;
    FOutputDeviceFile(const FOutputDeviceFile&) = delete;
    FOutputDeviceFile& operator=(const FOutputDeviceFile&) = delete;

    bool IsOpened() const;
    const FString& GetFilename() const { return m_filename; }
    // Where the previous log went; empty when there was none.
    const FString& GetBackupFilename() const { return m_backupFilename; }

    // FOutputDevice
    void Serialize(const char* text, ELogVerbosity::Type verbosity, const char* category) override;
    void Flush() override;
    void TearDown() override;

    // "Saved/Logs/DAVadiDevezo.log" at 2026-12-19 12:34:56 UTC -> "Saved/Logs/DAVadiDevezo-backup-2026.12.19-12.34.56.log"
    static FString MakeBackupFilename(const FString& filename, int64 unixMillis);

private:
    void Close();

    FString m_filename;
    FString m_backupFilename;
    mutable std::mutex m_mutex;
    std::FILE* m_file = nullptr;
};
