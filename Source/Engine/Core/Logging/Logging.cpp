// Minimal logging core: category registry, the GLog fan-out, and a console device.
#include "Core/Logging/LogMacros.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <strings.h>

DEFINE_LOG_CATEGORY(LogTemp);
DEFINE_LOG_CATEGORY(LogInit);
DEFINE_LOG_CATEGORY(LogExit);
DEFINE_LOG_CATEGORY(LogOutputDevice);

namespace
{
struct FCategoryRegistry
{
    std::mutex mutex;
    TArray<FLogCategoryBase*> categories;
};
FCategoryRegistry& Categories()
{
    static FCategoryRegistry* registry = new FCategoryRegistry;  // outlives every static category
    return *registry;
}

struct FDeviceList
{
    std::recursive_mutex mutex;
    TArray<FOutputDevice*> devices;
};
FDeviceList& Devices()
{
    static FDeviceList* list = new FDeviceList;
    return *list;
}
}

ELogVerbosity::Type ParseLogVerbosityFromString(const char* text, bool* bOutOk)
{
    static const char* const names[] = {"NoLogging", "Fatal", "Error", "Warning", "Display", "Log", "Verbose", "VeryVerbose"};
    for (int i = 0; i < 8; ++i)
    {
        if (text && strcasecmp(text, names[i]) == 0)
        {
            if (bOutOk) *bOutOk = true;
            return static_cast<ELogVerbosity::Type>(i);
        }
    }
    if (text && strcasecmp(text, "All") == 0)
    {
        if (bOutOk) *bOutOk = true;
        return ELogVerbosity::All;
    }
    if (bOutOk) *bOutOk = false;
    return ELogVerbosity::NoLogging;
}

const char* ToString(ELogVerbosity::Type verbosity)
{
    switch (verbosity)
    {
    case ELogVerbosity::NoLogging: return "NoLogging";
    case ELogVerbosity::Fatal: return "Fatal";
    case ELogVerbosity::Error: return "Error";
    case ELogVerbosity::Warning: return "Warning";
    case ELogVerbosity::Display: return "Display";
    case ELogVerbosity::Log: return "Log";
    case ELogVerbosity::Verbose: return "Verbose";
    case ELogVerbosity::VeryVerbose: return "VeryVerbose";
    }
    return "Unknown";
}

FLogCategoryBase::FLogCategoryBase(const char* name, ELogVerbosity::Type defaultVerbosity)
    : m_name(name), m_defaultVerbosity(defaultVerbosity), m_verbosity(defaultVerbosity)
{
    std::lock_guard lock(Categories().mutex);
    Categories().categories.Add(this);
}

FLogCategoryBase::~FLogCategoryBase()
{
    std::lock_guard lock(Categories().mutex);
    Categories().categories.RemoveSingle(this);
}

FLogCategoryBase* FLogCategoryBase::Find(const char* name)
{
    std::lock_guard lock(Categories().mutex);
    for (FLogCategoryBase* category : Categories().categories)
    {
        if (strcasecmp(category->GetCategoryName(), name) == 0) return category;
    }
    return nullptr;
}

TArray<FLogCategoryBase*> FLogCategoryBase::GetAll()
{
    std::lock_guard lock(Categories().mutex);
    return Categories().categories;
}

void FOutputDevice::Logf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const FString text = FString::VPrintf(format, args);
    va_end(args);
    Serialize(*text, ELogVerbosity::Log, "");
}

void FOutputDeviceRedirector::AddOutputDevice(FOutputDevice* device)
{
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

void FOutputDeviceRedirector::Serialize(const char* text, ELogVerbosity::Type verbosity, const char* category)
{
    std::lock_guard lock(Devices().mutex);
    if (Devices().devices.IsEmpty())
    {
        std::fprintf(stderr, "%s: %s: %s\n", category, ToString(verbosity), text);
        return;
    }
    for (FOutputDevice* device : Devices().devices) device->Serialize(text, verbosity, category);
}

void FOutputDeviceRedirector::Flush()
{
    std::lock_guard lock(Devices().mutex);
    for (FOutputDevice* device : Devices().devices) device->Flush();
}

void FOutputDeviceRedirector::TearDown()
{
    std::lock_guard lock(Devices().mutex);
    for (FOutputDevice* device : Devices().devices) device->TearDown();
    Devices().devices.Empty();
}

static FOutputDeviceRedirector GLogRedirector;
FOutputDeviceRedirector* GLog = &GLogRedirector;

void FMsg::Logf(const char* file, int32 line, const FLogCategoryBase& category, ELogVerbosity::Type verbosity,
                const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const FString text = FString::VPrintf(format, args);
    va_end(args);
    GLog->Serialize(*text, verbosity, category.GetCategoryName());
}

void FMsg::FatalLogf(const char* file, int32 line, const FLogCategoryBase& category, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const FString text = FString::VPrintf(format, args);
    va_end(args);
    GLog->Serialize(*FString::Printf("%s [File:%s] [Line: %d]", *text, file, line), ELogVerbosity::Fatal, category.GetCategoryName());
    GLog->Flush();
    std::abort();
}
