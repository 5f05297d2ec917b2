/*
 * Converts between verbosity levels and their names through one table indexed by the enum's
 * numeric value; parsing ignores case.
 */
#include "Core/Logging/LogVerbosity.h"

#include <strings.h>

namespace
{
// Keep this in the order of ELogVerbosity::Type: the index is cast to the enum, so "warning"
// matches index 3 and becomes Warning.
const char* const GVerbosityNames[] = {"NoLogging", "Fatal", "Error", "Warning", "Display", "Log", "Verbose", "VeryVerbose"};
}

ELogVerbosity::Type ParseLogVerbosityFromString(const char* text, bool* bOutOk)
{
    if (text)
    {
        for (int32 i = 0; i < static_cast<int32>(ARRAY_COUNT(GVerbosityNames)); ++i)
        {
            if (strcasecmp(text, GVerbosityNames[i]) == 0)
            {
                if (bOutOk) *bOutOk = true;
                return static_cast<ELogVerbosity::Type>(i);
            }
        }
        // All shares the value 7 with VeryVerbose, so ToString gives "VeryVerbose" for it.
        if (strcasecmp(text, "All") == 0)
        {
            if (bOutOk) *bOutOk = true;
            return ELogVerbosity::All;
        }
    }
    if (bOutOk) *bOutOk = false;
    return ELogVerbosity::NoLogging;
}

const char* ToString(ELogVerbosity::Type verbosity)
{
    const uint32 index = static_cast<uint32>(verbosity);
    return index < ARRAY_COUNT(GVerbosityNames) ? GVerbosityNames[index] : "Unknown";
}
