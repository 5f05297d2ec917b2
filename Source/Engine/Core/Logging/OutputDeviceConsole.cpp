/*
 * Prints each formatted line to stdout and flushes it at once, detaching from GLog on destruction.
 */
#include "Core/Logging/OutputDeviceConsole.h"

#include "Core/Logging/OutputDeviceHelper.h"

#include <cstdio>

FOutputDeviceConsole::~FOutputDeviceConsole() { GLog->RemoveOutputDevice(this); }

void FOutputDeviceConsole::Serialize(const char* text, ELogVerbosity::Type verbosity, const char* category)
{
    const FString line = FOutputDeviceHelper::FormatLogLine(verbosity, category, text);
    // Held across text, line break and flush so that direct callers on several threads cannot
    // interleave their lines.
    std::lock_guard lock(m_mutex);
    std::fwrite(*line, 1, static_cast<SIZE_T>(line.Len()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void FOutputDeviceConsole::Flush()
{
    std::lock_guard lock(m_mutex);
    std::fflush(stdout);
}
