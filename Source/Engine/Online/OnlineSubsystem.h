// IOnlineSubsystem: the game's way to the platform's online service, found by name. This build has
// two services: the placeholder "NULL" subsystem (local ids, sessions seen within this process), which
// is also the default ([OnlineSubsystem] DefaultPlatformService in the engine configuration, "NULL"
// when unset), and "DIRECTORY" (sessions kept by a session directory over HTTP, OnlineSubsystemDirectory.h). Any other service ("STEAM") is not part of this build: asking for it logs once and
// answers null, and IsLoaded says false, so the game's Steam paths stay off.
//
// A name may carry an instance, "NULL:Server": each instance has its own users' sessions, so one
// process can stand for several machines in tests.
#pragma once

#include "Core/CoreMinimal.h"
#include "Online/OnlineAchievementsInterface.h"
#include "Online/OnlineExternalUIInterface.h"
#include "Online/OnlineIdentityInterface.h"
#include "Online/OnlineSessionInterface.h"
#include "Online/OnlineUserCloudInterface.h"

#define NULL_SUBSYSTEM FName("NULL")
#define STEAM_SUBSYSTEM FName("STEAM")

class IOnlineSubsystem
{
public:
    virtual ~IOnlineSubsystem() = default;

    // The named subsystem (none: the default), created the first time; null when it is not available.
    static IOnlineSubsystem* Get(const FName& subsystemName = FName());
    // Whether the named subsystem is available; logs nothing.
    static bool IsLoaded(const FName& subsystemName = FName());
    // The default service's name ("NULL" unless configured).
    static FName GetDefaultSubsystemName();
    // Drops every instance (their sessions with them); the next Get makes them anew.
    static void ShutdownAll();

    virtual IOnlineIdentityPtr GetIdentityInterface() const = 0;
    virtual IOnlineSessionPtr GetSessionInterface() const = 0;
    // The signed-in users' cloud files; null where the service keeps none.
    virtual IOnlineUserCloudPtr GetUserCloudInterface() const { return IOnlineUserCloudPtr(); }
    // The users' platform achievements; null where the service keeps none.
    virtual IOnlineAchievementsPtr GetAchievementsInterface() const { return IOnlineAchievementsPtr(); }
    // The platform's screens over the game; null where the service has none.
    virtual IOnlineExternalUIPtr GetExternalUIInterface() const { return IOnlineExternalUIPtr(); }
    virtual FName GetSubsystemName() const = 0;
    virtual FName GetInstanceName() const = 0;
    virtual FString GetAppId() const { return FString(); }
    virtual bool IsServer() const { return true; }
};
