// The one place log lines get their shape, so the console, the log file and stderr agree:
//   [2026.12.19-12.34.56:789][  3]LogQAI: Warning: text
// The time is UTC with milliseconds; the bracketed number is the frame counter modulo 1000. The
// verbosity word is left out for Log and Display, the category for lines that have none.
#pragma once

#include "Core/Logging/LogVerbosity.h"
#include "Core/Strings/UnrealString.h"

struct FOutputDeviceHelper
{
    // With the current time and GFrameCounter.
    static FString FormatLogLine(ELogVerbosity::Type verbosity, const char* category, const char* text);
    // unixMillis: milliseconds since 1970-01-01 UTC.
    static FString FormatLogLine(ELogVerbosity::Type verbosity, const char* category, const char* text,
                                 int64 unixMillis, uint64 frameCounter);

    // "2026.12.19-12.34.56:789"
    static FString FormatTimestamp(int64 unixMillis);
    // "2026.12.19-12.34.56", for file names
    static FString FormatFileTimestamp(int64 unixMillis);
    // Milliseconds since 1970-01-01 UTC, from the wall clock.
    static int64 NowUnixMillis();
};
