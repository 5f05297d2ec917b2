// The server's console: every line, formatted as in the log file, on stdout. Flushed line by line so
// that a process supervisor reading the pipe sees lines as they happen and nothing is lost at a crash.
#pragma once

#include "Core/Logging/OutputDevice.h"

#include <mutex>

class FOutputDeviceConsole : public FOutputDevice
{
public:
    FOutputDeviceConsole() = default;
    // Detaches itself from GLog if it is still attached.
    ~FOutputDeviceConsole() override;
    FOutputDeviceConsole(const FOutputDeviceConsole&) = delete;
    FOutputDeviceConsole& operator=(const FOutputDeviceConsole&) = delete;

    void Serialize(const char* text, ELogVerbosity::Type verbosity, const char* category) override;
    void Flush() override;

private:
    std::mutex m_mutex;
};
