/*
 * Builds the text of log lines and the timestamps used in them and in backup file names. The short
 * FormatLogLine supplies the clock and frame counter to the long one, whose result depends only on
 * its arguments. Both timestamp forms come from FormatUtc.
 */
#include "Core/Logging/OutputDeviceHelper.h"

#include "Core/Misc/App.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace
{
// "YYYY.MM.DD-HH.MM.SS" in UTC, with ":mmm" after it when withMillis.
FString FormatUtc(int64 unixMillis, bool withMillis)
{
    // Floor division so that times before 1970 still get a millisecond part in [0, 999].
    int64 seconds = unixMillis / 1000;
    int64 millis = unixMillis % 1000;
    // Division truncates toward zero, so -1 ms first gives second 0 and millisecond -1; the
    // correction makes that second -1 and millisecond 999, printed as 1969.12.31-23.59.59:999.
    if (millis < 0)
    {
        millis += 1000;
        seconds -= 1;
    }
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm utc{};
    // gmtime_r returns null when the year cannot be represented; the zero text has the usual
    // layout, so line columns stay aligned.
    if (!gmtime_r(&time, &utc)) return FString(withMillis ? "0000.00.00-00.00.00:000" : "0000.00.00-00.00.00");
    if (withMillis)
    {
        return FString::Printf("%04d.%02d.%02d-%02d.%02d.%02d:%03d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                               utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int32>(millis));
    }
    return FString::Printf("%04d.%02d.%02d-%02d.%02d.%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour,
                           utc.tm_min, utc.tm_sec);
}
}

FString FOutputDeviceHelper::FormatLogLine(ELogVerbosity::Type verbosity, const char* category, const char* text)
{
    return FormatLogLine(verbosity, category, text, NowUnixMillis(), GFrameCounter);
}

FString FOutputDeviceHelper::FormatLogLine(ELogVerbosity::Type verbosity, const char* category, const char* text,
                                           int64 unixMillis, uint64 frameCounter)
{
    // Padded to three places: frame 12003 prints as "[  3]".
    FString line = FString::Printf("[%s][%3llu]", *FormatTimestamp(unixMillis),
                                   static_cast<unsigned long long>(frameCounter % 1000));
    // Null and empty both count as no category.
    if (category && *category)
    {
        line += category;
        line += ": ";
    }
    if (verbosity != ELogVerbosity::Log && verbosity != ELogVerbosity::Display)
    {
        line += ToString(verbosity);
        line += ": ";
    }
    line += text ? text : "";
    return line;
}

FString FOutputDeviceHelper::FormatTimestamp(int64 unixMillis) { return FormatUtc(unixMillis, true); }

FString FOutputDeviceHelper::FormatFileTimestamp(int64 unixMillis) { return FormatUtc(unixMillis, false); }

int64 FOutputDeviceHelper::NowUnixMillis()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
