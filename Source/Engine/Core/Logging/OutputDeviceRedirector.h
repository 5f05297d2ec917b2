// GLog: the one output device every log line is sent to. It hands each line to all the devices added
// to it, under one lock, so lines logged from any thread reach every device whole and in one order.
// With no device added yet (early start-up, a bare test) lines go to stderr so nothing is lost.
#pragma once

#include "Core/Logging/OutputDevice.h"

class FOutputDeviceRedirector : public FOutputDevice
{
public:
    static FOutputDeviceRedirector* Get();

    // devices; GLog does not own them, a device must be removed before it is destroyed
    void AddOutputDevice(FOutputDevice* device);
    void RemoveOutputDevice(FOutputDevice* device);
    bool IsRedirectingTo(FOutputDevice* device) const;
    int32 GetNumDevices() const;

    // FOutputDevice
    void Serialize(const char* text, ELogVerbosity::Type verbosity, const char* category) override;
    void Flush() override;
    // Tears every device down and forgets them (at exit).
    void TearDown() override;
};

extern FOutputDeviceRedirector* GLog;
