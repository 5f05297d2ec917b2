// Where log lines go. GLog (the redirector, included at the end of this header) fans each line out
// to every device added to it: the console, the log file, a test's capture.
#pragma once

#include "Core/Logging/LogVerbosity.h"
#include "Core/Strings/UnrealString.h"

class FOutputDevice
{
public:
    virtual ~FOutputDevice() = default;

    // One line without its line break; category is the category's name ("" for none).
    // GLog serializes calls to its devices, so a device only needs its own lock when it is also used
    // directly from several threads.
    virtual void Serialize(const char* text, ELogVerbosity::Type verbosity, const char* category) = 0;
    virtual void Flush() {}
    // Called once when the device stops being used (GLog's TearDown, or its owner); closes files.
    virtual void TearDown() {}

    void Log(const char* text) { Serialize(text, ELogVerbosity::Log, ""); }
    void Log(const FString& text) { Serialize(*text, ELogVerbosity::Log, ""); }
    void Logf(const char* format, ...) PRINTF_LIKE(2, 3);
    void Logf(ELogVerbosity::Type verbosity, const char* format, ...) PRINTF_LIKE(3, 4);
};

#include "Core/Logging/OutputDeviceRedirector.h"
