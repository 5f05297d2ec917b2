#include "Core/Logging/OutputDeviceRedirector.h"

#include "Core/Logging/OutputDeviceHelper.h"

#include <cstdio>
#include <mutex>

namespace
{
struct FDeviceList
{
    // Recursive so that a device may itself log (a file it cannot open) without deadlocking.
    std::recursive_mutex mutex;
    TArray<FOutputDevice*> devices;
};

FDeviceList& Devices()
{
    static FDeviceList* list = new FDeviceList;  // outlives every static that logs while being destroyed
    return *list;
}

// Built at compile time and never destroyed, so static objects may log both while they are being
// constructed (before any dynamic initialisation of this file) and while they are being destroyed.
union FRedirectorStorage
{
    FOutputDeviceRedirector redirector;
    constexpr FRedirectorStorage() : redirector() {}
    ~FRedirectorStorage() {}
};
constinit FRedirectorStorage GRedirectorStorage;
}

FOutputDeviceRedirector* FOutputDeviceRedirector::Get() { return &GRedirectorStorage.redirector; }

constinit FOutputDeviceRedirector* GLog = &GRedirectorStorage.redirector;

void FOutputDeviceRedirector::AddOutputDevice(FOutputDevice* device)
{
    if (!device) return;
    std::lock_guard lock(Devices().mutex);
    Devices().devices.AddUnique(device);
}

void FOutputDeviceRedirector::RemoveOutputDevice(FOutputDevice* device)
{
    std::lock_guard lock(Devices().mutex);
    Devices().devices.Remove(device);
}

bool FOutputDeviceRedirector::IsRedirectingTo(FOutputDevice* device) const
{
    std::lock_guard lock(Devices().mutex);
    return Devices().devices.Contains(device);
}

int32 FOutputDeviceRedirector::GetNumDevices() const
{
    std::lock_guard lock(Devices().mutex);
    return Devices().devices.Num();
}

void FOutputDeviceRedirector::Serialize(const char* text, ELogVerbosity::Type verbosity, const char* category)
{
    std::lock_guard lock(Devices().mutex);
    TArray<FOutputDevice*>& devices = Devices().devices;
    if (devices.IsEmpty())
    {
        const FString line = FOutputDeviceHelper::FormatLogLine(verbosity, category, text);
        std::fprintf(stderr, "%s\n", *line);
        return;
    }
    // By index: a device may remove itself while being called.
    for (int32 i = 0; i < devices.Num(); ++i)
    {
        devices[i]->Serialize(text, verbosity, category);
    }
}

void FOutputDeviceRedirector::Flush()
{
    std::lock_guard lock(Devices().mutex);
    TArray<FOutputDevice*>& devices = Devices().devices;
    for (int32 i = 0; i < devices.Num(); ++i)
    {
        devices[i]->Flush();
    }
    if (devices.IsEmpty()) std::fflush(stderr);
}

void FOutputDeviceRedirector::TearDown()
{
    std::lock_guard lock(Devices().mutex);
    TArray<FOutputDevice*> devices = Devices().devices;
    Devices().devices.Empty();
    for (FOutputDevice* device : devices)
    {
        device->Flush();
        device->TearDown();
    }
}
