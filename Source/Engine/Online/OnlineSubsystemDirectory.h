// FOnlineSubsystemDirectory: the online service "DIRECTORY", whose sessions live in a session
// directory that every machine reaches over HTTP (FOnlineSessionDirectory); users have ids made on
// this machine, as with NULL. Chosen by [OnlineSubsystem] DefaultPlatformService=DIRECTORY; the
// directory is [OnlineSubsystemDirectory] DirectoryUrl ("http://host:port"), which the command line's
// -SessionDirectoryUrl= overrides, and RequestTimeout (seconds, 10 when unset) bounds each request.
#pragma once

#include "Online/OnlineSubsystemNull.h"

#define DIRECTORY_SUBSYSTEM FName("DIRECTORY")

// NULL's users, the directory's sessions; no user cloud.
class FOnlineSubsystemDirectory : public FOnlineSubsystemNull
{
public:
    static constexpr float DefaultRequestTimeout = 10.0f;

    explicit FOnlineSubsystemDirectory(FName instanceName);

    FName GetSubsystemName() const override { return DIRECTORY_SUBSYSTEM; }

    // The directory's URL as configured (empty when none is).
    static FString GetConfiguredDirectoryUrl();
};
