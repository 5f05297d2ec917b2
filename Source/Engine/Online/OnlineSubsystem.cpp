/*
 * Finds online services by name and keeps one object per service and instance. A name is split
 * into its two halves, with defaults filled in, and checked against the services this build has.
 * It is then looked up in a process-wide registry that creates the object on first use and owns
 * it, until ShutdownAll empties the registry.
 */
#include "Online/OnlineSubsystem.h"

#include "Core/Config/ConfigCacheIni.h"
#include "Online/OnlineSubsystemDirectory.h"
#include "Online/OnlineSubsystemNull.h"

DEFINE_LOG_CATEGORY(LogOnline);

namespace
{
const FName DefaultInstanceName("DefaultInstance");

struct FSubsystemRegistry
{
    // "NULL:DefaultInstance" -> instance
    TMap<FString, TSharedPtr<IOnlineSubsystem>> Instances;
    // services already reported as missing
    TSet<FString> ReportedMissing;
};

FSubsystemRegistry& Registry()
{
    static FSubsystemRegistry registry;
    return registry;
}

// "NULL:Server" gives NULL and Server; "NULL" and "NULL:" both give NULL and DefaultInstance, so
// they reach the same object. The configured default goes through the same split and may carry an
// instance too.
void SplitName(const FName& subsystemName, FName& outSubsystem, FName& outInstance)
{
    FString text = subsystemName.IsNone() ? IOnlineSubsystem::GetDefaultSubsystemName().ToString() : subsystemName.ToString();
    FString left;
    FString right;
    if (text.Split(":", &left, &right))
    {
        outSubsystem = FName(*left);
        outInstance = right.IsEmpty() ? DefaultInstanceName : FName(*right);
    }
    else
    {
        outSubsystem = FName(*text);
        outInstance = DefaultInstanceName;
    }
}

bool IsAvailable(FName subsystem)
{
    return subsystem == NULL_SUBSYSTEM || subsystem == DIRECTORY_SUBSYSTEM;
}
}

FName IOnlineSubsystem::GetDefaultSubsystemName()
{
    FString configured;
    // GConfig is tested first because it may still be null; an empty value counts as unset.
    if (GConfig && GConfig->GetString("OnlineSubsystem", "DefaultPlatformService", configured, GEngineIni) && !configured.IsEmpty())
    {
        return FName(*configured);
    }
    return NULL_SUBSYSTEM;
}

IOnlineSubsystem* IOnlineSubsystem::Get(const FName& subsystemName)
{
    FName subsystem;
    FName instance;
    SplitName(subsystemName, subsystem, instance);
    FSubsystemRegistry& registry = Registry();
    if (!IsAvailable(subsystem))
    {
        const FString key = subsystem.ToString().ToUpper();
        if (!registry.ReportedMissing.Contains(key))
        {
            // Remembered so that repeated requests for a missing service log only once, until
            // ShutdownAll clears the set.
            registry.ReportedMissing.Add(key);
            UE_LOG(LogOnline, Log, "Unable to load OnlineSubsystem module %s", *subsystem.ToString());
        }
        return nullptr;
    }
    const FString key = subsystem.ToString().ToUpper() + ":" + instance.ToString();
    // The caller gets a raw pointer while the registry keeps ownership, so it must not be used
    // after ShutdownAll.
    if (TSharedPtr<IOnlineSubsystem>* found = registry.Instances.Find(key)) return found->Get();
    TSharedPtr<IOnlineSubsystem> created(subsystem == DIRECTORY_SUBSYSTEM ? static_cast<IOnlineSubsystem*>(new FOnlineSubsystemDirectory(instance))
                                                                          : new FOnlineSubsystemNull(instance));
    IOnlineSubsystem* result = created.Get();
    registry.Instances.Add(key, created);
    UE_LOG(LogOnline, Verbose, "Created online subsystem %s", *key);
    return result;
}

bool IOnlineSubsystem::IsLoaded(const FName& subsystemName)
{
    FName subsystem;
    FName instance;
    SplitName(subsystemName, subsystem, instance);
    // The instance half plays no part, and true does not mean that an instance exists yet.
    return IsAvailable(subsystem);
}

void IOnlineSubsystem::ShutdownAll()
{
    Registry().Instances.Reset();
    Registry().ReportedMissing.Reset();
}
