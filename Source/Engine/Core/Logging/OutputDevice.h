// Where log lines go. GLog fans each line out to every device added to it (console, file, test capture).
#pragma once

#include "Core/Logging/LogVerbosity.h"
#include "Core/Strings/UnrealString.h"

class FOutputDevice
{
public:
    virtual ~FOutputDevice() = default;
    // One line without its line break; category is the category's name ("" for none).
    virtual void Serialize(const char* text, ELogVerbosity::Type verbosity, const char* category) = 0;
    virtual void Flush() {}
    virtual void TearDown() {}

    void Log(const char* text) { Serialize(text, ELogVerbosity::Log, ""); }
    void Logf(const char* format, ...) PRINTF_LIKE(2, 3);
};

class FOutputDeviceRedirector : public FOutputDevice
{
public:
    void AddOutputDevice(FOutputDevice* device);
    void RemoveOutputDevice(FOutputDevice* device);
    bool IsRedirectingTo(FOutputDevice* device) const;
    void Serialize(const char* text, ELogVerbosity::Type verbosity, const char* category) override;
    void Flush() override;
    void TearDown() override;
};

extern FOutputDeviceRedirector* GLog;
