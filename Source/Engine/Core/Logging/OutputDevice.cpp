/*
 * Expands printf-style arguments into one string and hands it to the device's own Serialize with
 * an empty category, at Log unless a verbosity is given.
 */
#include "Core/Logging/OutputDevice.h"

#include <cstdarg>

void FOutputDevice::Logf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const FString text = FString::VPrintf(format, args);
    va_end(args);
    Serialize(*text, ELogVerbosity::Log, "");
}

void FOutputDevice::Logf(ELogVerbosity::Type verbosity, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const FString text = FString::VPrintf(format, args);
    va_end(args);
    Serialize(*text, verbosity, "");
}
